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
  const char* format;   // the filter's format for a filter of the engine's own
  const char* caption;  // what the save dialog calls it
};
// The row order is the order in which ExportExtensions and EngineExportFilters list the formats.
// Extensions are lower case without a dot and matched exactly, so PDF or .pdf finds nothing.
// ExportedFiles keeps its own list of image extensions, so a new image row must be added there too
// to get one path per page.
constexpr Known kKnown[] = {
    {"pdf", "PDF", "Documento PDF"},
    {"txt", "TXT", "Texto"},
    {"csv", "CSV", "Valores separados (CSV)"},
    {"html", "HTML", "Página HTML"},
    {"png", "PNG", "Imagen PNG"},
    {"jpg", "JPEG", "Imagen JPEG"},
    {"bmp", "BMP", "Imagen BMP"},
    {"tif", "TIFF", "Imagen TIFF"},
    {"gif", "GIF", "Imagen GIF"},
    {"ods", "ODS", "Hoja de cálculo OpenDocument"},
    {"odt", "ODT", "Texto OpenDocument"},
    {"xlsx", "XLSX", "Libro Office Open XML"},
    {"xml", "XML", "Hoja de cálculo XML"},
    {"rtf", "RTF", "Texto enriquecido (RTF)"},
    {"dbf", "DBF", "Tabla dBase"},
};

const Known* FindKnown(const std::string& extension) {
  for (const auto& k : kKnown)
    if (extension == k.extension) return &k;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& ExportExtensions() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l;
    for (const auto& k : kKnown) l.emplace_back(k.extension);
    return l;
  }();
  return list;
}

// The aliases are needed because the table has one name per format: JPG is caught here, while JPEG
// reaches its row and gives jpg as well. A format in neither place, such as DOTMATRIX, gives an
// empty string, which ExportAs never matches.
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

std::string ExportCaption(const std::string& extension) {
  const Known* k = FindKnown(extension);
  return k ? std::string(k->caption) : extension;
}

void ExportThrough(const TReportExportFilter& f, const PreparedReport& r, const std::string& path) {
  // A copy, so that the component keeps the file name its stream gave it.
  TReportExportFilter copy;
  copy.AssignSettings(f);
  if (!f.Name().empty()) copy.SetName(f.Name());
  // Set after AssignSettings, so that the requested path wins whatever that call copied.
  copy.FileName = path;
  copy.Export(r);
}

// The pointers are borrowed and follow the order of the owner's components. A report without an
// owner gives an empty list.
std::vector<const TReportExportFilter*> ExportFiltersOf(const TCustomReport& report) {
  std::vector<const TReportExportFilter*> filters;
  const rtl::TComponent* owner = report.Owner();
  if (owner == nullptr) return filters;
  for (size_t i = 0; i < owner->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<const TReportExportFilter*>(owner->Components(i)))
      filters.push_back(f);
  return filters;
}

std::vector<std::unique_ptr<TReportExportFilter>> EngineExportFilters() {
  std::vector<std::unique_ptr<TReportExportFilter>> filters;
  for (const auto& k : kKnown) {
    filters.push_back(std::make_unique<TReportExportFilter>());
    filters.back()->SetFormatName(k.format);
  }
  return filters;
}

void ExportAs(const TCustomReport& report, const std::string& extension, const std::string& path) {
  const Known* known = FindKnown(extension);
  if (known == nullptr) throw EReportError("Formato de exportación no disponible: " + extension);
  // The first match in the owner's order wins, with its own settings; later filters for the same
  // extension are ignored.
  for (const TReportExportFilter* f : ExportFiltersOf(report))
    if (ExtensionOf(*f) == extension) return ExportThrough(*f, report.Prepared(), path);
  TReportExportFilter engine;
  engine.SetFormatName(known->format);
  ExportThrough(engine, report.Prepared(), path);
}

// Page numbers start at 1 and the first page keeps the plain name: for out/a.png, index 0 gives
// out/a.png and index 1 gives out/a_2.png.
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
  // For other formats the list is one path whatever the page count; for images, zero pages gives
  // an empty list.
  if (!image) return {path};
  std::vector<std::string> files;
  for (size_t i = 0; i < pages; ++i) files.push_back(PageImagePath(path, i));
  return files;
}

}  // namespace report
