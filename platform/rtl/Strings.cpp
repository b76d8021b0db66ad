/*
 * Walks UTF-8 byte strings one character at a time, so each call that takes or returns a character
 * position scans from the start and costs time in proportion to the text. Positional functions
 * turn a 1-based character index into a byte offset with CharToByteOffset, work on bytes, and turn
 * a found byte back with ByteToCharIndex. Comparisons come in two kinds: ASCII ones fold byte by
 * byte without copying, while the Ansi and Text forms that cover all letters build upper-case
 * copies through MapChars and hand them to the exact versions. Nothing is kept between calls.
 */
#include "platform/rtl/Strings.h"

#include <algorithm>

#include "platform/rtl/Utf8.h"

namespace rtl {
namespace {

using utf8::CharBytes;

// Letters keep their case pair from the Unicode database; a stray byte is no letter and stays.
template <typename F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  // Only a starting size: a mapped letter may take fewer or more bytes than its source, as "ı"
  // (two bytes) becomes "I" (one).
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const utf8::Char c = utf8::Decode(s, i);
    // Decode reports a stray byte as U+FFFD, so the flag is tested and the original byte copied;
    // otherwise changing case would also alter damaged text.
    if (c.valid)
      utf8::Append(out, f(c.cp));
    else
      out += s[i];
    i += c.bytes;
  }
  return out;
}

int Sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Bytes of multi-byte characters are 0x80 or above and never fall in 'a'..'z', so this can run
// over raw UTF-8 without touching them.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// The cast matters where char is signed: byte C3, the first of "ñ", would be negative there, count
// as blank and be trimmed away.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// ---- Characters and positions -------------------------------------------------------------------

size_t Length(std::string_view s) {
  return utf8::Count(s);
}

// Steps over index - 1 characters; an index of 1 or less gives 0. For "añb" and index 3 it passes
// "a" (1 byte) and "ñ" (2 bytes) and returns 3.
size_t CharToByteOffset(std::string_view s, int64_t index) {
  size_t i = 0;
  for (int64_t k = 1; k < index && i < s.size(); ++k) i += CharBytes(s, i);
  return std::min(i, s.size());
}

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  if (count <= 0) return "";
  // The index is raised without shortening count: Copy("abc", -1, 2) gives "ab".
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
  // Returning here keeps the start index below at 2 or more. For "abcde" and count 2 it is 5 - 2 +
  // 1 = 4, giving "de".
  if (count >= len) return std::string(s);
  return Copy(s, len - count + 1, count);
}

namespace {

// `byte` must lie on a character boundary; inside a character, the loop would count that character
// as already passed. For "ñ,a" and byte 2 the result is 2.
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
    // compare clips to what is left of s, so a tail shorter than sub is simply unequal.
    if (s.compare(i, sub.size(), sub) == 0) return ByteToCharIndex(s, i);
    i += CharBytes(s, i);
  }
  return 0;
}

int64_t Pos(std::string_view sub, std::string_view s) {
  return PosEx(sub, s, 1);
}

void Delete(std::string& s, int64_t index, int64_t count) {
  // Unlike Copy, an index below 1 is not raised to the first character: nothing is removed.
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
    // Tested before stepping, so a character that would cross the limit is left out whole: "añb"
    // cut to 2 bytes gives "a".
    if (i + n > maxBytes) break;
    i += n;
  }
  return std::string(s.substr(0, i));
}

// ---- UTF-8
// ----------------------------------------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
  return utf8::IsValid(s);
}

std::string SanitizeUtf8(std::string_view s) {
  return utf8::Sanitize(s);
}

std::u32string Utf8ToUtf32(std::string_view s) {
  return utf8::ToUtf32(s);
}

std::string Utf32ToUtf8(std::u32string_view s) {
  return utf8::FromUtf32(s);
}

std::string CodePointToUtf8(char32_t cp) {
  return utf8::Encode(cp);
}

// ---- Trimming and case ------------------------------------------------------------------------

std::string Trim(std::string_view s) {
  // The temporary from TrimLeft lives until the end of this statement, by which time TrimRight has
  // copied its part out of it.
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
  return MapChars(s, utf8::ToUpper);
}
std::string AnsiLowerCase(std::string_view s) {
  return MapChars(s, utf8::ToLower);
}

int CompareStr(std::string_view a, std::string_view b) {
  // Bytes compare as unsigned values, so for valid UTF-8 the order is that of the code points: "Z"
  // comes before "ñ".
  return Sign(a.compare(b));
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding goes to upper case, which decides where the signs between 'Z' and 'a' sort: "a_"
    // comes after "ab" here because '_' is 95 and 'B' is 66, while CompareStr puts it before, 'b'
    // being 98.
    unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Field and parameter names are looked up by it on every access, so it stops at the first
// difference and folds ASCII without the C library's per-character locale call.
bool SameText(std::string_view a, std::string_view b) {
  // ASCII folding keeps the length, so different sizes can never match. AnsiSameText has no such
  // shortcut, since a letter and its pair may differ in bytes.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i], y = b[i];
    if (x != y && AsciiUpper(x) != AsciiUpper(y)) return false;
  }
  return true;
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
  // The size test must come first: with a longer suffix the unsigned subtraction would wrap round
  // and substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool ContainsStr(std::string_view s, std::string_view sub) {
  // Pos gives 0 for an empty sub, so that case is answered apart, in line with StartsStr and
  // EndsStr, which accept an empty piece.
  return sub.empty() || Pos(sub, s) > 0;
}

// ---- Replace, quote, build
// -----------------------------------------------------------------------

namespace {

// The bytes of s from i that match `pattern` character by character, letters of either case
// alike; 0 when they do not. A letter and its pair may take a different number of bytes ("ı" and
// "I"), so the match is measured in s itself, never in a case-mapped copy.
size_t MatchIgnoringCase(std::string_view s, size_t i, std::string_view pattern) {
  size_t j = 0;
  const size_t from = i;
  while (j < pattern.size()) {
    if (i >= s.size()) return 0;
    const utf8::Char a = utf8::Decode(s, i), b = utf8::Decode(pattern, j);
    // A stray byte decodes to U+FFFD, so without this test it would match a real U+FFFD in the
    // pattern. Two stray bytes match only when they are the same byte.
    if (a.valid != b.valid) return 0;
    if (a.valid ? utf8::ToUpper(a.cp) != utf8::ToUpper(b.cp) : s[i] != pattern[j]) return 0;
    i += a.bytes;
    j += b.bytes;
  }
  return i - from;
}

}  // namespace

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
  // This also keeps the loop going forward: MatchIgnoringCase returns 0 for an empty pattern, the
  // same value as for no match.
  if (oldPattern.empty()) return std::string(s);
  const bool ignoreCase = flags & rfIgnoreCase;
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t matched = ignoreCase ? MatchIgnoringCase(s, i, oldPattern)
                           : s.compare(i, oldPattern.size(), oldPattern) == 0 ? oldPattern.size()
                                                                              : 0;
    if (matched > 0) {
      out.append(newPattern);
      // The search resumes in s after the matched bytes and never looks at the inserted text, so
      // replacing every "a" by "aa" in "aba" gives "aabaa" and ends.
      i += matched;
      if (!(flags & rfReplaceAll)) {
        out.append(s.substr(i));
        return out;
      }
      continue;
    }
    // Moving on by a whole character means that no match can begin inside one.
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
      // A pair of quotes stands for one and the scan goes on; a single quote closes the text and
      // drops whatever follows, so 'a''b'c gives a'b.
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
  // The pieces are views into s, each a whole character, so its bytes keep their order: "añ" gives
  // "ña". A combining accent is a character of its own and ends up before its letter.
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
  // The last piece is added even when empty, so "a," gives "a" and "", and an empty s gives one
  // empty piece. SplitLines differs on both.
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
      // Steps onto the LF of a CR LF pair so that the pair ends one line, not two; the next line
      // then moves past it.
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
  // The search is by bytes; an ASCII delimiter cannot occur inside a multi-byte character, which
  // gives ByteToCharIndex the boundary it needs.
  size_t p = s.find_last_of(delimiters);
  if (p == std::string_view::npos) return 0;
  return ByteToCharIndex(s, p);
}

}  // namespace rtl
