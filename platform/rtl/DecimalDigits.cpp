#include "platform/rtl/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace rtl::detail {
namespace {

void Normalise(DecimalDigits& d) {
  size_t first = d.Digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.Digits.clear();
    d.Exponent = 0;
    d.Negative = false;
    return;
  }
  d.Digits.erase(0, first);
  d.Exponent -= static_cast<int>(first);
  size_t last = d.Digits.find_last_not_of('0');
  d.Digits.erase(last + 1);
}

// Keeps `keep` leading digits (keep may be <= 0), rounding half away from zero.
void KeepDigits(DecimalDigits& d, int keep) {
  if (d.IsZero() || keep >= static_cast<int>(d.Digits.size())) return;
  if (keep < 0) {
    d.Digits.clear();
    Normalise(d);
    return;
  }
  bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') {
      d.Digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    } else {
      ++d.Digits[static_cast<size_t>(i)];
    }
  }
  Normalise(d);
}

}  // namespace

DecimalDigits ToDecimal(double v, int precision) {
  DecimalDigits d;
  if (precision < 1) precision = 1;
  if (precision > 15) precision = 15;
  if (v == 0.0 || !std::isfinite(v)) return d;
  d.Negative = std::signbit(v);
  // to_chars, unlike printf, ignores the C locale: a host that switches to a locale with a
  // decimal comma must not change the digits read here.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                           precision - 1);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));  // d.ddddde[+-]xx
  size_t e = s.find('e');
  int exp10 = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
  for (char c : s.substr(0, e))
    if (c >= '0' && c <= '9') d.Digits.push_back(c);
  d.Exponent = exp10 + 1;
  Normalise(d);
  return d;
}

void RoundToDecimals(DecimalDigits& d, int decimals) {
  KeepDigits(d, d.Exponent + decimals);
}

void RoundToPrecision(DecimalDigits& d, int precision) {
  KeepDigits(d, precision);
}

}  // namespace rtl::detail
