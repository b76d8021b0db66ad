// Exporters of a prepared report and the export-filter components a data module declares.
// Text, HTML and CSV are written here; PDF and page images by the output back-end (Qt).
#pragma once

#include <map>
#include <string>

#include "platform/report/Prepared.h"
#include "platform/rtl/Component.h"

namespace rtl {
class StreamNode;
class StreamLoader;
}  // namespace rtl

namespace report {

struct TextExportOptions {
  bool Frames = false;      // draw frames with - and |
  bool EmptyLines = false;  // keep blank lines between texts
  bool DeleteEmptyColumns = true;
  bool PageBreaks = true;    // a form feed between pages
  double CharWidth = 7.0;    // pixels per column
  double LineHeight = 15.0;  // pixels per line
};
// Each page's texts placed on a character grid by their positions.
std::string ExportText(const PreparedReport& r, const TextExportOptions& o = {});

struct HtmlExportOptions {
  bool FixedWidth = true;
  bool Background = false;
  bool Centered = false;
};
// One positioned block per page; texts escaped; pictures inline as data URIs.
std::string ExportHtml(const PreparedReport& r, const HtmlExportOptions& o = {});

struct CsvExportOptions {
  std::string Separator = ";";
  bool ForceQuotes = false;  // otherwise quotes only a cell holding the separator, quote or line
  bool UTF8 = false;         // false writes Windows-1252
  bool NoSysSymbols = true;  // drop control characters
};
// One line per row of texts (texts whose baselines coincide), cells left to right.
std::string ExportCsv(const PreparedReport& r, const CsvExportOptions& o = {});

// Converts UTF-8 to Windows-1252; characters without a code there become "?".
std::string Utf8ToAnsi(const std::string& s);

enum class TExportFormat { PDF, Image, Text, HTML, CSV, Other };

// An export filter: the format, the file it writes and the settings the declaring stream gave.
// Formats the engine does not write yet (ODS, XLS, RTF...) load, and raise when used.
class TReportExportFilter : public rtl::TComponent {
 public:
  explicit TReportExportFilter(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  std::string ClassName() const override { return "TReportExportFilter"; }

  TExportFormat Format = TExportFormat::Other;
  std::string FormatName;  // "PDF", "PNG", "TXT", "HTML", "CSV", "ODS", ...
  std::string FileName;
  bool UseFileCache = true, ShowProgress = true, OverwritePrompt = false, DataOnly = false;
  std::map<std::string, std::string> Settings;  // the format's own settings, as given

  TextExportOptions TextOptions() const;
  HtmlExportOptions HtmlOptions() const;
  CsvExportOptions CsvOptions() const;

  // Writes the file; raises rtl::EInOutError when it cannot be written and EReportError for a
  // format without a writer.
  void Export(const PreparedReport& r);
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// Writes `text` to `path` (binary), raising rtl::EInOutError "No se pudo escribir el archivo ...".
void WriteFileBytes(const std::string& path, const std::string& text);

}  // namespace report
