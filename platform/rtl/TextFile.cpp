/*
 * Turns file bytes into UTF-8 text and back, and reads and writes whole files. Reading goes from
 * ReadFileBytes to DecodeText, where DetectEncoding chooses the converter and the mark is cut off;
 * ReadLines then splits the result. Writing normalises line ends, passes through EncodeText, and
 * replaces the file atomically unless text is being added to a non-empty one. iconv serves only
 * Windows-1252, while UTF-16 and UTF-8 go through the utf8 functions. Each conversion opens its
 * own iconv descriptor, so calls share no converter state.
 */
#include "platform/rtl/TextFile.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace rtl {
namespace {

// Owns one iconv descriptor for its lifetime. Copying is deleted because two owners would close
// the same descriptor twice.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open signals failure with -1, not null. Throwing from the constructor means the
    // destructor does not run, so iconv_close never receives that value.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw EInOutError(std::string("Code page conversion from ") + from + " to " + to +
                        " is not available");
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts a whole buffer; false at the first refused sequence, with `consumed` telling how
  // far it got.
  bool ConvertAll(std::string_view in, std::string& out, size_t& consumed) {
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    // Puts the descriptor back in its initial state, since callers use the same object again after
    // a refused sequence.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char buf[4096];
      char* outp = buf;
      size_t outLeft = sizeof buf;
      size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
      // Output is kept before the result is tested, so after a refusal `out` holds everything
      // converted from the first `consumed` bytes.
      out.append(buf, static_cast<size_t>(outp - buf));
      // E2BIG only says that the 4096-byte buffer is full; the loop empties it and carries on.
      // Other errors, including a sequence cut off at the end, stop the conversion.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        consumed = in.size() - inLeft;
        return false;
      }
    }
    consumed = in.size();
    return true;
  }

 private:
  iconv_t cd_;
};

// UTF-16 file bytes in either byte order; the code units themselves go through the UTF-8 module.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t k = 0; k < units.size(); ++k) {
    const unsigned char a = static_cast<unsigned char>(bytes[2 * k]);
    const unsigned char b = static_cast<unsigned char>(bytes[2 * k + 1]);
    // Built by shifts, so the result does not depend on the machine's byte order: F1 00 read as
    // little endian gives 0x00F1.
    units[k] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  std::string out = utf8::FromUtf16(units);
  if (bytes.size() % 2) utf8::Append(out, utf8::kReplacement);  // a stray last byte
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  for (char16_t u : utf8::ToUtf16(text)) {
    const char hi = static_cast<char>((u >> 8) & 0xFF), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

std::string ToAnsi(std::string_view utf8) {
  Iconv cv("WINDOWS-1252", "UTF-8");
  std::string out;
  size_t pos = 0;
  // Each turn converts up to the next refused character, writes one substitute byte and resumes
  // behind it: "a→b" becomes "a?b".
  while (pos < utf8.size()) {
    size_t consumed = 0;
    if (cv.ConvertAll(utf8.substr(pos), out, consumed)) break;
    pos += consumed;
    // One refused character: skip all of its bytes (or the single invalid byte). The five
    // control characters that stand for the code page's undefined bytes go back to them.
    std::string one = Copy(utf8.substr(pos), 1, 1);
    std::u32string cp = Utf8ToUtf32(one);
    // U+0081 arrives as the two bytes C2 81 and goes back to byte 81; a stray byte 81 has size 1
    // and becomes '?'.
    bool undefinedByte =
        one.size() == 2 && cp.size() == 1 &&
        (cp[0] == 0x81 || cp[0] == 0x8D || cp[0] == 0x8F || cp[0] == 0x90 || cp[0] == 0x9D);
    out += undefinedByte ? static_cast<char>(cp[0]) : '?';
    pos += one.empty() ? 1 : one.size();
  }
  return out;
}

std::string FromAnsi(std::string_view ansi) {
  Iconv cv("UTF-8", "WINDOWS-1252");
  std::string out;
  size_t pos = 0;
  while (pos < ansi.size()) {
    size_t consumed = 0;
    if (cv.ConvertAll(ansi.substr(pos), out, consumed)) break;
    pos += consumed;
    // A byte without a character in the code page: its C1 control of the same number.
    out += CodePointToUtf8(static_cast<unsigned char>(ansi[pos]));
    // The code page has one byte per character, so exactly one is skipped. Byte 81 has become C2
    // 81, which ToAnsi turns back into 81.
    ++pos;
  }
  return out;
}

TextEncoding DetectEncoding(std::string_view bytes, size_t& bomLength, TextEncoding fallback) {
  // substr clips on short input, so an empty or one-byte file matches no mark and gets the
  // fallback.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bomLength = 3;
    return TextEncoding::Utf8;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    bomLength = 2;
    return TextEncoding::Utf16LE;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    bomLength = 2;
    return TextEncoding::Utf16BE;
  }
  bomLength = 0;
  return fallback;
}

std::string EncodeText(std::string_view utf8, TextEncoding enc, bool withBom) {
  // withBom has no effect for Ansi and Utf8NoBom, which carry no mark.
  switch (enc) {
    case TextEncoding::Ansi:
      return ToAnsi(utf8);
    case TextEncoding::Utf8:
      return (withBom ? std::string("\xEF\xBB\xBF") : std::string()) + SanitizeUtf8(utf8);
    case TextEncoding::Utf8NoBom:
      return SanitizeUtf8(utf8);
    case TextEncoding::Utf16LE:
      return (withBom ? std::string("\xFF\xFE") : std::string()) + Utf8ToUtf16(utf8, false);
    case TextEncoding::Utf16BE:
      return (withBom ? std::string("\xFE\xFF") : std::string()) + Utf8ToUtf16(utf8, true);
  }
  return std::string(utf8);
}

std::string DecodeText(std::string_view bytes, TextEncoding* detected, TextEncoding fallback) {
  size_t bom = 0;
  TextEncoding enc = DetectEncoding(bytes, bom, fallback);
  if (detected) *detected = enc;
  std::string_view body = bytes.substr(bom);
  switch (enc) {
    case TextEncoding::Ansi:
      return FromAnsi(body);
    case TextEncoding::Utf16LE:
      return Utf16ToUtf8(body, false);
    case TextEncoding::Utf16BE:
      return Utf16ToUtf8(body, true);
    // Covers both UTF-8 values. Utf8NoBom is reported only when the caller passed it as fallback,
    // since a mark gives Utf8.
    default:
      return SanitizeUtf8(body);
  }
}

std::string ReadFileBytes(const std::string& path) {
  std::string resolved = ResolvePath(path);
  // On Linux a directory can be opened for reading and fails only when read, so it is turned away
  // before the stream is made.
  if (DirectoryExists(resolved)) {
    throw EInOutError("Cannot open file \"" + path + "\". Is a directory");
  }
  std::ifstream in(resolved, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\". " + Reason());
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInOutError("Cannot read file \"" + path + "\". " + Reason());
  return data;
}

void WriteFileInPlace(const std::string& path, std::string_view bytes, bool append) {
  std::string resolved = ResolvePath(path);
  std::ofstream out(resolved, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) throw EInOutError("Cannot create file \"" + path + "\". " + Reason());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so the test comes after it: a full disk may show only at
  // this point.
  out.close();
  if (!out) throw EInOutError("Cannot write file \"" + path + "\". " + Reason());
}

std::string ReadTextFile(const std::string& path, TextEncoding* detected) {
  // Without a mark the bytes count as Windows-1252, even if they are UTF-8: C3 B1 comes out as
  // "Ã±", not "ñ".
  return DecodeText(ReadFileBytes(path), detected, TextEncoding::Ansi);
}

std::vector<std::string> ReadLines(const std::string& path, TextEncoding* detected) {
  return SplitLines(ReadTextFile(path, detected));
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines, TextEncoding enc) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  WriteFileAtomically(ResolvePath(path), EncodeText(text, enc, true));
}

void WriteTextFile(const std::string& path, std::string_view text, TextEncoding enc, bool append) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      crlf += "\r\n";
      // Skips the LF of a pair already written as CR LF, so "a\r\nb\rc\n" ends up with three line
      // ends, not four.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      crlf += "\r\n";
    } else {
      crlf += c;
    }
  }
  // A missing or empty file takes the other branch and so gets its mark. When adding, enc must be
  // the encoding the file already has, as nothing here compares them.
  const bool adding = append && FileSize(path) > 0;
  if (adding)
    WriteFileInPlace(path, EncodeText(crlf, enc, false), true);
  else
    WriteFileAtomically(ResolvePath(path), EncodeText(crlf, enc, true));
}

}  // namespace rtl
