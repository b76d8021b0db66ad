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

// Texts in double or single quotes stand for themselves in a format pattern. Read a pattern
// character by character: At(c) says where c stands, following the quotes as they open and close.
class PatternQuotes {
 public:
  enum class Place { Outside, Quote, Inside };
  Place At(char c) {
    if (open_) {
      if (c != open_) return Place::Inside;
      open_ = 0;
      return Place::Quote;
    }
    if (c != '"' && c != '\'') return Place::Outside;
    open_ = c;
    return Place::Quote;
  }

 private:
  char open_ = 0;
};

}  // namespace rtl::detail
