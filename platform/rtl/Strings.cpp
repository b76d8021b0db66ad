#include "platform/rtl/Strings.h"

#include <algorithm>

namespace rtl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length in bytes of the valid UTF-8 sequence at s[i], or 0 when the byte starts none.
size_t SequenceLength(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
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
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Bytes of the character at s[i]: a valid sequence or one stray byte.
size_t CharBytes(std::string_view s, size_t i) {
  size_t n = SequenceLength(s, i);
  return n == 0 ? 1 : n;
}

char32_t Decode(std::string_view s, size_t i, size_t& len) {
  size_t n = SequenceLength(s, i);
  if (n == 0) {
    len = 1;
    return kReplacement;
  }
  len = n;
  auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
  switch (n) {
    case 1:
      return b(i);
    case 2:
      return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    case 3:
      return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    default:
      return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
             (b(i + 3) & 0x3F);
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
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

// Simple case pairs. Every pair encodes to the same number of UTF-8 bytes, so a case-folded
// copy of a text keeps the byte offsets of the original (StringReplace relies on it).
char32_t ToUpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137 && c != 0x131) return c & 1 ? c - 1 : c;
  if (c >= 0x139 && c <= 0x148) return c & 1 ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & 1 ? c - 1 : c;
  if (c >= 0x179 && c <= 0x17E) return c & 1 ? c : c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t ToLowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return c & 1 ? c : c + 1;
  if (c >= 0x139 && c <= 0x148) return c & 1 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c & 1 ? c : c + 1;
  if (c >= 0x179 && c <= 0x17E) return c & 1 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

template <typename F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t len = 0;
    size_t n = SequenceLength(s, i);
    if (n == 0) {  // a stray byte stays as it is
      out += s[i];
      ++i;
      continue;
    }
    char32_t cp = Decode(s, i, len);
    AppendUtf8(out, f(cp));
    i += len;
  }
  return out;
}

int Sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// ---- Characters and positions -------------------------------------------------------------------

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

size_t CharToByteOffset(std::string_view s, int64_t index) {
  size_t i = 0;
  for (int64_t k = 1; k < index && i < s.size(); ++k) i += CharBytes(s, i);
  return std::min(i, s.size());
}

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  if (count <= 0) return "";
  if (index < 1) index = 1;
  size_t start = CharToByteOffset(s, index);
  size_t end = start;
  for (int64_t k = 0; k < count && end < s.size(); ++k) end += CharBytes(s, end);
  return std::string(s.substr(start, end - start));
}

std::string LeftStr(std::string_view s, int64_t count) {
  return Copy(s, 1, count);
}

std::string RightStr(std::string_view s, int64_t count) {
  if (count <= 0) return "";
  int64_t len = static_cast<int64_t>(Length(s));
  if (count >= len) return std::string(s);
  return Copy(s, len - count + 1, count);
}

namespace {

int64_t ByteToCharIndex(std::string_view s, size_t byte) {
  int64_t n = 1;
  for (size_t i = 0; i < byte; i += CharBytes(s, i)) ++n;
  return n;
}

}  // namespace

int64_t PosEx(std::string_view sub, std::string_view s, int64_t offset) {
  if (sub.empty() || offset < 1) return 0;
  if (offset > static_cast<int64_t>(Length(s))) return 0;
  size_t start = CharToByteOffset(s, offset);
  // A match must begin on a character boundary: skip hits inside a multi-byte character.
  size_t i = start;
  while (i < s.size()) {
    if (s.compare(i, sub.size(), sub) == 0) return ByteToCharIndex(s, i);
    i += CharBytes(s, i);
  }
  return 0;
}

int64_t Pos(std::string_view sub, std::string_view s) {
  return PosEx(sub, s, 1);
}

void Delete(std::string& s, int64_t index, int64_t count) {
  if (index < 1 || count <= 0) return;
  if (index > static_cast<int64_t>(Length(s))) return;
  size_t start = CharToByteOffset(s, index);
  size_t end = start;
  for (int64_t k = 0; k < count && end < s.size(); ++k) end += CharBytes(s, end);
  s.erase(start, end - start);
}

void Insert(std::string_view sub, std::string& s, int64_t index) {
  if (index < 1) index = 1;
  s.insert(CharToByteOffset(s, index), sub);
}

std::string TruncateBytes(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharBytes(s, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return std::string(s.substr(0, i));
}

// ---- UTF-8
// ----------------------------------------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    char32_t cp = Decode(s, i, len);
    if (cp == kReplacement && SequenceLength(s, i) == 0)
      AppendUtf8(out, kReplacement);
    else
      out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    out += Decode(s, i, len);
    i += len;
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::string CodePointToUtf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

// ---- Trimming and case ------------------------------------------------------------------------

std::string Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string AnsiUpperCase(std::string_view s) {
  return MapChars(s, ToUpperCp);
}
std::string AnsiLowerCase(std::string_view s) {
  return MapChars(s, ToLowerCp);
}

int CompareStr(std::string_view a, std::string_view b) {
  return Sign(a.compare(b));
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return CompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  return CompareStr(AnsiUpperCase(a), AnsiUpperCase(b));
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiCompareText(a, b) == 0;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return StartsStr(AnsiUpperCase(prefix), AnsiUpperCase(s));
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return EndsStr(AnsiUpperCase(suffix), AnsiUpperCase(s));
}

bool ContainsText(std::string_view s, std::string_view sub) {
  return ContainsStr(AnsiUpperCase(s), AnsiUpperCase(sub));
}

bool StartsStr(std::string_view prefix, std::string_view s) {
  return s.substr(0, prefix.size()) == prefix;
}

bool EndsStr(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool ContainsStr(std::string_view s, std::string_view sub) {
  return sub.empty() || Pos(sub, s) > 0;
}

// ---- Replace, quote, build
// -----------------------------------------------------------------------

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
  if (oldPattern.empty()) return std::string(s);
  std::string foldedS, foldedOld;
  std::string_view hay = s, needle = oldPattern;
  if (flags & rfIgnoreCase) {
    foldedS = AnsiUpperCase(s);
    foldedOld = AnsiUpperCase(oldPattern);
    hay = foldedS;
    needle = foldedOld;
  }
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (hay.compare(i, needle.size(), needle) == 0) {
      out.append(newPattern);
      i += needle.size();
      if (!(flags & rfReplaceAll)) {
        out.append(s.substr(i));
        return out;
      }
      continue;
    }
    size_t n = CharBytes(s, i);
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string QuotedStr(std::string_view s) {
  return AnsiQuotedStr(s, '\'');
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      return out;
    }
    out += s[i++];
  }
  return out;  // no closing quote: what stood after the opening one
}

std::string StringOfChar(char c, int64_t count) {
  return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

std::string StringOfChar(std::string_view ch, int64_t count) {
  return DupeString(Copy(ch, 1, 1), count);
}

std::string DupeString(std::string_view s, int64_t count) {
  std::string out;
  for (int64_t k = 0; k < count; ++k) out.append(s);
  return out;
}

std::string ReverseString(std::string_view s) {
  std::vector<std::string_view> chars;
  for (size_t k = 0; k < s.size(); k += CharBytes(s, k))
    chars.push_back(s.substr(k, CharBytes(s, k)));
  std::string out;
  out.reserve(s.size());
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(*it);
  return out;
}

// ---- Splitting ----------------------------------------------------------------------------------

std::vector<std::string> SplitString(std::string_view s, std::string_view delimiters) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (delimiters.find(s[i]) != std::string_view::npos) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.emplace_back(s.substr(start));
  return out;
}

std::string JoinStrings(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\r' || s[i] == '\n') {
      out.emplace_back(s.substr(start, i - start));
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      start = ++i;
      continue;
    }
    ++i;
  }
  if (start < s.size()) out.emplace_back(s.substr(start));
  return out;
}

int64_t LastDelimiter(std::string_view delimiters, std::string_view s) {
  size_t p = s.find_last_of(delimiters);
  if (p == std::string_view::npos) return 0;
  return ByteToCharIndex(s, p);
}

}  // namespace rtl
