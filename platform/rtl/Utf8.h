// The one reading of UTF-8 in the program. Every text here is UTF-8, and texts from outside
// (files, the database, the command line) may hold bytes that are not: a byte that does not
// start a complete, shortest, in-range sequence (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, a code point past U+10FFFF) is one character of its own, read as
// U+FFFD. Counting, cutting, splitting and converting all follow that one rule, so a text cut to
// n characters has n characters however it is counted afterwards, and nothing fails on bad input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rtl::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Bytes of the valid sequence that starts at s[i]; 0 when none does (i < s.size()).
size_t SequenceLength(std::string_view s, size_t i);
// Bytes of the character at s[i]: a valid sequence, or the one stray byte.
inline size_t CharBytes(std::string_view s, size_t i) {
  const size_t n = SequenceLength(s, i);
  return n == 0 ? 1 : n;
}

struct Char {
  char32_t cp;  // U+FFFD for a stray byte
  size_t bytes;
  bool valid;
};
Char Decode(std::string_view s, size_t i);

// Adds the code point's bytes; a surrogate or a value past U+10FFFF adds U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

size_t Count(std::string_view s);
bool IsValid(std::string_view s);
// Each stray byte becomes U+FFFD.
std::string Sanitize(std::string_view s);
// The first n characters.
std::string_view Prefix(std::string_view s, size_t n);
// The byte offset of the character after the first n (s.size() when there are fewer).
size_t ByteOffset(std::string_view s, size_t n);
// Each character as its own bytes (a stray byte alone).
std::vector<std::string> Split(std::string_view s);

std::u32string ToUtf32(std::string_view s);
std::string FromUtf32(std::u32string_view s);
// UTF-16 code units; an unpaired surrogate reads as U+FFFD.
std::u16string ToUtf16(std::string_view s);
std::string FromUtf16(std::u16string_view s);

// Simple (one code point to one) Unicode case mapping, from the Unicode character database:
// "ñ" <-> "Ñ", "ω" <-> "Ω"; "ß" and other letters without a one-to-one pair stay as they are.
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);

}  // namespace rtl::utf8
