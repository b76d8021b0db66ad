// Number helpers of the original's runtime, with its rounding rules.
#pragma once

#include <cstdint>

namespace rtl {

double Int(double x);   // the whole part, toward zero, as a real
double Frac(double x);  // x - Int(x), with the sign of x
// The whole part as an integer; EInvalidOp for NaN, infinities and values outside int64.
int64_t Trunc(double x);
// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2) as the original's Round;
// EInvalidOp as Trunc.
int64_t Round(double x);
int64_t Ceil(double x);
int64_t Floor(double x);

// 10 to the power `digit`, exactly as a real for -22..22.
double IntPower(double base, int exponent);
// Rounds to a multiple of 10^digit (digit -2: hundredths) with halves away from zero, computed
// as the original does: Int(x / 10^digit +- 0.5) * 10^digit, binary error included
// (SimpleRoundTo(1.005, -2) is 1 because 1.005 / 0.01 is 100.49999...).
double SimpleRoundTo(double x, int digit = -2);
// Rounds to a multiple of 10^digit with halves to even: Round(x / 10^digit) * 10^digit.
double RoundTo(double x, int digit);

// Equal within epsilon; epsilon 0 takes a tolerance scaled to the values, as the original.
bool SameValue(double a, double b, double epsilon = 0.0);
bool IsZero(double x, double epsilon = 0.0);
int Sign(double x);  // -1, 0, 1

}  // namespace rtl
