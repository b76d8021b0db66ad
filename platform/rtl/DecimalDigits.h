// Decimal digits of a binary double, the common ground of every number text of the runtime.
// Numbers are taken at 15 significant digits (all a double holds reliably), then rounded half
// away from zero on those decimal digits: 2.675 is "2.67500000000000" and shows as 2.68, as the
// original's extended arithmetic prints it, rather than 2.67 from the binary value 2.67499999...
#pragma once

#include <string>

namespace rtl::detail {

struct DecimalDigits {
  bool Negative = false;
  std::string Digits;  // no leading or trailing zeros; empty for zero
  int Exponent = 0;    // value = 0.Digits * 10^Exponent (so the count of integer digits)
  bool IsZero() const { return Digits.empty(); }
};

// Finite values only. precision 1..15 significant digits.
DecimalDigits ToDecimal(double v, int precision = 15);
// Rounds half away from zero so that at most `decimals` digits follow the decimal point
// (decimals may be negative: -2 rounds to hundreds). Zero results lose their sign.
void RoundToDecimals(DecimalDigits& d, int decimals);
// Keeps at most `precision` significant digits, rounding half away from zero.
void RoundToPrecision(DecimalDigits& d, int precision);

}  // namespace rtl::detail
