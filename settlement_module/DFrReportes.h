// The report data module `TDtmFrReportes` (global `DtmFrReportes`): the definitive settlement,
// severance and returnable-implements report templates and the datasets they read. Created third
// by the module's start-up.
//
// API overview
// ------------
// The three reports are components of the stream (streams/DFrReportes.yaml):
//   frxReport        definitive settlement of companies other than Peru; run it with
//                    DtmFrReportes->reporteDefinitivo(TVAccionRep::VarVistaPrevia) (or VarImprimir)
//   frxRptCesantias  partial or consigned severance; the main form previews it (ShowReport)
//   frxRptImpl       returnable implements; the main form previews it (ShowReport)
// Their report datasets wrap the settlement data module's datasets ("DtmZudaver.QryEmpleado") and
// the main form's company dataset ("FrmZudaver.CdsGnEmpre"): both objects must exist before a
// report runs. While a report moves through EMPLE, the dataset events ask the settlement data
// module for the employee's records; the value callbacks answer the report variables from them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Variant.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/DZudaverLiquidacion.h"

namespace data {
class TClientDataSet;
class TDataSet;
}  // namespace data
namespace report {
class TfrxReport;
class TReportDataSet;
class TReportBand;
class TReportObject;
class TReportExportFilter;
}  // namespace report

// What a definitive settlement run does with its report.
enum class TVAccionRep { VarImprimir = 0, VarVistaPrevia = 1 };

class TDtmFrReportes : public vcl::TDataModule {
 public:
  explicit TDtmFrReportes(rtl::TComponent* AOwner);
  ~TDtmFrReportes() override;
  std::string ClassName() const override { return "TDtmFrReportes"; }

  // ---- components of the stream
  report::TfrxReport* frxReport = nullptr;
  report::TReportDataSet* fDtsLocal = nullptr;
  report::TReportDataSet* fDtsEmpleado = nullptr;
  report::TReportDataSet* fDtsSueldo = nullptr;
  data::TClientDataSet* cDsBases = nullptr;
  report::TReportDataSet* fDtsBases = nullptr;
  report::TReportDataSet* fDtsQryDeven = nullptr;
  report::TReportDataSet* fDtsQryDeduc = nullptr;
  report::TReportDataSet* fDtsObservaciones = nullptr;
  report::TReportDataSet* FDBNmParco = nullptr;
  report::TReportDataSet* frxDBGnEmpre = nullptr;
  report::TfrxReport* frxRptImpl = nullptr;
  report::TReportDataSet* fDtsBiEntpr = nullptr;
  report::TfrxReport* frxRptCesantias = nullptr;

  // The main form and its run set these directly.
  bool gBoRptSusticion = false;  // employer-substitution variant of the definitive report
  bool gBoRptCesion = false;     // contract-assignment variant of the definitive report
  bool gBoDisenRepor = false;    // design mode: Imprimir does nothing while it is set

  // ---- properties
  bool RptSusticion() const { return gBoRptSusticion; }
  void SetRptSusticion(bool v) { gBoRptSusticion = v; }
  const std::string& RptTitEmpr() const { return gStTitEmprSusPt; }
  void SetRptTitEmpr(const std::string& pStTitulo);
  const std::string& ReporteTitulo() const { return FReporteTitulo; }
  void SetReporteTitulo(const std::string& pStTitulo);
  const std::string& ReporteSubtitulo() const { return FReporteSubtitulo; }
  void SetReporteSubtitulo(const std::string& pStSubtitulo);
  bool DisenarReporte() const { return gBoDisenRepor; }
  void SetDisenarReporte(bool v) { gBoDisenRepor = v; }
  const std::string& ArchivoReporte() const { return FArchivoReporte; }
  void SetArchivoReporte(const std::string& v) { FArchivoReporte = v; }

  // ---- the run
  // Sets the definitive report's titles and prints or previews it; always answers true.
  bool reporteDefinitivo(TVAccionRep pAccion);
  // Prints (the engine's print result) or previews (true) a report; false in design mode.
  // A failure of the preview reaches the caller as a plain rtl::Exception with its message.
  bool Imprimir(report::TfrxReport* pRepor, TVAccionRep pAccion, bool pLimpiarReporte);
  bool Imprimir(TVAccionRep pAccion, bool pLimpiarReporte);

  // Creates the in-memory dataset when it is not active, then empties it.
  void InicCDataset(data::TClientDataSet* pCDataSet);
  // Refills cDsBases with the current employee's settlement bases.
  void BasesATemp();

  // ---- event handlers (bound by name in the stream)
  void DataModuleCreate(rtl::TComponent* Sender);
  void cDsBasesNewRecord(data::TDataSet* DataSet);
  void fDtsEmpleadoOpen(rtl::TComponent* Sender);
  void fDtsEmpleadoFirst(rtl::TComponent* Sender);
  void fDtsEmpleadoNext(rtl::TComponent* Sender);
  // The severance report walks the print list (LOCAL): each row computes its own records.
  void fDtsLocalFirst(rtl::TComponent* Sender);
  void fDtsLocalNext(rtl::TComponent* Sender);
  void frxReportGetValue(const std::string& VarName, rtl::Variant& Value);
  void frxRptCesantiasGetValue(const std::string& VarName, rtl::Variant& Value);
  void frxRptImplGetValue(const std::string& VarName, rtl::Variant& Value);

  // The current employee's records and the flags derived from them (read by tests and the
  // templates' rules).
  const TVDiasTRab& DiasTRab() const { return gDiasTRab; }
  const TVBaseLide& BasesLide() const { return gBasesLide; }
  const TVCesanLide& CesanLide() const { return gCesanLide; }
  const TVFinallide& FinalLide() const { return gFinalLide; }
  const std::string& Firma() const { return gStFirma; }
  const std::string& Cesantias() const { return gStCesantias; }

 protected:
  void InitializeComponents() override;

 private:
  std::string FReporteTitulo;
  std::string FReporteSubtitulo;
  TVDiasTRab gDiasTRab;
  TVBaseLide gBasesLide;
  TVCesanLide gCesanLide;
  TVFinallide gFinalLide;
  std::string FArchivoReporte;
  std::string gStFirma;
  std::string gStCesantias;
  std::string gStTitEmprSusPt;

  // The definitive template's script state, for one prepared report.
  struct TEstadoDefinitivo {
    bool gBoPrime = true;
    bool gBoTotal = false;
    double gCodEmpl = -1;
    std::string gNroCont;
    int gPage = 0;
    double gVaDeven = 0, gVaDeduc = 0, gVaTotal = 0;
    bool gBoFirma = false;
  } FScript;
  // The implements report lists an employee's implements under the first of its contracts.
  struct TEstadoImplementos {
    double gCodEmpl = -1;
    bool gBoListar = true;
  } FImpl;

  // The settlement data module's producers.
  TVDiasTRab CalcularDiasTrab();
  TVBaseLide CalcularBases();
  TVCesanLide CalcularCesantias();
  TVFinallide CalcularFinal();
  void AbrirDevengados();
  void AbrirDeducciones();

  // Per-employee steps of the dataset events.
  bool EsDefinitiva() const;
  void CalcularEmpleadoDefinitiva();
  void CalcularEmpleadoCesantias();
  void FijarBanderaCesantias();
  void FirmaPrimerEmpleado();
  void FirmaSiguienteEmpleado();
  std::string RutaFirmaNivel();

  // Value helpers.
  std::string NombreNivel();
  void RegistrarManejadores();
  void RegistrarReglasDefinitivo();
  void RegistrarReglasCesantias();
};

extern TDtmFrReportes* DtmFrReportes;
