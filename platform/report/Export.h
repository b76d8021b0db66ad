// Exporters of a prepared report and the export-filter components a data module declares.
// Text, HTML and CSV are written here; PDF and page images by the output back-end (Qt).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/Prepared.h"
#include "platform/rtl/Component.h"

namespace rtl {
class StreamNode;
class StreamLoader;
}  // namespace rtl

namespace report {

class TCustomReport;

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

  // The same format, file and settings (the component's name and owner stay).
  void AssignSettings(const TReportExportFilter& other);
  // Sets the format from its name as a stream gives it ("PDF", "jpeg", "Txt"...).
  void SetFormatName(const std::string& name);

  TextExportOptions TextOptions() const;
  HtmlExportOptions HtmlOptions() const;
  CsvExportOptions CsvOptions() const;

  // Writes the file; raises rtl::EInOutError when it cannot be written and EReportError for a
  // format without a writer.
  void Export(const PreparedReport& r);
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// The formats a batch run exports, named by their files' extension, in this order: pdf, txt,
// csv, html, png, jpg, bmp, tif, gif, ods, odt, xlsx, xml, rtf, dbf.
const std::vector<std::string>& ExportExtensions();
// The extension of the files a filter writes ("jpg" for JPEG, "tif" for TIFF, "xlsx" for the
// spreadsheet, "txt" for text); empty for a format that writes no file (the dot-matrix printer)
// or that the engine does not know.
std::string ExtensionOf(const TReportExportFilter& filter);
// What a save dialog calls the format of an extension ("Hoja de cálculo OpenDocument").
std::string ExportCaption(const std::string& extension);
// Writes `r` to `path` through a copy of `filter`: its format and settings, that file.
void ExportThrough(const TReportExportFilter& filter, const PreparedReport& r,
                   const std::string& path);
// The export filters the report's owner holds (where a module declares what its previews offer),
// in the order of its stream.
std::vector<const TReportExportFilter*> ExportFiltersOf(const TCustomReport& report);
// One filter of each format of ExportExtensions(), with the engine's own settings: what a preview
// offers for a report whose owner declares none.
std::vector<std::unique_ptr<TReportExportFilter>> EngineExportFilters();
// Writes the report's prepared pages to `path` through the owner's filter for `extension`, with
// that filter's settings, or, when the owner has none, through a filter of that format with the
// engine's own settings. Raises EReportError for an extension not in ExportExtensions().
void ExportAs(const TCustomReport& report, const std::string& extension, const std::string& path);
// The files an export to `path` writes: one, or one per page for the page images ("r.png",
// "r_2.png"...).
std::vector<std::string> ExportedFiles(const std::string& path, const std::string& extension,
                                       size_t pages);

// Writes `text` to `path` (binary), raising rtl::EInOutError "No se pudo escribir el archivo ...".
void WriteFileBytes(const std::string& path, const std::string& text);

}  // namespace report
