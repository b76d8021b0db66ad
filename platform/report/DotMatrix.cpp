// Dot-matrix printing: the pages as plain text on the character grid, wrapped in the printer
// model's control codes, sent to a CUPS queue as a raw job (the printer receives the bytes as
// they are; no driver reflows them).
#include <cups/cups.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/report/Export.h"
#include "platform/report/Model.h"
#include "platform/report/Writers.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// "1B 40" or "1B40" -> the bytes; raises on anything else, naming the setting.
std::string Codes(const std::string& hex, const std::string& setting) {
  // Separators are dropped before the digits are paired, so "1B 40", "1B,40" and "1B40" give the
  // same two bytes.
  std::string bytes, digits;
  for (char c : hex) {
    if (c == ' ' || c == '\t' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      throw EReportError("Códigos de control no válidos en " + setting + ": '" + hex + "'");
    digits += c;
  }
  // An odd count would leave half a byte at the end.
  if (digits.size() % 2 != 0)
    throw EReportError("Códigos de control no válidos en " + setting + ": '" + hex + "'");
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

// UTF-8 to the printer's character table; a character the table lacks prints as "?".
std::string ToCodePage(const std::string& utf8, const std::string& codePage) {
  iconv_t cd = iconv_open(codePage.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw EReportError("Página de códigos no disponible para la impresora: " + codePage);
  std::string out;
  // Characters are converted one by one, so one that the table lacks costs a single "?" and the
  // rest of the line still converts.
  for (char32_t cp : rtl::Utf8ToUtf32(utf8)) {
    std::string one = rtl::CodePointToUtf8(cp);
    char buf[8];
    char* in = one.data();
    size_t inLeft = one.size(), outLeft = sizeof buf;
    char* o = buf;
    // Returns the converter to its initial state, so a failed character can't affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      out += '?';
    else
      out.append(buf, static_cast<size_t>(o - buf));
  }
  iconv_close(cd);
  return out;
}

// A key that is present decides by itself: "true", "True" and "1" are true and other texts are
// false, whatever def says. The default counts for a missing key.
bool Flag(const std::map<std::string, std::string>& s, const std::string& k, bool def) {
  auto it = s.find(k);
  if (it == s.end()) return def;
  return it->second == "true" || it->second == "True" || it->second == "1";
}

}  // namespace

// Gives the starting options of a model; fields not set here keep the defaults of
// DotMatrixOptions. DotMatrixSettingsOf may then replace the codes from the settings file.
DotMatrixOptions DotMatrixModel(int model) {
  DotMatrixOptions o;
  o.PrinterModel = model;
  switch (model) {
    case 0:                      // the common codes of nine- and twenty-four-pin printers
      o.Init = "\x1B@";          // reset to the printer's defaults
      o.Init += "\x1B\x74\x01";  // the graphic character table (accents, box lines)
      o.PageEnd = "\f";
      o.End = "\x1B@";
      return o;
    case 1:  // a printer that takes plain text only
      o.PageEnd = "\f";
      return o;
    default:
      throw EReportError("Modelo de impresora de matriz de puntos desconocido: " +
                         std::to_string(model));
  }
}

std::string DotMatrixSettingsPath() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("VESPRO_DOT_MATRIX_SETTINGS"); env && *env) return env;
  return rtl::GetUserConfigFolder() + "/vespro/matriz.ini";
}

// Builds the options in layers: the model's defaults, then the filter's GraphicFrames, then the
// settings file when the filter asks for it and the file exists. Without a PrinterModel setting
// the model is 0.
DotMatrixOptions DotMatrixSettingsOf(const TReportExportFilter& f, const std::string& iniPath) {
  int model = 0;
  if (auto it = f.Settings.find("PrinterModel"); it != f.Settings.end()) {
    try {
      model = std::stoi(it->second);
    } catch (const std::exception&) {
      throw EReportError("Modelo de impresora no válido '" + it->second + "' en " + f.Name());
    }
  }
  const bool fromIni = Flag(f.Settings, "SettingsFromIni", false);
  const rtl::TIniFile ini(fromIni ? iniPath : std::string());
  if (!fromIni || !ini.Exists()) {
    DotMatrixOptions o = DotMatrixModel(model);
    o.GraphicFrames = Flag(f.Settings, "GraphicFrames", o.GraphicFrames);
    return o;
  }
  // The file's model wins over the filter's, and it must be known before the defaults are taken
  // and before the section name is formed, such as "Modelo1".
  model = ini.ReadInteger("Impresora", "Modelo", model);
  DotMatrixOptions o = DotMatrixModel(model);
  o.GraphicFrames = Flag(f.Settings, "GraphicFrames", o.GraphicFrames);
  o.Queue = ini.ReadString("Impresora", "Cola", "");
  o.CodePage = ini.ReadString("Impresora", "PaginaDeCodigos", o.CodePage);
  o.Copies = std::max(1, ini.ReadInteger("Impresora", "Copias", o.Copies));
  // A model's codes may be given or changed in its own section.
  const std::string section = "Modelo" + std::to_string(model);
  const std::pair<const char*, std::string*> codes[] = {
      {"Inicio", &o.Init}, {"FinDePagina", &o.PageEnd}, {"Fin", &o.End}};
  // A key that is absent leaves the model's own code; one that is present replaces it whole.
  for (const auto& [key, target] : codes)
    if (ini.ValueExists(section, key))
      *target = Codes(ini.ReadString(section, key, ""), iniPath + " [" + section + "] " + key);
  return o;
}

// Lays out the job as Init, then each page's lines followed by PageEnd, then End. The form feeds
// in the exported text serve to find the page limits and aren't copied; PageEnd takes their place.
std::string DotMatrixJob(const PreparedReport& r, const DotMatrixOptions& o) {
  TextExportOptions t;
  t.Frames = o.GraphicFrames;
  t.EmptyLines = true;           // lines keep their height on the paper
  t.DeleteEmptyColumns = false;  // and texts their column
  t.PageBreaks = true;
  const std::string text = ExportText(r, t);
  std::string job = o.Init;
  size_t from = 0;
  for (size_t page = 0; page < r.Pages.size(); ++page) {
    size_t to = text.find('\f', from);
    // The last page may have no form feed after it and runs to the end of the text. Should the
    // text run out before the pages do, each page left adds just its PageEnd.
    if (to == std::string::npos) to = text.size();
    for (size_t i = from; i < to; ++i) {
      if (text[i] == '\n') {
        job += "\r\n";
        continue;
      }
      // Takes the whole run up to the line's end, since cutting inside a UTF-8 character would
      // spoil its conversion. In "ab\ncd" the run "ab" ends at j = 2; i becomes 1 and the loop's
      // step lands on the line break.
      size_t j = text.find_first_of("\n\f", i);
      if (j == std::string::npos || j > to) j = to;
      job += ToCodePage(text.substr(i, j - i), o.CodePage);
      i = j - 1;
    }
    job += o.PageEnd;
    from = to + 1;
  }
  job += o.End;
  return job;
}

void SendRawJob(const std::string& queue, const std::string& title, const std::string& bytes,
                int copies) {
  std::string dest = queue;
  // Without a queue name the job goes to the default CUPS destination.
  if (dest.empty()) {
    const char* def = cupsGetDefault();
    if (def == nullptr || *def == '\0') throw EReportError("No hay ninguna impresora disponible");
    dest = def;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  count = cupsAddOption("copies", std::to_string(std::max(1, copies)).c_str(), count, &options);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest.c_str(), title.c_str(), count, options);
  // Freed before the result is looked at, because fail throws and would leave the options
  // allocated.
  cupsFreeOptions(count, options);
  auto fail = [&](const std::string& what) {
    throw EReportError("No se pudo imprimir en " + dest + ": " + what);
  };
  if (job == 0) fail(cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
          HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    // The reason is copied first, since the clean-up calls below set the last CUPS error anew.
    // Cancelling keeps a half-sent job from printing.
    const std::string why = cupsLastErrorString();
    cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.c_str());
    cupsCancelJob(dest.c_str(), job);
    fail(why);
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.c_str()) != IPP_STATUS_OK)
    fail(cupsLastErrorString());
}

// Makes the same bytes for a file as for the queue. The number of copies is an option of the print
// job, so a file holds the report once.
void PrintDotMatrix(const TReportExportFilter& f, const PreparedReport& r) {
  const DotMatrixOptions o = DotMatrixSettingsOf(f, DotMatrixSettingsPath());
  const std::string job = DotMatrixJob(r, o);
  if (Flag(f.Settings, "ToFile", false)) {
    if (f.FileName.empty())
      throw EReportError("El filtro de exportación " + f.Name() + " no tiene nombre de archivo");
    WriteFileBytes(f.FileName, job);
    return;
  }
  SendRawJob(o.Queue, r.Title, job, o.Copies);
}

}  // namespace report
