#include "platform/rtl/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/rtl/Exception.h"

namespace rtl {
namespace {

void CheckIntegral(double r, double x) {
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) {
    throw EInvalidOp("Invalid floating point operation: " + std::to_string(x) +
                     " has no 64-bit integer value");
  }
}

}  // namespace

double Int(double x) {
  return std::trunc(x);
}

double Frac(double x) {
  return x - std::trunc(x);
}

int64_t Trunc(double x) {
  double r = std::trunc(x);
  CheckIntegral(r, x);
  return static_cast<int64_t>(r);
}

int64_t Round(double x) {
  double r = std::nearbyint(x);  // the default rounding mode: halves to even
  CheckIntegral(r, x);
  return static_cast<int64_t>(r);
}

int64_t Ceil(double x) {
  double r = std::ceil(x);
  CheckIntegral(r, x);
  return static_cast<int64_t>(r);
}

int64_t Floor(double x) {
  double r = std::floor(x);
  CheckIntegral(r, x);
  return static_cast<int64_t>(r);
}

double IntPower(double base, int exponent) {
  if (exponent == 0) return 1.0;
  // Exact powers of ten for the usual rounding digits: 10^-2 must be the real nearest 0.01,
  // not a product of ten 0.1s.
  if (base == 10.0 && exponent >= -22 && exponent <= 22) {
    double p = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i) p *= 10.0;
    return exponent < 0 ? 1.0 / p : p;
  }
  return std::pow(base, exponent);
}

double SimpleRoundTo(double x, int digit) {
  double factor = IntPower(10.0, digit);
  if (x < 0) return std::trunc(x / factor - 0.5) * factor;
  return std::trunc(x / factor + 0.5) * factor;
}

double RoundTo(double x, int digit) {
  double factor = IntPower(10.0, digit);
  return static_cast<double>(Round(x / factor)) * factor;
}

bool SameValue(double a, double b, double epsilon) {
  if (epsilon == 0.0) epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (a > b) return (a - b) <= epsilon;
  return (b - a) <= epsilon;
}

bool IsZero(double x, double epsilon) {
  if (epsilon == 0.0) epsilon = 1e-12;
  return std::fabs(x) <= epsilon;
}

int Sign(double x) {
  return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

}  // namespace rtl
