/*
 * Converts between calendar dates, serial day numbers counted from 1899-12-30, and ISO text. Both
 * text functions go through the serial: writing splits a date-time into a day and milliseconds,
 * reading validates the fields and joins them again. The day arithmetic itself counts from
 * 1970-01-01, and one constant shifts between the two origins.
 */
#include "platform/appserver/DateText.h"

#include <cmath>
#include <cstdio>

namespace appserver {

namespace {

// Howard Hinnant's civil-date algorithms (proleptic Gregorian calendar).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day falls at the end of its year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to land in the right
  // 400-year block.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March follow a 153-day pattern per five months; mp 0 is March and 11 is February.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Works out to -25569, so DaySerial gives 0 for 1899-12-30 and 25569 for 1970-01-01.
const long kEpoch = DaysFromCivil(1899, 12, 30);

// Accepts exactly count decimal digits, without signs or spaces. Text that is too short fails
// before any character is read, which callers rely on for their bounds.
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

long DaySerial(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch;
}

void SerialToCivil(long serial, int& year, int& month, int& day) {
  CivilFromDays(serial + kEpoch, year, month, day);
}

// The month is checked before it indexes the table. 1900-02-29 is refused, 2000-02-29 accepted.
bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int dim = kDays[month - 1];
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) dim = 29;
  return day <= dim;
}

std::string DateTimeToIso(rtl::TDateTime value) {
  // The whole part counts days; the fraction is the time of day whatever the sign.
  double v = value.Val;
  double whole = std::trunc(v);
  // The fraction's size is the time even below zero: -1.25 is day -1 at 21600000 ms, giving
  // "1899-12-29 06:00:00".
  long long ms = std::llround(std::fabs(v - whole) * 86400000.0);
  long days = static_cast<long>(whole);
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    days += v < 0 ? -1 : 1;
  }
  int y, m, d;
  SerialToCivil(days, y, m, d);
  char buf[40];
  if (ms == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  } else {
    int hh = static_cast<int>(ms / 3600000), mi = static_cast<int>(ms / 60000 % 60),
        ss = static_cast<int>(ms / 1000 % 60), mss = static_cast<int>(ms % 1000);
    if (mss == 0)
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    else
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, hh, mi, ss,
                    mss);
  }
  return buf;
}

std::optional<rtl::TDateTime> IsoToDateTime(std::string_view s) {
  int y, m, d;
  if (s.size() < 10 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, m) || s[7] != '-' ||
      !Digits(s, 8, 2, d))
    return std::nullopt;
  if (!IsValidDate(y, m, d)) return std::nullopt;
  double frac = 0;
  if (s.size() > 10) {
    if (s[10] != ' ' && s[10] != 'T') return std::nullopt;
    // Seconds stay 0 when the text stops at "HH:MM".
    int hh, mi, ss = 0;
    if (!Digits(s, 11, 2, hh) || s.size() < 16 || s[13] != ':' || !Digits(s, 14, 2, mi))
      return std::nullopt;
    size_t pos = 16;
    double fracSec = 0;
    if (pos < s.size()) {
      if (s[pos] != ':' || !Digits(s, pos + 1, 2, ss)) return std::nullopt;
      pos += 3;
      if (pos < s.size()) {
        // A point must be followed by at least one digit.
        if (s[pos] != '.' || pos + 1 == s.size()) return std::nullopt;
        double scale = 0.1;
        for (size_t i = pos + 1; i < s.size(); ++i) {
          if (s[i] < '0' || s[i] > '9') return std::nullopt;
          fracSec += (s[i] - '0') * scale;
          scale /= 10;
        }
      }
    }
    if (hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    // Rounds to whole milliseconds, the finest unit DateTimeToIso writes.
    double msTotal = std::round((hh * 3600.0 + mi * 60.0 + ss + fracSec) * 1000.0);
    frac = msTotal / 86400000.0;
  }
  long serial = DaySerial(y, m, d);
  // Before the epoch the fraction still counts forward within the day, as the original's type.
  return rtl::TDateTime(serial >= 0 ? serial + frac : serial - frac);
}

}  // namespace appserver
