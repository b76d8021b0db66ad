/*
 * Checks the date functions, in which a date is a double whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. Known dates are encoded and decoded against
 * fixed day numbers, and arithmetic on months and days is compared with dates encoded the same
 * way. The edges get the closest look: years 1 and 9999, days before the epoch, and fractions next
 * to midnight. The last test replaces the clock that the whole process shares and has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/rtl/ExpectError.h"

namespace rtl {
namespace {

// Each row is checked both ways. The rows around day 0 show the sign: 1899-12-31 is 1, 1899-12-29
// is -1. The first and last rows by year are the ends of the accepted range.
TEST(DateTime, EncodesKnownDates) {
  struct Case {
    int y, m, d;
    double expected;
  } cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},
      {1899, 12, 29, -1},  {2000, 1, 1, 36526}, {2024, 2, 29, 45351},
      {2023, 1, 1, 44927}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.expected, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(DateTime, RefusesInvalidParts) {
  struct Case {
    int y, m, d;
  } cases[] = {{0, 1, 1},     {10000, 1, 1}, {2023, 0, 1}, {2023, 13, 1}, {2023, 2, 29},
               {1900, 2, 29}, {2023, 4, 31}, {2023, 1, 0}, {2023, 1, 32}};
  for (const Case& c : cases) {
    // A value no row could produce, so a function that clears or half fills its output before
    // refusing is caught.
    TDateTime out(123.0);
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
    EXPECT_DOUBLE_EQ(out, 123.0);  // untouched on failure
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  TDateTime out;
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, out));
  // Each call is one step outside its range. 24:00 is refused too; it is not taken as midnight of
  // the next day.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { EncodeDate(2023, 2, 29); }),
            "Invalid argument to date encode (2023-2-29)");
}

TEST(DateTime, TimeOfDayRoundTripsToTheMillisecond) {
  // 11:02:03.500 is 39723500 of the day's 86400000 milliseconds, a fraction that binary cannot
  // hold exactly. Decoding has to round to the millisecond; cutting could give 499.
  TDateTime t = EncodeDateTime(2023, 3, 10, 11, 2, 3, 500);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(t, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
            (std::vector<int>{2023, 3, 10, 11, 2, 3, 500}));
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(DateOf(t), EncodeDate(2023, 3, 10));
  EXPECT_NEAR(TimeOf(t), EncodeTime(11, 2, 3, 500), 1e-12);
  // A fraction a hair below midnight rounds to the next day, not to 24:00.
  TDateTime almost(44927.0 + 0.9999999999);
  DecodeDateTime(almost, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2023, 1, 2, 0, 0, 0, 0}));
}

TEST(DateTime, BeforeTheEpochTheFractionIsStillTheTimeOfDay) {
  // Day -1 at six in the morning is -1 - 0.25 = -1.25, not -0.75: the sign belongs to the day and
  // the fraction is read without it.
  TDateTime t = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  EXPECT_DOUBLE_EQ(t, -1.25);
  int h, mi, s, ms;
  DecodeTime(t, h, mi, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(DayOf(t), 29);
  // Plain subtraction of -1.25 from 0.25 gives 1.5, yet the two moments are exactly one day apart,
  // so values before the epoch need converting before they are subtracted.
  EXPECT_EQ(DaysBetween(t, EncodeDateTime(1899, 12, 30, 6, 0, 0, 0)), 1);
}

TEST(DateTime, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 1, 1)), 1);  // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 1, 7)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
  // Day -6. A C++ remainder of a negative number is negative, so the weekday needs a correction to
  // stay within 1 to 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 2, 29, 23, 0, 0, 0)), 5);
}

TEST(DateTime, DaysBetweenCountsWholeDaysEitherWay) {
  TDateTime a = EncodeDate(2023, 1, 1), b = EncodeDate(2023, 12, 31);
  EXPECT_EQ(DaysBetween(a, b), 364);
  EXPECT_EQ(DaysBetween(b, a), 364);
  EXPECT_EQ(DaysBetween(a, TDateTime(a + 0.999)), 0);
  // 0.1 days short of 3 days stays 2, an exact 3 days is 3 despite binary fractions.
  EXPECT_EQ(DaysBetween(TDateTime(10.1), TDateTime(13.0)), 2);
  EXPECT_EQ(DaysBetween(TDateTime(10.1), TDateTime(13.1)), 3);
}

TEST(DateTime, MonthArithmeticClampsTheDay) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime expected;
  } cases[] = {
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 3, 31), -1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2023, 12, 15), 1, EncodeDate(2024, 1, 15)},
      {EncodeDate(2023, 1, 15), -13, EncodeDate(2021, 12, 15)},
      {EncodeDate(2024, 2, 29), 12, EncodeDate(2025, 2, 28)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(IncMonth(c.from, c.months), c.expected);
  // The day is clamped from 31 to 28 but the half day, noon, is kept.
  EXPECT_DOUBLE_EQ(IncMonth(TDateTime(EncodeDate(2023, 1, 31) + 0.5)),
                   EncodeDate(2023, 2, 28) + 0.5);
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_DOUBLE_EQ(StartOfTheMonth(EncodeDateTime(2024, 2, 10, 15, 0, 0, 0)),
                   EncodeDate(2024, 2, 1));
  // The end of a month is its last millisecond, not the first instant of the next month.
  EXPECT_DOUBLE_EQ(EndOfTheMonth(EncodeDate(2024, 2, 10)),
                   EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2000, 2), 29);
  EXPECT_THROW(DaysInAMonth(2000, 13), EConvertError);
}

TEST(DateTime, LeapYears) {
  for (int y : {2000, 2024, 1600, 4}) EXPECT_TRUE(IsLeapYear(y)) << y;
  for (int y : {1900, 2100, 2023, 1}) EXPECT_FALSE(IsLeapYear(y)) << y;
}

TEST(DateTime, NonFiniteValuesDoNotDecode) {
  int y, m, d;
  EXPECT_THROW(DecodeDate(TDateTime(std::nan("")), y, m, d), EConvertError);
  // Too large for an integer type, where the conversion would be undefined, so the range must be
  // tested on the double.
  EXPECT_THROW(DecodeDate(TDateTime(1e300), y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(TDateTime(2958466.0), y, m, d), EConvertError);  // year 10000
  EXPECT_THROW(DecodeDate(TDateTime(-693594.0), y, m, d), EConvertError);  // year 0
  // The upper limit takes in the whole last day, not just its midnight.
  DecodeDate(TDateTime(2958465.99), y, m, d);
  EXPECT_EQ(y, 9999);
}

// 2023-03-15 at 18:00. The fraction 0.75 is exact in binary, so the date and time parts split
// without error.
TDateTime FixedClock() {
  return TDateTime(45000.75);
}

TEST(DateTime, TheClockCanBeReplaced) {
  SetClock(&FixedClock);
  EXPECT_DOUBLE_EQ(Now(), 45000.75);
  EXPECT_DOUBLE_EQ(Date(), 45000.0);
  EXPECT_DOUBLE_EQ(Time(), 0.75);
  // Hands the clock back; otherwise later tests in this process would go on reading the fixed
  // time.
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
}  // namespace rtl
