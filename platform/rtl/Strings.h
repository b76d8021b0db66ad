// Text helpers on UTF-8 strings. Lengths, positions and copies count characters (code points),
// 1-based as the original's strings; a byte that is not part of a valid UTF-8 sequence counts as
// one character, so no function fails or cuts a character in two on bad input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// ---- Characters and positions -----------------------------------------------------------------

size_t Length(std::string_view s);
// count characters from the index-th (1-based); index < 1 counts from the first, a count past
// the end stops there, a negative count gives "".
std::string Copy(std::string_view s, int64_t index, int64_t count);
std::string LeftStr(std::string_view s, int64_t count);
std::string RightStr(std::string_view s, int64_t count);
// Position (1-based, in characters) of the first sub in s; 0 when absent or sub is empty.
int64_t Pos(std::string_view sub, std::string_view s);
// The same from character `offset` on (1-based); 0 for an offset < 1 or past the end.
int64_t PosEx(std::string_view sub, std::string_view s, int64_t offset = 1);
// Removes count characters from the index-th (1-based), as the original's Delete.
void Delete(std::string& s, int64_t index, int64_t count);
// Inserts sub before the index-th character (past the end appends).
void Insert(std::string_view sub, std::string& s, int64_t index);

// The byte offset of the index-th character (1-based); s.size() past the end.
size_t CharToByteOffset(std::string_view s, int64_t index);
// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string TruncateBytes(std::string_view s, size_t maxBytes);

// ---- UTF-8 ----------------------------------------------------------------------------------

bool IsValidUtf8(std::string_view s);
// Invalid bytes become U+FFFD.
std::string SanitizeUtf8(std::string_view s);
// Code points of the text (invalid bytes as U+FFFD) and back (invalid code points as U+FFFD).
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);
std::string CodePointToUtf8(char32_t cp);

// ---- Trimming and case ------------------------------------------------------------------------

// Remove characters of code 32 or less (blanks, tabs, line ends, other control characters).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII letters only; every other character is left as it is.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Every letter with a simple (one to one) case pair in Unicode ("canción" -> "CANCIÓN",
// "ñ" -> "Ñ"); others (digits, "ß") unchanged.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

// Ordinal comparisons: < 0, 0, > 0. CompareText and SameText ignore ASCII case only; the Ansi
// forms ignore the case of all letters as AnsiUpperCase does.
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);  // all letters' case ignored
bool EndsText(std::string_view suffix, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sub);
bool StartsStr(std::string_view prefix, std::string_view s);
bool EndsStr(std::string_view suffix, std::string_view s);
bool ContainsStr(std::string_view s, std::string_view sub);

// ---- Replace, quote, build ---------------------------------------------------------------------

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
// Replaces the first (or, with rfReplaceAll, every) occurrence of oldPattern; with rfIgnoreCase
// letters match without regard to case (all letters). An empty oldPattern replaces nothing.
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags = 0);

// 'text' with every ' doubled.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The original's AnsiDequotedStr: when s starts with quote, the text up to the closing quote with
// doubled quotes made single; otherwise s unchanged.
std::string AnsiDequotedStr(std::string_view s, char quote);
std::string StringOfChar(char c, int64_t count);
std::string StringOfChar(std::string_view ch, int64_t count);  // one UTF-8 character repeated
std::string DupeString(std::string_view s, int64_t count);
std::string ReverseString(std::string_view s);  // by characters

// ---- Splitting ------------------------------------------------------------------------------

// Pieces between any of the (ASCII) delimiter characters, empty pieces kept: "a,,b" -> a, "", b.
std::vector<std::string> SplitString(std::string_view s, std::string_view delimiters);
std::string JoinStrings(const std::vector<std::string>& parts, std::string_view separator);
// The lines of a text, splitting at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view s);
// The position (1-based, in characters, as Pos) of the last of the ASCII delimiter characters
// in s; 0 when none.
int64_t LastDelimiter(std::string_view delimiters, std::string_view s);

}  // namespace rtl
