// The data module itself: its stream, the client error list and its cleaning, the deletion of a
// session's server-side log and registration rows, and the error report.
#include "general_library/UGnLibre.h"

#include <string>
#include <vector>

#include "embedded/general_library/UGnLibre.yaml.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

// The module gathers error texts on the client and prints them together with the server's log of
// the same session. Creation runs in two steps: the constructor offers the event handlers by name,
// then InitializeComponents loads the stream and fills the component pointers that the other
// methods use without checking. InicLog has to run before entries are added, because it opens the
// list; the Grabar methods and CopiarErrores then append through AgregarError. The deletions all
// pass through EjecutarBorrado, which turns a server error into an exception. GenerarRptError
// reads gSmCodigoEmpresa and the title fields, so callers set those first.
TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

// Longest text kept per entry; AgregarError cuts the rest without raising, and the bold code
// prefix of GrabarLogCli counts towards it.
constexpr size_t kLargoError = 1024;

template <class T>
T* Componente(TDtmGnLibre* dm, std::string_view nombre) {
  T* c = dm->Find<T>(nombre);
  // A component missing from the stream stops the load with its name, instead of surfacing later
  // as a null pointer in some method.
  if (c == nullptr)
    throw rtl::EParserError("UGnLibre.yaml: falta el componente " + std::string(nombre));
  return c;
}

}  // namespace

TDtmGnLibre::TDtmGnLibre(rtl::TComponent* AOwner) : vcl::TDataModule(AOwner) {
  // Registered here because InitializeComponents loads the stream later, and handlers named in it
  // must already be known by then.
  RegisterMethod<void(const std::string&, rtl::Variant&)>(
      "RptErroresGetValue", [this](const std::string& VarName, rtl::Variant& Value) {
        RptErroresGetValue(VarName, Value);
      });
  RegisterMethod<void(data::TDataSet*)>(
      "QryGnDlogeAfterScroll", [this](data::TDataSet* DataSet) { QryGnDlogeAfterScroll(DataSet); });
}

void TDtmGnLibre::InitializeComponents() {
  // The stream can only create classes that are already registered, so both registrations come
  // before LoadStream.
  data::RegisterStreamClasses();
  report::RegisterReportClasses();
  LoadStream(embedded::general_library_UGnLibre_yaml, "UGnLibre.yaml");
  CdsRptErrores = Componente<data::TClientDataSet>(this, "CdsRptErrores");
  CdsRptErrorAux = Componente<data::TClientDataSet>(this, "CdsRptErrorAux");
  QryGnDloge = Componente<hostpkg::SClientDataSet>(this, "QryGnDloge");
  frxDtsErrorres = Componente<report::TReportDataSet>(this, "frxDtsErrorres");
  frxDtsGnDloge = Componente<report::TReportDataSet>(this, "frxDtsGnDloge");
  frxDtsGnEmpre = Componente<report::TReportDataSet>(this, "frxDtsGnEmpre");
  RptErrores = Componente<report::TfrxReport>(this, "RptErrores");
}

TDtmGnLibre::~TDtmGnLibre() {
  // Several instances can exist, so the global is cleared only when it points to the one being
  // destroyed.
  if (DtmGnLibre == this) DtmGnLibre = nullptr;
}

// ---------------------------------------------------------------- the client error list

std::string TDtmGnLibre::LimpiarMensaje(const std::string& pStMensaje) {
  // Each mark is removed wherever it occurs, in any letter case, not just at the start:
  // "[Microsoft][ODBC]Error en DBO.TABLA" becomes "Error en TABLA".
  static constexpr std::string_view kMarcas[] = {"[Phys]",
                                                 "[ODBC]",
                                                 "[Microsoft]",
                                                 "[SQL Server Native Client 10.0]",
                                                 "[SQL Server Native Client 11.0]",
                                                 "[SQL Server Native Client 12.0]",
                                                 "[SQL Server]",
                                                 "dbo.",
                                                 "[Firedac]"};
  std::string texto = pStMensaje;
  for (std::string_view marca : kMarcas)
    texto = rtl::StringReplace(texto, marca, "", rtl::rfReplaceAll | rtl::rfIgnoreCase);
  return texto;
}

void TDtmGnLibre::InicLog() {
  gBoCacheLogErrores = false;
  gBoIndErro = false;
  // The list is created on the first call only; later calls keep it open and just drop its
  // entries.
  if (!CdsRptErrores->Active()) CdsRptErrores->CreateDataSet();
  CdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::AgregarError(const std::string& texto) {
  CdsRptErrores->Append();
  CdsRptErrores->FieldByName("TXT_ERRO").SetAsString(rtl::Copy(texto, 1, kLargoError));
  CdsRptErrores->Post();
}

void TDtmGnLibre::GrabarLogQ2Cli(const std::string& pStMenErro) {
  const std::string limpio = LimpiarMensaje(pStMenErro);
  // Raised before the append, so the flag stays true even when adding the entry fails.
  gBoIndErro = true;
  AgregarError(rtl::Trim(limpio));
}

void TDtmGnLibre::GrabarLogCli(const rtl::Variant& pVaCodigo, const std::string& pStMenErro) {
  gBoIndErro = true;
  const std::string limpio = LimpiarMensaje(pStMenErro);
  // Numeric codes are written without decimals and others as their text: code 7 with "[ODBC] falta
  // el dato" gives "<b>7:</b>  falta el dato". The code itself is not cleaned.
  const std::string codigo =
      EsNumero(pVaCodigo) ? rtl::FormatFloat("0", pVaCodigo.AsDouble()) : pVaCodigo.ToStringOr();
  AgregarError("<b>" + codigo + ":</b>  " + rtl::Trim(limpio));
}

void TDtmGnLibre::CopiarErrores(const std::string& pStErrores) {
  if (CdsRptErrorAux->Active()) CdsRptErrorAux->EmptyDataSet();
  CdsRptErrorAux->SetXMLData(pStErrores);
  // Texts are taken from TEX_EROR as received, without the cleaning and trimming of the Grabar
  // methods; only the length limit applies.
  for (CdsRptErrorAux->First(); !CdsRptErrorAux->Eof(); CdsRptErrorAux->Next())
    AgregarError(CdsRptErrorAux->FieldByName("TEX_EROR").AsString());
}

// ---------------------------------------------------------------- server-side rows

void TDtmGnLibre::EjecutarBorrado(data::IRemoteConnection* conn, const std::string& sql,
                                  const std::vector<rtl::Variant>& datos,
                                  const std::string& mensaje) {
  if (conn == nullptr) throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  std::vector<rtl::Variant> entrada;
  entrada.reserve(datos.size() + 1);
  // The SQL text goes first and the values follow, so `datos` must keep the order in which the
  // parameters appear in the statement.
  entrada.emplace_back(sql);
  entrada.insert(entrada.end(), datos.begin(), datos.end());
  rtl::Variant salida;
  std::string error;
  // Only an answer of 1 counts as failure; the server's text is then added after the caller's
  // message.
  if (conn->AppServer().Call("EjecutarSQL", rtl::VarArrayOf(std::move(entrada)), salida, error) ==
      1)
    throw rtl::EDatabaseError(mensaje + error);
}

void TDtmGnLibre::LimpiarLogErrores(data::IRemoteConnection* pDcomCnction, int16_t pSmCodEmpr,
                                    int32_t pInSessionID, const std::string& pStCodUsua,
                                    const std::string& pStCodProg) {
  // User and program are trimmed and upper-cased here and compared the same way in the SQL, so "
  // adm " matches a stored "ADM".
  const std::vector<rtl::Variant> datos = {rtl::Variant(pSmCodEmpr), rtl::Variant(pInSessionID),
                                           rtl::UpperCase(rtl::Trim(pStCodUsua)),
                                           rtl::UpperCase(rtl::Trim(pStCodProg))};
  // Detail rows go before the log row they belong to; if this deletion raises, the second is not
  // attempted.
  EjecutarBorrado(pDcomCnction,
                  "DELETE FROM GN_DLOGE\n"
                  "WHERE COD_EMPR = :PSM_COD_EMPR\n"
                  "  AND RMT_LOGP = :PIN_RMT_LOGP\n"
                  "  AND UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))\n"
                  "  AND UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))",
                  datos, "Error al Borrar el Detalle del Log de Errores: ");
  EjecutarBorrado(pDcomCnction,
                  "DELETE FROM GN_LOGPR\n"
                  "WHERE COD_EMPR = :PSM_COD_EMPR\n"
                  "  AND RMT_LOGP = :PIN_RMT_LOGP\n"
                  "  AND UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))\n"
                  "  AND UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))",
                  datos, "Error al Borrar el Log de Errores: ");
}

void TDtmGnLibre::LimpiarRegistroProc(data::IRemoteConnection* pDcomCnction, int16_t pSmCodEmpr,
                                      int32_t pInSessionID, const std::string& pStCodUsua,
                                      const std::string& pStCodProg) {
  // User and program travel as given: the SQL levels their case, but blanks are not trimmed as in
  // LimpiarLogErrores.
  EjecutarBorrado(pDcomCnction,
                  "DELETE FROM GN_RGPRO\n"
                  "WHERE COD_EMPR = :PSM_COD_EMPR\n"
                  "  AND RMT_IPRO = :PIN_RMT_IPRO\n"
                  "  AND UPPER(COD_USUA) = UPPER(:PST_COD_USUA)\n"
                  "  AND UPPER(COD_PROG) = UPPER(:PST_COD_PROG)",
                  {rtl::Variant(pSmCodEmpr), rtl::Variant(pInSessionID), rtl::Variant(pStCodUsua),
                   rtl::Variant(pStCodProg)},
                  "Error al Borrar el Registro del Proceso: ");
}

// ---------------------------------------------------------------- the error report

void TDtmGnLibre::GenerarRptError(int32_t pInSessionID, data::TClientDataSet* pQryGnEmpre,
                                  bool pBoCliente) {
  (void)pBoCliente;  // both lists are always printed
  frxDtsGnEmpre->SetDataSet(pQryGnEmpre);
  // The log query borrows the connection of the company dataset; without a dataset the connection
  // is null.
  data::IRemoteConnection* conexion =
      pQryGnEmpre != nullptr ? pQryGnEmpre->RemoteServer() : nullptr;
  if (QryGnDloge->RemoteServer() != conexion) QryGnDloge->SetRemoteServer(conexion);
  // Closed before the parameters change, so that Open runs with the new company and session.
  QryGnDloge->Close();
  QryGnDloge->Params().ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
  QryGnDloge->Params().ParamByName("PIN_RMT_LOGP").SetAsInteger(pInSessionID);
  // The report of a run that lost its server is the one that says what failed: without the
  // server's log it prints the client's list, and its heading says why the rest is missing.
  const std::string definicion = gStRptDefinicion;
  // Restores the heading on every way out, including an exception from ShowReport; the replaced
  // text must last until then because RptErroresGetValue reads the field.
  rtl::Finally restaurar([&] { gStRptDefinicion = definicion; });
  try {
    QryGnDloge->Open();
  } catch (const rtl::EDatabaseError& e) {
    QryGnDloge->Close();
    // An empty open dataset takes the place of the failed query so the report can still run.
    // Exceptions other than EDatabaseError pass to the caller.
    QryGnDloge->CreateDataSet();
    gStRptDefinicion = "Sin el registro de errores del servidor: " + std::string(e.what());
  }
  RptErrores->ShowReport(true);
}

// Supplies the report's variables by exact name; an unknown name leaves Value untouched.
// gStNomProg is answered with the program code.
void TDtmGnLibre::RptErroresGetValue(const std::string& VarName, rtl::Variant& Value) {
  if (VarName == "gStCodUsua") Value = rtl::Variant(gStCodUsua);
  if (VarName == "gStNomProg") Value = rtl::Variant(gStCodProg);
  // The default title replaces only a title of exactly one blank; any other text, even an empty
  // one, is passed on as it is.
  if (VarName == "gStTituloReporte")
    Value = rtl::Variant(gStTituloRpt == " " ? std::string("Reporte Errores") : gStTituloRpt);
  if (VarName == "gStRptDefinicion") Value = rtl::Variant(gStRptDefinicion);
}

// Does nothing, but the constructor registers it by name, so removing it means removing that
// registration and any binding to it.
void TDtmGnLibre::QryGnDlogeAfterScroll(data::TDataSet* DataSet) {
  (void)DataSet;
}
