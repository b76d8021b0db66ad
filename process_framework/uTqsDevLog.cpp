/*
 * Keeps a diagnostic text log and a table of errors and warnings, and writes either one to a file
 * that can be opened for the user. TqsDevLog holds the text lines and owns a TqsLogErrores, to
 * which it forwards the error calls; that object stores a row and calls back to Add, so the entry
 * also shows up in the text. Text is added through Add only in debug mode, while error rows are
 * stored in any mode. Error tables travel between logs as XML through GetXMLErrors and
 * AppendErrors. A file path must be set with setRutaArchivo before CheckDebugRequest can find its
 * switch file.
 */
#include "process_framework/uTqsDevLog.h"

#include <exception>
#include <memory>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Param.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Menus.h"
#include "process_framework/uTqsHelpers_System.h"
#include "process_framework/uTqsUtils.h"

namespace {

std::string Recortar(const std::string& s) {
  return rtl::Trim(s);
}
std::string Mayusculas(const std::string& s) {
  return rtl::UpperCase(s);
}

// A count of 0 or less gives an empty string, which AddBreak relies on when the width it works out
// is not positive.
std::string Repetir(const std::string& s, int veces) {
  std::string r;
  for (int i = 0; i < veces; ++i) r += s;
  return r;
}

const char* kDebugCaption = "Debug";
const char* kLogFileCaption = "Log File";

}  // namespace

std::string CambiarExtension(const std::string& pArchivo, const std::string& pExtension) {
  return rtl::ChangeFileExt(pArchivo, pExtension);
}

// =============================================================================== TqsLogErrores

TqsLogErrores::TqsLogErrores(rtl::TComponent* aOwner, TqsDevLog* pQsDevLog)
    : rtl::TComponent(aOwner), FqsDevLog(pQsDevLog) {
  CrearEstructura();
}

// The table also has this object as its owner; it is deleted here, before the base class clears
// what it owns.
TqsLogErrores::~TqsLogErrores() {
  delete FcdsErrores;
  FcdsErrores = nullptr;
}

// Throws away the old table with its rows and opens an empty one. Apart from the constructor,
// callers come here only when the table is missing or closed.
void TqsLogErrores::CrearEstructura() {
  delete FcdsErrores;
  FcdsErrores = nullptr;
  FcdsErrores = new data::TClientDataSet(this);
  auto& defs = FcdsErrores->FieldDefs();
  defs.Add("Fecha", data::TFieldType::ftDateTime);
  defs.Add("Tipo", data::TFieldType::ftString, 25);
  defs.Add("Clave", data::TFieldType::ftString, 250);
  defs.Add("Mensaje", data::TFieldType::ftString, 4000);
  defs.Add("Parametros", data::TFieldType::ftString, 4000);
  defs.Add("Entorno", data::TFieldType::ftString, 5);
  defs.Add("Modulo", data::TFieldType::ftString, 4000);
  FcdsErrores->CreateDataSet();
}

// Leaves an open, empty table behind, so rows can be added straight away.
void TqsLogErrores::Vaciar() {
  if (!FcdsErrores || !FcdsErrores->Active()) CrearEstructura();
  FcdsErrores->EmptyDataSet();
}

// Stores one row and repeats it in the text log. Errors from the table are not passed on to the
// caller.
void TqsLogErrores::AgregarRegistro(const std::string& pTipo, const std::string& pMensaje,
                                    const std::string& pClave, const std::string& pParametros,
                                    const std::string& pModulo) {
  try {
    FcdsErrores->Append();
    FcdsErrores->FieldByName("Fecha").SetAsDateTime(rtl::Now());
    // Trimmed and in capitals, the form in which HayTipo and ShowErrors look for it.
    FcdsErrores->FieldByName("Tipo").SetAsString(Mayusculas(Recortar(pTipo)));
    FcdsErrores->FieldByName("Clave").SetAsString(pClave);
    FcdsErrores->FieldByName("Parametros").SetAsString(pParametros);
    FcdsErrores->FieldByName("Mensaje").SetAsString(pMensaje);
    // The column is null when there is no log to ask, and empty when the log has no environment
    // set.
    data::TField& entorno = FcdsErrores->FieldByName("Entorno");
    if (!FqsDevLog) {
      entorno.Clear();
    } else {
      switch (FqsDevLog->Entorno()) {
        case TTipoEntorno::teCliente:
          entorno.SetAsString("CLI");
          break;
        case TTipoEntorno::teServidor:
          entorno.SetAsString("SRV");
          break;
        case TTipoEntorno::teNoDefinido:
          entorno.SetAsString("");
          break;
      }
    }
    FcdsErrores->FieldByName("Modulo").SetAsString(pModulo);
    FcdsErrores->Post();
    // FormatearRegistro reads the current row, so this must come right after Post, while the new
    // row is still current.
    if (FqsDevLog) FqsDevLog->Add(FormatearRegistro(false));
  } catch (const std::exception&) {
    // A row that cannot be stored must not leave the table stuck in insert state.
    try {
      if (FcdsErrores && FcdsErrores->State() == data::TDataSetState::dsInsert)
        FcdsErrores->Cancel();
    } catch (const std::exception&) {
    }
    // The message still reaches the text log, built from the arguments and without the module. For
    // type ERROR, key K1, message Falla and parameters a=1 the line is: ERROR: (K1) Falla PARAMS =
    // a=1
    if (FqsDevLog) {
      std::string linea = pTipo + ": ";
      if (!pClave.empty()) linea += "(" + pClave + ") ";
      linea += pMensaje;
      if (!pParametros.empty()) linea += " PARAMS = " + pParametros;
      FqsDevLog->Add(linea);
    }
  }
}

// The type word must match the one HayErrores filters on.
TqsLogErrores& TqsLogErrores::AddError(const std::string& pMensaje, const std::string& pClave,
                                       const std::string& pParametros, const std::string& pModulo) {
  AgregarRegistro("ERROR", pMensaje, pClave, pParametros, pModulo);
  return *this;
}

TqsLogErrores& TqsLogErrores::AddWarning(const std::string& pMensaje, const std::string& pClave,
                                         const std::string& pParametros,
                                         const std::string& pModulo) {
  AgregarRegistro("WARNING", pMensaje, pClave, pParametros, pModulo);
  return *this;
}

// Formats the current row, not a given one, so callers place the cursor first. Empty parts lose
// their brackets too: type ERROR, module ModA, no key and message Falla give: ERROR: [ModA] Falla.
// With pCompleto the date and environment go in front. Without a row the result is empty.
std::string TqsLogErrores::FormatearRegistro(bool pCompleto) const {
  if (!FcdsErrores || !FcdsErrores->Active() || FcdsErrores->IsEmpty()) return {};
  // Looks fields up without insisting on them, because a table loaded from XML brings its own
  // columns; a missing one reads as empty text.
  auto texto = [&](const char* campo) {
    const data::TField* f = FcdsErrores->FindField(campo);
    return f ? f->AsString() : std::string();
  };
  std::string r;
  if (pCompleto) {
    const data::TField* fecha = FcdsErrores->FindField("Fecha");
    if (fecha && !fecha->IsNull()) r += "[" + rtl::DateTimeToStr(fecha->AsDateTime()) + "] ";
    const std::string entorno = texto("Entorno");
    if (!entorno.empty()) r += "[" + entorno + "] ";
  }
  r += texto("Tipo") + ": ";
  const std::string modulo = texto("Modulo");
  if (!modulo.empty()) r += "[" + modulo + "] ";
  const std::string clave = texto("Clave");
  if (!clave.empty()) r += "(" + clave + ") ";
  r += texto("Mensaje");
  const std::string parametros = texto("Parametros");
  if (!parametros.empty()) r += " PARAMS = " + parametros;
  return r;
}

// Rows of any type count, and so does the filter if one is active, which is why the methods that
// set a filter also remove it.
bool TqsLogErrores::HayErrorOAviso() const {
  return FcdsErrores && FcdsErrores->Active() && !FcdsErrores->IsEmpty();
}

// The type goes into the filter as it is, so it must not contain a quote; HayErrores and
// HayWarnings pass fixed words.
bool TqsLogErrores::HayTipo(const std::string& pTipo) {
  if (!HayErrorOAviso()) return false;
  // Runs on each way out, exceptions included. A filter left on would hide rows from the other
  // methods that share this table.
  rtl::Finally quitarFiltro([this] { FcdsErrores->SetFiltered(false); });
  FcdsErrores->SetFilter("TIPO = '" + pTipo + "'");
  return !FcdsErrores->IsEmpty();
}

bool TqsLogErrores::HayErrores() {
  return HayTipo("ERROR");
}
bool TqsLogErrores::HayWarnings() {
  return HayTipo("WARNING");
}

// With no rows the result is an empty string rather than an empty packet, and AppendErrors takes
// that as nothing to add.
std::string TqsLogErrores::GetXMLErrors() const {
  if (!HayErrorOAviso()) return {};
  return FcdsErrores->XMLData();
}

// Takes in a packet made by another log. An empty text or the word NULL in any case adds nothing.
// A table without rows is replaced by the packet as a whole; a table with rows has the packet's
// rows copied into it. The rows do not go to the text log.
TqsLogErrores& TqsLogErrores::AppendErrors(const std::string& pXML) {
  if (pXML.empty()) return *this;
  const bool esNulo = Mayusculas(pXML) == "NULL";
  if (!HayErrorOAviso()) {
    if (esNulo) {
      if (!FcdsErrores->Active()) CrearEstructura();
      return *this;
    }
    // The table is closed before it takes the new content, and opened afterwards only if loading
    // did not do so.
    try {
      FcdsErrores->Close();
      FcdsErrores->SetXMLData(pXML);
      if (!FcdsErrores->Active()) FcdsErrores->Open();
    } catch (const std::exception&) {
      // An unreadable packet leaves an empty table.
    }
    // After a failed load the table may be closed; building it again keeps the next AddError
    // working.
    if (!FcdsErrores->Active()) CrearEstructura();
    return *this;
  }
  if (esNulo) return *this;
  // The packet is read into a table of its own first, so one that cannot be read leaves the
  // existing rows untouched.
  auto temporal = std::make_unique<data::TClientDataSet>(nullptr);
  try {
    temporal->SetXMLData(pXML);
  } catch (const std::exception&) {
    return *this;
  }
  try {
    CopiarDataSet(FcdsErrores, temporal.get());
  } catch (const std::exception&) {
    // Rows the table refuses are left out; merging never raises.
    try {
      // Drops a half-written row, so that later additions do not start in insert state.
      if (FcdsErrores->State() == data::TDataSetState::dsInsert) FcdsErrores->Cancel();
    } catch (const std::exception&) {
    }
  }
  return *this;
}

// Writes the chosen rows to a text file and opens it. An empty type means all rows.
TqsLogErrores& TqsLogErrores::ShowErrors(const std::string& pNombreArchivo,
                                         const std::string& pTipo) {
  if (!HayErrorOAviso()) return *this;
  rtl::Finally quitarFiltro([this] { FcdsErrores->SetFiltered(false); });
  const std::string tipo = Mayusculas(Recortar(pTipo));
  if (!tipo.empty()) {
    // The type is a value, not filter text: a quote in it is doubled, not interpreted.
    std::string literal;
    for (char c : tipo) {
      literal += c;
      if (c == '\'') literal += '\'';
    }
    FcdsErrores->SetFilter("TIPO = '" + literal + "'");
  }
  // Tested again with the filter in place: if no row has the requested type, no file is written or
  // opened.
  if (FcdsErrores->IsEmpty()) return *this;
  // The target is chosen in order: a bare name such as e.txt goes to the Tmp folder, a name with a
  // path is used where it points, no name takes the log's own file with the extension .ERR
  // (ABC.log gives ABC.ERR), and without a log file a name with date and time is made up.
  std::string archivo;
  if (!pNombreArchivo.empty() && rtl::ExtractFilePath(pNombreArchivo).empty())
    archivo = RutaAplicacion("\\Tmp\\", true) + pNombreArchivo;  // a bare name: the Tmp folder
  else if (!pNombreArchivo.empty())
    archivo = RutaNativa(pNombreArchivo);
  else if (FqsDevLog && !FqsDevLog->Archivo().empty())
    archivo = CambiarExtension(FqsDevLog->Archivo(), ".ERR");
  else
    archivo = RutaAplicacion(
        "\\Tmp\\ERRORS_" + FechaHoraATexto(rtl::Now(), false, true, true) + ".ERR", true);
  const std::string carpeta = rtl::ExtractFileDir(archivo);
  if (!carpeta.empty() && !rtl::DirectoryExists(carpeta) && !rtl::ForceDirectories(carpeta))
    throw rtl::EInOutError("No se pudo crear la carpeta \"" + RutaNativa(carpeta) + "\"");
  std::vector<std::string> lineas;
  // The loop moves the cursor because FormatearRegistro formats the current row; the cursor is
  // left at the end.
  for (FcdsErrores->First(); !FcdsErrores->Eof(); FcdsErrores->Next())
    lineas.push_back(FormatearRegistro(true));
  EscribirLineas(archivo, lineas, TCodificacion::ANSI);
  // Set only once the lines are written, so a failed write keeps the earlier name.
  FUltimoArchivo = archivo;
  AbrirArchivo(archivo, true);
  return *this;
}

// =================================================================================== TqsDevLog

TqsDevLog::TqsDevLog(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
  // The log is passed twice: as owner, and as the target for the lines that the error table writes
  // back.
  FqsLogErrores = new TqsLogErrores(this, this);
}

TqsDevLog::~TqsDevLog() {
  delete FqsLogErrores;  // before the component part goes; the menu items go with it
  FqsLogErrores = nullptr;
}

// Groups thousands and shows at most two decimals: 1234.567 becomes 1,234.57 and 5 becomes 5, with
// separators that depend on the regional settings.
std::string TqsDevLog::FmtValor(double pValor) {
  return rtl::FormatFloat("#,##0.##", pValor);
}

// Two characters per level: depth 3 with a dot gives six dots. The depth must not be negative,
// since the cast would turn it into a huge length; SetProfundidad sees to that.
std::string TqsDevLog::getCarcaterProfundidad() const {
  return std::string(static_cast<size_t>(FProfundidad) * 2, FCaracterProfundidad);
}

// Does nothing outside debug mode. The methods that write through Add rely on this test instead of
// making their own.
TqsDevLog& TqsDevLog::Add(const std::string& pTexto) {
  if (!FDebugMode) return *this;
  const rtl::TDateTime ahora = rtl::Now();
  // The first entry gets a heading line with the full date, because the lines after it carry only
  // the time.
  if (FlstLOG.empty()) {
    const std::string fechaHora = FechaHoraATexto(ahora, true, true, true);
    switch (FEntorno) {
      case TTipoEntorno::teCliente:
        FlstLOG.push_back("[CLI] " + fechaHora);
        break;
      case TTipoEntorno::teServidor:
        FlstLOG.push_back("[SRV] " + fechaHora);
        break;
      case TTipoEntorno::teNoDefinido:
        FlstLOG.push_back(fechaHora);
        break;
    }
  }
  const std::string hora = FechaHoraATexto(ahora, true, false, true);
  const std::string sangria = getCarcaterProfundidad();
  switch (FEntorno) {
    case TTipoEntorno::teCliente:
      FlstLOG.push_back("[CLI " + hora + "] " + sangria + pTexto);
      break;
    case TTipoEntorno::teServidor:
      FlstLOG.push_back("[SRV " + hora + "] " + sangria + pTexto);
      break;
    case TTipoEntorno::teNoDefinido:
      FlstLOG.push_back("[" + hora + "]" + sangria + pTexto);
      break;
  }
  return *this;
}

// A double goes through FmtValor, so Total with 1234.5 reads Total = 1,234.5; other types use
// their own text form.
std::string TqsDevLog::FormaValor(const std::string& pTexto, const rtl::Variant& pValor) const {
  try {
    if (pValor.Type() == rtl::VarType::Double) return pTexto + " = " + FmtValor(pValor.AsDouble());
    return pTexto + " = " + pValor.ToStringOr();
  } catch (const std::exception&) {
    return pTexto + " = " + pValor.ToStringOr();  // a second failure reaches the caller
  }
}

TqsDevLog& TqsDevLog::Add(const std::string& pTexto, const rtl::Variant& pValor) {
  return Add(FormaValor(pTexto, pValor));
}

// Continues the last line without a new time stamp; only an empty log gets a new line.
TqsDevLog& TqsDevLog::AddNear(const std::string& pTexto) {
  if (!FlstLOG.empty()) {
    FlstLOG.back() += pTexto;
    return *this;
  }
  return Add(getCarcaterProfundidad() + pTexto);
}

TqsDevLog& TqsDevLog::AddNear(const std::string& pTexto, const rtl::Variant& pValor) {
  return AddNear(FormaValor(pTexto, pValor));
}

// A higher pNivel means more detail: with FNivel at 2, messages of level 1 and 2 are written and
// level 3 is skipped. Debug mode must be on as well.
TqsDevLog& TqsDevLog::AddLvl(const std::string& pTexto, int32_t pNivel) {
  if (FNivel >= pNivel) Add(pTexto);
  return *this;
}

TqsDevLog& TqsDevLog::AddLvl(const std::string& pTexto, int32_t pNivel,
                             const rtl::Variant& pValor) {
  if (FNivel >= pNivel) Add(pTexto, pValor);
  return *this;
}

TqsDevLog& TqsDevLog::AddNearLvl(const std::string& pTexto, int32_t pNivel) {
  if (FNivel >= pNivel) AddNear(pTexto);
  return *this;
}

TqsDevLog& TqsDevLog::AddNearLvl(const std::string& pTexto, int32_t pNivel,
                                 const rtl::Variant& pValor) {
  if (FNivel >= pNivel) AddNear(pTexto, pValor);
  return *this;
}

// Blank lines carry no time stamp; a count of 0 or less adds none.
TqsDevLog& TqsDevLog::AddBreak(int32_t pCuantos) {
  if (!FDebugMode) return *this;
  for (int32_t i = 0; i < pCuantos; ++i) FlstLOG.emplace_back();
  return *this;
}

// Adds a ruled line. A count of 0 fits its width to the last line, and with pTop places a second
// rule above that line. An empty separator gives one blank line.
TqsDevLog& TqsDevLog::AddBreak(const std::string& pSeparador, int32_t pVeces, bool pTop) {
  if (!FDebugMode) return *this;
  if (pSeparador.empty()) {
    FlstLOG.emplace_back();
    return *this;
  }
  int32_t veces = pVeces;
  std::string blancos;
  if (pVeces == 0) {
    if (FlstLOG.empty()) {
      veces = 1;
    } else {
      const std::string& ultima = FlstLOG.back();
      const int32_t largo = static_cast<int32_t>(rtl::Length(ultima));
      // The stamp counts as 15 characters: 5 for the opening [CLI and its space, 8 for the time, 2
      // for the closing bracket and space. At depth 1, a last line of 22 characters leaves 22 - 15
      // - 2 = 5 repeats, set behind 17 blanks.
      if (!ultima.empty() && ultima[0] == '[') {
        // Lines up under the text that follows a stamp and the indentation.
        veces = largo - 15 - 2 * FProfundidad;
        blancos.assign(static_cast<size_t>(15 + 2 * FProfundidad), ' ');
      } else {
        veces = largo;
      }
    }
  }
  const std::string linea = blancos + Repetir(pSeparador, veces);
  // Inserting before the last entry and then appending frames it: rule, text, rule.
  if (pVeces == 0 && pTop && !FlstLOG.empty()) FlstLOG.insert(FlstLOG.end() - 1, linea);
  FlstLOG.push_back(linea);
  return *this;
}

// Joins the whole log with the new text and splits it again, so text of several lines becomes
// separate entries. They get no time stamp, and the indentation goes only before the start of the
// text.
TqsDevLog& TqsDevLog::AttachLog(const std::string& pTexto) {
  if (!FDebugMode || pTexto.empty()) return *this;
  if (!FlstLOG.empty())
    FlstLOG = PartirLineas(GetLog() + "\r" + getCarcaterProfundidad() + pTexto);
  else
    FlstLOG = PartirLineas(getCarcaterProfundidad() + pTexto);
  // The blank entry closes the block: a following AddNear writes into it and not onto the last
  // attached line.
  FlstLOG.emplace_back();
  return *this;
}

// An empty value writes nothing, not even the name. An array X holding A and B gives the line X,
// then 0 = A and 1 = B, each on its own line.
TqsDevLog& TqsDevLog::AttachOleArrayToLog(const std::string& pNombre,
                                          const rtl::Variant& pVariant) {
  if (!FDebugMode || EsVacio(pVariant)) return *this;
  if (TieneElementos(pVariant)) {
    Add(pNombre);
    const int n = CantidadElementos(pVariant);
    for (int i = 0; i < n; ++i)
      Add("   " + std::to_string(i) + " = " + pVariant[static_cast<size_t>(i)].ToStringOr());
  } else {
    Add(pNombre + " = " + pVariant.ToStringOr());
  }
  return *this;
}

TqsDevLog& TqsDevLog::PrintParams(const data::TParams* pParams) {
  if (!pParams) return *this;
  Add("TParams:");
  for (size_t i = 0; i < pParams->Count(); ++i) {
    const data::TParam& p = pParams->Items(i);
    Add(getCarcaterProfundidad() + p.Name + " " + p.AsString());
  }
  return *this;
}

// Unlike AttachOleArrayToLog, the title is written even when the value is empty. A single value is
// listed as element 0.
TqsDevLog& TqsDevLog::PrintOleVariant(const rtl::Variant& pParams, const std::string& pTitulo) {
  try {
    Add(pTitulo);
    if (EsVacio(pParams)) return *this;
    if (TieneElementos(pParams)) {
      const int n = CantidadElementos(pParams);
      for (int i = 0; i < n; ++i)
        Add(getCarcaterProfundidad() + std::to_string(i) + " = " +
            pParams[static_cast<size_t>(i)].ToStringOr());
    } else {
      Add(getCarcaterProfundidad() + "0 = " + pParams.ToStringOr());
    }
  } catch (const std::exception&) {
    // A diagnostic dump never stops the caller.
  }
  return *this;
}

// Writes one line per field of the row the data set stands on, without moving its cursor.
TqsDevLog& TqsDevLog::PrintCurrentRecord(data::TDataSet* pDataset) {
  if (!pDataset || !pDataset->Active() || pDataset->IsEmpty())
    return Add(" < DataSet sin registros >");
  for (data::TField* f : pDataset->Fields().Items()) Add(f->FieldName, f->Value());
  return *this;
}

// Only writes the line; the indentation changes through SubirProfundidad and BajarProfundidad,
// which the caller must pair.
TqsDevLog& TqsDevLog::Entra(const std::string& pModulo) {
  return Add("Entra a: [" + pModulo + "]");
}

TqsDevLog& TqsDevLog::Sale(const std::string& pModulo) {
  return Add("Sale de: [" + (pModulo.empty() ? std::string("<Módulo no Especificado>") : pModulo) +
             "]");
}

TqsDevLog& TqsDevLog::SetNivel(int32_t Value) {
  FNivel = Value;
  return *this;
}

// Negative depths become 0. Lowering depth 1 by 3 gives 0, and raising it by 1 afterwards gives 1,
// so surplus calls to BajarProfundidad are not remembered.
TqsDevLog& TqsDevLog::SetProfundidad(int32_t pValor) {
  FProfundidad = pValor < 0 ? 0 : pValor;
  return *this;
}

TqsDevLog& TqsDevLog::SubirProfundidad(int32_t pValor) {
  return SetProfundidad(FProfundidad + pValor);
}

TqsDevLog& TqsDevLog::BajarProfundidad(int32_t pValor) {
  return SetProfundidad(FProfundidad - pValor);
}

TqsDevLog& TqsDevLog::SetCaracterProfundidad(char pValor) {
  FCaracterProfundidad = pValor;
  return *this;
}

// Each line ends with a line break, the last one too; an empty log gives an empty string.
std::string TqsDevLog::GetLog() const {
  std::string r;
  for (const std::string& l : FlstLOG) {
    r += l;
    r += "\r\n";
  }
  return r;
}

// Removes the text but leaves debug mode, level, depth and file name as they are. The error rows
// go only on request.
TqsDevLog& TqsDevLog::Clear(bool pBoclearErrors) {
  FlstLOG.clear();
  if (pBoclearErrors) ClearErrors();
  return *this;
}

TqsDevLog& TqsDevLog::ClearErrors() {
  FqsLogErrores->Vaciar();
  return *this;
}

// Sets the file that GuardarLog, ShowLog and CheckDebugRequest use, and keeps the code so that the
// menu can work out the path again.
TqsDevLog& TqsDevLog::setRutaArchivo(const std::string& pStCodProg) {
  FCodPrograma = pStCodProg;
  FArchivo = RutaAplicacion("\\Wrk\\", true) + Recortar(pStCodProg) + ".log";
  return *this;
}

// Debug mode can be switched on from outside by placing a file next to the log: for ABC.log it is
// ABC.bgr. The file is deleted when found, so one file serves one request. Its absence does not
// turn debug mode off.
TqsDevLog& TqsDevLog::CheckDebugRequest() {
  if (Recortar(FArchivo).empty()) return *this;
  const std::string interruptor = CambiarExtension(FArchivo, ".bgr");
  if (ExisteArchivo(interruptor)) {
    rtl::DeleteFile(interruptor);
    SetDebugMode(true);
  }
  return *this;
}

// A program code picks a file in the Wrk folder, which then becomes the log's file; without a code
// the file already set is used, and with neither nothing is written. The lines stay in memory
// after saving.
TqsDevLog& TqsDevLog::GuardarLog(const std::string& pStCodProg) {
  if (!FDebugMode || FlstLOG.empty()) return *this;
  if (!pStCodProg.empty())
    FArchivo =
        GuardarArchivoTexto(GetLog(), "\\Wrk\\" + Recortar(pStCodProg) + ".log", false, true, true);
  else if (!FArchivo.empty())
    GuardarArchivoTexto(GetLog(), FArchivo, false, true, false);
  return *this;
}

// Shows what is on disk, so GuardarLog must run first for the latest lines to appear.
TqsDevLog& TqsDevLog::ShowLog() {
  // The shell's "maximised" show mode has no counterpart in the back-end: the file is opened with
  // its associated program as it opens.
  if (FDebugMode && ExisteArchivo(FArchivo)) AbrirArchivo(FArchivo, false);
  return *this;
}

// The items belong to this log and not to the menu, so they go when the log goes and their
// handlers cannot call a freed object. Calling this twice adds a second set of items.
TqsDevLog& TqsDevLog::ConfigurarMenuDebug(vcl::TMainMenu* pMainMenu) {
  auto* opciones = new vcl::TMenuItem(this);
  opciones->SetCaption("Opciones");
  pMainMenu->Items()->Add(opciones);

  auto* debug = new vcl::TMenuItem(this);
  debug->SetCaption(kDebugCaption);
  debug->SetChecked(false);
  // MenuDebugClick flips the check mark itself; with automatic checking as well, the two changes
  // would cancel out.
  debug->AutoCheck = false;
  debug->OnClick = [this](rtl::TComponent* Sender) { MenuDebugClick(Sender); };
  opciones->Add(debug);

  auto* archivo = new vcl::TMenuItem(this);
  archivo->SetCaption(kLogFileCaption);
  archivo->OnClick = [this](rtl::TComponent* Sender) { MenuLogFileClick(Sender); };
  opciones->Add(archivo);
  return *this;
}

void TqsDevLog::MenuDebugClick(rtl::TComponent* Sender) {
  auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
  if (!item) return;
  item->SetChecked(!item->Checked());
  // The mode follows the check mark, so the menu shows the state it has just set.
  SetDebugMode(item->Checked());
}

// Tries the log's current file first, then the path built from the program code, which may exist
// from an earlier run. With neither, the user's click ends in an exception.
void TqsDevLog::MenuLogFileClick(rtl::TComponent* Sender) {
  if (!dynamic_cast<vcl::TMenuItem*>(Sender)) return;
  if (!FArchivo.empty() && ExisteArchivo(FArchivo)) {
    AbrirArchivo(FArchivo, false);
    return;
  }
  const std::string ruta = RutaAplicacion("\\Wrk\\", true) + Recortar(FCodPrograma) + ".log";
  if (ExisteArchivo(ruta)) {
    AbrirArchivo(ruta, false);
    return;
  }
  throw rtl::Exception(
      "No se ha definido nombre de archivo o no existe archivo en la ruta especificada");
}

// ---- errors, forwarded

TqsDevLog& TqsDevLog::AddError(const std::string& pMensaje, const std::string& pClave,
                               const std::string& pParametros, const std::string& pModulo) {
  // The row is stored even with debug mode off; only the line written back through Add depends on
  // it.
  FqsLogErrores->AddError(pMensaje, pClave, pParametros, pModulo);
  return *this;
}

TqsDevLog& TqsDevLog::AddWarning(const std::string& pMensaje, const std::string& pClave,
                                 const std::string& pParametros, const std::string& pModulo) {
  FqsLogErrores->AddWarning(pMensaje, pClave, pParametros, pModulo);
  return *this;
}

TqsDevLog& TqsDevLog::AppendErrors(const std::string& pXML) {
  FqsLogErrores->AppendErrors(pXML);
  return *this;
}

std::string TqsDevLog::GetXMLErrors() const {
  return FqsLogErrores->GetXMLErrors();
}
bool TqsDevLog::HayErrorOAviso() const {
  return FqsLogErrores->HayErrorOAviso();
}
bool TqsDevLog::HayErrores() {
  return FqsLogErrores->HayErrores();
}
bool TqsDevLog::HayWarnings() {
  return FqsLogErrores->HayWarnings();
}

// Works without debug mode too, unlike ShowLog, because the rows do not depend on it.
TqsDevLog& TqsDevLog::ShowErrors(const std::string& pNombreArchivo, const std::string& pTipo) {
  FqsLogErrores->ShowErrors(pNombreArchivo, pTipo);
  return *this;
}
