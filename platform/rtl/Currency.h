// Fixed-point money: a 64-bit integer of ten-thousandths.
#pragma once

#include <compare>
#include <cstdint>

namespace rtl {

struct Currency {
  int64_t Scaled = 0;  // value * 10000

  // Rounds half away from zero at the fourth decimal of the value's decimal text (15 significant
  // digits), so 0.00005 gives 0.0001. Raises EConvertError for NaN, infinities and values outside
  // the range of about +-922337203685477.
  static Currency FromDouble(double v);
  static constexpr Currency FromScaled(int64_t scaled) { return Currency{scaled}; }
  static constexpr Currency FromInt(int64_t units) { return Currency{units * 10000}; }
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }

  friend bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
  friend auto operator<=>(Currency a, Currency b) { return a.Scaled <=> b.Scaled; }
  // Sums and differences raise EOverflow when they leave the range.
  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator-(Currency a) { return Currency{0} - a; }
  Currency& operator+=(Currency b) { return *this = *this + b; }
  Currency& operator-=(Currency b) { return *this = *this - b; }
};

}  // namespace rtl
