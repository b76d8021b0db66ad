// The report data module `TDtmFrReportes` (global `DtmFrReportes`): the definitive settlement,
// severance and returnable-implements report templates and the datasets they read. Created third
// by the module's start-up.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

// What a definitive settlement run does with its report.
enum class TVAccionRep { VarImprimir = 0, VarVistaPrevia = 1 };

class TDtmFrReportes : public vcl::TDataModule {
 public:
  explicit TDtmFrReportes(rtl::TComponent* AOwner);
  ~TDtmFrReportes() override;
  std::string ClassName() const override { return "TDtmFrReportes"; }

  bool gBoRptSusticion = false;  // employer substitution
  bool gBoRptCesion = false;     // employer assignment
  bool gBoDisenRepor = false;    // report design mode

  // Sets the definitive report's titles and prints or previews it; always answers true.
  bool reporteDefinitivo(TVAccionRep pAccion);

 protected:
  void InitializeComponents() override;
};

extern TDtmFrReportes* DtmFrReportes;
