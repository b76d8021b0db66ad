// The PDF filter after Qt has drawn the pages: the document information and permissions are
// written into the drawn file before it takes its final name.
#include <cerrno>
#include <fstream>

#include "platform/report/Export.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/Writers.h"
#include "platform/rtl/AtomicFile.h"

namespace report {

void ApplyPdfSettings(const std::string& path, const PdfExportOptions& o) {
  std::string bytes;
  try {
    bytes = PdfWithSettings(path, o);
  } catch (const std::exception& e) {
    throw EReportError("No se pudo completar el PDF '" + path + "': " + e.what());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw rtl::EInOutError(rtl::WriteErrorText(path, errno));
}

void ExportPdf(const PreparedReport& r, const std::string& path, const PdfExportOptions& o) {
  const auto& write = CurrentReportBackend().WritePdf;
  if (!write) throw EReportError("La exportación a PDF no está disponible");
  rtl::WriteFileAtomically(path, [&](const std::string& temp) {
    write(r, temp);
    ApplyPdfSettings(temp, o);
  });
}

}  // namespace report
