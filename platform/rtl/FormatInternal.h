// Helpers the number, date and parsing parts of the formatting share.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Utf8.h"

namespace rtl::detail {

inline size_t Utf8Length(std::string_view s) {
  return utf8::Count(s);
}

// The first n characters of UTF-8 text.
inline std::string Utf8Prefix(std::string_view s, size_t n) {
  return std::string(utf8::Prefix(s, n));
}

inline char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
  if (s.size() - pos < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(s[pos + i]) != LowerAscii(prefix[i])) return false;
  return true;
}

inline bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace rtl::detail
