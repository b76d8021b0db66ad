// The PDF filter's settings applied after Qt has drawn the pages: the document information
// (title, author, subject) and the permissions, through libqpdf. Permissions only bind with
// encryption, so the file is encrypted (AES-256) with an empty user password, so that anyone
// opens it, and an owner password made at random for that file and never kept: no password is
// built in or stored anywhere.
#include <fstream>
// Only std::shared_ptr is used from qpdf; its old PointerHolder stays off.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <random>

#include "platform/report/Export.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/Writers.h"
#include "platform/rtl/AtomicFile.h"

namespace report {

namespace {

std::string RandomPassword() {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; ++i) s += digits[rd() & 15];
  return s;
}

}  // namespace

void ApplyPdfSettings(const std::string& path, const PdfExportOptions& o) {
  std::string bytes;
  try {
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    auto set = [&](const char* key, const std::string& v) {
      if (!v.empty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(v));
    };
    set("/Title", o.Title);
    set("/Author", o.Author);
    set("/Subject", o.Subject);
    set("/Creator", "Vespro");
    QPDFWriter w(pdf);
    w.setOutputMemory();
    // Granted: what the settings name; reading aloud (accessibility) always; assembling and
    // filling forms only with modify and annotate.
    const std::string owner = RandomPassword();
    w.setR6EncryptionParameters("", owner.c_str(), true, o.Copy, o.Modify, o.Annotate, o.Annotate,
                                o.Modify, o.Print ? qpdf_r3p_full : qpdf_r3p_none, true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    bytes.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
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
