// The document information (title, author, subject) and the permissions, through libqpdf.
// Permissions only bind with encryption, so the file is encrypted (AES-256) with an empty user
// password, so that anyone opens it, and an owner password made at random for that file and
// never kept: no password is built in or stored anywhere.
// Only std::shared_ptr is used from qpdf; its old PointerHolder stays off.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <random>

#include "platform/report/PdfOptions.h"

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

std::string PdfWithSettings(const std::string& path, const PdfExportOptions& o) {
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
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace report
