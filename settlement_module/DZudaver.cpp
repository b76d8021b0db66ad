/*
 * Loads the settlement module's datasets and decides which employee-contracts and payroll
 * movements take part in a run. The constructor registers event handlers by name, then
 * InitializeComponents loads the stream and takes the pointers the methods work on. A definitive
 * run needs ReConsultarQryPreno, FiltQryEmpleado and CopiarEmpleadosTemporal in that order, since
 * each reads the movement list or employee filter left before it; other runs look in QryRegLiqu
 * instead. Contexto carries the run's dates and kind between them. The event handlers keep
 * details, calculated fields and displayed texts in step with the current employee.
 */
#include "settlement_module/DZudaver.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "embedded/settlement_module/streams/DZudaver.yaml.h"
#include "general_library/UGnLibre.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/host_packages/VSDBQbe.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/DZudaverFiltroHost.h"
#include "settlement_module/UZudaver.h"

// The context names in the header, such as gDtFecCorte, read and write through this pointer and
// throw while it is null.
TDtmZudaver* DtmZudaver = nullptr;

// These are real globals, unlike the context names of the header: they belong to no data module's
// Contexto, so FijarContexto does not reset them.
int16_t gSmCodRang = 0;
rtl::TDateTime gDtFecAcum{};
std::string gStFechaDesde;
std::string gStFechaHasta;
int16_t gSmCodProt = 0;

namespace {

// Raised by FiltQryEmpleado in two cases: no movement falls on the payment date, or the user's own
// filter leaves out the employees that have one.
constexpr const char* kSinRegistros = "No se hallaron registros para reportar en este periodo.";

// Throws with the component's name, so a missing component, or one of another type, stops the load
// at once instead of leaving a null pointer to be met later by some method.
template <class T>
T* Need(const rtl::TComponent* owner, const char* name) {
  T* c = owner->Find<T>(name);
  if (!c) throw rtl::Exception(std::string("DZudaver.yaml: falta el componente '") + name + "'");
  return c;
}

// An employee code as a filter number: the shortest text that reads back as the same double,
// independent of the locale's decimal separator.
std::string NumeroFiltro(double v) {
  // The shortest round-trip text of a double takes at most 24 characters, so the buffer cannot run
  // out and the error code is not checked. to_chars writes no terminator, which is why the string
  // is built up to res.ptr.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The payroll-type list of the run ("'D'" or "'D','C'") as the separate codes it names.
std::vector<std::string> TiposNomina(const std::string& lista) {
  // The split comes before the quotes are removed, so a comma always separates codes, even between
  // quotes. The list 'D','C' gives D and C.
  std::vector<std::string> tipos;
  for (const std::string& parte : rtl::SplitString(lista, ",")) {
    std::string t = rtl::Trim(parte);
    // The size test keeps a lone quote from counting as both the opening and the closing one, and
    // keeps size() - 2 from wrapping below zero. A doubled quote inside the code becomes a single
    // one.
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
      t = rtl::StringReplace(t.substr(1, t.size() - 2), "''", "'", rtl::rfReplaceAll);
    // Blank pieces are dropped, so the result may be an empty vector; ReConsultarQryPreno handles
    // that case itself.
    if (!t.empty()) tipos.push_back(t);
  }
  return tipos;
}

}  // namespace

// The stream binds its events to these handlers by name, so registration has to happen before
// InitializeComponents loads it, and a handler renamed here must be renamed in the stream too.
TDtmZudaver::TDtmZudaver(rtl::TComponent* AOwner) : vcl::TDataModule(AOwner) {
  // gSmNroReli is a reference to Contexto.NroReli, so this assignment sets the context as well.
  gSmNroReli = -1;  // each data module starts on a normal settlement
  using DsEvent = void(data::TDataSet*);
  using GetText = void(data::TField*, std::string&, bool);
  RegisterMethod<void(rtl::TComponent*)>("DtmZudalixCreate",
                                         [this](rtl::TComponent* s) { DtmZudalixCreate(s); });
  RegisterMethod<void(rtl::TComponent*, data::TField*)>(
      "DtsEmpleadoDataChange",
      [this](rtl::TComponent* s, data::TField* f) { DtsEmpleadoDataChange(s, f); });
  RegisterMethod<DsEvent>("QryEmpleadoBeforeOpen",
                          [this](data::TDataSet* d) { QryEmpleadoBeforeOpen(d); });
  RegisterMethod<DsEvent>("QryEmpleadoAfterScroll",
                          [this](data::TDataSet* d) { QryEmpleadoAfterScroll(d); });
  RegisterMethod<DsEvent>("QryEmpleadoCalcFields",
                          [this](data::TDataSet* d) { QryEmpleadoCalcFields(d); });
  RegisterMethod<DsEvent>("QryLocalAfterScroll",
                          [this](data::TDataSet* d) { QryLocalAfterScroll(d); });
  RegisterMethod<DsEvent>("QrySueldoBeforeOpen",
                          [this](data::TDataSet* d) { QrySueldoBeforeOpen(d); });
  RegisterMethod<DsEvent>("QryDeducCalcFields",
                          [this](data::TDataSet* d) { QryDeducCalcFields(d); });
  RegisterMethod<GetText>(
      "QryEmpleadotip_contGetText",
      [this](data::TField* f, std::string& t, bool d) { QryEmpleadotip_contGetText(f, t, d); });
  RegisterMethod<GetText>(
      "QryEmpleadotip_docuGetText",
      [this](data::TField* f, std::string& t, bool d) { QryEmpleadotip_docuGetText(f, t, d); });
  RegisterMethod<GetText>(
      "QryRegLiqutip_cesaGetText",
      [this](data::TField* f, std::string& t, bool d) { QryRegLiqutip_cesaGetText(f, t, d); });
}

TDtmZudaver::~TDtmZudaver() = default;

// The order matters: the stream classes must be known before the stream is read, and the
// components exist only after it is. The member pointers are still null while LoadStream runs, so
// a handler that fires during the load has to test them, as QryLocalAfterScroll does.
void TDtmZudaver::InitializeComponents() {
  hostpkg::RegisterStreamClasses();
  LoadStream(embedded::settlement_module_streams_DZudaver_yaml, "DZudaver.yaml");
  using S = hostpkg::SClientDataSet;
  QryEmpleado = Need<S>(this, "QryEmpleado");
  DtsEmpleado = Need<data::TDataSource>(this, "DtsEmpleado");
  QryLocal = Need<data::TClientDataSet>(this, "QryLocal");
  QryPrenoIngYEgr = Need<S>(this, "QryPrenoIngYEgr");
  DtsPrenoIngYEgr = Need<data::TDataSource>(this, "DtsPrenoIngYEgr");
  QryRegLiqu = Need<S>(this, "QryRegLiqu");
  QryNmPerio = Need<S>(this, "QryNmPerio");
  QryTemporal = Need<S>(this, "QryTemporal");
  QryEmpresa = Need<S>(this, "QryEmpresa");
  QryNmParco = Need<S>(this, "QryNmParco");
  QryNmParcoConc = Need<S>(this, "QryNmParcoConc");
  QryNmPadef = Need<S>(this, "QryNmPadef");
  QryNmParss = Need<S>(this, "QryNmParss");
  QryConcParco1 = Need<S>(this, "QryConcParco1");
  QryConcParco2 = Need<S>(this, "QryConcParco2");
  QryConcParco3 = Need<S>(this, "QryConcParco3");
  QryNmEscar = Need<S>(this, "QryNmEscar");
  QryNmMdeja = Need<S>(this, "QryNmMdeja");
  QryBiCargo = Need<S>(this, "QryBiCargo");
  QryNmConce = Need<S>(this, "QryNmConce");
  QryValidaEmpre = Need<S>(this, "QryValidaEmpre");
  QryObservaciones = Need<S>(this, "QryObservaciones");
  QryEncablide = Need<S>(this, "QryEncablide");
  QryBiEntpr = Need<S>(this, "QryBiEntpr");
  DtsBiEntPr = Need<data::TDataSource>(this, "DtsBiEntPr");
  // This is a field, not a dataset; it is held so that DtmZudalixCreate can set its display
  // format, and so must be resolved before that handler runs.
  QryBiEntprVAL_PREN = Need<data::TField>(this, "QryBiEntprVAL_PREN");
  QrySueldo = Need<S>(this, "QrySueldo");
  QryFondos = Need<S>(this, "QryFondos");
  QryNmCuent = Need<S>(this, "QryNmCuent");
  QryNmSuspg = Need<S>(this, "QryNmSuspg");
  QryNmPesun = Need<S>(this, "QryNmPesun");
  QryGnNivel = Need<S>(this, "QryGnNivel");
  QryGnInfsc = Need<S>(this, "QryGnInfsc");
  QryGnTexpr = Need<S>(this, "QryGnTexpr");
  QryGnCcost = Need<S>(this, "QryGnCcost");
  QryCare = Need<S>(this, "QryCare");
  QrySumCesan = Need<S>(this, "QrySumCesan");
  QrySumCesanParc = Need<S>(this, "QrySumCesanParc");
  QryNmCesan = Need<S>(this, "QryNmCesan");
  QryNmPreno = Need<S>(this, "QryNmPreno");
  QryNmAcumu = Need<S>(this, "QryNmAcumu");
  QryDeven = Need<S>(this, "QryDeven");
  QryDeduc = Need<S>(this, "QryDeduc");
  QryValBases = Need<S>(this, "QryValBases");
  QryNmVacac = Need<S>(this, "QryNmVacac");
  QryNmBasesVacaciones = Need<S>(this, "QryNmBasesVacaciones");
  QryNmBasesPrimas = Need<S>(this, "QryNmBasesPrimas");
  QryNmBasesPrimasPeru = Need<S>(this, "QryNmBasesPrimasPeru");
  QryNmCesantias = Need<S>(this, "QryNmCesantias");
  QryBasePrim = Need<S>(this, "QryBasePrim");
  QryBaseVaca = Need<S>(this, "QryBaseVaca");
  QrySueVaca = Need<S>(this, "QrySueVaca");
  QryNmPlipr = Need<S>(this, "QryNmPlipr");
  QryNmConceAfp = Need<S>(this, "QryNmConceAfp");
  QryOtrasDeduc = Need<S>(this, "QryOtrasDeduc");
  QryParametro = Need<S>(this, "QryParametro");
  QryNmProld = Need<S>(this, "QryNmProld");
  QryNmBepro = Need<S>(this, "QryNmBepro");
  QryNmEpard = Need<S>(this, "QryNmEpard");
  QryNmEcsri = Need<S>(this, "QryNmEcsri");
}

// ------------------------------------------------------------------ helpers

int16_t TDtmZudaver::CodEmpresa() {
  // The tag is narrowed to 16 bits, so a company code must not exceed 32767 to come back
  // unchanged.
  return static_cast<int16_t>(vcl::Application().Tag);
}

// Looked up on each call, so the answer follows the form being created or destroyed. The cast also
// gives null when the root registered under that name is of another class, and callers must test
// for it.
hostpkg::TFrmFormaProcesos* TDtmZudaver::FormaPrincipal() {
  return dynamic_cast<hostpkg::TFrmFormaProcesos*>(rtl::StreamLoader::FindRoot("FrmZudaver"));
}

std::string TDtmZudaver::Driver() {
  return hostpkg::gStDriver;
}

// Closes the dataset and sets its text but does not open it: the caller binds the parameters and
// calls Open. The previous result is lost, so it must be read before the next call.
void TDtmZudaver::AbrirTemporal(const std::string& sql) {
  QryTemporal->Close();
  QryTemporal->SetCommandText(sql);
}

// ------------------------------------------------------------------ creation

void TDtmZudaver::DtmZudalixCreate(rtl::TComponent* /*Sender*/) {
  // With "$" as the currency text the mask is "$ #,##0.00": grouped thousands and always two
  // decimals.
  QryBiEntprVAL_PREN->DisplayFormat = rtl::CurrentFormatSettings().CurrencyString + " #,##0.00";
  Contexto.ImprConcFijo = false;
}

// ------------------------------------------------------------------ employee list

void TDtmZudaver::pAbrirQuery() {
  // The employee query's text is extended in place and its parameters are bound afterwards,
  // because the new names exist only once the text holds them.
  hostpkg::TFrmFormaProcesos* forma = FormaPrincipal();
  // A non-zero Tag on the form's query-by-example component means the query text already has a
  // WHERE clause, so conditions are joined with AND. Without a form the clause is taken to be
  // absent.
  const bool conWhere = forma && forma->VSDBQbe1 && forma->VSDBQbe1->Tag != 0;
  const bool hayEmpresa = forma && forma->cmbEmpresa && forma->cmbEmpresa->ItemIndex() >= 0;
  // The form's selection comes first; the application's tag serves only when there is no form.
  const int16_t empresa = forma ? forma->EmpresaSeleccionada() : CodEmpresa();

  // The conditions join the text's WHERE clause or open it, before a final ORDER BY.
  auto agregar = [&](const std::vector<std::string>& condiciones) {
    std::string sql = QryEmpleado->CommandText();
    std::string parte = conWhere ? " AND " : " WHERE ";
    parte += rtl::JoinStrings(condiciones, " AND ");
    // The added text has no trailing blank, so the insertion point steps back over the blanks and
    // line breaks before ORDER BY and leaves them as the separator. "FROM T\nORDER BY X" becomes
    // "FROM T WHERE A.COD_EMPR = :P_COD_EMPR\nORDER BY X"; otherwise the parameter name would run
    // into ORDER.
    size_t donde = hostpkg::ConditionInsertPoint(sql);
    while (donde > 0 && (sql[donde - 1] == '\n' || sql[donde - 1] == '\r' || sql[donde - 1] == ' '))
      --donde;
    sql.insert(donde, parte);
    QryEmpleado->SetCommandText(sql);
  };

  if (Contexto.FiltroHost) {
    // Cleared before the filter is read, so it is used once even if its translation throws; the
    // next call takes the ordinary path.
    Contexto.FiltroHost = false;
    std::string condicion = rtl::ParamStr(4);
    // Copy counts from 1, so starting at 4 drops the first three characters: "SQLCOD_EMPL = 5"
    // becomes "COD_EMPL = 5".
    if (rtl::Pos("SQL", condicion) > 0) condicion = rtl::Copy(condicion, 4, INT32_MAX);
    QryEmpleado->Close();
    // The host's text never enters the SQL: it is read as a condition on the employee query's
    // own columns, whose values travel as parameters.
    TFiltroHost filtro = TraducirFiltroHost(condicion, QryEmpleado->CommandText());
    std::vector<std::string> condiciones;
    // An empty translation adds no condition, and the list is then limited by the company alone.
    if (!filtro.Sql.empty()) condiciones.push_back(filtro.Sql);
    condiciones.push_back("A.COD_EMPR = :P_COD_EMPR");
    agregar(condiciones);
    // The names come from the translation together with its SQL, so each value finds the
    // placeholder that agregar has just put in the text.
    for (const auto& [nombre, valor] : filtro.Valores)
      QryEmpleado->Params().ParamByName(nombre).SetValue(valor);
    QryEmpleado->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
    QryEmpleado->Open();
    return;
  }
  if (hayEmpresa) {
    agregar({"A.COD_EMPR = :P_COD_EMPR", "A.COD_EMPL = :P_COD_EMPL"});
    QryEmpleado->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
    // No employee is expected to have code -1, so the dataset opens with its columns ready but
    // without rows.
    QryEmpleado->Params().ParamByName("P_COD_EMPL").SetAsFloat(-1);
  }
  // With no company selected, the text is opened as it stands.
  QryEmpleado->Open();
}

void TDtmZudaver::QryEmpleadoBeforeOpen(data::TDataSet* /*DataSet*/) {
  // Reads the text for the developer's inspection; nothing is kept.
  [[maybe_unused]] const std::string sql = QryEmpleado->CommandText();
}

// Keeps the observations and QryBiEntpr on the current employee. On an empty list both are closed,
// so they do not go on showing the rows of the last employee visited.
void TDtmZudaver::QryEmpleadoAfterScroll(data::TDataSet* /*DataSet*/) {
  if (QryEmpleado->IsEmpty()) {
    // No employee-contract: nothing to follow.
    QryObservaciones->Close();
    QryBiEntpr->Close();
    return;
  }
  const rtl::Variant empresa(CodEmpresa());
  const rtl::Variant empleado(QryEmpleado->FieldByName("COD_EMPL").AsFloat());
  // Values are matched to the query's parameters by position, so company, employee and contract
  // must stay in this order.
  DtmGnLibre->ReConsultar(
      QryObservaciones,
      {empresa, empleado, rtl::Variant(QryEmpleado->FieldByName("NRO_CONT").AsString())}, true);
  DtmGnLibre->ReConsultar(QryBiEntpr, {empresa, empleado}, true);
}

void TDtmZudaver::DtsEmpleadoDataChange(rtl::TComponent* /*Sender*/, data::TField* /*Field*/) {
  hostpkg::TFrmFormaProcesos* forma = FormaPrincipal();
  // The event can arrive before the form, its status bar or the employee pointer exists, and then
  // there is nothing to update.
  if (!forma || !forma->StbRegistros || !QryEmpleado) return;
  // A closed dataset is shown as 0 records instead of being asked for its count.
  const int registros = QryEmpleado->Active() ? QryEmpleado->RecordCount() : 0;
  forma->StbRegistros->SetSimpleText(rtl::IntToStr(registros));
}

void TDtmZudaver::QryLocalAfterScroll(data::TDataSet* /*DataSet*/) {
  // A row being appended has no key yet; the employee list follows posted rows only.
  // The stream opens the print list before the module's references are set.
  if (!QryLocal || !QryEmpleado) return;
  if (QryLocal->State() != data::TDataSetState::dsBrowse || QryLocal->IsEmpty()) return;
  if (!QryEmpleado->Active()) return;
  // The values must follow the order of the field names. The result is not checked: a contract
  // outside the employee list's present filter raises no error here.
  QryEmpleado->Locate(
      "cod_empl;nro_cont",
      rtl::VarArrayOf({rtl::Variant(QryLocal->FieldByName("COD_EMPL").AsFloat()),
                       rtl::Variant(QryLocal->FieldByName("NRO_CONT").AsString())}));
}

// The parameters are taken from the employee row current at the moment of opening, so QryEmpleado
// must be open and positioned first, and QrySueldo must be closed and reopened to follow another
// employee.
void TDtmZudaver::QrySueldoBeforeOpen(data::TDataSet* /*DataSet*/) {
  QrySueldo->Params().ParamByName("COD_EMPR").SetAsInteger(CodEmpresa());
  QrySueldo->Params()
      .ParamByName("COD_EMPL")
      .SetAsFloat(QryEmpleado->FieldByName("COD_EMPL").AsFloat());
  QrySueldo->Params()
      .ParamByName("NRO_CONT")
      .SetAsString(QryEmpleado->FieldByName("NRO_CONT").AsString());
}

void TDtmZudaver::QryEmpleadotip_contGetText(data::TField* Sender, std::string& Text,
                                             bool /*DisplayText*/) {
  Text.clear();
  if (!QryEmpleado->Active()) return;
  const std::string v = Sender->AsString();
  if (v.empty()) return;
  // Only the first character counts, while QryEmpleadoCalcFields compares the whole value. Any
  // other letter leaves the text blank.
  switch (v[0]) {
    case 'F':
      Text = "Fijo";
      break;
    case 'I':
      Text = "Indefinido";
      break;
    case 'S':
      Text = "SENA";
      break;
    default:
      break;
  }
}

void TDtmZudaver::QryEmpleadotip_docuGetText(data::TField* Sender, std::string& Text,
                                             bool /*DisplayText*/) {
  const std::string v = Sender->AsString();
  // Country 6 changes the names of two codes: C reads DNI instead of CEDULA, and N reads RUC
  // instead of NIT. E and T read the same everywhere, and an unknown code gives an empty text.
  const bool peru = Contexto.PaisEmpr == 6;
  if (v == "C")
    Text = peru ? "DNI" : "CEDULA";
  else if (v == "E")
    Text = "EXTRANJERIA";
  else if (v == "N")
    Text = peru ? "RUC" : "NIT";
  else if (v == "T")
    Text = "TARJETA IDENTIDAD";
  else
    Text.clear();
}

// A code without a name here shows as blank; that includes S and R, which the register query of a
// definitive run also admits.
void TDtmZudaver::QryRegLiqutip_cesaGetText(data::TField* Sender, std::string& Text,
                                            bool /*DisplayText*/) {
  Text.clear();
  if (!QryRegLiqu->Active()) return;
  const std::string v = Sender->AsString();
  if (v == "D")
    Text = "Definitiva";
  else if (v == "F")
    Text = "Fin de año";
  else if (v == "P")
    Text = "Parcial";
}

// Fills the display fields of one employee row from its stored codes. In steps 2 to 5 a null code
// skips the write, so the field is not touched here, whereas an unknown contract type or activity
// code writes an empty text.
void TDtmZudaver::QryEmpleadoCalcFields(data::TDataSet* DataSet) {
  auto campo = [&](const char* nombre) -> data::TField& { return DataSet->FieldByName(nombre); };

  // 1. Leaving reason's name.
  rtl::Variant nombre = rtl::Variant::Null();
  // The name stays null when the lookup is closed, the code is null or the lookup finds nothing,
  // and the field is then cleared in each case.
  if (QryNmMdeja->Active() && !campo("COD_MDEJ").IsNull())
    nombre = QryNmMdeja->Lookup("COD_MDEJ", rtl::Variant(campo("COD_MDEJ").AsString()), "NOM_MDEJ");
  if (nombre.IsEmptyOrNull())
    campo("DtfNombMdeja").Clear();
  else
    campo("DtfNombMdeja").SetAsString(nombre.AsString());

  // 2. Contract type's name (in the field labelled as the document type's).
  if (!campo("TIP_CONT").IsNull()) {
    // Type F is refined by TIP_CNFJ: F with L gives "Obra o Labor Contratada", and F with an
    // unlisted or empty subtype falls back to "Fijo".
    const std::string tipo = campo("TIP_CONT").AsString();
    std::string texto;
    if (tipo == "F") {
      const std::string fijo = campo("TIP_CNFJ").AsString();
      if (fijo == "F")
        texto = "Tiempo Fijo";
      else if (fijo == "L")
        texto = "Obra o Labor Contratada";
      else if (fijo == "S")
        texto = "Prestación de Servicios";
      else if (fijo == "H")
        texto = "Honorarios";
      else
        texto = "Fijo";
    } else if (tipo == "I") {
      texto = "Indefinido";
    } else if (tipo == "S") {
      texto = "Sena";
    }
    campo("DtfNmbTipo").SetAsString(texto);
  }

  // 3. Activity indicator's name.
  if (!campo("IND_ACTI").IsNull()) {
    const std::string ind = campo("IND_ACTI").AsString();
    std::string texto;
    if (ind == "A")
      texto = "Activo";
    else if (ind == "I")
      texto = "Inactivo";
    else if (ind == "P")
      texto = "Pensionado";
    else if (ind == "R")
      texto = "Retirado";
    campo("DtfNmbActi").SetAsString(texto);
  }

  // 4. Position state's name.
  if (!campo("COD_ESCA").IsNull())
    campo("DtfNmbEsca").SetAsString(NombreEstadoCargo(campo("COD_ESCA").AsString()));

  // 5. The related position's name in place of the position's.
  if (gBoUtlCarRela && !campo("COD_CARE").IsNull())
    campo("DtfNombCargo").SetAsString(CargoRelacionado(campo("COD_CARE").AsString()));

  // 6. The start date the grid shows.
  data::TField& inicio = campo("DtfFecInic");
  // Cleared first, so a row whose source date is null shows no date.
  inicio.Clear();
  const char* fuente = "FEC_INGR";
  // The company set in Ajustes is tested first and shows FEC_REVI even when SUS_PATR is "S";
  // FEC_ANTI applies to the other companies' rows with that mark, and FEC_INGR to the rest.
  if (campo("COD_EMPR").AsInteger() == Ajustes.EmpresaFechaRevision)
    fuente = "FEC_REVI";
  else if (campo("SUS_PATR").AsString() == "S")
    fuente = "FEC_ANTI";
  if (!campo(fuente).IsNull()) inicio.SetAsDateTime(campo(fuente).AsDateTime());
}

// Finds the entity behind a deduction in three queries: is the concept the company's health
// concept, is it the pension one, and which entity of that type does the contract have. They run
// for each calculated row and reuse QryTemporal, so no caller can keep a result there while
// QryDeduc moves.
void TDtmZudaver::QryDeducCalcFields(data::TDataSet* DataSet) {
  data::TField& entidad = DataSet->FieldByName("DtfEntidad");
  if (DataSet->FieldByName("COD_CONC").IsNull()) {
    entidad.Clear();
    return;
  }
  const rtl::Variant empresa(CodEmpresa());
  const rtl::Variant concepto(DataSet->FieldByName("COD_CONC").AsInteger());
  // Stays as the type when the concept is neither health nor pension; the entity query is still
  // run with it.
  std::string tipo = "---";

  AbrirTemporal(
      "SELECT COD_SALU FROM NM_PARCO WHERE COD_EMPR = :P_COD_EMPR AND COD_SALU = :P_COD_SALU");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetValue(empresa);
  QryTemporal->Params().ParamByName("P_COD_SALU").SetValue(concepto);
  QryTemporal->Open();
  if (!QryTemporal->IsEmpty()) tipo = "EPS";

  AbrirTemporal(
      "SELECT COD_PENS FROM NM_PARCO WHERE COD_EMPR = :P_COD_EMPR AND COD_PENS = :P_COD_PENS");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetValue(empresa);
  QryTemporal->Params().ParamByName("P_COD_PENS").SetValue(concepto);
  QryTemporal->Open();
  // The pension test comes second, so a concept configured as both is treated as AFP.
  if (!QryTemporal->IsEmpty()) tipo = "AFP";

  AbrirTemporal(
      "SELECT A.NOM_ENTI FROM NM_ENTID A, NM_CUENT B\n"
      " WHERE B.COD_EMPR = :P_COD_EMPR AND B.COD_EMPL = :P_COD_EMPL AND B.NRO_CONT = :P_NRO_CONT\n"
      "   AND B.TIP_ENTI = :P_TIP_ENTI AND A.COD_EMPR = B.COD_EMPR AND A.COD_ENTI = B.COD_ENTI\n"
      "   AND A.TIP_ENTI = B.TIP_ENTI AND A.COD_SUCU = 0");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetValue(empresa);
  QryTemporal->Params()
      .ParamByName("P_COD_EMPL")
      .SetAsFloat(DataSet->FieldByName("COD_EMPL").AsFloat());
  QryTemporal->Params()
      .ParamByName("P_NRO_CONT")
      .SetAsString(DataSet->FieldByName("NRO_CONT").AsString());
  QryTemporal->Params().ParamByName("P_TIP_ENTI").SetAsString(tipo);
  QryTemporal->Open();
  // Without a match the field is not written here.
  if (!QryTemporal->IsEmpty()) entidad.SetAsString(QryTemporal->FieldByName("NOM_ENTI").AsString());
}

// ------------------------------------------------------------------ payroll period

void TDtmZudaver::CalcularFechasPeriodo(int16_t pSmCodPare, rtl::TDateTime& pDtFecInic,
                                        rtl::TDateTime& pDtFecFina) {
  // The payment date is passed twice, once for each bound of the period it must fall in.
  DtmGnLibre->ReConsultar(QryNmPerio,
                          {rtl::Variant(CodEmpresa()), rtl::Variant(pSmCodPare),
                           rtl::Variant(Contexto.FecCorte), rtl::Variant(Contexto.FecCorte)},
                          true);
  // Leaves both output dates as the caller passed them, so the caller should give them a
  // meaningful value beforehand.
  if (QryNmPerio->IsEmpty()) return;
  QryNmPerio->First();
  pDtFecInic = QryNmPerio->FieldByName("FEC_DESD").AsDateTime();
  pDtFecFina = QryNmPerio->FieldByName("FEC_HAST").AsDateTime();
}

// ------------------------------------------------------------------ movement list

void TDtmZudaver::ReConsultarQryPreno() {
  // Raised only when both codes are 0; a company with just one of the two concepts goes on.
  // QryEmpresa must already be open on the run's company.
  if (QryEmpresa->FieldByName("COD_CESA").AsInteger() == 0 &&
      QryEmpresa->FieldByName("COD_INTC").AsInteger() == 0)
    throw rtl::Exception("No Existe Código de Conceptos e Intereses Asociados");

  QryPrenoIngYEgr->Close();
  QryPrenoIngYEgr->SQL().Clear();
  const std::string driver = Driver();

  if (Contexto.TipoCesa == 'D') {
    const bool mssql = driver == "MSSQL";
    auto sumaCantidad = [&](const std::string& columna) {
      return mssql ? "CONVERT(FLOAT, SUM(" + columna + "))" : "SUM(" + columna + ")";
    };
    // The run's payroll types, each its own parameter.
    std::vector<std::string> tipos = TiposNomina(Contexto.TipoNomi);
    // An empty IN () is not valid SQL, so a list without codes still gets one parameter, bound to
    // an empty text.
    if (tipos.empty()) tipos.push_back("");
    std::vector<std::string> nombresTipo;
    // Names are numbered from 1: two types give :P_TIP_NOMI1 and :P_TIP_NOMI2. The binding loop
    // below subtracts that 1 again to find the code.
    for (size_t i = 0; i < tipos.size(); ++i)
      nombresTipo.push_back(":P_TIP_NOMI" + std::to_string(i + 1));
    // The number selects the shape of the query: above 0 filters on the reliquidation remark, -1
    // adds the NM_NOVED rows, and 0 does neither.
    const bool reliquidacion = gSmNroReli > 0;

    auto periodo = [&](const std::string& tabla) {
      // The same SELECT serves NM_PRENO and NM_ACUMU, so both halves of the UNION keep the same
      // columns in the same order. The NM_NOVED part below is written separately and must be
      // changed along with it.
      std::string s =
          "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC COD_CONC, B.NOM_CONC, "
          "A.FEC_FINA,\n"
          "       A.FEC_ACUM FEC_PAGO, SUM(A.VAL_ACUM) VAL_ACUM, " +
          sumaCantidad("A.CAN_ACUM") +
          " CAN_ACUM\n"
          "  FROM " +
          tabla +
          " A, NM_CONCE B\n"
          " WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = "
          "A.COD_CONC\n"
          "   AND A.TIP_NOMI IN (" +
          rtl::JoinStrings(nombresTipo, ", ") +
          ")\n"
          "   AND A.FEC_ACUM BETWEEN :P_FEC_INIC AND :P_FEC_FINA\n"
          "   AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N')\n";
      if (reliquidacion) s += "   AND A.OBS_ERVA LIKE :P_OBS_ERVA\n";
      s += " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
           "A.FEC_ACUM\n";
      return s;
    };
    std::string sql = periodo("NM_PRENO");
    // This part has neither a date range nor payroll types: it takes the company's NM_NOVED rows
    // whose concept is the COD_CSCG of NM_PARCO, and uses FEC_PAGO for both date columns.
    if (gSmNroReli == -1) {
      sql +=
          "UNION\n"
          "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO "
          "FEC_FINA,\n"
          "       A.FEC_PAGO, SUM(A.VAL_CUOT) VAL_ACUM, " +
          sumaCantidad("A.CAN_NOVE") +
          " CAN_ACUM\n"
          "  FROM NM_NOVED A, NM_CONCE B, NM_PARCO C\n"
          " WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = "
          "A.COD_CONC\n"
          "   AND C.COD_EMPR = A.COD_EMPR AND A.COD_CONC = C.COD_CSCG\n"
          " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO\n";
    }
    // UNION removes duplicates, so a group with identical values in both books, dates and quantity
    // included, is listed once and not counted twice.
    sql += "UNION\n" + periodo("NM_ACUMU");
    // Each engine returns rows that tie on the keys in an order of its own, and the bases keep
    // the last salary row of the employee: within a concept the latest period comes last, and
    // rows of one period are ordered by what they hold, so every engine gives the same list.
    sql += " ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, " +
           std::string(rtl::UpperCase(driver) == "MSSQL" ? "A.COD_CONC" : "COD_CONC") +
           ", FEC_FINA, FEC_PAGO, VAL_ACUM, CAN_ACUM";
    QryPrenoIngYEgr->SQL().Add(sql);

    // Bound by position, in the order the rebuilt parameter list gives.
    std::vector<rtl::Variant> valores;
    // Walking the list itself gives one value per entry, however often a name is used in the text.
    // A parameter with a new name needs its own branch, because the last one takes whatever
    // remains for a numbered payroll type.
    for (size_t i = 0; i < QryPrenoIngYEgr->Params().Count(); ++i) {
      const std::string nombre = rtl::UpperCase(QryPrenoIngYEgr->Params()[i].Name);
      if (nombre == "P_COD_EMPR") {
        valores.emplace_back(CodEmpresa());
      } else if (nombre == "P_FEC_INIC") {
        valores.emplace_back(Contexto.PerIni);
      } else if (nombre == "P_FEC_FINA") {
        valores.emplace_back(Contexto.PerFin);
      } else if (nombre == "P_OBS_ERVA") {
        // The number is padded to two digits and the outer percent signs are LIKE wildcards:
        // number 3 searches for "%RELIQUIDACION DEFINITIVA 03%" anywhere in the remark.
        valores.emplace_back("%RELIQUIDACION DEFINITIVA " + rtl::Format("%.2d", gSmNroReli) + "%");
      } else {
        // P_TIP_NOMI2 leaves "2" after the prefix and so takes tipos[1].
        const size_t n = std::stoul(nombre.substr(std::string("P_TIP_NOMI").size()));
        valores.emplace_back(tipos[n - 1]);
      }
    }
    DtmGnLibre->ReConsultar(QryPrenoIngYEgr, valores, true);
  } else {
    // Partial and consigned runs take their data from QryRegLiqu, so this list is opened on a
    // condition that no zero or positive company code meets. The aliases still give it column
    // names such as TIP_CONC and VAL_ACUM, and while it is empty FiltQryEmpleado returns false.
    QryPrenoIngYEgr->SQL().Add(
        "SELECT COD_EMPL, NRO_CONT, FOR_PAGO TIP_CONC, FOL_CONT NOM_CONC, VAL_COMP VAL_ACUM,\n"
        "       CON_FIJ1 CAN_ACUM, " +
        std::string(driver == "ORACLE" ? "SUE_ANTE" : "COD_CENP") +
        " COD_CONC, FEC_DEJA FEC_FINA\n"
        "  FROM NM_CONTR\n"
        " WHERE COD_EMPR < 0\n"
        " ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, COD_CONC");
    QryPrenoIngYEgr->Open();
  }

  // Only the text is set here. CopiarEmpleadosTemporal opens it for each employee, passing
  // company, employee, contract and date in the order in which the text names them.
  QryRegLiqu->Close();
  std::string registro =
      "SELECT * FROM NM_CESAN\n"
      " WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT\n"
      "   AND FEC_CESA = :P_FEC_CESA\n";
  if (Contexto.TipoCesa == 'D') registro += "   AND TIP_CESA IN ('S', 'D', 'R')\n";
  registro += " ORDER BY RMT_CESA";
  QryRegLiqu->SetCommandText(registro);
}

// Returns false when there are no movements to search, but throws when there are some and none
// leads to a listed employee. On success the employee filter stays in place for
// CopiarEmpleadosTemporal.
bool TDtmZudaver::FiltQryEmpleado() {
  if (!QryPrenoIngYEgr->Active() || QryPrenoIngYEgr->IsEmpty()) return false;
  // Whatever stops the search, the employees go back to the filter the user gave them.
  rtl::ScopeFailure restore([this] {
    const bool filtrado = QryEmpleado->Filtered();
    QryEmpleado->SetFilter(gStFiltQryEmpleado);
    QryEmpleado->SetFiltered(filtrado);
  });
  double ultimoEmpl = -1;
  std::string ultimoCont;
  std::vector<std::string> condiciones;
  // The whole part of a date value is the day and the fraction is the time, so 45000.75 and
  // 45000.0 compare as the same day.
  const double dia = std::floor(Contexto.FecCorte.Val);
  for (QryPrenoIngYEgr->First(); !QryPrenoIngYEgr->Eof(); QryPrenoIngYEgr->Next()) {
    data::TField& pago = QryPrenoIngYEgr->FieldByName("FEC_PAGO");
    if (pago.IsNull() || std::floor(pago.AsDateTime().Val) != dia) continue;
    const double empl = QryPrenoIngYEgr->FieldByName("COD_EMPL").AsFloat();
    const std::string cont = QryPrenoIngYEgr->FieldByName("NRO_CONT").AsString();
    // Comparing with the previous pair is enough to avoid repeats because ReConsultarQryPreno
    // orders the list by employee and contract; under another order the filter would repeat
    // conditions.
    if (empl == ultimoEmpl && cont == ultimoCont) continue;
    ultimoEmpl = empl;
    ultimoCont = cont;
    condiciones.push_back("(COD_EMPL = " + NumeroFiltro(empl) +
                          " AND NRO_CONT = " + data::QuotedFilterText(cont) + ")");
  }
  if (condiciones.empty()) throw rtl::Exception(kSinRegistros);
  // AND binds tighter than OR, so both sides are bracketed: user filter F with contracts c1 and c2
  // gives "(F) AND (c1 OR c2)". Without the brackets c2 would pass whatever F says.
  std::string filtro = "(" + rtl::JoinStrings(condiciones, " OR ") + ")";
  if (!rtl::Trim(gStFiltQryEmpleado).empty()) filtro = "(" + gStFiltQryEmpleado + ") AND " + filtro;
  QryEmpleado->SetFilter(filtro);
  QryEmpleado->SetFiltered(true);
  if (QryEmpleado->IsEmpty() || QryEmpleado->RecordCount() <= 0)
    throw rtl::Exception(kSinRegistros);
  return true;
}

// Builds the print list by walking QryEmpleado under its current filter, so the filter step and
// the movement or register text must come first.
void TDtmZudaver::CopiarEmpleadosTemporal() {
  try {
    QryLocal->EmptyDataSet();
    // The returnable-implements list counts no days.
    const bool definitiva = Contexto.TipoCesa == 'D';
    // Partial and consigned runs always check the dates; a definitive one does so only for report
    // type 0.
    const bool validarFechas = !definitiva || Contexto.TipoReporte == 0;
    std::vector<std::string> omitidos;
    int contador = 0;
    const int total = QryEmpleado->RecordCount();
    for (QryEmpleado->First(); !QryEmpleado->Eof(); QryEmpleado->Next()) {
      const double empl = QryEmpleado->FieldByName("COD_EMPL").AsFloat();
      const std::string cont = QryEmpleado->FieldByName("NRO_CONT").AsString();
      const std::string nom = QryEmpleado->FieldByName("nom_empl").AsString();
      const std::string ape = QryEmpleado->FieldByName("ape_empl").AsString();
      if (gqsProcesoLocal) {
        const TqsEstadoCiclo estado = gqsProcesoLocal->SetProgreso(
            QryEmpleado, CodigoProgreso(empl), rtl::Trim(nom) + " " + rtl::Trim(ape),
            "Copiando Empleados a Temporal...", total);
        // Cancelling ends the walk without an error: the rows already copied remain, and the
        // contracts left out so far are still excluded below.
        if (estado == TqsEstadoCiclo::ecCancelado) break;
      }
      bool conDatos;
      if (Contexto.TipoCesa == 'D') {
        // The filter text remains on the last employee after the loop, so later readers of the
        // movement list must set their own.
        QryPrenoIngYEgr->SetFilter("COD_EMPL = " + NumeroFiltro(empl) +
                                   " AND NRO_CONT = " + data::QuotedFilterText(cont));
        conDatos = !QryPrenoIngYEgr->IsEmpty();
      } else {
        DtmGnLibre->ReConsultar(QryRegLiqu,
                                {rtl::Variant(CodEmpresa()), rtl::Variant(empl), rtl::Variant(cont),
                                 rtl::Variant(Contexto.FecCorte)},
                                true);
        conDatos = !QryRegLiqu->IsEmpty();
      }
      if (!conDatos) continue;
      // Without the dates its day counts need, the employee is reported and left out; the
      // others still print.
      if (validarFechas) {
        // FechaFaltante reads the current row of QryEmpleado, so it must be asked before the loop
        // moves on.
        const std::string falta = FechaFaltante(definitiva);
        if (!falta.empty()) {
          if (gqsProcesoLocal) gqsProcesoLocal->GrabarError(falta);
          // The keys are collected and applied after the loop, since changing the filter of the
          // dataset being walked would disturb the walk.
          omitidos.push_back("(COD_EMPL = " + NumeroFiltro(empl) +
                             " AND NRO_CONT = " + data::QuotedFilterText(cont) + ")");
          continue;
        }
      }
      // While the row is being appended the state is not browse, so QryLocalAfterScroll returns
      // early and does not move the employee cursor this loop depends on.
      QryLocal->Append();
      // Numbers the copied rows from 0 without gaps, because contracts that were skipped do not
      // advance the counter.
      QryLocal->FieldByName("RMT_EMPL").SetAsFloat(contador);
      QryLocal->FieldByName("COD_EMPL").SetAsFloat(empl);
      QryLocal->FieldByName("NRO_CONT").SetAsString(cont);
      QryLocal->FieldByName("NOM_EMPL").SetAsString(rtl::LeftStr(nom, 25));
      QryLocal->FieldByName("APE_EMPL").SetAsString(rtl::LeftStr(ape, 25));
      QryLocal->Post();
      ++contador;
    }
    // The definitive report walks the employee list itself: it must not meet them either.
    if (!omitidos.empty() && definitiva) {
      // A filter text that is switched off is ignored, as turning the filter on below would
      // otherwise bring it into force. With X active the result is "(X) AND NOT (...)".
      const std::string antes = QryEmpleado->Filtered() ? rtl::Trim(QryEmpleado->Filter()) : "";
      const std::string fuera = "NOT (" + rtl::JoinStrings(omitidos, " OR ") + ")";
      QryEmpleado->SetFilter(antes.empty() ? fuera : "(" + antes + ") AND " + fuera);
      QryEmpleado->SetFiltered(true);
    }
  } catch (const std::exception& e) {
    // Whatever standard exception stopped the copy reaches the caller as rtl::Exception with its
    // message on a second line. Rows posted before the failure are not removed from QryLocal.
    throw rtl::Exception(std::string("Error al Inicializar Datos.") + '\r' + e.what());
  }
}
