#include "platform/report/Output.h"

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
};

Sink& PreviewSink() {
  static Sink sink;
  return sink;
}

std::string SafeName(const std::string& s) {
  std::string o;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    o += (std::isalnum(u) || c == '-' || c == '_') ? c : '_';
  }
  return o.empty() ? std::string("reporte") : o;
}

}  // namespace

PrinterSetting& CurrentPrinter() {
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

void SetPreviewSinkDirectory(const std::string& dir) {
  PreviewSink().dir = dir;
  PreviewSink().callback = nullptr;
}

void SetPreviewSinkCallback(std::function<void(TCustomReport& report)> sink) {
  PreviewSink().dir.clear();
  PreviewSink().callback = std::move(sink);
}

void ClearPreviewSink() {
  PreviewSink().dir.clear();
  PreviewSink().callback = nullptr;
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
    std::snprintf(num, sizeof num, "%03d", ++sink.counter);
    const std::string base =
        (std::filesystem::path(sink.dir) / (std::string(num) + "-" + SafeName(report.Name())))
            .string();
    report.Prepared().SaveToFile(base + ".vpr");
    sink.files.push_back(base + ".vpr");
    if (Backend().WritePdf) {
      Backend().WritePdf(report.Prepared(), base + ".pdf");
      sink.files.push_back(base + ".pdf");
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
