#include "platform/rtl/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/rtl/Exception.h"

namespace rtl {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kDay0FromUnixEpoch = -25569;

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int y, int m, int d) {
  int64_t yy = y - (m <= 2 ? 1 : 0);
  int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  int64_t yoe = yy - era * 400;
  int64_t mp = (m + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t yy = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2 ? 1 : 0));
}

// A date-time number split as the original does: the whole part is the day (toward zero),
// the fraction's absolute value the time of day, rounded to the millisecond; a time that
// rounds up to 24:00 moves to the next calendar day.
struct Split {
  int64_t Day = 0;  // days since 1899-12-30
  int64_t Ms = 0;   // 0 .. 86399999
};

Split SplitDateTime(double v) {
  // Only the years 1 to 9999 have dates: -693593 is 0001-01-01, 2958465 is 9999-12-31.
  if (!(v > -693594.0 && v < 2958466.0)) {
    throw EConvertError("Invalid date-time value " + std::to_string(v));
  }
  Split s;
  double whole = std::trunc(v);
  s.Day = static_cast<int64_t>(whole);
  s.Ms = std::llround(std::fabs(v - whole) * static_cast<double>(kMsPerDay));
  if (s.Ms >= kMsPerDay) {
    s.Ms -= kMsPerDay;
    s.Day += 1;
  }
  return s;
}

std::atomic<ClockFn> gClock{nullptr};

TDateTime SystemNow() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms % 1000));
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    throw EConvertError("Invalid month " + std::to_string(month));
  }
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month)) {
    return false;
  }
  out = TDateTime(static_cast<double>(DaysFromCivil(year, month, day) - kDay0FromUnixEpoch));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) {
    throw EConvertError("Invalid argument to date encode (" + std::to_string(year) + "-" +
                        std::to_string(month) + "-" + std::to_string(day) + ")");
  }
  return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999) {
    return false;
  }
  int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  out = TDateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) {
    throw EConvertError("Invalid argument to time encode (" + std::to_string(hour) + ":" +
                        std::to_string(min) + ":" + std::to_string(sec) + "." +
                        std::to_string(msec) + ")");
  }
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  double date = EncodeDate(year, month, day);
  double time = EncodeTime(hour, min, sec, msec);
  // Before 1899-12-30 the time still runs forward from the day's start: the fraction is
  // stored with the day's sign.
  return TDateTime(date < 0 ? date - time : date + time);
}

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
  Split s = SplitDateTime(d);
  CivilFromDays(s.Day + kDay0FromUnixEpoch, year, month, day);
}

void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec) {
  Split s = SplitDateTime(d);
  int64_t ms = s.Ms;
  hour = static_cast<int>(ms / 3600000);
  ms %= 3600000;
  min = static_cast<int>(ms / 60000);
  ms %= 60000;
  sec = static_cast<int>(ms / 1000);
  msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime d, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  DecodeDate(d, year, month, day);
  DecodeTime(d, hour, min, sec, msec);
}

int YearOf(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return y;
}

int MonthOf(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return m;
}

int DayOf(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return dd;
}

TDateTime DateOf(TDateTime d) {
  return TDateTime(static_cast<double>(SplitDateTime(d).Day));
}

TDateTime TimeOf(TDateTime d) {
  return TDateTime(static_cast<double>(SplitDateTime(d).Ms) / static_cast<double>(kMsPerDay));
}

int DayOfWeek(TDateTime d) {
  // 1899-12-30 was a Saturday (7).
  int64_t day = SplitDateTime(d).Day;
  int64_t r = ((day % 7) + 7 + 6) % 7;  // 0 = Sunday
  return static_cast<int>(r) + 1;
}

int DaysBetween(TDateTime a, TDateTime b) {
  // Through milliseconds, so that 0.1 of a day less than a whole number of days never loses
  // a day to binary fractions.
  auto toMs = [](double v) {
    Split s = SplitDateTime(v);
    return s.Day * kMsPerDay + s.Ms;
  };
  int64_t diff = toMs(a) - toMs(b);
  if (diff < 0) diff = -diff;
  return static_cast<int>(diff / kMsPerDay);
}

TDateTime IncMonth(TDateTime d, int months) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
  int nm = static_cast<int>(total - ny * 12) + 1;
  if (ny < 1 || ny > 9999) {
    throw EConvertError("Invalid argument to date encode (year " + std::to_string(ny) + ")");
  }
  int nd = dd;
  int dim = DaysInAMonth(static_cast<int>(ny), nm);
  if (nd > dim) nd = dim;
  double date = EncodeDate(static_cast<int>(ny), nm, nd);
  double time = TimeOf(d);
  return TDateTime(date < 0 ? date - time : date + time);
}

TDateTime StartOfTheMonth(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

void SetClock(ClockFn fn) {
  gClock.store(fn);
}

TDateTime Now() {
  ClockFn fn = gClock.load();
  return fn ? fn() : SystemNow();
}

TDateTime Date() {
  return DateOf(Now());
}

TDateTime Time() {
  return TimeOf(Now());
}

}  // namespace rtl
