/*
 * Turns bytes and text into forms that fit a text file or a web page, and back: percent-escaped
 * tokens, Base64 and HTML entities. The functions keep no state and work through their input once.
 * Percent and Base64 write empty input as a mark of its own, "~" and "=", which their decoders
 * turn back into the empty string.
 */
#include "platform/report/Codec.h"

#include "platform/rtl/Exception.h"

namespace report {

namespace {
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHex[] = "0123456789ABCDEF";

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string PercentEncode(std::string_view s) {
  // A real "~" in the text is written as %7E, so the bare mark can't be mistaken for content.
  if (s.empty()) return "~";
  std::string o;
  o.reserve(s.size());
  for (char ch : s) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters; as unsigned they are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == '%' || c == '~' || c == 0x7F) {
      o += '%';
      o += kHex[c >> 4];
      o += kHex[c & 15];
    } else {
      o += ch;
    }
  }
  return o;
}

std::string PercentDecode(std::string_view s) {
  if (s == "~") return {};
  std::string o;
  o.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits after it is kept as it is: "a%20b" gives "a b", while "5%"
    // stays "5%".
    if (s[i] == '%' && i + 2 < s.size() + 0 && HexVal(s[i + 1]) >= 0 && HexVal(s[i + 2]) >= 0) {
      o += static_cast<char>(HexVal(s[i + 1]) * 16 + HexVal(s[i + 2]));
      i += 2;
    } else {
      o += s[i];
    }
  }
  return o;
}

std::string Base64Encode(std::string_view in) {
  std::string o;
  o.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Three bytes make 24 bits, read as four groups of six: "Man" gives "TWFu".
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    o += kB64[(v >> 18) & 63];
    o += kB64[(v >> 12) & 63];
    o += kB64[(v >> 6) & 63];
    o += kB64[v & 63];
  }
  // One byte left gives two characters and "==", two give three and "=": "M" becomes "TQ==".
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    o += kB64[(v >> 18) & 63];
    o += kB64[(v >> 12) & 63];
    o += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    o += '=';
  }
  return o.empty() ? "=" : o;
}

std::string Base64Decode(std::string_view t) {
  if (t == "=") return {};
  std::string o;
  unsigned v = 0;
  int bits = 0;
  for (char c : t) {
    if (c == '=') break;
    int d = -1;
    if (c >= 'A' && c <= 'Z')
      d = c - 'A';
    else if (c >= 'a' && c <= 'z')
      d = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      d = c - '0' + 52;
    else if (c == '+')
      d = 62;
    else if (c == '/')
      d = 63;
    // Line breaks and blanks raise too, so the text must come in one run.
    if (d < 0) throw rtl::EParserError("Imagen en base64 no válida");
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    // A byte is taken whenever eight bits have gathered; the bits left over at the end are padding
    // and are dropped.
    if (bits >= 8) {
      bits -= 8;
      o += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return o;
}

std::string HtmlEscape(std::string_view s) {
  std::string o;
  for (char c : s) {
    // Each character is replaced once, so the "&" of an entity just written is not escaped again.
    switch (c) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        o += c;
    }
  }
  return o;
}

}  // namespace report
