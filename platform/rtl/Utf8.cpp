/*
 * Checks, decodes and builds UTF-8, and converts it to and from UTF-32 and UTF-16. SequenceLength
 * alone decides what is valid, and Decode, IsValid and Sanitize rely on it; Append is the single
 * encoder that the converters share. Reading loops go forward from byte 0 and pass an invalid byte
 * as one unit, so they end on any input. Case mapping is left to ICU.
 */
#include "platform/rtl/Utf8.h"

#include <unicode/uchar.h>

namespace rtl::utf8 {

// Returns the byte length of the valid sequence at i, or 0 when there is none. i must be below
// s.size(), because s[i] is read unchecked.
size_t SequenceLength(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or a lead past U+10FFFF
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 is an overlong zero, ED A0 80 gives the
  // surrogate D800, and F4 90 80 80 gives 110000, past the last code point.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

Char Decode(std::string_view s, size_t i) {
  const size_t n = SequenceLength(s, i);
  // Length 1 lets the caller try again at the very next byte, and the false flag tells this apart
  // from a real U+FFFD in the text.
  if (n == 0) return {kReplacement, 1, false};
  auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
  switch (n) {
    case 1:
      return {b(i), 1, true};
    case 2:
      return {((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F), 2, true};
    case 3:
      // SequenceLength has already checked that these bytes exist and are continuations. E2 82 AC
      // gives 2000 + 80 + 2C = 20AC in hex.
      return {((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F), 3, true};
    default:
      return {((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
                  (b(i + 3) & 0x3F),
              4, true};
  }
}

void Append(std::string& out, char32_t cp) {
  // Keeps surrogates and values past the range out of the output, whatever the caller passes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For "ñ", F1 in hex, the upper bits are 3 and the lower six 31, giving C3 B1.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string s;
  Append(s, cp);
  return s;
}

size_t Count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceLength(s, i);
    if (n == 0) {
      // One mark for each invalid byte: E2 82 cut off at the end becomes two. As U+FFFD takes
      // three bytes, the result can be longer than the input.
      Append(out, kReplacement);
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

// n is a number of characters to pass, so 0 gives the start, unlike the 1-based index of
// rtl::CharToByteOffset.
size_t ByteOffset(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) i += CharBytes(s, i);
  return i;
}

std::string_view Prefix(std::string_view s, size_t n) {
  return s.substr(0, ByteOffset(s, n));
}

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharBytes(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Char c = Decode(s, i);
    out += c.cp;
    i += c.bytes;
  }
  return out;
}

std::string FromUtf32(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) Append(out, cp);
  return out;
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Char c = Decode(s, i);
    i += c.bytes;
    if (c.cp >= 0x10000) {
      // Leaves 20 bits, ten for each surrogate: 1F600 gives F600, split into 3D and 200, hence
      // D83D DE00.
      const char32_t v = c.cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(c.cp);
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t k = 0; k < s.size(); ++k) {
    const char32_t u = s[k];
    // The next unit is looked at only if it exists, so a high surrogate at the very end counts as
    // unpaired.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < s.size() && s[k + 1] >= 0xDC00 &&
        s[k + 1] <= 0xDFFF) {
      Append(out, 0x10000 + ((u - 0xD800) << 10) + (s[k + 1] - 0xDC00u));
      ++k;
    } else {
      Append(out, u);  // an unpaired surrogate becomes U+FFFD there
    }
  }
  return out;
}

char32_t ToUpper(char32_t cp) {
  // The simple mapping gives one code point for one and ignores the locale, so "ß" stays as it is.
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

char32_t ToLower(char32_t cp) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

}  // namespace rtl::utf8
