// Texts to numbers, currency, dates, times and Booleans, by the regional settings.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatInternal.h"

namespace rtl {

using detail::DecimalDigits;
using detail::LowerAscii;
using detail::StartsWithNoCase;
using detail::TrimBlanks;

// ---- Parsing
// -------------------------------------------------------------------------------------

namespace {

[[noreturn]] void NotValid(std::string_view s, const char* what) {
  throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

// The raising and the defaulting forms of a Try parser: `parse(text, value)` answers whether the
// text reads.
template <typename T, typename Parse>
T OrRaise(std::string_view s, const char* what, Parse parse) {
  T v{};
  if (!parse(s, v)) NotValid(s, what);
  return v;
}

template <typename T, typename Parse>
T OrDefault(std::string_view s, T def, Parse parse) {
  T v{};
  return parse(s, v) ? v : def;
}

// A parser that reads by the given settings, as a two-argument one.
template <typename T>
auto With(bool (*parse)(std::string_view, T&, const FormatSettings&), const FormatSettings& fs) {
  return [parse, &fs](std::string_view s, T& v) { return parse(s, v, fs); };
}

bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t mag = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  if (base == 16 && !neg) {
    // Hexadecimal takes the bit pattern of the type: $FFFFFFFF is -1 as a 32-bit integer.
    if (hi == std::numeric_limits<int32_t>::max()) {
      if (mag > 0xFFFFFFFFull) return false;
      out = static_cast<int32_t>(static_cast<uint32_t>(mag));
    } else {
      out = static_cast<int64_t>(mag);
    }
    return true;
  }
  if (neg) {
    if (mag > static_cast<uint64_t>(hi) + 1 || (mag > 0 && -static_cast<int64_t>(mag - 1) - 1 < lo))
      return false;
    out = mag == 0 ? 0 : -static_cast<int64_t>(mag - 1) - 1;
  } else {
    if (mag > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(mag);
  }
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view s, int32_t& out) {
  int64_t v = 0;
  if (!ParseInt(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& out) {
  return ParseInt(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out);
}

int32_t StrToInt(std::string_view s) {
  return OrRaise<int32_t>(s, "integer value",
                          [](std::string_view t, int32_t& v) { return TryStrToInt(t, v); });
}

int64_t StrToInt64(std::string_view s) {
  return OrRaise<int64_t>(s, "integer value",
                          [](std::string_view t, int64_t& v) { return TryStrToInt64(t, v); });
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  return OrDefault<int32_t>(s, def,
                            [](std::string_view t, int32_t& v) { return TryStrToInt(t, v); });
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  return OrDefault<int64_t>(s, def,
                            [](std::string_view t, int64_t& v) { return TryStrToInt64(t, v); });
}

bool TryStrToFloat(std::string_view s, double& out) {
  return TryStrToFloat(s, out, CurrentFormatSettings());
}

bool TryStrToFloat(std::string_view text, double& out, const FormatSettings& fs) {
  std::string_view s = TrimBlanks(text);
  // Rewrite into the C locale's form, refusing anything but sign, digits, one decimal
  // separator and an exponent.
  std::string norm;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      norm += c;
      digits = true;
    } else if (c == fs.DecimalSeparator && !point) {
      norm += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      norm += s[i];
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  if (i != s.size()) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (ptr != norm.data() + norm.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is refused. Tell them apart by the decimal magnitude.
    size_t e = norm.find('e');
    std::string_view mant(norm.data(), e == std::string::npos ? norm.size() : e);
    long exp = 0;
    if (e != std::string::npos) {
      std::string_view ex(norm.data() + e + 1, norm.size() - e - 1);
      bool neg = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
      for (char c : ex) exp = std::min(exp * 10 + (c - '0'), 100000L);
      if (neg) exp = -exp;
    }
    size_t pointPos = mant.find('.');
    if (pointPos == std::string_view::npos) pointPos = mant.size();
    size_t first = mant.find_first_of("123456789");
    long magnitude = exp + (first < pointPos ? static_cast<long>(pointPos - first)
                                             : -static_cast<long>(first - pointPos - 1));
    if (magnitude > 0) return false;
    v = 0.0;
  } else if (ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

double StrToFloat(std::string_view s) {
  return StrToFloat(s, CurrentFormatSettings());
}

double StrToFloat(std::string_view s, const FormatSettings& fs) {
  return OrRaise<double>(s, "floating point value", With<double>(TryStrToFloat, fs));
}

double StrToFloatDef(std::string_view s, double def) {
  return StrToFloatDef(s, def, CurrentFormatSettings());
}

double StrToFloatDef(std::string_view s, double def, const FormatSettings& fs) {
  return OrDefault<double>(s, def, With<double>(TryStrToFloat, fs));
}

bool TryStrToCurr(std::string_view s, Currency& out, const FormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(s, v, fs)) return false;
  if (std::fabs(v) >= 922337203685477.5) return false;
  out = Currency::FromDouble(v);
  return true;
}

Currency StrToCurr(std::string_view s) {
  return StrToCurr(s, CurrentFormatSettings());
}

Currency StrToCurr(std::string_view s, const FormatSettings& fs) {
  return OrRaise<Currency>(s, "floating point value", With<Currency>(TryStrToCurr, fs));
}

namespace {

struct Scanner {
  std::string_view s;
  size_t pos = 0;
  void SkipBlanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (digits >= 5) return false;
      value = value * 10 + (s[pos] - '0');
      ++pos;
      ++digits;
    }
    return digits > 0;
  }
  bool Char(char c) {
    SkipBlanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Text(std::string_view t) {
    SkipBlanks();
    if (!t.empty() && StartsWithNoCase(s, pos, t)) {
      pos += t.size();
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= s.size();
  }
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(std::string_view fmt) {
  for (char c : fmt) {
    char l = LowerAscii(c);
    if (l == 'd') return DateOrder::DMY;
    if (l == 'm') return DateOrder::MDY;
    if (l == 'y') return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

bool ScanDate(Scanner& sc, TDateTime& out, const FormatSettings& fs) {
  int n1, n2, n3 = 0, d1, d2, d3 = 0;
  if (!sc.Number(n1, d1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, d2)) return false;
  bool three = false;
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(n3, d3)) return false;
    three = true;
  }
  int y, m, d, yDigits;
  DateOrder order = OrderOf(fs.ShortDateFormat);
  if (!three) {
    y = YearOf(Now());
    yDigits = 4;
    if (order == DateOrder::MDY) {
      m = n1;
      d = n2;
    } else if (order == DateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  } else if (order == DateOrder::DMY) {
    d = n1, m = n2, y = n3, yDigits = d3;
  } else if (order == DateOrder::MDY) {
    m = n1, d = n2, y = n3, yDigits = d3;
  } else {
    y = n1, m = n2, d = n3, yDigits = d1;
  }
  if (yDigits <= 2) {
    int current = YearOf(Now());
    int threshold = current - fs.TwoDigitYearCenturyWindow;
    y += (threshold / 100) * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < threshold) y += 100;
  }
  return TryEncodeDate(y, m, d, out);
}

bool ScanTime(Scanner& sc, TDateTime& out, const FormatSettings& fs) {
  int h, mi = 0, s = 0, ms = 0, dh, dmi, ds, dms;
  if (!sc.Number(h, dh)) return false;
  bool haveMinutes = false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(mi, dmi)) return false;
    haveMinutes = true;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(s, ds)) return false;
      if (sc.Char(fs.DecimalSeparator)) {
        if (!sc.Number(ms, dms) || dms > 3) return false;
        for (int k = dms; k < 3; ++k) ms *= 10;
      }
    }
  }
  int ampm = 0;  // 1 am, 2 pm
  if (sc.Text(fs.TimeAMString) || sc.Text("AM") || sc.Text("A")) {
    ampm = 1;
  } else if (sc.Text(fs.TimePMString) || sc.Text("PM") || sc.Text("P")) {
    ampm = 2;
  }
  if (!haveMinutes && ampm == 0) return false;
  if (ampm != 0) {
    if (h < 1 || h > 12) return false;
    if (ampm == 1 && h == 12) h = 0;
    if (ampm == 2 && h < 12) h += 12;
  }
  return TryEncodeTime(h, mi, s, ms, out);
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& out) {
  return TryStrToDate(s, out, CurrentFormatSettings());
}

bool TryStrToDate(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  Scanner sc{s};
  TDateTime v;
  if (!ScanDate(sc, v, fs) || !sc.AtEnd()) return false;
  out = v;
  return true;
}

TDateTime StrToDate(std::string_view s) {
  return StrToDate(s, CurrentFormatSettings());
}

TDateTime StrToDate(std::string_view s, const FormatSettings& fs) {
  return OrRaise<TDateTime>(s, "date", With<TDateTime>(TryStrToDate, fs));
}

bool TryStrToTime(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  Scanner sc{s};
  TDateTime v;
  if (!ScanTime(sc, v, fs) || !sc.AtEnd()) return false;
  out = v;
  return true;
}

TDateTime StrToTime(std::string_view s) {
  return StrToTime(s, CurrentFormatSettings());
}

TDateTime StrToTime(std::string_view s, const FormatSettings& fs) {
  return OrRaise<TDateTime>(s, "time", With<TDateTime>(TryStrToTime, fs));
}

bool TryStrToDateTime(std::string_view s, TDateTime& out) {
  return TryStrToDateTime(s, out, CurrentFormatSettings());
}

bool TryStrToDateTime(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  Scanner sc{s};
  TDateTime date;
  if (!ScanDate(sc, date, fs)) return TryStrToTime(s, out, fs);
  if (sc.AtEnd()) {
    out = date;
    return true;
  }
  TDateTime time;
  if (!ScanTime(sc, time, fs) || !sc.AtEnd()) return false;
  out = TDateTime(date < 0 ? date - time : date + time);
  return true;
}

TDateTime StrToDateTime(std::string_view s) {
  return StrToDateTime(s, CurrentFormatSettings());
}

TDateTime StrToDateTime(std::string_view s, const FormatSettings& fs) {
  return OrRaise<TDateTime>(s, "date and time", With<TDateTime>(TryStrToDateTime, fs));
}

bool TryStrToBool(std::string_view text, bool& out) {
  std::string_view s = TrimBlanks(text);
  if (s.size() == 4 && StartsWithNoCase(s, 0, "true")) {
    out = true;
    return true;
  }
  if (s.size() == 5 && StartsWithNoCase(s, 0, "false")) {
    out = false;
    return true;
  }
  FormatSettings c;  // numbers in the C form as well as the regional one
  double v = 0;
  if (TryStrToFloat(s, v, CurrentFormatSettings()) || TryStrToFloat(s, v, c)) {
    out = v != 0.0;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view s) {
  return OrRaise<bool>(s, "boolean value",
                       [](std::string_view t, bool& v) { return TryStrToBool(t, v); });
}

}  // namespace rtl
