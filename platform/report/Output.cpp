/*
 * Sends a prepared report to its destination: a callback, a numbered set of files in a folder, or
 * the installed back-end's window or printer. The back-end, the preview sink and the printer
 * setting are function-local statics, built at first use and shared by the whole process. Setting
 * a folder or a callback removes the other, and delivery looks at the current state on every call:
 * callback first, then folder, then window. When there is nowhere to deliver, an exception says
 * so.
 */
#include "platform/report/Output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/report/Report.h"

namespace report {

namespace {

ReportBackend& Backend() {
  static ReportBackend backend;
  return backend;
}

struct Sink {
  std::string dir;
  std::function<void(TCustomReport&)> callback;
  int counter = 0;
  std::vector<std::string> files;
  std::vector<std::string> exports;
  std::function<void(const std::string&)> written;
  // The path is recorded before the listener is told, so PreviewSinkFiles already includes it
  // while the listener runs.
  void Add(std::string path) {
    files.push_back(std::move(path));
    if (written) written(files.back());
  }
};

Sink& PreviewSink() {
  static Sink sink;
  return sink;
}

// "Ventas 2024/1" gives "Ventas_2024_1": with separators replaced, a report name cannot add a
// folder to the path. An empty name gets a fixed one.
std::string SafeName(const std::string& s) {
  std::string o;
  for (char c : s) {
    // isalnum takes only unsigned char values and EOF, and a plain char may be negative.
    const auto u = static_cast<unsigned char>(c);
    o += (std::isalnum(u) || c == '-' || c == '_') ? c : '_';
  }
  return o.empty() ? std::string("reporte") : o;
}

}  // namespace

PrinterSetting& CurrentPrinter() {
  // The environment is read once; later changes to the variables go unseen, while what a caller
  // writes through the reference stays.
  static PrinterSetting p = [] {
    PrinterSetting s;
    if (const char* n = std::getenv("VESPRO_PRINTER")) s.PrinterName = n;
    if (const char* f = std::getenv("VESPRO_PRINT_TO_FILE")) s.PrintToFile = f;
    return s;
  }();
  return p;
}

void SetReportBackend(ReportBackend backend) {
  Backend() = std::move(backend);
}
const ReportBackend& CurrentReportBackend() {
  return Backend();
}

namespace {

// The highest NNN of the "<NNN>-..." files already in `dir` (0 when none or no folder).
int LastPreviewNumber(const std::string& dir) {
  int last = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    size_t n = 0;
    while (n < name.size() && n < 9 && std::isdigit(static_cast<unsigned char>(name[n]))) ++n;
    // Nine digits at most keep stoi within int. "012-ventas.vpr" counts as 12; a name with no
    // digits, no '-' after them or ten digits is passed over.
    if (n == 0 || n >= name.size() || name[n] != '-') continue;
    last = std::max(last, std::stoi(name.substr(0, n)));
  }
  return last;
}

}  // namespace

void SetPreviewSinkDirectory(const std::string& dir) {
  // A run's previews are numbered after those an earlier run left in the folder, so that no file
  // of this run can be taken for one of those.
  PreviewSink().dir = dir;
  PreviewSink().callback = nullptr;
  PreviewSink().counter = LastPreviewNumber(dir);
  PreviewSink().files.clear();
}

void SetPreviewSinkCallback(std::function<void(TCustomReport& report)> sink) {
  PreviewSink().dir.clear();
  PreviewSink().callback = std::move(sink);
}

void SetPreviewSinkExports(std::vector<std::string> extensions) {
  PreviewSink().exports = std::move(extensions);
}

void SetPreviewSinkFileWritten(std::function<void(const std::string& path)> written) {
  PreviewSink().written = std::move(written);
}

// The file list is left as it is, so PreviewSinkFiles still answers after the sink is gone.
void ClearPreviewSink() {
  PreviewSink().dir.clear();
  PreviewSink().callback = nullptr;
  PreviewSink().exports.clear();
  PreviewSink().written = nullptr;
}

bool HasPreviewSink() {
  return !PreviewSink().dir.empty() || PreviewSink().callback;
}

std::vector<std::string> PreviewSinkFiles() {
  return PreviewSink().files;
}

void DeliverPreview(TCustomReport& report) {
  Sink& sink = PreviewSink();
  if (sink.callback) {
    sink.callback(report);
    return;
  }
  if (!sink.dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(sink.dir, ec);
    if (ec)
      throw rtl::EInOutError("No se pudo crear la carpeta '" + sink.dir + "': " + ec.message());
    char num[16];
    // The width is a minimum: 7 gives "007" and 1000 gives "1000".
    std::snprintf(num, sizeof num, "%03d", ++sink.counter);
    const std::string base =
        (std::filesystem::path(sink.dir) / (std::string(num) + "-" + SafeName(report.Name())))
            .string();
    report.Prepared().SaveToFile(base + ".vpr");
    sink.Add(base + ".vpr");
    // With "pdf" among the exports the loop below writes this same path, so the back-end's plain
    // PDF is skipped.
    const bool pdf =
        std::find(sink.exports.begin(), sink.exports.end(), "pdf") != sink.exports.end();
    if (Backend().WritePdf && !pdf) {
      Backend().WritePdf(report.Prepared(), base + ".pdf");
      sink.Add(base + ".pdf");
    }
    for (const std::string& ext : sink.exports) {
      ExportAs(report, ext, base + "." + ext);
      // One export may produce several files, such as one image per page, so the names are worked
      // out from the page count.
      for (auto& f : ExportedFiles(base + "." + ext, ext, report.Prepared().Pages.size()))
        sink.Add(std::move(f));
    }
    return;
  }
  if (Backend().ShowPreview) {
    Backend().ShowPreview(report);
    return;
  }
  throw EReportError("No hay ventana de vista previa disponible");
}

bool DeliverPrint(const PreparedReport& r, const PrintOptions& o) {
  if (!Backend().Print) throw EReportError("No hay ninguna impresora disponible");
  return Backend().Print(r, o);
}

}  // namespace report
