// Where prepared reports go: the output back-end (preview window, printer, PDF and page
// images), installed by the Qt layer, and the preview sink of batch runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/report/Prepared.h"

namespace report {

class TCustomReport;

struct PrintOptions {
  int Copies = 1;
  bool Landscape = false;  // the printer's orientation (pages keep their own)
  std::string Title;
};

// The printer as the system sees it: the default printer's name, or a print-to-file
// destination for machines without one. Read at first use from $VESPRO_PRINTER (a printer
// name) and $VESPRO_PRINT_TO_FILE (a PDF path); the host may set it.
struct PrinterSetting {
  std::string PrinterName;  // empty: the system's default printer
  std::string PrintToFile;  // non-empty: "print" writes this PDF file instead
  int Copies = 1;
  bool Landscape = false;
};
PrinterSetting& CurrentPrinter();

struct ReportBackend {
  // Shows the prepared report in a modal preview window.
  std::function<void(TCustomReport& report)> ShowPreview;
  // Prints; answers false when the user cancelled; raises when there is no printer.
  std::function<bool(const PreparedReport& r, const PrintOptions& o)> Print;
  std::function<void(const PreparedReport& r, const std::string& path)> WritePdf;
  // format: "PNG", "JPEG", "BMP", "TIFF", "GIF"; one file per page, named by PageImagePath.
  std::function<void(const PreparedReport& r, const std::string& path, const std::string& format,
                     double dpi)>
      WriteImages;
  // Re-encodes picture bytes (BMP, JPEG...) as PNG; empty when they cannot be decoded.
  std::function<std::string(const std::string& bytes)> EncodePng;
};
// The file of page `index` (from 0) of a page-image export to `path`: path itself, then path with
// "_2", "_3"... before the extension.
std::string PageImagePath(const std::string& path, size_t index);

void SetReportBackend(ReportBackend backend);
const ReportBackend& CurrentReportBackend();

// Batch runs: instead of a window, every preview writes "<dir>/<NNN>-<report name>.vpr" and, when
// the back-end can, the ".pdf" beside it (NNN counts previews from 001, after the highest NNN
// already in the folder). Each file is written under a temporary name and renamed when complete.
// A callback sink receives the report instead. Clearing restores the window.
void SetPreviewSinkDirectory(const std::string& dir);
// The directory sink also exports each preview through the report's own filters (ExportAs) to
// "<dir>/<NNN>-<report name>.<extension>" for every extension given (those of
// ExportExtensions()); with "pdf" among them the PDF beside the ".vpr" is the PDF filter's.
// Kept until ClearPreviewSink.
void SetPreviewSinkExports(std::vector<std::string> extensions);
void SetPreviewSinkCallback(std::function<void(TCustomReport& report)> sink);
void ClearPreviewSink();
bool HasPreviewSink();
// Told of each file the directory sink writes, the moment it has its final name (a batch run
// names each file as it is complete, so that an interrupted run still says which files are
// whole). Kept until ClearPreviewSink.
void SetPreviewSinkFileWritten(std::function<void(const std::string& path)> written);
// The files the directory sink wrote since it was set, oldest first (for the host's summary and
// tests).
std::vector<std::string> PreviewSinkFiles();

// Used by the reports: routes to the sink, else to the back-end's window; raises EReportError
// "No hay ventana de vista previa disponible" when neither exists.
void DeliverPreview(TCustomReport& report);
// Raises EReportError "No hay ninguna impresora disponible" when no back-end can print.
bool DeliverPrint(const PreparedReport& r, const PrintOptions& o);

}  // namespace report
