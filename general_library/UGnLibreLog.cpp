// The database-side facilities of the data module, for programs that hold a direct database
// connection: the error log written into GN_DLOGE (directly or through a cache written in
// batches), the flag log GN_DLOGF with its text file, the key counter of GN_CORMT, the session
// statements of the module's own connection, and the political-division lookups through the
// application server.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"

namespace {

// The longest text EscribirLog keeps when its caller asks for a cut.
constexpr int64_t kLargoEntrada = 1024;
// Pending cache rows that trigger a write of the cache.
constexpr int kCambiosPorLote = 50;
constexpr const char* kNoExiste = "NO EXISTE";

// Throws when the component is absent, so a damaged form definition shows up while the module
// loads and not later as a null pointer.
template <class T>
T* Buscar(TDtmGnLibre* dm, std::string_view nombre) {
  T* c = dm->Find<T>(nombre);
  if (c == nullptr)
    throw rtl::EParserError("UGnLibre.yaml: falta el componente " + std::string(nombre));
  return c;
}

// The driver name is compared without regard to case, while the dialect choices in InicLog compare
// it exactly.
bool EsMssql(const hostpkg::SDatabase* db) {
  return db != nullptr && rtl::UpperCase(db->DriverName) == "MSSQL";
}

// The connection-level statement the Microsoft SQL Server driver needs around the log writes.
void SentenciaMssql(hostpkg::SQuery* q, const char* sentencia) {
  // Does nothing for a null query, a query without a connection or another database, so callers
  // need no test of their own.
  if (q != nullptr && EsMssql(q->Connection())) q->Connection()->ExecSQL(sentencia);
}

// Table and column names become part of the counter's statement text: only plain identifiers
// are accepted, so that no text can change what the statement does.
bool EsIdentificador(const std::string& s) {
  // A name with a schema, such as "dbo.TABLA", is rejected because of its dot. The casts matter:
  // the character functions are undefined for negative char values.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

[[noreturn]] void ErrorDeArchivo(const char* numero) {
  throw rtl::EInOutError(std::string("I/O error ") + numero);
}

}  // namespace

// ---------------------------------------------------------------- text files

TArchivoTexto::~TArchivoTexto() {
  // A failed close is ignored here because a destructor must not throw. Callers who need to know
  // that the data reached the file use CloseFile.
  if (archivo_ != nullptr) std::fclose(archivo_);
}

// Just records the name, after closing any file still open. Nothing is opened until Rewrite or
// Append.
void TArchivoTexto::AssignFile(const std::string& pStNombre) {
  if (archivo_ != nullptr) {
    std::fclose(archivo_);
    archivo_ = nullptr;
  }
  nombre_ = pStNombre;
}

// Opening again while a file is open closes the first one, so its handle does not leak. The modes
// passed in are binary, which keeps the line ends exactly as WriteLn writes them.
void TArchivoTexto::Abrir(const char* modo) {
  if (nombre_.empty()) ErrorDeArchivo("102");  // no file assigned
  if (archivo_ != nullptr) {
    std::fclose(archivo_);
    archivo_ = nullptr;
  }
  const std::string ruta = rtl::ResolvePath(nombre_);
  archivo_ = std::fopen(ruta.c_str(), modo);
  if (archivo_ == nullptr)
    throw rtl::EInOutError("Cannot create file \"" + nombre_ + "\". " + std::strerror(errno));
}

void TArchivoTexto::Rewrite() {
  Abrir("wb");
}

// Unlike Rewrite, this keeps what the file holds. A missing file is created.
void TArchivoTexto::Append() {
  Abrir("ab");
}

void TArchivoTexto::WriteLn(const std::string& pStLinea) {
  if (archivo_ == nullptr) ErrorDeArchivo("103");  // file not open
  // The text is converted to the ANSI code page and ends with CR and LF on every system. The flush
  // after each line hands it to the system at once, so earlier lines are not lost if the program
  // dies.
  const std::string linea = rtl::ToAnsi(pStLinea) + "\r\n";
  if (std::fwrite(linea.data(), 1, linea.size(), archivo_) != linea.size() ||
      std::fflush(archivo_) != 0)
    ErrorDeArchivo("101");  // disk write error
}

void TArchivoTexto::CloseFile() {
  if (archivo_ == nullptr) ErrorDeArchivo("103");
  std::FILE* f = archivo_;
  // The member is cleared before closing, so if the close fails and throws, the destructor does
  // not close the same handle again.
  archivo_ = nullptr;
  if (std::fclose(f) != 0) ErrorDeArchivo("101");
}

// ---------------------------------------------------------------- components

TDtmGnLibre::TManejadoresLog::TManejadoresLog(TDtmGnLibre* dm) {
  // The handler is registered by name so that a component definition can refer to it as text. The
  // lambda keeps the bare dm pointer and is valid just as long as the module lives.
  dm->RegisterMethod<void(rtl::TComponent*)>(
      "DBGnLibreAfterConnect",
      [dm](rtl::TComponent* Sender) { dm->DBGnLibreAfterConnect(Sender); });
}

void TDtmGnLibre::Loaded() {
  // The base class goes first; the members below are then pointed at components that already
  // exist, and nothing is created here.
  vcl::TDataModule::Loaded();
  DBGnLibre = Buscar<hostpkg::SDatabase>(this, "DBGnLibre");
  QryGnProgr = Buscar<hostpkg::SQuery>(this, "QryGnProgr");
  QryGnDlogeCount = Buscar<hostpkg::SQuery>(this, "QryGnDlogeCount");
  QryUpdGnDloge = Buscar<hostpkg::SQuery>(this, "QryUpdGnDloge");
  QryGnDlogeIns = Buscar<hostpkg::SQuery>(this, "QryGnDlogeIns");
  QryInsGnDloge = Buscar<hostpkg::SQuery>(this, "QryInsGnDloge");
  QryInsGnDlogeCache = Buscar<hostpkg::SQuery>(this, "QryInsGnDlogeCache");
  QryPais = Buscar<hostpkg::SClientDataSet>(this, "QryPais");
  QryDpto = Buscar<hostpkg::SClientDataSet>(this, "QryDpto");
  QryMpio = Buscar<hostpkg::SClientDataSet>(this, "QryMpio");
  QryLoca = Buscar<hostpkg::SClientDataSet>(this, "QryLoca");
  // RMT_ERRO is the server's auto-increment: left out of the cache's inserts.
  QryInsGnDlogeCache->AutoGenerate = {"RMT_ERRO"};
}

// Moves the module's own SQuery components to the given connection, the log and cache queries
// among them. GenerarRMT is not affected, because it builds its query on DBGnLibre.
void TDtmGnLibre::AsignarConexion(hostpkg::SDatabase* pDataBase) {
  for (size_t i = 0; i < ComponentCount(); ++i)
    if (auto* q = dynamic_cast<hostpkg::SQuery*>(Components(i))) q->SetConnection(pDataBase);
}

std::string TDtmGnLibre::NombreDelEjecutable() {
  return rtl::StringReplace(rtl::ExtractFileName(vcl::Application().ExeName()), ".exe", "",
                            rtl::rfIgnoreCase);
}

// ---------------------------------------------------------------- the log

void TDtmGnLibre::InicLog(const std::string& pStNomProg, int16_t pSmCodigoEmpresa,
                          int32_t pInSessionID, hostpkg::SDatabase* pDataBase,
                          const std::string& pStCodUsua, rtl::TDateTime pDtFecProc,
                          const std::string& pStSqlQbe, int32_t pInThreadID) {
  (void)pStSqlQbe;
  // A plain start writes directly to the table. InicLogCache turns the cache on after calling this
  // method.
  gBoCacheLogErrores = false;
  if (rtl::Trim(gStCodUsua).empty()) gStCodUsua = pStCodUsua;  // a user set earlier is kept
  gStCodProg = pStNomProg;
  gSmCodigoEmpresa = pSmCodigoEmpresa;
  InicLog();  // clears the error flag, opens and empties the client error list
  // The connection must be set before the program lookup and before the insert text is chosen,
  // since both depend on it.
  AsignarConexion(pDataBase);

  if (rtl::Trim(gStCodProg).empty()) gStCodProg = NombreDelEjecutable();
  if (rtl::Trim(gStCodProg).empty())
    throw rtl::Exception(
        "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el "
        "maestro de programas.");
  {
    // Closes the lookup query on the way out, also when opening it throws.
    rtl::Finally close([this] { QryGnProgr->Close(); });
    QryGnProgr->Close();
    QryGnProgr->ParamByName("PSTCODPROG").SetAsString(gStCodProg);
    QryGnProgr->Open();
    // The code kept from here on is the one stored in the master table. A program that is not
    // registered leaves gStCodProg empty without an exception.
    gStCodProg = QryGnProgr->IsEmpty() ? std::string()
                                       : rtl::Trim(QryGnProgr->FieldByName("COD_PROG").AsString());
  }

  gDtFecProc = pDtFecProc;
  gInRmtLogP = pInSessionID;
  gInRmtThrd = pInThreadID;

  // The dialect is chosen on the exact driver name.
  const bool mssql = pDataBase != nullptr && pDataBase->DriverName == "MSSQL";
  // This statement adds a new line of text to an existing row. SQL Server and Oracle differ in how
  // they join texts, hence the two forms.
  QryUpdGnDloge->SQLClear();
  QryUpdGnDloge->SQLAdd("UPDATE GN_DLOGE");
  QryUpdGnDloge->SQLAdd("   SET");
  QryUpdGnDloge->SQLAdd(
      mssql ? " TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO "
            : " TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
  QryUpdGnDloge->SQLAdd(" WHERE COD_EMPR = :PSM_COD_EMPR");
  QryUpdGnDloge->SQLAdd("   AND RMT_LOGP = :PIN_RMT_LOGP");
  // The columns are trimmed and upper-cased because EscribirLog passes the user and program in
  // that form; both sides must change together.
  QryUpdGnDloge->SQLAdd("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)");
  QryUpdGnDloge->SQLAdd("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)");
  QryUpdGnDloge->SQLAdd("   AND RMT_THRD = :PIN_RMT_THRD");

  const hostpkg::SDatabase* conIns = QryGnDlogeIns->Connection();
  const bool ora = conIns != nullptr && conIns->DriverName == "ORA";
  QryGnDlogeIns->SQLClear();
  QryGnDlogeIns->SQLAdd("INSERT INTO GN_DLOGE");
  QryGnDlogeIns->SQLAdd("  (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,");
  // RMT_ERRO appears in the column list and in the values below under the same test. If one
  // changed without the other, the insert would have unequal lists.
  QryGnDlogeIns->SQLAdd(ora ? "   FEC_PROC, RMT_THRD, TXT_ERRO, RMT_ERRO)"
                            : "   FEC_PROC, RMT_THRD, TXT_ERRO)");
  QryGnDlogeIns->SQLAdd("VALUES");
  QryGnDlogeIns->SQLAdd(
      "  (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, :PSM_COD_EMPR, :PIN_RMT_LOGP, "
      ":PST_COD_USUA, :PST_COD_PROG,");
  QryGnDlogeIns->SQLAdd(ora ? "   :PDT_FEC_PROC, :PIN_RMT_THRD, :PST_TXT_ERRO, :PIN_RMT_ERRO)"
                            : "   :PDT_FEC_PROC, :PIN_RMT_THRD, :PST_TXT_ERRO)");
}

void TDtmGnLibre::InicLogCache(const std::string& pStNomProg, int16_t pSmCodigoEmpresa,
                               int32_t pInSessionID, hostpkg::SDatabase* pDataBase,
                               const std::string& pStCodUsua, rtl::TDateTime pDtFecProc,
                               const std::string& pStSqlQbe, int32_t pInThreadID) {
  // InicLog must run first: it assigns the connection tested below and turns the cache flag off,
  // which is why the flag is set last.
  InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe,
          pInThreadID);
  // On Oracle the key is given (as 0) with the row; elsewhere the server generates it.
  const hostpkg::SDatabase* con = QryInsGnDlogeCache->Connection();
  const bool ora = con != nullptr && con->DriverName == "ORA";
  data::TField& rmtErro = QryInsGnDlogeCache->FieldByName("RMT_ERRO");
  // EscribirLog looks at this mark before it writes the 0, so the key is filled on Oracle and left
  // alone elsewhere.
  rmtErro.ReadOnly = !ora;
  if (ora)
    QryInsGnDlogeCache->AutoGenerate.clear();
  else
    QryInsGnDlogeCache->AutoGenerate = {"RMT_ERRO"};
  gBoCacheLogErrores = true;
}

// EscribirLog calls this once 50 rows are pending. After 120 entries with both writes successful,
// 20 rows remain, and CerrarLog does not write them: the program has to call this before it ends.
void TDtmGnLibre::AplicarLogCache() {
  hostpkg::SQuery* cache = QryInsGnDlogeCache;
  if (cache->ChangeCount() == 0) return;
  // Failed rows stay pending for the next attempt; nothing is reported.
  try {
    (void)cache->ApplyUpdates();
  } catch (const rtl::Exception&) {
  }
}

// Common path of GrabarLog and GrabarLogQ2. With the cache on, each entry becomes a row of its
// own. Without it, there is one row per company, session, user, program and thread: the first
// entry inserts it and later ones add to its text.
void TDtmGnLibre::EscribirLog(const std::string& entrada, bool cortar,
                              hostpkg::SQuery* ultimaConexion) {
  const std::string cortada = cortar ? rtl::Copy(entrada, 1, kLargoEntrada) : entrada;
  // The trimmed upper-case forms serve for finding the row; the values stored are the user and
  // program as they were given.
  const std::string usuario = rtl::UpperCase(rtl::Trim(gStCodUsua));
  const std::string programa = rtl::UpperCase(rtl::Trim(gStCodProg));
  // The connection goes back to its usual setting however this ends.
  rtl::Finally nocount([&] { SentenciaMssql(ultimaConexion, "SET NOCOUNT ON"); });
  if (gBoCacheLogErrores) {
    hostpkg::SQuery* cache = QryInsGnDlogeCache;
    // The cache opens with the first entry, so a run without errors does not open it.
    if (!cache->Active()) cache->Open();
    cache->Append();
    cache->FieldByName("ACT_USUA").SetAsString(gStCodUsua);
    cache->FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
    cache->FieldByName("ACT_ESTA").SetAsString("A");
    cache->FieldByName("COD_EMPR").SetValue(rtl::Variant(gSmCodigoEmpresa));
    cache->FieldByName("RMT_LOGP").SetAsInteger(gInRmtLogP);
    cache->FieldByName("COD_USUA").SetAsString(gStCodUsua);
    cache->FieldByName("COD_PROG").SetAsString(gStCodProg);
    cache->FieldByName("FEC_PROC").SetAsDateTime(gDtFecProc);
    data::TField& rmtErro = cache->FieldByName("RMT_ERRO");
    const hostpkg::SDatabase* con = cache->Connection();
    if (con != nullptr && con->DriverName == "ORA" && !rmtErro.ReadOnly) rmtErro.SetAsInteger(0);
    cache->FieldByName("RMT_THRD").SetAsInteger(gInRmtThrd);
    cache->FieldByName("TXT_ERRO").SetAsString(cortada);
    cache->Post();
    // If a write fails, the count stays at 50 or more and the next entry tries again.
    if (cache->ChangeCount() >= kCambiosPorLote) AplicarLogCache();
  } else {
    // With NOCOUNT OFF, SQL Server reports how many rows a statement touched.
    SentenciaMssql(QryUpdGnDloge, "SET NOCOUNT OFF");
    try {
      QryGnDlogeCount->Close();
      QryGnDlogeCount->ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
      QryGnDlogeCount->ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
      QryGnDlogeCount->ParamByName("PST_COD_USUA").SetAsString(usuario);
      QryGnDlogeCount->ParamByName("PST_COD_PROG").SetAsString(programa);
      QryGnDlogeCount->ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
      QryGnDlogeCount->Open();
      const int32_t conteo = QryGnDlogeCount->FieldByName("CONTEO").AsInteger();
      QryGnDlogeCount->Close();
      // The count uses the same five values as the WHERE clause of the update, so a count above
      // zero means the update has a row to reach.
      if (conteo <= 0) {
        QryGnDlogeIns->ParamByName("PST_ACT_USUA").SetAsString(gStCodUsua);
        QryGnDlogeIns->ParamByName("PDT_ACT_HORA").SetAsDateTime(rtl::Now());
        QryGnDlogeIns->ParamByName("PST_ACT_ESTA").SetAsString("A");
        QryGnDlogeIns->ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
        QryGnDlogeIns->ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
        QryGnDlogeIns->ParamByName("PST_COD_USUA").SetAsString(gStCodUsua);
        QryGnDlogeIns->ParamByName("PST_COD_PROG").SetAsString(gStCodProg);
        QryGnDlogeIns->ParamByName("PDT_FEC_PROC").SetAsDateTime(gDtFecProc);
        QryGnDlogeIns->ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
        // The cut text goes into a new row, whereas the update below adds the entry at its full
        // length.
        QryGnDlogeIns->ParamByName("PST_TXT_ERRO").SetAsMemo(cortada);
        // This parameter exists just in the Oracle form of the insert built by InicLog, so it is
        // looked up instead of assumed.
        if (data::TParam* p = QryGnDlogeIns->Params().FindParam("PIN_RMT_ERRO")) p->SetAsInteger(0);
        QryGnDlogeIns->ExecSQL();
      } else {
        QryUpdGnDloge->ParamByName("PST_TXT_ERRO").SetAsMemo(entrada);
        QryUpdGnDloge->ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
        QryUpdGnDloge->ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
        QryUpdGnDloge->ParamByName("PST_COD_USUA").SetAsString(usuario);
        QryUpdGnDloge->ParamByName("PST_COD_PROG").SetAsString(programa);
        QryUpdGnDloge->ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
        QryUpdGnDloge->ExecSQL();
      }
    } catch (const rtl::EDatabaseError& e) {
      // The count query is closed before the error goes on, so the next entry finds it ready. This
      // clause must precede the general one, or database errors would reach the caller as plain
      // rtl::Exception.
      QryGnDlogeCount->Close();
      throw rtl::EDatabaseError("Error GrabarLog: " + std::string(e.what()));
    } catch (const std::exception& e) {
      QryGnDlogeCount->Close();
      throw rtl::Exception("Error GrabarLog: " + std::string(e.what()));
    }
  }
}

void TDtmGnLibre::GrabarLog(const rtl::Variant& pVaCodigo, const std::string& pStMenErro) {
  const std::string limpio = LimpiarMensaje(pStMenErro);
  // The mark is set before writing, so the program knows there was an error even if the log entry
  // fails.
  gBoIndErro = true;
  // A numeric code is written without decimals, so 12.0 gives "<b>12:</b>" before the message.
  // Other codes go in as their text.
  const std::string codigo =
      EsNumero(pVaCodigo) ? rtl::FormatFloat("0", pVaCodigo.AsDouble()) : pVaCodigo.ToStringOr();
  EscribirLog("<b>" + codigo + ":</b>  " + limpio, true, QryInsGnDloge);
}

// Unlike GrabarLog, this adds no code and asks for no cut.
void TDtmGnLibre::GrabarLogQ2(const std::string& pStMenErro) {
  const std::string limpio = LimpiarMensaje(pStMenErro);
  gBoIndErro = true;
  EscribirLog(limpio, false, QryUpdGnDloge);
}

void TDtmGnLibre::GrabarTitulo(const std::string& pStMenErro) {
  // The error file must already be open, because WriteLn throws when it is not.
  gTxArcErro.WriteLn(pStMenErro + " ");
}

// Just reports the closing time: no query, file or pending cache row is touched.
void TDtmGnLibre::CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina) {
  (void)pDtHorInic;
  pDtHorFina = rtl::Now();
}

// ---------------------------------------------------------------- flags

void TDtmGnLibre::InicBanderas(const std::string& pStArchivoBanderas, hostpkg::SDatabase* pDataBase,
                               const std::string& pStCodUsua, rtl::TDateTime pDtFecProc) {
  // A bare file name lives in the current folder: there is no folder to create.
  const std::string carpeta = rtl::ExtractFileDir(pStArchivoBanderas);
  if (!carpeta.empty()) rtl::ForceDirectories(carpeta);
  // A second start replaces the query of the first one.
  if (gQrTemporalB != nullptr) {
    delete gQrTemporalB;
    gQrTemporalB = nullptr;
  }
  AsignarConexion(pDataBase);
  // Created after AsignarConexion, so it works on the module's own connection and not on
  // pDataBase.
  gQrTemporalB = new hostpkg::SQuery(this);
  gQrTemporalB->SetConnection(DBGnLibre);
  // A program or user already set, for instance by InicLog, is kept.
  if (gStCodProg.empty()) gStCodProg = NombreDelEjecutable();
  if (gStCodUsua.empty()) gStCodUsua = pStCodUsua;
  gDtFecProc = pDtFecProc;
  // The arguments GenerarRMT expects: company, table and key column. The company is taken at this
  // moment, so it must be set before the flags are started.
  gDataIB = rtl::VarArrayOf({rtl::Variant(gSmCodigoEmpresa), "GN_DLOGF", "RMT_FLAG"});
}

void TDtmGnLibre::GenerarBandera(const std::string& pStMenBand) {
  if (gQrTemporalB == nullptr)
    throw rtl::EDatabaseError("GenerarBandera: las banderas no han sido iniciadas");
  // The text file is written first, so its line remains even if the insert fails.
  gTxArcBand.WriteLn(pStMenBand);
  hostpkg::SQuery* q = gQrTemporalB;
  q->SetSQL(
      "INSERT INTO GN_DLOGF\n"
      "  (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC,\n"
      "   RMT_FLAG, TXT_FLAG)\n"
      "VALUES\n"
      "  (:PSTACT_USUA, :PDTACT_HORA, :PSTACT_ESTA, :PSMCOD_EMPR, :PINRMT_LOGP, :PSTCOD_USUA,\n"
      "   :PSTCOD_PROG, :PDTFEC_PROC, :PINRMT_FLAG, :PSTTXT_FLAG)");
  q->ParamByName("PSTACT_USUA").SetAsString(gStCodUsua);
  q->ParamByName("PDTACT_HORA").SetAsDateTime(rtl::Now());
  q->ParamByName("PSTACT_ESTA").SetAsString("A");
  q->ParamByName("PSMCOD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
  q->ParamByName("PINRMT_LOGP").SetAsInteger(gInRmtLogP);
  q->ParamByName("PSTCOD_USUA").SetAsString(gStCodUsua);
  q->ParamByName("PSTCOD_PROG").SetAsString(gStCodProg);
  q->ParamByName("PDTFEC_PROC").SetAsDateTime(gDtFecProc);
  // Each flag asks for a new key, which costs the statements of GenerarRMT on top of the insert.
  q->ParamByName("PINRMT_FLAG").SetAsInteger(GenerarRMT(gDataIB));
  q->ParamByName("PSTTXT_FLAG").SetAsMemo(pStMenBand);
  q->ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) {
  (void)pDtHorInic;
  (void)pDtHorFina;
  // Closing a file that is not open would throw, so the mark is tested first. A second call finds
  // the mark cleared and a null query, and does nothing. After this, GenerarBandera throws until
  // InicBanderas runs again.
  if (gBoBanderasAbierto) gTxArcBand.CloseFile();
  gBoBanderasAbierto = false;
  delete gQrTemporalB;
  gQrTemporalB = nullptr;
}

// ---------------------------------------------------------------- key counter

int32_t TDtmGnLibre::GenerarRMT(const rtl::Variant& pDataIn) {
  // The input holds company, table and key column, in that order. The new key is one more than the
  // larger of the stored counter and the highest key in the table.
  const auto empresa = static_cast<int16_t>(pDataIn[0].AsType(rtl::VarType::SmallInt).AsInteger());
  const std::string tabla = pDataIn[1].AsString();
  const std::string columna = pDataIn[2].AsString();
  if (!EsIdentificador(tabla) || !EsIdentificador(columna))
    throw rtl::EDatabaseError("GenerarRMT: nombre de tabla o columna no válido: '" + tabla +
                              "', '" + columna + "'");
  const std::string tablaMayus = rtl::UpperCase(tabla);

  auto q = std::make_unique<hostpkg::SQuery>(nullptr);
  q->SetConnection(DBGnLibre);
  // Both values are bound again for the final statement, because its text replaces the earlier
  // one.
  auto empresaYTabla = [&] {
    q->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    q->ParamByName("PST_NOM_TABL").SetAsString(tablaMayus);
  };

  q->SetSQL(
      "SELECT RMT_MAXI\n"
      "  FROM GN_CORMT\n"
      " WHERE COD_EMPR = :PSM_COD_EMPR\n"
      "   AND UPPER(NOM_TABL) = :PST_NOM_TABL");
  empresaYTabla();
  q->Open();
  const bool hayFila = !q->IsEmpty();
  // A row whose value is null is told apart from no row at all: the key then comes from the table
  // alone, but the row is updated and not inserted.
  const bool hayMaximo = hayFila && !q->FieldByName("RMT_MAXI").IsNull();
  int32_t m = hayMaximo ? q->FieldByName("RMT_MAXI").AsInteger() : 0;
  q->Close();

  // SQL cannot take table or column names as parameters, so they are joined into the text, after
  // the identifier test above.
  q->SetSQL("SELECT MAX(" + columna + ") AS SECUENCIAL\n  FROM " + tabla +
            "\n WHERE COD_EMPR = :PSM_COD_EMPR");
  q->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
  q->Open();
  const data::TField& secuencial = q->FieldByName("SECUENCIAL");
  // MAX over no rows returns one row with null, which counts as 0. The value is read before Close,
  // since the field belongs to the open query.
  const int32_t maximo = secuencial.IsNull() ? 0 : secuencial.AsInteger();
  q->Close();

  if (hayMaximo) {
    // Keys written without the counter are caught up here: a counter of 40 and a highest key of 57
    // give 58, while 60 and 57 give 61. With neither, the first key is 1.
    if (maximo > m) m = maximo;
  } else {
    m = maximo;
  }
  ++m;

  // A counter row without a value is updated as well: the table holds one row per company and
  // table name.
  if (hayFila)
    q->SetSQL(
        "UPDATE GN_CORMT\n"
        "   SET RMT_MAXI = :PIN_RMT_MAXI\n"
        " WHERE COD_EMPR = :PSM_COD_EMPR\n"
        "   AND UPPER(NOM_TABL) = :PST_NOM_TABL");
  else
    q->SetSQL(
        "INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI)\n"
        "VALUES (:PSM_COD_EMPR, :PST_NOM_TABL, :PIN_RMT_MAXI)");
  empresaYTabla();
  q->ParamByName("PIN_RMT_MAXI").SetAsInteger(m);
  q->ExecSQL();
  return m;
}

// ---------------------------------------------------------------- political divisions

void TDtmGnLibre::LocalQuerys(data::IRemoteConnection* DComConnection, const rtl::Variant& Pais,
                              const rtl::Variant& Dpto, const rtl::Variant& Mpio,
                              const rtl::Variant& Loca, std::string& NomPais, std::string& NomDpto,
                              std::string& NomMpio, std::string& NomLoca) {
  for (hostpkg::SClientDataSet* q : {QryPais, QryDpto, QryMpio, QryLoca}) {
    // The four tables are opened on the first call and then searched locally. A table already open
    // keeps the server it was opened with.
    if (q->Active()) continue;
    q->SetRemoteServer(DComConnection);
    q->ProviderName = "DtsPTemporal";
    q->Open();
  }
  auto nombre = [](data::TDataSet* q, const char* claves, const rtl::Variant& valores,
                   const char* campo, std::string& destino) {
    // When nothing matches, destino is left untouched and the caller decides what to put there.
    if (q->Locate(claves, valores)) {
      destino = q->FieldByName(campo).AsString();
      return true;
    }
    return false;
  };
  if (!nombre(QryPais, "cod_pais", Pais, "nom_pais", NomPais)) NomPais = kNoExiste;
  // Just the country name comes from nom_pais; the other three levels read nom_mpio. Each level is
  // searched with the codes of the levels above it, since the search is on the combined key.
  if (!nombre(QryDpto, "cod_pais;cod_dpto", rtl::VarArrayOf({Pais, Dpto}), "nom_mpio", NomDpto))
    NomDpto = kNoExiste;
  if (!nombre(QryMpio, "cod_pais;cod_dpto;cod_mpio", rtl::VarArrayOf({Pais, Dpto, Mpio}),
              "nom_mpio", NomMpio))
    NomMpio = kNoExiste;
  // The locality is optional. An empty code leaves its name blank, and so does a code of 0 with no
  // match; any other code with no match gives kNoExiste.
  NomLoca.clear();
  if (Loca.IsEmptyOrNull()) return;
  if (!nombre(QryLoca, "cod_pais;cod_dpto;cod_mpio;cod_loca",
              rtl::VarArrayOf({Pais, Dpto, Mpio, Loca}), "nom_mpio", NomLoca)) {
    const bool cero = EsNumero(Loca) && Loca.AsDouble() == 0.0;
    if (!cero) NomLoca = kNoExiste;
  }
}

void TDtmGnLibre::DiviPol(data::IRemoteConnection* pDcomCnction, data::TDataSet* pDataSet,
                          const std::vector<rtl::Variant>& pVrValores,
                          const std::vector<std::string>& pStCampos) {
  if (pDcomCnction == nullptr)
    throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  std::vector<rtl::Variant> entrada;
  entrada.reserve(pVrValores.size());
  // Null codes are sent as 0, so the server receives a number in their place.
  for (const rtl::Variant& v : pVrValores)
    entrada.push_back(v.IsNull() ? rtl::Variant(int32_t{0}) : v);
  rtl::Variant salida = rtl::VarArrayOf({});
  std::string error;
  // A result other than 0 means failure, and the server's own text becomes the exception. No field
  // has been changed at that point.
  if (pDcomCnction->AppServer().Call("DiviPol", rtl::VarArrayOf(std::move(entrada)), salida,
                                     error) != 0)
    throw rtl::EDatabaseError(error);
  // Results and fields are matched by position: the first value goes to the first name in
  // pStCampos. The server must return at least as many values as there are names.
  for (size_t i = 0; i < pStCampos.size(); ++i)
    pDataSet->FieldByName(pStCampos[i]).SetAsString(salida[i].ToStringOr());
}

// ---------------------------------------------------------------- the module's connection

void TDtmGnLibre::DBGnLibreAfterConnect(rtl::TComponent* Sender) {
  (void)Sender;
  // These settings belong to the database session and end with it, so they are sent again after
  // each connection. Both dialects are set to read dates as day, month, year; other drivers get no
  // statement.
  const std::string driver = rtl::UpperCase(DBGnLibre->DriverName);
  if (driver == "MSSQL") {
    DBGnLibre->ExecSQL("SET NOCOUNT OFF");
    DBGnLibre->ExecSQL("SET DATEFORMAT dmy");
  } else if (driver == "ORA") {
    DBGnLibre->ExecSQL("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
  }
}
