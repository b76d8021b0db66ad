// The report data module: its stream, the per-employee computations the report engine triggers
// through the employee dataset's events, the value callbacks and the rules of the templates.
#include "settlement_module/DFrReportes.h"

#include <exception>
#include <filesystem>

#include "embedded/settlement_module/streams/DFrReportes.yaml.h"
#include "general_library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Filter.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/report/Report.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "settlement_module/DZudaver.h"

// The destructor sets this back to null only when it still points to the object being destroyed.
TDtmFrReportes* DtmFrReportes = nullptr;

namespace {

// Country code of Peru.
constexpr int16_t cSmPeru = 6;
constexpr const char* kPrograma = "VZudaver";

// Looks a component up by name and type once the stream is loaded. A missing one raises here, with
// its name, instead of leaving a null member that would fail later in the middle of a report.
template <class T>
T* Componente(TDtmFrReportes* dm, std::string_view nombre) {
  T* c = dm->Find<T>(nombre);
  if (c == nullptr)
    throw rtl::EParserError("DFrReportes.yaml: falta el componente " + std::string(nombre));
  return c;
}

// Gives the live dataset, not a copy: whatever is read through it belongs to the row on which the
// employee dataset stands at that moment.
hostpkg::SClientDataSet& Empleado() {
  return *DtmZudaver->QryEmpleado;
}

// The run's options, taken once when the run started.
const TOpcionesLiquidacion& Opciones() {
  return DtmZudaver->Opciones;
}

std::string Texto(data::TDataSet& ds, std::string_view campo) {
  return ds.FieldByName(campo).AsString();
}

// Yes/no options travel to the templates as the numbers 1 and 0, because the rules read them
// through VarEntero and compare with 1 or 0.
rtl::Variant Marca(bool b) {
  return rtl::Variant(static_cast<uint8_t>(b ? 1 : 0));
}

// A template object of the report that is being prepared; the stream declares every name used.
template <class T>
T& Objeto(report::TCustomReport* rep, std::string_view nombre) {
  T* o = rep->Find<T>(nombre);
  if (o == nullptr)
    throw report::EReportError("DFrReportes.yaml: falta el objeto " + std::string(nombre));
  return *o;
}

// Sets the same visibility on a group of template objects. A name the report does not have raises
// through Objeto, so a wrong name in a list stops the report.
void Mostrar(report::TCustomReport* rep, std::initializer_list<std::string_view> nombres,
             bool visible) {
  for (std::string_view n : nombres) Objeto<report::TReportObject>(rep, n).Visible = visible;
}

// A column without a value reads as no text, as the template's rules compare it with ''.
std::string VarTexto(report::TCustomReport* rep, const std::string& nombre) {
  const rtl::Variant v = rep->Calc(nombre);
  return v.IsEmptyOrNull() ? std::string() : v.AsString();
}

// A missing value counts as 0, so the rules that test an option against 1 treat it as switched
// off.
int32_t VarEntero(report::TCustomReport* rep, const std::string& nombre) {
  const rtl::Variant v = rep->Calc(nombre);
  return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

// Takes any expression of the report, not only a column: the footers pass a SUM here, and a sum
// without a value gives 0.
double VarReal(report::TCustomReport* rep, const std::string& expr) {
  const rtl::Variant v = rep->Calc(expr);
  return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

}  // namespace

// The handlers and template rules are registered by name in the constructor, so the names are
// known by the time InitializeComponents reads the stream.
TDtmFrReportes::TDtmFrReportes(rtl::TComponent* AOwner) : vcl::TDataModule(AOwner) {
  RegistrarManejadores();
  RegistrarReglasDefinitivo();
  RegistrarReglasCesantias();
}

TDtmFrReportes::~TDtmFrReportes() {
  // The test keeps the destruction of one module from clearing a reference that already points to
  // another.
  if (DtmFrReportes == this) DtmFrReportes = nullptr;
}

// The lambdas capture this module, so they are usable only while it lives. A registered name is
// plain text: renaming a method here does not rename it, and changing the text breaks its link
// with whoever asks for that name.
void TDtmFrReportes::RegistrarManejadores() {
  using Notify = void(rtl::TComponent*);
  using GetValue = void(const std::string&, rtl::Variant&);
  RegisterMethod<Notify>("DataModuleCreate", [this](rtl::TComponent* s) { DataModuleCreate(s); });
  RegisterMethod<void(data::TDataSet*)>("cDsBasesNewRecord",
                                        [this](data::TDataSet* d) { cDsBasesNewRecord(d); });
  RegisterMethod<Notify>("fDtsEmpleadoOpen", [this](rtl::TComponent* s) { fDtsEmpleadoOpen(s); });
  RegisterMethod<Notify>("fDtsEmpleadoFirst", [this](rtl::TComponent* s) { fDtsEmpleadoFirst(s); });
  RegisterMethod<Notify>("fDtsEmpleadoNext", [this](rtl::TComponent* s) { fDtsEmpleadoNext(s); });
  RegisterMethod<Notify>("fDtsLocalFirst", [this](rtl::TComponent* s) { fDtsLocalFirst(s); });
  RegisterMethod<Notify>("fDtsLocalNext", [this](rtl::TComponent* s) { fDtsLocalNext(s); });
  RegisterMethod<GetValue>("frxReportGetValue", [this](const std::string& n, rtl::Variant& v) {
    frxReportGetValue(n, v);
  });
  RegisterMethod<GetValue>(
      "frxRptCesantiasGetValue",
      [this](const std::string& n, rtl::Variant& v) { frxRptCesantiasGetValue(n, v); });
  RegisterMethod<GetValue>("frxRptImplGetValue", [this](const std::string& n, rtl::Variant& v) {
    frxRptImplGetValue(n, v);
  });
}

void TDtmFrReportes::InitializeComponents() {
  // The three registrations come before LoadStream, since the stream can only create objects of
  // classes already known. The members are filled afterwards, because the components do not exist
  // earlier.
  data::RegisterStreamClasses();
  hostpkg::RegisterStreamClasses();
  report::RegisterReportClasses();
  LoadStream(embedded::settlement_module_streams_DFrReportes_yaml, "DFrReportes.yaml");
  frxReport = Componente<report::TfrxReport>(this, "frxReport");
  fDtsLocal = Componente<report::TReportDataSet>(this, "fDtsLocal");
  fDtsEmpleado = Componente<report::TReportDataSet>(this, "fDtsEmpleado");
  fDtsSueldo = Componente<report::TReportDataSet>(this, "fDtsSueldo");
  cDsBases = Componente<data::TClientDataSet>(this, "cDsBases");
  fDtsBases = Componente<report::TReportDataSet>(this, "fDtsBases");
  fDtsQryDeven = Componente<report::TReportDataSet>(this, "fDtsQryDeven");
  fDtsQryDeduc = Componente<report::TReportDataSet>(this, "fDtsQryDeduc");
  fDtsObservaciones = Componente<report::TReportDataSet>(this, "fDtsObservaciones");
  FDBNmParco = Componente<report::TReportDataSet>(this, "FDBNmParco");
  frxDBGnEmpre = Componente<report::TReportDataSet>(this, "frxDBGnEmpre");
  frxRptImpl = Componente<report::TfrxReport>(this, "frxRptImpl");
  fDtsBiEntpr = Componente<report::TReportDataSet>(this, "fDtsBiEntpr");
  frxRptCesantias = Componente<report::TfrxReport>(this, "frxRptCesantias");
}

// ---------------------------------------------------------------- properties

void TDtmFrReportes::SetRptTitEmpr(const std::string& pStTitulo) {
  gStTitEmprSusPt = pStTitulo;
}
void TDtmFrReportes::SetReporteTitulo(const std::string& pStTitulo) {
  FReporteTitulo = pStTitulo;
}
void TDtmFrReportes::SetReporteSubtitulo(const std::string& pStSubtitulo) {
  FReporteSubtitulo = pStSubtitulo;
}

// ---------------------------------------------------------------- the run

bool TDtmFrReportes::reporteDefinitivo(TVAccionRep pAccion) {
  // Cleared first, so that the company title of an earlier substitution run does not stay on a
  // later report. Substitution is tested before assignment and wins when both hold. The titles set
  // here reach the template through frxReportGetValue, as TIT_EMPR, TIT_REPO and SUB_REPO.
  SetRptTitEmpr("");
  if (RptSusticion()) {
    auto& emp = Empleado();
    DtmGnLibre->ReConsultar(
        DtmZudaver->QryNmSuspg,
        {rtl::Variant(TDtmZudaver::CodEmpresa()),
         rtl::Variant(emp.FieldByName("COD_EMPL").AsFloat()), rtl::Variant(Texto(emp, "NRO_CONT"))},
        true);
    auto& sus = *DtmZudaver->QryNmSuspg;
    // Without a substitute-company row the title keeps empty name and tax identifier.
    const bool hay = !sus.IsEmpty();
    // A tab parts the name from the tax identifier. With no row the title reads EMPRESA SUSTITUTA:
    // and Nit: with nothing behind either.
    SetReporteTitulo("EMPRESA SUSTITUTA: " + (hay ? Texto(sus, "NOM_EMPR") : std::string()) +
                     "\tNit: " + (hay ? Texto(sus, "NIT_EMPR") : std::string()));
    SetRptTitEmpr("EMPRESA SUSTITUIDA: ");
  } else if (gBoRptCesion) {
    SetReporteTitulo("CESIÓN CONTRATO LABORAL");
  } else {
    SetReporteTitulo("NOMINA");
  }
  SetReporteSubtitulo(Opciones().Subtitulo);
  (void)Imprimir(frxReport, pAccion, true);
  return true;
}

bool TDtmFrReportes::Imprimir(report::TfrxReport* pRepor, TVAccionRep pAccion,
                              bool pLimpiarReporte) {
  // While DisenarReporte() holds, nothing is prepared, shown or printed, and the caller gets
  // false.
  if (DisenarReporte()) return false;
  if (pAccion == TVAccionRep::VarImprimir) {
    // Print works on prepared pages, so PrepareReport has to run first. Exceptions on this path
    // leave with their own type, unlike those of the preview below.
    pRepor->PrepareReport(pLimpiarReporte);
    return pRepor->Print();
  }
  try {
    pRepor->ShowReport(pLimpiarReporte);
  } catch (const std::exception& e) {
    // A preview failure reaches the caller as rtl::Exception with the same message, whatever
    // std::exception it was; the original type is lost, so callers cannot tell the causes apart by
    // type.
    throw rtl::Exception(e.what());
  }
  return true;
}

bool TDtmFrReportes::Imprimir(TVAccionRep pAccion, bool pLimpiarReporte) {
  return Imprimir(frxReport, pAccion, pLimpiarReporte);
}

void TDtmFrReportes::InicCDataset(data::TClientDataSet* pCDataSet) {
  // Afterwards the dataset is open and empty in either case: a closed one is created, an open one
  // loses its rows. That makes the call fit both for the first use and for the change of employee.
  if (!pCDataSet->Active()) pCDataSet->CreateDataSet();
  if (!pCDataSet->IsEmpty()) pCDataSet->EmptyDataSet();
}

void TDtmFrReportes::DataModuleCreate(rtl::TComponent*) {
  InicCDataset(cDsBases);
}

void TDtmFrReportes::cDsBasesNewRecord(data::TDataSet* DataSet) {
  // These starting values let the rows added in BasesATemp leave out a name: the column then holds
  // an empty text rather than null.
  DataSet->FieldByName("NOM_COL1").SetAsString("");
  DataSet->FieldByName("VAL_COL1").SetAsFloat(0);
  DataSet->FieldByName("NOM_COL2").SetAsString("");
  DataSet->FieldByName("VAL_COL2").SetAsFloat(0);
}

void TDtmFrReportes::BasesATemp() {
  // Emptied before the MostrBases test below, so that an employee without bases does not print the
  // rows of the one before.
  InicCDataset(cDsBases);
  gBasesLide = CalcularBases();
  const TVBaseLide& b = gBasesLide;
  if (!b.MostrBases) return;
  auto fila = [this](const std::string& nom1, long double val1, const std::string& nom2,
                     long double val2) {
    cDsBases->Append();
    if (!nom1.empty()) cDsBases->FieldByName("NOM_COL1").SetAsString(nom1);
    cDsBases->FieldByName("VAL_COL1").SetAsFloat(static_cast<double>(val1));
    if (!nom2.empty()) cDsBases->FieldByName("NOM_COL2").SetAsString(nom2);
    cDsBases->FieldByName("VAL_COL2").SetAsFloat(static_cast<double>(val2));
    cDsBases->Post();
  };
  if (b.MostrSProm) fila("Base Prom", b.SueldoProm, "", b.PrimaP);
  if (b.MostrSVari) fila("Sueldo Variable", b.SueldoVari, "", b.PrimaV);
  if (b.MostrSBasi) fila("Sueldo Básico", b.SueldoBasi, "", b.Prima);
  // Vacations and bonuses share one row, each in its own pair of columns. With only bonuses of 500
  // the row holds an empty name and 0 on the left, and Primas and 500 on the right.
  if (b.MostrVacac || b.MostrPrima)
    fila(b.MostrVacac ? "Vacaciones" : "", b.MostrVacac ? b.Vacaciones : 0,
         b.MostrPrima ? "Primas" : "", b.MostrPrima ? b.Primas : 0);
}

// ---------------------------------------------------------------- the settlement data module

TVDiasTRab TDtmFrReportes::CalcularDiasTrab() {
  return DtmZudaver->ObtenerDiasTrab(Opciones());
}
TVBaseLide TDtmFrReportes::CalcularBases() {
  return DtmZudaver->ObtenerBaseslide(Opciones());
}
TVCesanLide TDtmFrReportes::CalcularCesantias() {
  return DtmZudaver->ObtenerCesanlide(Opciones());
}
TVFinallide TDtmFrReportes::CalcularFinal() {
  return DtmZudaver->ObtenerFinallide(Opciones());
}
void TDtmFrReportes::AbrirDevengados() {
  (void)DtmZudaver->ObtenerDevenlide();
}
void TDtmFrReportes::AbrirDeducciones() {
  (void)DtmZudaver->ObtenerDeduclide();
}

// ---------------------------------------------------------------- per-employee events

bool TDtmFrReportes::EsDefinitiva() const {
  return Opciones().Definitiva;
}

void TDtmFrReportes::CalcularEmpleadoDefinitiva() {
  // Closing and opening again runs the salary query anew for the current employee; the steps below
  // and the CON_FIJO and SUE_BASI values then work on that employee's rows.
  auto* sueldo = DtmZudaver->QrySueldo;
  sueldo->Close();
  sueldo->Open();
  gDiasTRab = CalcularDiasTrab();
  gCesanLide = CalcularCesantias();
  // The footer is computed before the accrual and deduction lists follow the employee.
  gFinalLide = CalcularFinal();
  BasesATemp();
  AbrirDevengados();
  AbrirDeducciones();
}

void TDtmFrReportes::CalcularEmpleadoCesantias() {
  // A severance run needs only these two records; the salary, bases, footer and lists of the
  // definitive settlement are not computed.
  gDiasTRab = CalcularDiasTrab();
  gCesanLide = CalcularCesantias();
}

// Runs when the report opens the employee dataset and prepares the first employee. A severance run
// computes its records at once; a definitive one does so only when gSmTipoReporte is 0.
void TDtmFrReportes::fDtsEmpleadoOpen(rtl::TComponent*) {
  if (!EsDefinitiva()) {
    CalcularEmpleadoCesantias();
    return;
  }
  if (gSmTipoReporte != 0) return;
  // The first employee never gets the footer's missing-bank-account warning.
  DtmZudaver->gBoFrAlert = false;
  CalcularEmpleadoDefinitiva();
  // Switched on again for the employees that follow, whose footers are computed from
  // fDtsEmpleadoNext.
  DtmZudaver->gBoFrAlert = true;
}

void TDtmFrReportes::fDtsEmpleadoFirst(rtl::TComponent*) {
  // The first employee's records come from fDtsEmpleadoOpen, so only the severance flag and the
  // signature are left to set here. For later employees fDtsEmpleadoNext does both parts.
  if (!EsDefinitiva() || gSmTipoReporte != 0) return;
  FijarBanderaCesantias();
  FirmaPrimerEmpleado();
}

void TDtmFrReportes::fDtsEmpleadoNext(rtl::TComponent*) {
  if (!EsDefinitiva()) {
    CalcularEmpleadoCesantias();
    return;
  }
  if (gSmTipoReporte != 0) return;
  CalcularEmpleadoDefinitiva();
  FijarBanderaCesantias();
  FirmaSiguienteEmpleado();
}

// The list keeps the employee dataset on its current row (the settlement data module follows
// its scroll), so the records computed here are those of the row about to print.
void TDtmFrReportes::fDtsLocalFirst(rtl::TComponent*) {
  if (!EsDefinitiva()) CalcularEmpleadoCesantias();
}

void TDtmFrReportes::fDtsLocalNext(rtl::TComponent*) {
  if (!EsDefinitiva()) CalcularEmpleadoCesantias();
}

void TDtmFrReportes::FijarBanderaCesantias() {
  // The letter S is the starting point and also holds for an empty regime; only a regime that
  // begins with A or O gives N. The template reads the flag as MOS_CESA and leaves out the
  // severance bands unless it is S.
  gStCesantias = "S";
  const std::string reg = Texto(Empleado(), "REG_CESA");
  if (!reg.empty() && (reg[0] == 'A' || reg[0] == 'O')) gStCesantias = "N";
}

// The directory of the signature images followed by the file of the employee's level.
std::string TDtmFrReportes::RutaFirmaNivel() {
  auto* infsc = DtmZudaver->QryGnInfsc;
  // Closed before the parameters change, so that Open runs the query for this employee's level
  // instead of keeping the rows of the level before.
  infsc->Close();
  infsc->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(TDtmZudaver::CodEmpresa());
  infsc->Params()
      .ParamByName("P_RMT_NIVE")
      .SetAsInteger(Empleado().FieldByName("RMT_NIVE").AsInteger());
  infsc->Open();
  std::string ruta = Texto(*DtmZudaver->QryGnTexpr, "DIR_IMAG");
  // The directory gets its closing backslash only when it lacks one: C:\img with f.bmp gives
  // C:\img\f.bmp. Without a level row or file name the folder itself comes back, and an empty
  // directory gives a lone backslash, so the result is never empty.
  if (ruta.empty() || ruta.back() != '\\') ruta += "\\";
  const std::string archivo = infsc->IsEmpty() ? std::string() : Texto(*infsc, "SEC_FIRM");
  if (!archivo.empty()) ruta += archivo;
  return ruta;
}

void TDtmFrReportes::FirmaPrimerEmpleado() {
  // Cleared first, because each early return below means no digital signature. An empty gStFirma
  // makes the template print one of the written signature blocks instead of the picture.
  gStFirma.clear();
  auto& texpr = *DtmZudaver->QryGnTexpr;
  if (!texpr.Active() || texpr.IsEmpty()) return;
  if (Texto(texpr, "FIR_DIGI") != "S") return;
  gStFirma = Texto(texpr, "DIR_IMAG");
  // SEC_FIRM has two meanings: in QryGnTexpr it is a flag, and S asks for a signature per level;
  // in QryGnInfsc, read by RutaFirmaNivel, it is the file name. Without the flag the path stays at
  // DIR_IMAG as stored.
  if (Texto(texpr, "SEC_FIRM") == "S") gStFirma = RutaFirmaNivel();
}

void TDtmFrReportes::FirmaSiguienteEmpleado() {
  auto& texpr = *DtmZudaver->QryGnTexpr;
  // Later employees take the level path without looking at the SEC_FIRM flag. The picture is
  // loaded only once per run, so for them the value mainly decides whether the picture block or a
  // written one prints.
  if (texpr.Active() && !texpr.IsEmpty() && Texto(texpr, "FIR_DIGI") == "S")
    gStFirma = RutaFirmaNivel();
  else
    gStFirma.clear();
}

// ---------------------------------------------------------------- value callbacks

std::string TDtmFrReportes::NombreNivel() {
  auto& emp = Empleado();
  // The query runs again on every request, with the company and the level keys of the current
  // employee row, so the name follows the row being printed. No row gives an empty text.
  DtmGnLibre->ReConsultar(
      DtmZudaver->QryGnNivel,
      {rtl::Variant(TDtmZudaver::CodEmpresa()),
       rtl::Variant(emp.FieldByName("COD_ARBO").AsInteger()), rtl::Variant(Texto(emp, "IDE_ARBO")),
       rtl::Variant(emp.FieldByName("RMT_NIVE").AsInteger())},
      true);
  auto& nivel = *DtmZudaver->QryGnNivel;
  return nivel.IsEmpty() ? std::string() : rtl::Trim(Texto(nivel, "NOM_NIVE"));
}

namespace {

// A currency text that reads as a number: without "$" and without thousands separators.
std::string SinMoneda(const std::string& s) {
  // With a point as thousands separator, $1.234.567,50 becomes 1234567,50: the decimal sign stays
  // as the format settings have it. A zero separator means there is none, and nothing more is
  // removed.
  std::string t = rtl::StringReplace(s, "$", "", rtl::rfReplaceAll);
  const char sep = rtl::CurrentFormatSettings().ThousandSeparator;
  if (sep != '\0') std::erase(t, sep);
  return t;
}

}  // namespace

void TDtmFrReportes::frxReportGetValue(const std::string& VarName, rtl::Variant& Value) {
  // The report asks for one variable at a time. The names are compared exactly, and one that
  // matches no line leaves Value as it came in. The records read here are those last computed for
  // the current employee, so the dataset events must have run before.
  auto& emp = Empleado();
  const TVCesanLide& c = gCesanLide;
  const std::string& n = VarName;
  if (n == "COD_EMPR") Value = rtl::Variant(static_cast<int32_t>(TDtmZudaver::CodEmpresa()));
  if (n == "NOM_PROG") Value = rtl::Variant(hostpkg::gStNombProg);
  if (n == "USU_PROG") Value = rtl::Variant(Opciones().CodUsua);
  if (n == "TIT_REPO") Value = rtl::Variant(ReporteTitulo());
  if (n == "SUB_REPO") Value = rtl::Variant(ReporteSubtitulo());
  if (n == "TIT_EMPR") Value = rtl::Variant(RptTitEmpr());
  if (n == "RPT_SUST") Value = rtl::Variant(RptSusticion() ? "S" : "N");
  if (n == "NOM_CCOS")
    Value = rtl::Variant(
        DtmZudaver->NombreCcost(static_cast<int16_t>(emp.FieldByName("COD_CCOS").AsInteger())));
  if (n == "NOM_NIVE") Value = rtl::Variant(NombreNivel());
  if (n == "DIA_TRAB") Value = rtl::Variant(gDiasTRab.EnEmpresa);
  if (n == "DIA_NTRA") Value = rtl::Variant(static_cast<double>(gDiasTRab.NoTrabaja));
  if (n == "DIA_TRAT") Value = rtl::Variant(static_cast<double>(gDiasTRab.Trabajado));
  if (n == "CON_FIJO") {
    // An empty salary dataset or a blank concept name falls back to the fixed heading CONCEPTO
    // FIJO.
    auto& sueldo = *DtmZudaver->QrySueldo;
    const std::string nom = sueldo.IsEmpty() ? std::string() : Texto(sueldo, "NOM_CONC");
    Value = rtl::Variant(rtl::Trim(nom).empty() ? std::string("CONCEPTO FIJO") : nom);
  }
  if (n == "SUE_BASI") {
    auto& sueldo = *DtmZudaver->QrySueldo;
    if (sueldo.Active()) {
      // Locate moves the cursor of the dataset that CON_FIJO reads as well, so First puts it back
      // on the first row. Without a row whose IND_CONC is 0, Value stays unset.
      if (sueldo.Locate("IND_CONC", rtl::Variant(0)))
        Value = rtl::Variant(Texto(sueldo, "VAL_CONC"));
      sueldo.First();
    }
  }
  if (n == "CES_TIPO") Value = rtl::Variant(c.TipoCesant);
  // This template gets the severance amounts stripped of currency marks; frxRptCesantiasGetValue
  // hands over the same fields with their formatting.
  if (n == "CES_SUBP") Value = rtl::Variant(SinMoneda(c.SueldoBPro));
  if (n == "CES_BAVA") Value = rtl::Variant(SinMoneda(c.BaseVariab));
  if (n == "CES_BALI") Value = rtl::Variant(SinMoneda(c.BaseLiquid));
  if (n == "CES_FECI") Value = rtl::Variant(c.FecCausaIn);
  if (n == "CES_FECF") Value = rtl::Variant(c.FecCausaFn);
  if (n == "CES_DTRA") Value = rtl::Variant(c.DiasTRabaj);
  if (n == "CES_DNTR") Value = rtl::Variant(c.DiasNtraba);
  if (n == "CES_PINT") Value = rtl::Variant(c.PorcenInte);
  if (n == "CES_VCCC") Value = rtl::Variant(SinMoneda(c.VCCesanCau));
  if (n == "CES_VCAC") Value = rtl::Variant(SinMoneda(c.VCAnticipC));
  if (n == "CES_VCTC") Value = rtl::Variant(SinMoneda(c.VCTotaCesa));
  if (n == "CES_VCCP") Value = rtl::Variant(SinMoneda(c.VCCesaAPag));
  if (n == "CES_VCSC") Value = rtl::Variant(SinMoneda(c.VCSaldoCes));
  if (n == "CES_VCCO") Value = rtl::Variant(SinMoneda(c.VCCesanCon));
  if (n == "CES_VCTG") Value = rtl::Variant(SinMoneda(c.VCCesanTot));
  if (n == "CES_VIIC") Value = rtl::Variant(SinMoneda(c.VIInterCau));
  if (n == "CES_VIAI") Value = rtl::Variant(SinMoneda(c.VIAnticipI));
  if (n == "CES_VITI") Value = rtl::Variant(SinMoneda(c.VITotaInte));
  if (n == "CES_VIIP") Value = rtl::Variant(SinMoneda(c.VIInteAPag));
  if (n == "CES_VISI") Value = rtl::Variant(SinMoneda(c.VISaldoInt));
  if (n == "CES_FOND") Value = rtl::Variant(c.FondoCesan);
  if (n == "CES_TERC") Value = rtl::Variant(c.NomTercero);
  if (n == "CES_CUEN") Value = rtl::Variant(c.NumeroCuen);
  if (n == "CES_RESN") Value = rtl::Variant(c.ResolNumer);
  if (n == "CES_RESF") Value = rtl::Variant(c.ResolFecha);
  if (n == "NET_APAG") {
    // The footer is computed afresh when the net is asked for and replaces the whole record, so
    // LIT_ERAT, LIN_APRO and LIN_CHEQ requested after this come from the new one.
    gFinalLide = CalcularFinal();
    Value = rtl::Variant(gFinalLide.NetoAPag);
  }
  if (n == "LIT_ERAT") Value = rtl::Variant(gFinalLide.Literatu);
  if (n == "LIN_APRO") Value = rtl::Variant(gFinalLide.LineApro);
  if (n == "LIN_CHEQ") Value = rtl::Variant(gFinalLide.LineCheq);
  if (n == "MOS_CNFJ") Value = Marca(Opciones().ConceptoFijo);
  if (n == "MOS_PRFL") Value = Marca(Opciones().MuestraPerfil);
  if (n == "MOS_TIPO") Value = Marca(Opciones().VisualizaTipo);
  if (n == "MOS_ADIC") Value = Marca(Opciones().DatosAdicionales);
  if (n == "REP_RESU") Value = Marca(Opciones().Resumen);
  if (n == "MOS_CESA") Value = rtl::Variant(gStCesantias);
  if (n == "FIR_DIGI") Value = rtl::Variant(gStFirma);
  if (n == "CES_PARC") Value = Marca(c.CesanParci);
  if (n == "BaseSeguridad") Value = Marca(Opciones().BaseSeguridad);
  if (n == "RPT_CESI") Value = rtl::Variant(gBoRptCesion ? "S" : "N");
  if (n == "TXT_CESI") Value = rtl::Variant(Opciones().TxtCesi);
  if (n == "TIP_REGI") {
    // Only the regimes T and C have a text here; with another one Value is left alone.
    const std::string reg = Texto(emp, "REG_CESA");
    if (reg == "T") Value = rtl::Variant("REGIMEN TRADICIONAL");
    if (reg == "C") Value = rtl::Variant("LEY 50");
  }
  if (n == "DIG_VERI") Value = rtl::Variant(Opciones().DigVeri);
  if (n == "COD_TNOM") Value = rtl::Variant(emp.FieldByName("COD_TNOM").AsInteger());
  if (n == "FEC_INIC" || n == "FEC_FINA") {
    // Either name reads the whole period and stores both ends, so the two members always come from
    // the same call.
    const TPeriodoDevengado periodo = DtmZudaver->FechasDevengados();
    gStFechaDesde = periodo.Desde;
    gStFechaHasta = periodo.Hasta;
    Value = rtl::Variant(n == "FEC_INIC" ? gStFechaDesde : gStFechaHasta);
  }
}

void TDtmFrReportes::frxRptCesantiasGetValue(const std::string& VarName, rtl::Variant& Value) {
  auto& emp = Empleado();
  const TVCesanLide& c = gCesanLide;
  const std::string& n = VarName;
  const bool perfil = Opciones().MuestraPerfil;
  if (n == "gStNomProg") Value = rtl::Variant(hostpkg::gStNombProg);
  if (n == "gStCodUsua") Value = rtl::Variant(Opciones().CodUsua);
  if (n == "gSmPaisEmpr") Value = rtl::Variant(gSmPaisEmpr);
  if (n == "gStDescripcion") Value = rtl::Variant(Opciones().Subtitulo);
  if (n == "gStNomCcos") {
    const int32_t ccos = emp.FieldByName("COD_CCOS").AsInteger();
    // For cost centre 12 named Ventas the text is [12] Ventas.
    Value = rtl::Variant("[" + rtl::IntToStr(ccos) + "] " +
                         DtmZudaver->NombreCcost(static_cast<int16_t>(ccos)));
  }
  if (n == "gStDependencia") Value = rtl::Variant(NombreNivel());
  if (n == "gStLblPerfilLiqu")
    Value = rtl::Variant(perfil ? std::string("Perfil Liquidación") : std::string());
  if (n == "gStDesPerfilLiqu")
    Value = rtl::Variant(perfil ? rtl::Trim(Texto(emp, "NOM_GPRO")) : std::string());
  if (n == "gStTipo") {
    if (Opciones().VisualizaTipo)
      Value = rtl::Variant(Texto(emp, "TIP_CONT"));
    else
      Value = rtl::Variant(DtmZudaver->NombreEstadoCargo(Texto(emp, "COD_ESCA")));
  }
  if (n == "gStFecIngre") {
    std::string fecha;
    // One company, taken from the settings and 99 by default, shows the review date in place of
    // the entry date. A null date gives an empty text.
    const char* campo = TDtmZudaver::CodEmpresa() == DtmZudaver->Ajustes.EmpresaFechaRevision
                            ? "FEC_REVI"
                            : "FEC_INGR";
    if (!emp.FieldByName(campo).IsNull()) fecha = Texto(emp, campo);
    Value = rtl::Variant(fecha);
  }
  if (n == "gStFecReti")
    Value = rtl::Variant(gChTipoCesa == 'P' ? std::string() : Texto(emp, "FEC_DEJA"));
  if (n == "gDoDiasEmpr") Value = rtl::Variant(gDiasTRab.EnEmpresa);
  if (n == "gDoDiasNoTrab") Value = rtl::Variant(static_cast<double>(gDiasTRab.NoTrabaja));
  if (n == "gDoDiasTrab") Value = rtl::Variant(static_cast<double>(gDiasTRab.Trabajado));
  if (n == "gStTipoCesant") Value = rtl::Variant(c.TipoCesant);
  if (n == "gStSueldoBPro") Value = rtl::Variant(c.SueldoBPro);
  if (n == "gStBaseVariab") Value = rtl::Variant(c.BaseVariab);
  if (n == "gStBaseLiquid") Value = rtl::Variant(c.BaseLiquid);
  if (n == "gStFecCausaIn") Value = rtl::Variant(c.FecCausaIn);
  if (n == "gStFecCausaFn") Value = rtl::Variant(c.FecCausaFn);
  if (n == "gStDiasTRabaj") Value = rtl::Variant(c.DiasTRabaj);
  if (n == "gStDiasNtraba") Value = rtl::Variant(c.DiasNtraba);
  if (n == "gStPorcenInte") Value = rtl::Variant(c.PorcenInte);
  if (n == "gStVCCesanCau") Value = rtl::Variant(c.VCCesanCau);
  if (n == "gStVCAnticipC") Value = rtl::Variant(c.VCAnticipC);
  if (n == "gStVCTotaCesa") Value = rtl::Variant(c.VCTotaCesa);
  if (n == "gStVCCesaAPag") Value = rtl::Variant(c.VCCesaAPag);
  if (n == "gStVCSaldoCes") Value = rtl::Variant(c.VCSaldoCes);
  if (n == "gBoParcoCodCscg") Value = rtl::Variant(DtmZudaver->gBoParcoCodCscg);
  if (n == "gStLblVCCesanCon") Value = rtl::Variant(c.LblVCCesanCon);
  if (n == "gStVCCesanCon") Value = rtl::Variant(c.VCCesanCon);
  if (n == "gStLblVCCesanTot") Value = rtl::Variant(c.LblVCCesanTot);
  if (n == "gStVCCesanTot") Value = rtl::Variant(c.VCCesanTot);
  if (n == "gStVIInterCau") Value = rtl::Variant(c.VIInterCau);
  if (n == "gStVIAnticipI") Value = rtl::Variant(c.VIAnticipI);
  if (n == "gStVITotaInte") Value = rtl::Variant(c.VITotaInte);
  if (n == "gStVIInteAPag") Value = rtl::Variant(c.VIInteAPag);
  if (n == "gStVISaldoInt") Value = rtl::Variant(c.VISaldoInt);
  if (n == "gStLblFondoCesan") Value = rtl::Variant(c.LblFondoCesan);
  if (n == "gStFondoCesan") Value = rtl::Variant(c.FondoCesan);
  if (n == "gStLblNombCuenta") Value = rtl::Variant(c.LblNombCuenta);
  if (n == "gStNumeroCuen") Value = rtl::Variant(c.NumeroCuen);
  if (n == "gStLblNomTercero") Value = rtl::Variant(c.LblNomTercero);
  if (n == "gStNomTercero") Value = rtl::Variant(c.NomTercero);
  if (n == "gStLblResolNumer") Value = rtl::Variant(c.LblResolNumer);
  if (n == "gStResolNumer") Value = rtl::Variant(c.ResolNumer);
  if (n == "gStLblResolFecha") Value = rtl::Variant(c.LblResolFecha);
  if (n == "gStResolFecha") Value = rtl::Variant(c.ResolFecha);
  if (n == "gStValNetoPagar") {
    // Type D pays gExValCesCong alone; types P and C add the two amounts of the settlement record
    // when there is one. With 100 there, 500 in val_pces and 60 in val_pint the net is 660. For
    // another type Value stays unset.
    long double neto = DtmZudaver->gExValCesCong;
    bool hay = gChTipoCesa == 'D';
    if (gChTipoCesa == 'P' || gChTipoCesa == 'C') {
      auto& reg = *DtmZudaver->QryRegLiqu;
      if (reg.Active() && !reg.IsEmpty())
        neto += reg.FieldByName("val_pces").AsFloat() + reg.FieldByName("val_pint").AsFloat();
      hay = true;
    }
    if (hay) Value = rtl::Variant(zudaver::TextoMoneda(neto));
  }
  if (n == "gStLiteratura") {
    // The text is stored by section: 1 for type D, 2 for type P and 3 for the rest.
    const int16_t seccion = gChTipoCesa == 'D' ? 1 : gChTipoCesa == 'P' ? 2 : 3;
    // This runs QryGnTexpr again, the dataset from which the signature methods take FIR_DIGI and
    // DIR_IMAG, so its earlier row is gone afterwards.
    DtmGnLibre->ReConsultar(DtmZudaver->QryGnTexpr,
                            {rtl::Variant(TDtmZudaver::CodEmpresa()),
                             rtl::Variant(std::string(kPrograma)), rtl::Variant(seccion)},
                            true);
    auto& texpr = *DtmZudaver->QryGnTexpr;
    const std::string texto = texpr.IsEmpty() ? std::string() : Texto(texpr, "TEX_PROG");
    if (gChTipoCesa == 'D') {
      std::string clausula;
      if (Opciones().TextoExtingue) {
        const data::TField& deja = emp.FieldByName("FEC_DEJA");
        // Without a leaving date the clause names the cut-off date of the run instead.
        const std::string fecha = deja.IsNull() ? rtl::DateToStr(gDtFecCorte) : deja.AsString();
        clausula = " del Contrato de Trabajo que al " + fecha + " queda extinguido.";
      }
      Value = rtl::Variant(texto + clausula);
      // Asking for this text has a side effect: it narrows QryPrenoIngYEgr to the current employee
      // and contract, and the filter stays until another one is set. Dropping the variable from
      // the template would also drop that filter. The contract number is text and has to be
      // quoted.
      DtmZudaver->QryPrenoIngYEgr->SetFilter(
          "COD_EMPL = " + rtl::FloatToStr(emp.FieldByName("COD_EMPL").AsFloat()) +
          " AND NRO_CONT = " + data::QuotedFilterText(Texto(emp, "NRO_CONT")));
    } else {
      Value = rtl::Variant(texto);
    }
  }
}

void TDtmFrReportes::frxRptImplGetValue(const std::string& VarName, rtl::Variant& Value) {
  if (VarName == "gStNomProg") Value = rtl::Variant(hostpkg::gStNombProg);
  if (VarName == "gStCodUsua") Value = rtl::Variant(Opciones().CodUsua);
}

// ---------------------------------------------------------------- the definitive template's rules

void TDtmFrReportes::RegistrarReglasDefinitivo() {
  using Band = report::TReportBand;
  using BeforePrint = void(Band*, bool&);
  using AfterPrint = void(Band*);
  // The name s is bound to the member, so the handlers that capture it by reference stay valid
  // after this function returns. A local copy in its place would be gone by the time the first
  // band prints.
  TEstadoDefinitivo& s = FScript;

  RegisterMethod<void(rtl::TComponent*)>("frxReportStartReport", [this](rtl::TComponent*) {
    // Assigned in place, so the references held by the handlers see the reset. Without it a second
    // run would begin with the totals, page count and signature mark of the last one.
    FScript = TEstadoDefinitivo{};
    frxReport->SetVariable("gPage", rtl::Variant(0));
    frxReport->SetVariable("gVaTotal", rtl::Variant(0.0));
  });

  RegisterMethod<BeforePrint>("EncabezadodePaginaBeforePrint", [&s](Band* b, bool&) {
    auto* rep = b->Report();
    // gBoPrime can be true only from the reset at the start, and the header's own after-print rule
    // clears it. So only the first page header of a run can leave this memo out.
    Objeto<report::TReportObject>(rep, "MemIdentificacion").Visible = !s.gBoPrime;
    // gBoTotal tells that the totals of the remembered employee have printed. A header for the
    // same contract is then a continuation page and may show the net; one for another contract
    // drops the mark and restarts the count. If A ends on page 3, the first page of B is numbered
    // 1.
    if (s.gBoTotal) {
      const double cod = VarReal(rep, "EMPLE.\"cod_empl\"");
      const std::string cont = VarTexto(rep, "EMPLE.\"nro_cont\"");
      if (cod != s.gCodEmpl || cont != s.gNroCont) {
        s.gBoTotal = false;
        s.gPage = 0;
      }
    }
    Objeto<report::TReportObject>(rep, "MemNetoPagina").Visible =
        s.gBoTotal && VarTexto(rep, "RPT_CESI") != "S";
    ++s.gPage;
    // Counted before it is handed over, so the first page after a reset shows 1 and not 0.
    rep->SetVariable("gPage", rtl::Variant(s.gPage));
    rep->SetVariable("gVaTotal", rtl::Variant(s.gVaTotal));
  });
  RegisterMethod<AfterPrint>("EncabezadodePaginaAfterPrint", [&s](Band*) { s.gBoPrime = false; });

  RegisterMethod<BeforePrint>("MDDatosBeforePrint", [&s](Band* b, bool&) {
    auto* rep = b->Report();
    s.gBoPrime = false;
    // The footers fill these sums later. Clearing them here keeps an employee whose accrual or
    // deduction footer does not print from taking over the amounts of the one before.
    s.gVaDeven = s.gVaDeduc = s.gVaTotal = 0;
    rep->SetVariable("gVaTotal", rtl::Variant(0.0));
    const bool resumen = VarEntero(rep, "REP_RESU") == 1;
    // The full and the summary layouts share one template: REP_RESU switches on one group of bands
    // and switches off the other. Both groups are set for each employee, so neither keeps an old
    // state.
    for (const char* n : {"DetailData1", "DDBases", "DDCesantias"})
      rep->FindBand(n)->Visible = !resumen;
    for (const char* n : {"DDDatos", "DDCesanResum"}) rep->FindBand(n)->Visible = resumen;
    // The signature blocks decide by themselves (REP_RESU and FIR_DIGI).
    Objeto<report::TReportObject>(rep, "MemPerfil").Visible = VarEntero(rep, "MOS_PRFL") == 1;
    const bool tipo = VarEntero(rep, "MOS_TIPO") == 1;
    for (const char* n : {"MemLblTipoCont", "MemResLblTipoCont"})
      Objeto<report::TReportMemo>(rep, n).Text = tipo ? "Tipo" : "Estado";
    // The brackets hold an expression that the report evaluates when the memo prints, so only the
    // choice of column is made here.
    for (const char* n : {"MemTipoCont", "MemResTipoCont"})
      Objeto<report::TReportMemo>(rep, n).Text =
          tipo ? ": [EMPLE.\"nmb_tipo\"]" : ": [EMPLE.\"nmb_esca\"]";
    // Both frames get the same height, 16 units more when the additional data is shown.
    const double alto = VarEntero(rep, "MOS_ADIC") == 1 ? 184.47 : 168.47;
    Objeto<report::TReportObject>(rep, "ShpIzquierdo").Height = alto;
    Objeto<report::TReportObject>(rep, "ShpDerecho").Height = alto;
    const bool cesion = VarTexto(rep, "RPT_CESI") == "S";
    Objeto<report::TReportMemo>(rep, "MemTitDeven").Text =
        cesion ? "OBLIGACIONES CEDIDAS " : "DEVENGADOS";
    Objeto<report::TReportMemo>(rep, "MemLblTotDeven").Text =
        cesion ? "Total Cedido: " : "Total Devengado:";
    // Kept for the page header, which compares them with the current row to tell a continuation
    // page from a new employee.
    s.gCodEmpl = VarReal(rep, "EMPLE.\"cod_empl\"");
    s.gNroCont = VarTexto(rep, "EMPLE.\"nro_cont\"");
  });

  RegisterMethod<BeforePrint>("DetailData1BeforePrint", [](Band* b, bool&) {
    auto* rep = b->Report();
    double sueldo = VarReal(rep, "EMPLE.\"sue_basi\"");
    const int32_t tnom = VarEntero(rep, "EMPLE.\"cod_tnom\"");
    // For payroll types 5 and 6 a thirtieth of the stored salary is shown: 900000 prints as
    // 30,000.00. The other types show it unchanged.
    if (tnom == 5 || tnom == 6) sueldo /= 30;
    Objeto<report::TReportMemo>(rep, "MemSueBasi").SetNumber(sueldo, "###,###,###.00");
    const bool cesion = VarTexto(rep, "RPT_CESI") == "S";
    Mostrar(
        rep,
        {"MemLblFecVenc", "MemFecVenc", "MemLblMotivo", "MemMotivo", "MemLblFecAnti", "MemFecAnti"},
        !cesion);
    Objeto<report::TReportMemo>(rep, "MemLblFecDeja").Text =
        cesion ? "Fecha de Cesión : " : "Fecha de Retiro :";
    Objeto<report::TReportMemo>(rep, "MemCentro").Text =
        cesion ? "CESIONARIO : [TXT_CESI]" : "Centro de Trabajo: [OBSER.\"NOM_CENP\"]";
    auto& perfil = Objeto<report::TReportObject>(rep, "MemPerfil");
    // MDDatosBeforePrint has already set this memo from MOS_PRFL for the employee. An assignment
    // only switches it off, and the master rule brings it back for the next one.
    if (cesion) perfil.Visible = false;
    // The lines of the additional data follow the band's own rule.
    const bool adicionales = VarEntero(rep, "MOS_ADIC") == 1;
    // In an assignment the memo carries the name of the assignee and shows regardless of the
    // options. Otherwise it needs both a work centre name and the additional-data option.
    Objeto<report::TReportObject>(rep, "MemCentro").Visible =
        cesion || (!VarTexto(rep, "OBSER.\"NOM_CENP\"").empty() && adicionales);
    Objeto<report::TReportObject>(rep, "MemObserva").Visible =
        !VarTexto(rep, "OBSER.\"OBS_ERV2\"").empty() && adicionales;
  });

  RegisterMethod<BeforePrint>("DDDatosBeforePrint", [&s](Band* b, bool&) {
    s.gCodEmpl = VarReal(b->Report(), "EMPLE.\"cod_empl\"");
  });
  RegisterMethod<BeforePrint>("DDConceptosFijosBeforePrint", [](Band* b, bool& print) {
    print = VarEntero(b->Report(), "MOS_CNFJ") == 1;
  });
  RegisterMethod<BeforePrint>("MostrarSiCesantias", [](Band* b, bool& print) {
    print = VarTexto(b->Report(), "MOS_CESA") == "S";
  });

  RegisterMethod<BeforePrint>("MDCesantiasBeforePrint", [](Band* b, bool& print) {
    auto* rep = b->Report();
    print = VarTexto(rep, "MOS_CESA") == "S";
    if (!print) return;
    // The band starts at its full height and loses what is hidden: 36 units without the
    // accumulated rows and 48 without the fund rows. With neither, 292 becomes 208.
    double alto = 292;
    // An empty CES_VCTG is what tells that there are no accumulated rows to show.
    const bool congeladas = !VarTexto(rep, "CES_VCTG").empty();
    Mostrar(rep, {"MemLblVCCO", "MemVCCO", "MemLblVCTG", "MemVCTG"}, congeladas);
    Objeto<report::TReportObject>(rep, "ShpValCesantias").Height = congeladas ? 148 : 112;
    if (!congeladas) alto -= 36;
    // When those rows are hidden, the two fund lines move up by 44 units to close the gap. Both
    // positions are written each time, since the objects keep the place they had for the employee
    // before.
    const double fila1 = congeladas ? 249.86 : 205.86;
    const double fila2 = congeladas ? 269.86 : 225.86;
    for (const char* n : {"MemCesFondo", "MemCesCuenta"})
      Objeto<report::TReportObject>(rep, n).Top = fila1;
    for (const char* n : {"MemCesTercero", "MemCesResol", "MemCesFecResol"})
      Objeto<report::TReportObject>(rep, n).Top = fila2;
    const bool fondos = VarEntero(rep, "CES_PARC") == 1;
    Mostrar(rep, {"MemCesFondo", "MemCesCuenta", "MemCesTercero", "MemCesResol", "MemCesFecResol"},
            fondos);
    if (!fondos) alto -= 48;
    // An assignment shows neither what is paid nor what is left; the rows come back in the next
    // report that is no assignment.
    const bool cesion = VarTexto(rep, "RPT_CESI") == "S";
    Mostrar(rep,
            {"MemLblVCCP", "MemVCCP", "MemLblVCSC", "MemVCSC", "MemLblVIIP", "MemVIIP",
             "MemLblVISI", "MemVISI"},
            !cesion);
    // This has to follow the two Mostrar calls for the accumulated and fund rows, because they may
    // have switched these objects on. The height already worked out is left as it is.
    if (cesion)
      Mostrar(rep,
              {"MemLblVCCO", "MemVCCO", "MemLblVCTG", "MemVCTG", "MemCesFondo", "MemCesCuenta",
               "MemCesTercero", "MemCesResol", "MemCesFecResol"},
              false);
    b->Height = alto;
  });

  RegisterMethod<BeforePrint>("FtDevengadosBeforePrint", [&s](Band* b, bool&) {
    // Kept until DDToalesBeforePrint takes the difference, so this footer has to print before the
    // totals band.
    s.gVaDeven = VarReal(b->Report(), "SUM(<DEVEN.\"val_acum\">)");
  });
  RegisterMethod<BeforePrint>("HdDeduccionesBeforePrint", [](Band* b, bool&) {
    auto* rep = b->Report();
    Objeto<report::TReportObject>(rep, "MemTitDedIbc").Visible =
        VarEntero(rep, "BaseSeguridad") != 0;
  });
  RegisterMethod<BeforePrint>("MDDeduccionesBeforePrint", [](Band* b, bool&) {
    auto* rep = b->Report();
    const std::string concepto = VarTexto(rep, "DEDUC.\"NOM_CONC\"");
    const rtl::Variant entidad = rep->Calc("DEDUC.\"DtfEntidad\"");
    const std::string ent = entidad.IsEmptyOrNull() ? std::string() : entidad.AsString();
    // With an entity the line reads like SALUD - ENTIDAD; without one only the concept stands,
    // with no dangling dash.
    Objeto<report::TReportMemo>(rep, "MemDedConc").Text =
        ent.empty() ? concepto : concepto + " - " + ent;
    const std::string conc = VarTexto(rep, "DEDUC.\"COD_CONC\"");
    bool seguridad = false;
    // The contribution base is shown only beside the health, pension and solidarity fund concepts,
    // recognised by comparing the concept code as text with the three codes of the parameter row.
    for (const char* campo : {"cod_salu", "cod_pens", "cod_fons"})
      if (conc == VarTexto(rep, std::string("QryNmParco.\"") + campo + "\"")) seguridad = true;
    Objeto<report::TReportObject>(rep, "MemDedIbc").Visible =
        seguridad && VarEntero(rep, "BaseSeguridad") == 1;
  });
  RegisterMethod<BeforePrint>("FtDeduccionesBeforePrint", [&s](Band* b, bool&) {
    s.gVaDeduc = VarReal(b->Report(), "SUM(<DEDUC.\"VAL_ACUM\">)");
  });

  RegisterMethod<BeforePrint>("DDToalesBeforePrint", [&s](Band* b, bool&) {
    auto* rep = b->Report();
    // Accruals of 2000000 less deductions of 300000 give 1700000. The result is handed over as a
    // report variable, and the page header hands it over again on later pages.
    s.gVaTotal = s.gVaDeven - s.gVaDeduc;
    rep->SetVariable("gVaTotal", rtl::Variant(s.gVaTotal));
    std::string etiqueta = "Neto a Pagar: ";
    // Substitution is tested before assignment, in the same order as the titles in
    // reporteDefinitivo, so heading and label agree.
    if (VarTexto(rep, "RPT_SUST") == "S")
      etiqueta = "NETO A PAGAR A LA EMPRESA SUSTITUTA: ";
    else if (VarTexto(rep, "RPT_CESI") == "S")
      etiqueta = "Neto a Ceder: ";
    Objeto<report::TReportMemo>(rep, "MemLblTotal").Text = etiqueta;
  });
  // Set only once the totals have printed, so page headers before that point do not show a net
  // amount that is not yet final.
  RegisterMethod<AfterPrint>("DDToalesAfterPrint", [&s](Band*) { s.gBoTotal = true; });

  RegisterMethod<BeforePrint>("MDFirmas01BeforePrint", [](Band* b, bool& print) {
    auto* rep = b->Report();
    // The three signature bands exclude each other: a path in FIR_DIGI selects the picture block;
    // without one, REP_RESU chooses between this block and the summary one. Exactly one of them
    // prints, so a change to one condition must be carried over to the others.
    print = VarEntero(rep, "REP_RESU") == 0 && VarTexto(rep, "FIR_DIGI").empty();
    const bool cesion = VarTexto(rep, "RPT_CESI") == "S";
    Objeto<report::TReportMemo>(rep, "MemF1Empleador").Text =
        cesion ? "El Empleador Cedente " : "El Empleador";
    Objeto<report::TReportMemo>(rep, "MemF1Copia2").Text =
        cesion ? "Segunda Copia: Cesionario " : "Segunda Copia: Empleado";
  });
  RegisterMethod<BeforePrint>("MDFirmas02BeforePrint", [](Band* b, bool& print) {
    auto* rep = b->Report();
    print = VarEntero(rep, "REP_RESU") == 1 && VarTexto(rep, "FIR_DIGI").empty();
  });
  RegisterMethod<AfterPrint>("MDFirmasAfterPrint", [&s](Band*) { s.gBoPrime = false; });
  RegisterMethod<BeforePrint>("MDFirmas03BeforePrint", [&s](Band* b, bool& print) {
    auto* rep = b->Report();
    const std::string firma = VarTexto(rep, "FIR_DIGI");
    print = !firma.empty();
    if (!print || s.gBoFirma) return;
    // Loaded once per run: later employees reuse the picture of the first one. The first
    // employee's path may name the images folder itself (no level file): the block then prints
    // without a picture instead of stopping the report.
    auto& pic = Objeto<report::TReportPicture>(rep, "PicFirma");
    const std::string ruta = rtl::ResolvePath(firma);
    // With the error code a bad or unreachable path simply counts as no file; the form without it
    // would throw and stop the report.
    std::error_code ec;
    if (std::filesystem::is_regular_file(ruta, ec))
      pic.LoadFromFile(ruta);
    else
      pic.Clear();
    // Set whether or not a picture was found, so the disk is looked at once per run. The reset in
    // frxReportStartReport allows the next load.
    s.gBoFirma = true;
  });
}

// ---------------------------------------------------------------- the severance template's rules

void TDtmFrReportes::RegistrarReglasCesantias() {
  using Band = report::TReportBand;
  using BeforePrint = void(Band*, bool&);

  // The implements are the employee's, not the contract's: an employee with several contracts
  // in the list gets them once, under its first contract.
  RegisterMethod<BeforePrint>("MDEmpleBeforePrint", [this](Band* b, bool&) {
    // The first line starts a pass over the list, so what was remembered from an earlier pass is
    // dropped; otherwise the first employee could be taken for one already listed.
    if (b->LineNo() <= 1) FImpl = {};
    const double empl = DtmZudaver->QryEmpleado->FieldByName("COD_EMPL").AsFloat();
    // Only the previous row is remembered, so the contracts of one employee must stand next to
    // each other. The codes 10, 10, 20 give yes, no, yes; 10, 20, 10 would list the implements of
    // 10 twice.
    FImpl.gBoListar = empl != FImpl.gCodEmpl;
    FImpl.gCodEmpl = empl;
  });
  RegisterMethod<BeforePrint>("DDBiEntprBeforePrint",
                              [this](Band*, bool& PrintBand) { PrintBand = FImpl.gBoListar; });

  RegisterMethod<BeforePrint>("GroupHeader1BeforePrint", [](Band* b, bool&) {
    auto* rep = b->Report();
    const std::string tipo = VarTexto(rep, "EMPLE.\"tip_docu\"");
    const bool peru = VarEntero(rep, "gSmPaisEmpr") == cSmPeru;
    std::string texto;
    // Peru has its own names for two of the document types: C reads DNI instead of CEDULA and N
    // reads RUC instead of NIT. A type outside the four leaves the memo's text as it is.
    if (tipo == "C") texto = peru ? "DNI" : "CEDULA";
    if (tipo == "E") texto = "EXTRANJERIA";
    if (tipo == "N") texto = peru ? "RUC" : "NIT";
    if (tipo == "T") texto = "TARJETA IDENTIDAD";
    if (!texto.empty()) Objeto<report::TReportMemo>(rep, "MemTipDocu").Text = texto;
  });

  RegisterMethod<BeforePrint>("MDCesantiasCesBeforePrint", [](Band* b, bool&) {
    auto* rep = b->Report();
    const bool congelada = rep->Calc("gBoParcoCodCscg").AsBoolean();
    // The band and its outer frame grow by 44 units to make room for the extra rows, the two inner
    // frames by 41.57. Both sizes are written on each print, so a band never keeps the height of
    // the one before.
    b->Height = congelada ? 264.57 : 220.57;
    Objeto<report::TReportObject>(rep, "ShpArea").Height = congelada ? 234.33 : 190.33;
    Objeto<report::TReportObject>(rep, "ShpCesantias").Height = congelada ? 139.84 : 98.27;
    Objeto<report::TReportObject>(rep, "ShpIntereses").Height = congelada ? 139.84 : 98.27;
    Mostrar(rep,
            {"MemLblVCCesanCon", "MemVCCesanCon", "LinCes3", "MemLblVCCesanTot", "MemVCCesanTot"},
            congelada);
  });
}
