// The Peru settlement report form `TRptZudaLixPe` (global `RptZudaLixPe`): the band layout of
// the definitive settlement for companies of country code 6, run by the master report runner
// (MostrarReporteMaestro) over the print list QryLocal. Created last by the module's start-up
// and reused for every run.
//
// Per employee-contract of the print list (grouped on QryLocal.RMT_EMPL) the handlers run in
// this order, each reading the settlement data module's datasets for the current row of
// QryEmpleado (which follows QryLocal):
//   QRGroup1      employee header: names, pay, fixed concepts, cost centre, time of service
//   ChildBand2    bases block (vacations, gratifications, CTS), when "Imprime bases" is checked
//   DetailBand1   non-taxable and taxable income, deductions, net (leaves gExTot*)
//   ChildBand4    receipt: the net in figures and in words
//   QRBndFooterEmpl  on a new page: signature block and the employer's contributions
//   ChildBand3    on a new page, when "Calculo Renta" is checked: the income-tax page
// The page header, column header, summary and page footer of the master are refused or
// overprinted. No handler catches a failure: in preview the report closes without a message,
// when printing the failure reaches the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settlement_module/UREPORQ2.h"

namespace report {
class TReportMemo;
class TReportShape;
}  // namespace report

class TRptZudaLixPe : public TRptReporteMaestro {
 public:
  explicit TRptZudaLixPe(rtl::TComponent* AOwner);
  ~TRptZudaLixPe() override;
  std::string ClassName() const override { return "TRptZudaLixPe"; }

  // Zeroed when a report starts; nothing reads them.
  long double gExTotVarV = 0, gExTotPromV = 0, gExTotVarP = 0, gExTotPromP = 0;
  // The current employee's non-taxable income, taxable income, deductions (negative once
  // complete) and net to pay, left by the detail band.
  long double gExTotIngNoAfec = 0, gExTotIngAfec = 0, gExTotDeduc = 0, gExTotalNeto = 0;

  // ---- handlers bound in the stream
  void FormCreate(rtl::TComponent* Sender) override;
  void QCKReporteBeforePrint(report::TCustomReport* Sender, bool& PrintReport) override;
  void PageHeaderBand1BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void ColumnHeaderBand1BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void SmmBndResumenBeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void PageFooterBand1BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void QRGroup1BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void ChildBand2BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void DetailBand1BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void ChildBand4BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void QRBndFooterEmplBeforePrint(report::TReportBand* Sender, bool& PrintBand);
  void ChildBand3BeforePrint(report::TReportBand* Sender, bool& PrintBand);
  // Published but named by no band: they never run in this report.
  void QRSubDetail12AfterPrint(report::TReportBand* Sender);
  void QRBndHeaderDeveBeforePrint(report::TReportBand* Sender, bool& PrintBand);

 protected:
  void InitializeComponents() override;

 private:
  // Amounts in "#,##0.00", and after the locale's currency symbol and a blank.
  static std::string Cifra(long double v);
  static std::string Moneda(long double v);
  // The same texts as a label's caption, the label carrying the amount as a number.
  static void Cifra(report::TReportLabel* label, long double v);
  static void Moneda(report::TReportLabel* label, long double v);
  // A FormatFloat pattern of the currency symbol, then `positive` or `negative` (the blank and
  // the minus, in their order) and the amount's digits.
  static std::string PatronMoneda(const std::string& positive, const std::string& negative);
  // How many of QryConcParco1..3 are not empty: the fixed concepts the company configured.
  int16_t ContarConceptosFijos();

  // Printables by name (raise when the stream lacks one).
  report::TReportLabel* Lbl(const std::string& name) const;
  report::TReportShape* Shp(const std::string& name) const;
  report::TReportBand* Bnd(const std::string& name) const;
  // The four texts of one column of the bases block for a base.
  void EscribirColumnaBase(const char* sueldo, const char* fijo, const char* resto,
                           const char* base, long double valor);
  // The band engine prints a group footer (and the children after it) once the print list has
  // moved on to the next group's row, and QryEmpleado follows the print list: the header keeps
  // the group's employee-contract and the footer and the income-tax page go back to it.
  void FijarEmpleadoDelGrupo();
  void VolverAlEmpleadoDelGrupo();
  // Days not worked by the application server's DiasTrabajados; 0 when it does not answer 0.
  long double DiasNoTrabajados(const std::string& pStCalendario);

  int16_t gSmNroPagi = 1;
  bool gBoVisible = false;
  bool gBoPrintBandDeven = false;
  long double gExValNetoAPagar = 0;
  long double gExValDevengado = 0;
  long double gExValGraTrun = 0;
  std::string gStCodEmpl;
  int32_t gInCanRegi = 0;
  long double gExSueBasi = 0;
  long double gExConFij1 = 0, gExConFij2 = 0, gExConFij3 = 0;
  // The employee-contract of the group being printed.
  double gExCodEmplGrupo = 0;
  std::string gStNroContGrupo;
};

extern TRptZudaLixPe* RptZudaLixPe;
