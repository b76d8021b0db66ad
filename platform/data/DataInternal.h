// Helpers shared by the data layer's sources (not part of its interface).
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace data::detail {

using rtl::SameText;

inline std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// The first `chars` characters (code points) of a UTF-8 text.
inline std::string CutChars(const std::string& s, int chars) {
  if (chars <= 0) return s;
  return std::string(rtl::utf8::Prefix(s, static_cast<size_t>(chars)));
}

inline constexpr int64_t kMsPerDay = 86400000;

// A date-time split into whole days and milliseconds of the day, the form the data packets and
// the date-time fields keep. Negative values follow the original's convention: the fraction is
// the time of day whatever the sign of the day.
struct DayMs {
  int64_t days = 0;
  int64_t ms = 0;  // 0 .. kMsPerDay-1
};

inline DayMs SplitDateTime(double v) {
  DayMs r;
  const double whole = std::trunc(v);
  r.days = static_cast<int64_t>(whole);
  r.ms = std::llround(std::fabs(v - whole) * static_cast<double>(kMsPerDay));
  if (r.ms >= kMsPerDay) {
    r.ms -= kMsPerDay;
    r.days += v < 0 ? -1 : 1;
  }
  return r;
}

inline double JoinDateTime(DayMs d) {
  const double frac = static_cast<double>(d.ms) / static_cast<double>(kMsPerDay);
  return d.days < 0 ? static_cast<double>(d.days) - frac : static_cast<double>(d.days) + frac;
}

// Rounds to the millisecond; a date keeps the day, a time the time of day.
inline double NormalizeDateTime(double v, TFieldType t) {
  DayMs d = SplitDateTime(v);
  if (t == TFieldType::ftDate) d.ms = 0;
  if (t == TFieldType::ftTime) d.days = 0;
  return JoinDateTime(d);
}

}  // namespace data::detail
