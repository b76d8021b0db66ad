#include "platform/rtl/Currency.h"

#include <cmath>
#include <string>

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exception.h"

namespace rtl {

Currency Currency::FromDouble(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.5) {
    throw EConvertError("Value " + std::to_string(v) + " is out of the currency range");
  }
  detail::DecimalDigits d = detail::ToDecimal(v);
  detail::RoundToDecimals(d, 4);
  // Scaled value: the digits shifted so that four of them follow the point.
  int64_t scaled = 0;
  int width = d.Exponent + 4;
  for (int i = 0; i < width; ++i) {
    int digit = i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] - '0' : 0;
    scaled = scaled * 10 + digit;
  }
  return Currency{d.Negative ? -scaled : scaled};
}

Currency operator+(Currency a, Currency b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a.Scaled, b.Scaled, &r)) throw EOverflow("Currency overflow");
  return Currency{r};
}

Currency operator-(Currency a, Currency b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a.Scaled, b.Scaled, &r)) throw EOverflow("Currency overflow");
  return Currency{r};
}

}  // namespace rtl
