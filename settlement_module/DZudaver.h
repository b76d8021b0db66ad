// The settlement data module `TDtmZudaver` (global `DtmZudaver`): the queries of the payroll
// database and the settlement computations, and the run context globals declared by its unit.
// Created second by the module's start-up, after the general library's data module.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Forms.h"

class TqsProcesoLocal;

class TDtmZudaver : public vcl::TDataModule {
 public:
  explicit TDtmZudaver(rtl::TComponent* AOwner);
  ~TDtmZudaver() override;
  std::string ClassName() const override { return "TDtmZudaver"; }

  // Reliquidation number of the run, -1 for a normal settlement.
  int16_t gSmNroReli = -1;
  // The employee list's designed filter.
  std::string gStFiltQryEmpleado;
  // "Utiliza Cargo Relacionado".
  bool gBoUtlCarRela = false;
  // The run's process object (owned by the main form).
  TqsProcesoLocal* gqsProcesoLocal = nullptr;

 protected:
  void InitializeComponents() override;
};

extern TDtmZudaver* DtmZudaver;

// Run context of the unit.
extern bool gBoImprConcFijo;        // print the employee's fixed concepts
extern int16_t gSmTipoReporte;      // 0 definitive settlement, 1 returnable implements
extern rtl::TDateTime gDtFecCorte;  // payment date
extern rtl::TDateTime gDtPerIni;    // payroll period containing the payment date
extern rtl::TDateTime gDtPerFin;
extern bool gBoFiltroHost;  // the host's employee filter waits for the list's first opening
extern int16_t gSmCodRang;  // bracket code of the company's withholding concept
