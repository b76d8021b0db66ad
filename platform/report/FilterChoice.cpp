// Which export filter writes a format: the report owner's, found by the extension of its files,
// else one of that format with the engine's settings.
#include <algorithm>
#include <filesystem>

#include "platform/report/Export.h"
#include "platform/report/Report.h"

namespace report {

namespace {

struct Known {
  const char* extension;
  const char* format;  // the filter's format for a filter of the engine's own
};
constexpr Known kKnown[] = {
    {"pdf", "PDF"},  {"txt", "TXT"},   {"csv", "CSV"},  {"html", "HTML"}, {"png", "PNG"},
    {"jpg", "JPEG"}, {"bmp", "BMP"},   {"tif", "TIFF"}, {"gif", "GIF"},   {"ods", "ODS"},
    {"odt", "ODT"},  {"xlsx", "XLSX"}, {"xml", "XML"},  {"rtf", "RTF"},   {"dbf", "DBF"},
};

}  // namespace

const std::vector<std::string>& ExportExtensions() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l;
    for (const auto& k : kKnown) l.emplace_back(k.extension);
    return l;
  }();
  return list;
}

std::string ExtensionOf(const TReportExportFilter& f) {
  const std::string& n = f.FormatName;
  if (n == "TEXT") return "txt";
  if (n == "JPG") return "jpg";
  if (n == "TIF") return "tif";
  if (n == "XLS") return "xlsx";  // written as Office Open XML
  for (const auto& k : kKnown)
    if (n == k.format) return k.extension;
  return {};
}

std::vector<const TReportExportFilter*> ExportFiltersOf(const TCustomReport& report) {
  std::vector<const TReportExportFilter*> filters;
  const rtl::TComponent* owner = report.Owner();
  if (owner == nullptr) return filters;
  for (size_t i = 0; i < owner->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<const TReportExportFilter*>(owner->Components(i)))
      filters.push_back(f);
  return filters;
}

void ExportAs(const TCustomReport& report, const std::string& extension, const std::string& path) {
  const auto known = std::find_if(std::begin(kKnown), std::end(kKnown),
                                  [&](const Known& k) { return extension == k.extension; });
  if (known == std::end(kKnown))
    throw EReportError("Formato de exportación no disponible: " + extension);
  TReportExportFilter filter;
  const auto own = ExportFiltersOf(report);
  const auto it = std::find_if(own.begin(), own.end(), [&](const TReportExportFilter* f) {
    return ExtensionOf(*f) == extension;
  });
  if (it != own.end()) {
    filter.AssignSettings(**it);
    filter.SetName((*it)->Name());
  } else {
    filter.SetFormatName(known->format);
  }
  filter.FileName = path;
  filter.Export(report.Prepared());
}

std::string PageImagePath(const std::string& path, size_t index) {
  if (index == 0) return path;
  const std::filesystem::path base(path);
  return (base.parent_path() /
          (base.stem().string() + "_" + std::to_string(index + 1) + base.extension().string()))
      .string();
}

std::vector<std::string> ExportedFiles(const std::string& path, const std::string& extension,
                                       size_t pages) {
  const bool image = extension == "png" || extension == "jpg" || extension == "bmp" ||
                     extension == "tif" || extension == "gif";
  if (!image) return {path};
  std::vector<std::string> files;
  for (size_t i = 0; i < pages; ++i) files.push_back(PageImagePath(path, i));
  return files;
}

}  // namespace report
