// Fixed-point money: a 64-bit integer of ten-thousandths.
#pragma once

#include <cstdint>

namespace rtl {

struct Currency {
  int64_t Scaled = 0;  // value * 10000
  static Currency FromDouble(double v);  // rounds half away from zero at the fourth decimal
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
  friend auto operator<=>(Currency a, Currency b) { return a.Scaled <=> b.Scaled; }
};

}  // namespace rtl
