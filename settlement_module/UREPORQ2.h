// The master report form `TRptReporteMaestro`: the frame shared by the program's band reports
// (page header with the company's logo, name and tax identifier, title, description, page,
// date and time; optional audit columns; a summary with the number of detail rows; a page
// footer with the product, program, user and date format) and its runner
// `MostrarReporteMaestro`.
//
// API overview
// ------------
//   MostrarReporteMaestro(DCOMCnction, RptZudaLixPe, DtmZudaver->QryLocal, gStCodiUsua,
//                         gStNombProg, gBoUsuaAudi, "P");   // "P" preview, "R"/"B" print
// The runner binds both queries to the connection on the provider "DtsPTemporal", fills the
// footer, switches the audit columns, reads the company header (the application object's tag,
// or the company marked as default when the tag is 0) and previews or prints. It catches
// nothing: a failure of the server, of a query or of a print reaches the caller; a failure while
// a preview is built closes the preview without a message (the band engine's rule).
//
// Descendants chain to FormCreate and QCKReporteBeforePrint as their inherited handlers and
// load their own stream after the master's (see TRptZudaLixPe).
#pragma once

#include <string>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Forms.h"

namespace data {
class TDataSet;
}
namespace hostpkg {
class SClientDataSet;
class SDCOMConnection;
}  // namespace hostpkg
namespace report {
class TCustomReport;
class TQuickRep;
class TReportBand;
class TReportDataText;
class TReportLabel;
}  // namespace report

class TRptReporteMaestro : public vcl::TForm {
 public:
  explicit TRptReporteMaestro(rtl::TComponent* AOwner);
  ~TRptReporteMaestro() override;
  std::string ClassName() const override { return "TRptReporteMaestro"; }

  // ---- components of the stream
  report::TQuickRep* QCKReporte = nullptr;
  hostpkg::SClientDataSet* QryEmpresa = nullptr;
  hostpkg::SClientDataSet* QryTemp = nullptr;

  // ---- handlers bound in the stream; both empty, descendants chain to them
  virtual void FormCreate(rtl::TComponent* Sender);
  virtual void QCKReporteBeforePrint(report::TCustomReport* Sender, bool& PrintReport);

 protected:
  void InitializeComponents() override;
  // A printable of the form by name; raises rtl::Exception naming it when the stream lacks it.
  template <class T>
  T* Printable(const std::string& name) const;
};

// Runs `pReporte` against the application server behind `pConexion`. See the overview above.
void MostrarReporteMaestro(hostpkg::SDCOMConnection* pConexion, TRptReporteMaestro* pReporte,
                           data::TDataSet* pDataSetAudi, const std::string& pStCodiUsua,
                           const std::string& pStNombProg, bool pBoAuditoria,
                           const std::string& pStModo);

template <class T>
T* TRptReporteMaestro::Printable(const std::string& name) const {
  auto* c = dynamic_cast<T*>(FindComponent(name));
  if (c == nullptr) throw rtl::Exception("El reporte " + Name() + " no tiene el objeto " + name);
  return c;
}
