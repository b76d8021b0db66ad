// The Peru report's form, its report start and page header, the employee header, the receipt
// and the employee footer. The detail band, the bases block and the income-tax page live in
// RZudaLixPeDetalle.cpp, RZudaLixPeBases.cpp and RZudaLixPeRenta.cpp.
#include "settlement_module/RZudaLixPe.h"

#include "embedded/settlement_module/streams/RZudaLixPe.yaml.h"
#include "general_library/MontoEscrito.h"
#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/report/Report.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaver.h"

// Fills the report's labels band by band from the settlement data module. The constructor
// registers the handlers by name, InitializeComponents reshapes the master's layout, and
// FormCreate ties the report to the print list. For each group QRGroup1BeforePrint stores the
// employee-contract key, which the footer later uses to find its employee again. The receipt and
// the footer read gExTotalNeto and gExTotIngAfec, so they depend on the detail band having run for
// the same employee.
TRptZudaLixPe* RptZudaLixPe = nullptr;

std::string TRptZudaLixPe::Cifra(long double v) {
  return rtl::FormatFloat("#,##0.00", static_cast<double>(v));
}

// The symbol comes before the sign: with "S/." as the symbol, -5 reads "S/. -5.00". The label
// version below keeps the same order.
std::string TRptZudaLixPe::Moneda(long double v) {
  return rtl::CurrentFormatSettings().CurrencyString + " " + Cifra(v);
}

void TRptZudaLixPe::Cifra(report::TReportLabel* label, long double v) {
  label->SetNumber(static_cast<double>(v), "#,##0.00");
}

// The symbol is quoted so that characters such as the point in "S/." aren't taken as part of the
// number format. A double quote inside the symbol closes the literal, is written between single
// quotes and opens the literal again. For "S/." with " " and " -" the pattern is "S/."
// #,##0.00;"S/." -#,##0.00, where the part after the semicolon serves negative amounts.
std::string TRptZudaLixPe::PatronMoneda(const std::string& positive, const std::string& negative) {
  std::string symbol;
  for (char c : rtl::CurrentFormatSettings().CurrencyString)
    symbol += c == '"' ? std::string("\"'\"'\"") : std::string(1, c);
  symbol = "\"" + symbol + "\"";
  return symbol + positive + "#,##0.00;" + symbol + negative + "#,##0.00";
}

void TRptZudaLixPe::Moneda(report::TReportLabel* label, long double v) {
  label->SetNumber(static_cast<double>(v), PatronMoneda(" ", " -"));
}

// The layout stream binds its bands to these strings, not to the C++ names, so a handler renamed
// here must be renamed in the stream too.
TRptZudaLixPe::TRptZudaLixPe(rtl::TComponent* AOwner) : TRptReporteMaestro(AOwner) {
  using B = void(report::TReportBand*, bool&);
  auto banda = [this](const char* name, void (TRptZudaLixPe::*fn)(report::TReportBand*, bool&)) {
    RegisterMethod<B>(name, [this, fn](report::TReportBand* s, bool& p) { (this->*fn)(s, p); });
  };
  banda("PageHeaderBand1BeforePrint", &TRptZudaLixPe::PageHeaderBand1BeforePrint);
  banda("ColumnHeaderBand1BeforePrint", &TRptZudaLixPe::ColumnHeaderBand1BeforePrint);
  banda("SmmBndResumenBeforePrint", &TRptZudaLixPe::SmmBndResumenBeforePrint);
  banda("PageFooterBand1BeforePrint", &TRptZudaLixPe::PageFooterBand1BeforePrint);
  banda("QRGroup1BeforePrint", &TRptZudaLixPe::QRGroup1BeforePrint);
  banda("ChildBand2BeforePrint", &TRptZudaLixPe::ChildBand2BeforePrint);
  banda("DetailBand1BeforePrint", &TRptZudaLixPe::DetailBand1BeforePrint);
  banda("ChildBand4BeforePrint", &TRptZudaLixPe::ChildBand4BeforePrint);
  banda("QRBndFooterEmplBeforePrint", &TRptZudaLixPe::QRBndFooterEmplBeforePrint);
  banda("ChildBand3BeforePrint", &TRptZudaLixPe::ChildBand3BeforePrint);
  banda("QRBndHeaderDeveBeforePrint", &TRptZudaLixPe::QRBndHeaderDeveBeforePrint);
  // An after-print handler has no PrintBand flag, so its signature doesn't fit the helper above
  // and it is registered by itself.
  RegisterMethod<void(report::TReportBand*)>(
      "QRSubDetail12AfterPrint", [this](report::TReportBand* s) { QRSubDetail12AfterPrint(s); });
}

TRptZudaLixPe::~TRptZudaLixPe() = default;

void TRptZudaLixPe::InitializeComponents() {
  // The master's components have to exist first, since the steps below look them up by name, move
  // some and delete one.
  TRptReporteMaestro::InitializeComponents();
  // The band engine frames with a group header the data band that follows it in the band list,
  // so this report declares the master's detail band again after its group header. The
  // master's audit data texts move to the new band, beyond its right edge.
  std::vector<report::TReportObject*> auditoria;
  for (const char* n : {"QRDBTxtACT_USUA", "QRDBTxtACT_HORA", "QRDBTxtACT_ESTA"})
    auditoria.push_back(Printable<report::TReportDataText>(n));
  // Deleted before the stream is loaded, so that the name DetailBand1 belongs to one band only and
  // the lookup after loading finds the new one.
  delete Printable<report::TReportBand>("DetailBand1");
  LoadStream(embedded::settlement_module_streams_RZudaLixPe_yaml, "RZudaLixPe.yaml");
  auto* detalle = Bnd("DetailBand1");
  // Each text starts 4 units after the end of the one before: if the first is 60 wide, it sits at
  // 722 and the second at 786.
  double x = 722;
  for (auto* o : auditoria) {
    o->SetParentComponent(detalle);
    o->Left = x;
    x += o->Width + 4;
  }
}

report::TReportLabel* TRptZudaLixPe::Lbl(const std::string& name) const {
  return Printable<report::TReportLabel>(name);
}

report::TReportShape* TRptZudaLixPe::Shp(const std::string& name) const {
  return Printable<report::TReportShape>(name);
}

report::TReportBand* TRptZudaLixPe::Bnd(const std::string& name) const {
  return Printable<report::TReportBand>(name);
}

void TRptZudaLixPe::FormCreate(rtl::TComponent* Sender) {
  TRptReporteMaestro::FormCreate(Sender);
  // The form can be created without the data module; the report then simply stays without its
  // datasets.
  if (DtmZudaver != nullptr) {
    QCKReporte->SetDataSet(DtmZudaver->QryLocal);
    Printable<report::TReportDataSet>("RdsLocal")->SetDataSet(DtmZudaver->QryLocal);
  }
  QCKReporte->ReportTitle() = "NOMINA";
  gExSueBasi = 0;
  gExConFij1 = 0;
  gExConFij2 = 0;
  gExConFij3 = 0;
}

void TRptZudaLixPe::QCKReporteBeforePrint(report::TCustomReport* Sender, bool& PrintReport) {
  TRptReporteMaestro::QCKReporteBeforePrint(Sender, PrintReport);
  // The form is reused from run to run, so these are reset here and not in FormCreate. Otherwise a
  // second report would go on from the last page number of the first.
  gStCodEmpl.clear();
  gInCanRegi = 0;
  gSmNroPagi = 1;
  gExTotVarV = 0;
  gExTotPromV = 0;
  gExTotVarP = 0;
  gExTotPromP = 0;
  Lbl("QRLblNIT")->Caption = gSmPaisEmpr == 6 ? "RUC:" : "NIT:";
}

void TRptZudaLixPe::PageHeaderBand1BeforePrint(report::TReportBand*, bool&) {
  // The number is shown before it is advanced, so the first page carries 1.
  Lbl("QRLblNroPag")->Caption = rtl::IntToStr(gSmNroPagi);
  ++gSmNroPagi;
}

void TRptZudaLixPe::ColumnHeaderBand1BeforePrint(report::TReportBand*, bool& PrintBand) {
  PrintBand = false;
}

void TRptZudaLixPe::SmmBndResumenBeforePrint(report::TReportBand*, bool& PrintBand) {
  PrintBand = false;
}

void TRptZudaLixPe::PageFooterBand1BeforePrint(report::TReportBand*, bool& PrintBand) {
  PrintBand = false;
}

int16_t TRptZudaLixPe::ContarConceptosFijos() {
  int16_t n = 0;
  for (auto* q : {DtmZudaver->QryConcParco1, DtmZudaver->QryConcParco2, DtmZudaver->QryConcParco3})
    if (!q->IsEmpty()) ++n;
  return n;
}

long double TRptZudaLixPe::DiasNoTrabajados(const std::string& pStCalendario) {
  auto* emp = DtmZudaver->QryEmpleado;
  // The server method takes its arguments by position, so their order and types are part of the
  // call. The entry date and the cut-off date limit the period, and the calendar is the one-letter
  // code chosen by the caller.
  const rtl::Variant entrada = rtl::VarArrayOf(
      {rtl::Variant(TDtmZudaver::CodEmpresa()),
       rtl::Variant(emp->FieldByName("COD_EMPL").AsFloat()),
       rtl::Variant(emp->FieldByName("NRO_CONT").AsString()),
       rtl::Variant(emp->FieldByName("FEC_INGR").AsDateTime()), rtl::Variant(gDtFecCorte),
       rtl::Variant(pStCalendario), rtl::Variant("N"), rtl::Variant("S")});
  rtl::Variant salida;
  std::string error;
  hostpkg::SDCOMConnection* conexion = DtmZudaver->Opciones.Conexion;
  // A missing connection raises, unlike a refusal by the server: without it the method can't be
  // asked at all.
  if (conexion == nullptr)
    throw rtl::Exception(
        "No hay conexión con el servidor de aplicaciones para los días trabajados");
  // A refusal is no failure here: the time of service then counts every day as worked.
  if (conexion->AppServer().Call("DiasTrabajados", entrada, salida, error) != 0) return 0;
  return salida[1].AsDouble();
}

// Must run while the print list is still on a row of the group, that is, from the group header.
// Called later, it would store the next group's key.
void TRptZudaLixPe::FijarEmpleadoDelGrupo() {
  auto* local = DtmZudaver->QryLocal;
  gExCodEmplGrupo = local->FieldByName("COD_EMPL").AsFloat();
  gStNroContGrupo = local->FieldByName("NRO_CONT").AsString();
  VolverAlEmpleadoDelGrupo();
}

void TRptZudaLixPe::VolverAlEmpleadoDelGrupo() {
  auto* emp = DtmZudaver->QryEmpleado;
  // Both parts of the key are compared, because one employee can have several contracts. When the
  // row is already the right one, the search is spared.
  if (emp->FieldByName("COD_EMPL").AsFloat() == gExCodEmplGrupo &&
      emp->FieldByName("NRO_CONT").AsString() == gStNroContGrupo)
    return;
  emp->Locate("cod_empl;nro_cont",
              rtl::VarArrayOf({rtl::Variant(gExCodEmplGrupo), rtl::Variant(gStNroContGrupo)}));
}

void TRptZudaLixPe::QRGroup1BeforePrint(report::TReportBand*, bool&) {
  // Comes first because everything below reads QryEmpleado, which has to be on the group's
  // employee-contract.
  FijarEmpleadoDelGrupo();
  auto* emp = DtmZudaver->QryEmpleado;
  // A run of kind 'P' shows no leaving date.
  Lbl("QRLblFecReti")->Caption =
      gChTipoCesa == 'P' ? std::string() : emp->FieldByName("FEC_DEJA").DisplayText();

  const auto& ccos = emp->FieldByName("COD_CCOS");
  Lbl("QRLblCCost")->Caption = "[" + ccos.AsString() + "] " +
                               DtmZudaver->NombreCcost(static_cast<int16_t>(ccos.AsInteger()));

  const rtl::TDateTime ingreso = emp->FieldByName("FEC_INGR").AsDateTime();
  const std::string diaToma = emp->FieldByName("DIA_TOMA").AsString();
  long double dias = 0;
  bool ajusteFebrero = false;
  std::string calendario;
  // The day-count rule of the run: its own calendar, 30/360 or actual days.
  const std::string& regla = DtmZudaver->Opciones.ReglaDias;
  // A rule that matches none of the three texts gives -1: the day count stays at 0 and the server
  // isn't asked for days not worked.
  const int opcion = regla == "Empleado"      ? 0
                     : regla == "Comerciales" ? 1
                     : regla == "Julianos"    ? 2
                                              : -1;
  switch (opcion) {
    case 0:
      // This rule uses the employee's own DIA_TOMA and counts up to the date from FechaDejacion,
      // whereas the other two count up to the cut-off date. Only the value "C" brings in the
      // February adjustment.
      dias = TDtmGnLibre::DiasEntre(ingreso, DtmZudaver->FechaDejacion(), diaToma);
      ajusteFebrero = diaToma == "C";
      // substr accepts an empty text and returns an empty calendar, so a blank DIA_TOMA doesn't
      // raise here.
      calendario = diaToma.substr(0, 1);
      break;
    case 1:
      dias = TDtmGnLibre::DiasEntre(ingreso, gDtFecCorte, "C");
      ajusteFebrero = true;
      calendario = "C";
      break;
    case 2:
      dias = TDtmGnLibre::DiasEntre(ingreso, gDtFecCorte, "A");
      calendario = "A";
      break;
    default:
      break;
  }
  // For an entry on the last day of February the commercial calendar needs the days that bring it
  // to 30. Entry on 28 February 2023 adds 2 and on 29 February 2024 adds 1, while 28 February 2024
  // isn't the month's last day and adds nothing.
  long double febrero = 0;
  if (ajusteFebrero && rtl::MonthOf(ingreso) == 2 &&
      rtl::DateOf(ingreso) == rtl::DateOf(TDtmGnLibre::UltimoDiaDelMes(ingreso))) {
    const int dia = rtl::DayOf(ingreso);
    febrero = dia == 28 ? 2 : (dia == 29 ? 1 : 0);
  }
  const long double noTrabajados = opcion >= 0 && opcion <= 2 ? DiasNoTrabajados(calendario) : 0;
  int32_t anos = 0, meses = 0, diasResto = 0;
  // The adjustment is added and the days not worked are taken off before the split: 400 days, plus
  // 2, less 10, are passed on as 392.
  TDtmZudaver::AnoMesDia(dias + febrero - noTrabajados, anos, meses, diasResto);
  Lbl("QRLblDiasTrab")->Caption = rtl::IntToStr(anos) + " Años " + rtl::IntToStr(meses) +
                                  " Meses " + rtl::IntToStr(diasResto) + " Días ";

  gExSueBasi = emp->FieldByName("SUE_BASI").AsFloat();
  Moneda(Lbl("QRLSueBasi"), gExSueBasi);

  hostpkg::SClientDataSet* conceptos[3] = {DtmZudaver->QryConcParco1, DtmZudaver->QryConcParco2,
                                           DtmZudaver->QryConcParco3};
  long double* fijos[3] = {&gExConFij1, &gExConFij2, &gExConFij3};
  for (int n = 0; n < 3; ++n)
    if (!conceptos[n]->IsEmpty())
      *fijos[n] = emp->FieldByName("CON_FIJ" + rtl::IntToStr(n + 1)).AsFloat();

  auto* caja = Shp("QRShape1");
  auto* cajaDerecha = Shp("QRShape2");
  auto* banda = Bnd("QRGroup1");
  if (gBoImprConcFijo) {
    // Counts placed rows, not the loop index, so that a missing concept leaves no gap. The tops
    // are 94, 112 and 130; with the second concept missing, the third moves up to 112.
    int presentes = 0;  // concepts already placed above the next one
    for (int n = 0; n < 3; ++n) {
      auto* titulo = Lbl("QRLConcFij" + rtl::IntToStr(n + 1));
      auto* valor = Lbl("QRLValConFij" + rtl::IntToStr(n + 1));
      if (!conceptos[n]->IsEmpty()) {
        titulo->Caption = n == 0 ? std::string("Asignación Familiar :")
                                 : conceptos[n]->FieldByName("NOM_CONC").AsString() + " = ";
        Moneda(valor, emp->FieldByName("CON_FIJ" + rtl::IntToStr(n + 1)).AsFloat());
        titulo->Top = valor->Top = 94 + 18 * presentes;
        titulo->Visible = valor->Visible = true;
        ++presentes;
      } else {
        // Cleared and hidden, because the labels are shared by all the employees of the report.
        titulo->Caption.clear();
        valor->Caption.clear();
        titulo->Visible = valor->Visible = false;
      }
    }
    // The box grows by 16 for each concept after the first, from 118 to 134 and 150. With no
    // concept the heights stay as they are.
    switch (ContarConceptosFijos()) {
      case 1:
        caja->Height = 118;
        banda->Height = 134;
        break;
      case 2:
        caja->Height = 134;
        banda->Height = 158;
        break;
      case 3:
        caja->Height = 150;
        banda->Height = 158;
        break;
      default:
        break;
    }
  } else {
    for (int n = 1; n <= 3; ++n) {
      auto* titulo = Lbl("QRLConcFij" + rtl::IntToStr(n));
      auto* valor = Lbl("QRLValConFij" + rtl::IntToStr(n));
      titulo->Caption.clear();
      valor->Caption.clear();
      titulo->Visible = valor->Visible = false;
    }
    caja->Height = 118;
    cajaDerecha->Height = 118;
    banda->Height = 134;
  }
}

// The figure and the words come from the same total, so they can't disagree. That total is left by
// the detail band, which has to print first.
void TRptZudaLixPe::ChildBand4BeforePrint(report::TReportBand*, bool&) {
  Printable<report::TReportMemo>("QRMemoLiteratura")->Text =
      "Conste por el presente documento haber recibido de CORVELANDA la suma de S/. " +
      Cifra(gExTotalNeto) + " (" + MontoEscrito::MontoEnLetras(gExTotalNeto) +
      ") Por concepto de mis Beneficios Sociales. Declaro que la presente liquidación está "
      "conforme y de acuerdo a Ley.";
}

void TRptZudaLixPe::QRBndFooterEmplBeforePrint(report::TReportBand*, bool&) {
  // Needed before the first field is read: by now QryEmpleado may be on the next employee, whose
  // name would end up over this signature.
  VolverAlEmpleadoDelGrupo();
  auto* emp = DtmZudaver->QryEmpleado;
  Lbl("QRLabel28")->Caption =
      emp->FieldByName("APE_EMPL").AsString() + ", " + emp->FieldByName("NOM_EMPL").AsString();
  // The employee code is padded with zeros to eight digits: 1234567 prints as 01234567.
  Lbl("QRLabel31")->Caption =
      "DNI: " + rtl::FormatFloat("00000000", emp->FieldByName("COD_EMPL").AsFloat());

  auto* pesun = DtmZudaver->QryNmPesun;
  DtmGnLibre->ReConsultar(pesun,
                          {rtl::Variant(TDtmZudaver::CodEmpresa()),
                           rtl::Variant(emp->FieldByName("COD_EMPL").AsFloat()),
                           rtl::Variant(emp->FieldByName("NRO_CONT").AsString())},
                          true);
  // No row or a null EPS_AFIL counts as "N". Only an exact "S" selects the "CCF" rates below; any
  // other value takes "UNI".
  std::string eps = "N";
  if (!pesun->IsEmpty() && !pesun->FieldByName("EPS_AFIL").IsNull())
    eps = pesun->FieldByName("EPS_AFIL").AsString();

  auto* bepro = DtmZudaver->QryNmBepro;
  bepro->Close();
  bepro->Params().ParamByName("TIP_PAGO").SetAsString(eps == "S" ? "CCF" : "UNI");
  // The configured contributions company, not the current one.
  bepro->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(DtmZudaver->Ajustes.EmpresaAportes);
  bepro->Open();
  // The layout has room for two contributions: further rows of the query aren't printed, and with
  // fewer rows the spare labels are blanked.
  const std::pair<const char*, const char*> filas[2] = {{"QRLabel45", "QRLabel52"},
                                                        {"QRLabel77", "QRLabel79"}};
  for (const auto& [nombre, monto] : filas) {
    if (!bepro->Eof()) {
      Lbl(nombre)->Caption = bepro->FieldByName("NOM_PROV").AsString();
      // POR_PROV is a percentage of the taxable income left by the detail band: 9 on 5,000.00
      // gives 450.00.
      Cifra(Lbl(monto), bepro->FieldByName("POR_PROV").AsFloat() * gExTotIngAfec / 100);
      bepro->Next();
    } else {
      // Without this the labels would keep the contribution printed for the previous employee.
      Lbl(nombre)->Caption.clear();
      Lbl(monto)->Caption.clear();
    }
  }
}

void TRptZudaLixPe::QRSubDetail12AfterPrint(report::TReportBand*) {
  const long double v = DtmZudaver->QryPrenoIngYEgr->FieldByName("val_acum").AsFloat();
  gExValNetoAPagar += v;
  gExValDevengado += v;
}
