// Date-time numbers: days since 1899-12-30, the fraction being the time of day.
#pragma once

#include <cstdint>

namespace rtl {

struct TDateTime {
  double Val = 0.0;
  constexpr TDateTime() = default;
  constexpr TDateTime(double v) : Val(v) {}  // NOLINT: implicit like the original's type
  constexpr operator double() const { return Val; }
};

// Raise EConvertError for invalid parts.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime d, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
int YearOf(TDateTime d);
int MonthOf(TDateTime d);
int DayOf(TDateTime d);
TDateTime DateOf(TDateTime d);  // the whole-day part
TDateTime TimeOf(TDateTime d);  // the fraction
int DayOfWeek(TDateTime d);     // Sunday = 1 .. Saturday = 7
int DaysInAMonth(int year, int month);
bool IsLeapYear(int year);
int DaysBetween(TDateTime a, TDateTime b);  // whole days, never negative
TDateTime IncMonth(TDateTime d, int months = 1);
TDateTime EndOfTheMonth(TDateTime d);  // last day, 23:59:59.999
TDateTime StartOfTheMonth(TDateTime d);

// The clock. Tests may replace it (nullptr restores the system clock).
using ClockFn = TDateTime (*)();
void SetClock(ClockFn fn);
TDateTime Now();
TDateTime Date();
TDateTime Time();

}  // namespace rtl
