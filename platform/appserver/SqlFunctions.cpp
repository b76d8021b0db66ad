// Oracle functions that the module's SQL texts (written in the Oracle form) may use, made
// available on SQLite. Dates are the canonical ISO texts of the schema; a number given where a
// date is expected is taken as a date-time number (days since 1899-12-30).
//
//   NVL(a, b)                 a unless it is null, else b
//   NVL2(a, b, c)             b when a is not null, else c
//   DECODE(x, s1, r1, ..., [d])  the r of the first s equal to x (null equals null), else d or null
//   TRUNC(date [, fmt])       the date at midnight; fmt 'MM'/'MON'/'MONTH' the first of its month,
//                             'YYYY'/'YY'/'Y'/'YEAR' the first of its year, 'DD'/'J' the day
//   TRUNC(number [, n])       the number cut to n decimals (n may be negative)
//   TO_CHAR(date [, fmt])     fmt elements YYYY YY MM DD D HH24 HH12 HH MI SS, "quoted" text;
//                             without fmt the ISO text
//   TO_CHAR(number [, fmt])   fmt of 9, 0, '.', ',' (optionally FM first); a blank stands before
//                             a positive number unless FM is given, as on Oracle
//   TO_DATE(text [, fmt])     fmt elements YYYY YY MM DD HH24 HH MI SS; without fmt an ISO text
//   TO_NUMBER(text)           the number the text holds; an error when it holds none
//   LPAD(s, n [, pad]), RPAD  padded or cut to n characters
//   ADD_MONTHS(date, n)       n months later; a month end stays a month end
//   LAST_DAY(date)            the last day of its month, time kept
//   GREATEST(...), LEAST(...) the largest / smallest argument; null when any is null
//   CHR(n)                    the character of code n
//   CONCAT(a, b, ...)         a || b ... with null taken as empty; null when nothing is left
//   MOD(a, b)                 a - b * trunc(a / b); a when b is 0
//   SYSDATE()                 the server's clock (written with parentheses here)
// OracleEmulation.h has the rest of what makes SQLite answer as Oracle ('' as null, "||" as
// CONCAT, LIKE, the order of nulls).
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/appserver/Database.h"
#include "platform/appserver/DateText.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace appserver {

namespace {

std::string Text(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string();
}
bool IsNull(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_NULL;
}
bool IsNumber(sqlite3_value* v) {
  int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void ResultError(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_error(ctx, s.c_str(), static_cast<int>(s.size()));
}

// A date argument: an ISO text or a date-time number.
std::optional<rtl::TDateTime> DateArg(sqlite3_value* v) {
  if (IsNumber(v)) return rtl::TDateTime(sqlite3_value_double(v));
  if (sqlite3_value_type(v) == SQLITE_TEXT) return IsoToDateTime(Text(v));
  return std::nullopt;
}

struct DateParts {
  int y, mo, d, h, mi, s, ms;
};
DateParts Split(rtl::TDateTime t) {
  DateParts p{};
  double whole = std::floor(t.Val);
  long long ms = std::llround((t.Val - whole) * 86400000.0);
  long days = static_cast<long>(whole);
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    ++days;
  }
  SerialToCivil(days, p.y, p.mo, p.d);
  p.h = static_cast<int>(ms / 3600000);
  p.mi = static_cast<int>(ms / 60000 % 60);
  p.s = static_cast<int>(ms / 1000 % 60);
  p.ms = static_cast<int>(ms % 1000);
  return p;
}
rtl::TDateTime Join(const DateParts& p) {
  return rtl::TDateTime(DaySerial(p.y, p.mo, p.d) +
                        (p.h * 3600000.0 + p.mi * 60000.0 + p.s * 1000.0 + p.ms) / 86400000.0);
}
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

bool StartsWithCI(const std::string& s, size_t pos, const char* token) {
  size_t n = std::strlen(token);
  if (pos + n > s.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[pos + i])) != token[i]) return false;
  return true;
}

std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

std::string FormatDate(rtl::TDateTime t, const std::string& fmt) {
  DateParts p = Split(t);
  std::string out;
  for (size_t i = 0; i < fmt.size();) {
    if (fmt[i] == '"') {
      size_t e = fmt.find('"', i + 1);
      if (e == std::string::npos) e = fmt.size();
      out.append(fmt, i + 1, e - i - 1);
      i = e + 1;
    } else if (StartsWithCI(fmt, i, "YYYY")) {
      out += Pad(p.y, 4), i += 4;
    } else if (StartsWithCI(fmt, i, "YY")) {
      out += Pad(p.y % 100, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "MM")) {
      out += Pad(p.mo, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "MI")) {
      out += Pad(p.mi, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "DD")) {
      out += Pad(p.d, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "HH24")) {
      out += Pad(p.h, 2), i += 4;
    } else if (StartsWithCI(fmt, i, "HH12")) {
      out += Pad(p.h % 12 == 0 ? 12 : p.h % 12, 2), i += 4;
    } else if (StartsWithCI(fmt, i, "HH")) {
      out += Pad(p.h % 12 == 0 ? 12 : p.h % 12, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "SS")) {
      out += Pad(p.s, 2), i += 2;
    } else if (StartsWithCI(fmt, i, "D")) {
      long serial = static_cast<long>(std::floor(t.Val));
      // 1899-12-30 was a Saturday (7); Sunday is 1.
      long dow = ((serial % 7) + 7 + 6) % 7 + 1;
      out += std::to_string(dow), i += 1;
    } else {
      out.push_back(fmt[i++]);
    }
  }
  return out;
}

std::optional<std::string> FormatNumber(double v, std::string fmt) {
  bool fm = false;
  if (StartsWithCI(fmt, 0, "FM")) {
    fm = true;
    fmt = fmt.substr(2);
  }
  size_t dot = fmt.find_first_of(".Dd");
  std::string intPart = fmt.substr(0, dot);
  std::string fracPart = dot == std::string::npos ? "" : fmt.substr(dot + 1);
  int intDigits = 0, zeroFrom = -1, decimals = 0;
  for (char c : intPart) {
    if (c == '9' || c == '0') {
      if (c == '0' && zeroFrom < 0) zeroFrom = intDigits;
      ++intDigits;
    } else if (c != ',' && c != 'G' && c != 'g') {
      return std::nullopt;
    }
  }
  for (char c : fracPart) {
    if (c != '9' && c != '0') return std::nullopt;
    ++decimals;
  }
  double scaled = std::round(std::fabs(v) * std::pow(10.0, decimals));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= decimals)
    digits = std::string(static_cast<size_t>(decimals) + 1 - digits.size(), '0') + digits;
  std::string ip = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  std::string fp = digits.substr(digits.size() - static_cast<size_t>(decimals));
  int minInt = zeroFrom < 0 ? 0 : intDigits - zeroFrom;
  if (ip == "0" && minInt == 0 && decimals > 0) ip.clear();
  if (static_cast<int>(ip.size()) < minInt)
    ip = std::string(static_cast<size_t>(minInt) - ip.size(), '0') + ip;
  if (static_cast<int>(ip.size()) > intDigits && intDigits > 0)
    return std::string(static_cast<size_t>(intDigits + decimals + (decimals ? 2 : 1)), '#');
  // Group separators where the format puts them, counted from the right of the integer part;
  // built backwards, then reversed.
  std::string grouped;
  {
    std::string rev;
    size_t k = ip.size();
    for (size_t i = intPart.size(); i-- > 0;) {
      char c = intPart[i];
      if (c == ',' || c == 'G' || c == 'g') {
        if (k > 0) rev.push_back(',');
      } else if (k > 0) {
        rev.push_back(ip[--k]);
      }
    }
    while (k > 0) rev.push_back(ip[--k]);
    grouped.assign(rev.rbegin(), rev.rend());
    if (!grouped.empty() && grouped[0] == ',') grouped.erase(0, 1);
  }
  std::string out = grouped;
  if (decimals) out += "." + fp;
  if (v < 0 && scaled != 0) return "-" + out;
  if (!fm) return " " + out;
  return out;
}

std::string NumberText(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
  return buf;
}

// ---------------------------------------------------------------------------------------------

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** a) {
  sqlite3_result_value(ctx, IsNull(a[0]) ? a[1] : a[0]);
}
void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** a) {
  sqlite3_result_value(ctx, IsNull(a[0]) ? a[2] : a[1]);
}

bool DecodeEqual(sqlite3_value* x, sqlite3_value* s) {
  if (IsNull(x) || IsNull(s)) return IsNull(x) && IsNull(s);
  if (IsNumber(x) && IsNumber(s)) return sqlite3_value_double(x) == sqlite3_value_double(s);
  return Text(x) == Text(s);
}
void FnDecode(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (n < 3) return ResultError(ctx, "DECODE requiere al menos tres argumentos");
  int i = 1;
  for (; i + 1 < n; i += 2) {
    if (DecodeEqual(a[0], a[i])) return sqlite3_result_value(ctx, a[i + 1]);
  }
  if (i < n) return sqlite3_result_value(ctx, a[i]);
  sqlite3_result_null(ctx);
}

void FnTrunc(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  std::optional<rtl::TDateTime> date;
  if (sqlite3_value_type(a[0]) == SQLITE_TEXT) {
    date = IsoToDateTime(Text(a[0]));
    if (!date) {
      // A numeric text is a number, as Oracle converts it.
      char* end = nullptr;
      std::string t = Text(a[0]);
      double d = std::strtod(t.c_str(), &end);
      if (t.empty() || *end) return ResultError(ctx, "TRUNC: '" + t + "' no es fecha ni número");
      return sqlite3_result_double(ctx, std::trunc(d));
    }
  }
  if (date) {
    DateParts p = Split(*date);
    p.h = p.mi = p.s = p.ms = 0;
    std::string fmt = n > 1 && !IsNull(a[1]) ? rtl::UpperCase(Text(a[1])) : "DD";
    if (fmt == "MM" || fmt == "MON" || fmt == "MONTH" || fmt == "RM") {
      p.d = 1;
    } else if (fmt == "YYYY" || fmt == "YY" || fmt == "Y" || fmt == "YEAR" || fmt == "SYYYY") {
      p.d = 1;
      p.mo = 1;
    } else if (fmt != "DD" && fmt != "DDD" && fmt != "J") {
      return ResultError(ctx, "TRUNC: formato de fecha '" + fmt + "' no admitido");
    }
    return ResultText(ctx, DateTimeToIso(Join(p)));
  }
  double v = sqlite3_value_double(a[0]);
  int places = n > 1 && !IsNull(a[1]) ? sqlite3_value_int(a[1]) : 0;
  if (places == 0 && sqlite3_value_type(a[0]) == SQLITE_INTEGER)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
  double f = std::pow(10.0, places);
  sqlite3_result_double(ctx, std::trunc(v * f) / f);
}

void FnToChar(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  bool hasFmt = n > 1 && !IsNull(a[1]);
  if (IsNumber(a[0])) {
    if (!hasFmt) return ResultText(ctx, NumberText(a[0]));
    std::string fmt = Text(a[1]);
    // A number with a date format is a date-time number.
    if (auto s = FormatNumber(sqlite3_value_double(a[0]), fmt)) return ResultText(ctx, *s);
    return ResultText(ctx, FormatDate(rtl::TDateTime(sqlite3_value_double(a[0])), fmt));
  }
  std::string t = Text(a[0]);
  if (!hasFmt) return ResultText(ctx, t);
  if (auto d = IsoToDateTime(t)) return ResultText(ctx, FormatDate(*d, Text(a[1])));
  return ResultError(ctx, "TO_CHAR: '" + t + "' no es fecha ni número");
}

void FnToDate(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  if (IsNumber(a[0]))
    return ResultText(ctx, DateTimeToIso(rtl::TDateTime(sqlite3_value_double(a[0]))));
  std::string t = Text(a[0]);
  if (n < 2 || IsNull(a[1])) {
    if (auto d = IsoToDateTime(t)) return ResultText(ctx, DateTimeToIso(*d));
    return ResultError(ctx, "TO_DATE: '" + t + "' no es una fecha");
  }
  std::string fmt = Text(a[1]);
  DateParts p{1900, 1, 1, 0, 0, 0, 0};
  size_t ti = 0;
  auto num = [&](size_t maxDigits, int& out) {
    size_t b = ti;
    out = 0;
    while (ti < t.size() && ti - b < maxDigits && std::isdigit(static_cast<unsigned char>(t[ti])))
      out = out * 10 + (t[ti++] - '0');
    return ti > b;
  };
  bool ok = true;
  for (size_t i = 0; i < fmt.size() && ok;) {
    if (StartsWithCI(fmt, i, "YYYY"))
      ok = num(4, p.y), i += 4;
    else if (StartsWithCI(fmt, i, "YY"))
      ok = num(2, p.y), p.y += 2000, i += 2;
    else if (StartsWithCI(fmt, i, "MM"))
      ok = num(2, p.mo), i += 2;
    else if (StartsWithCI(fmt, i, "MI"))
      ok = num(2, p.mi), i += 2;
    else if (StartsWithCI(fmt, i, "DD"))
      ok = num(2, p.d), i += 2;
    else if (StartsWithCI(fmt, i, "HH24"))
      ok = num(2, p.h), i += 4;
    else if (StartsWithCI(fmt, i, "HH"))
      ok = num(2, p.h), i += 2;
    else if (StartsWithCI(fmt, i, "SS"))
      ok = num(2, p.s), i += 2;
    else {
      // A separator in the format matches any one non-digit in the text.
      if (ti < t.size() && !std::isdigit(static_cast<unsigned char>(t[ti]))) ++ti;
      ++i;
    }
  }
  if (!ok || ti != t.size() || !IsValidDate(p.y, p.mo, p.d) || p.h > 23 || p.mi > 59 || p.s > 59)
    return ResultError(ctx, "TO_DATE: '" + t + "' no corresponde al formato '" + fmt + "'");
  ResultText(ctx, DateTimeToIso(Join(p)));
}

void FnToNumber(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  if (IsNumber(a[0])) return sqlite3_result_value(ctx, a[0]);
  std::string t = Text(a[0]);
  size_t b = t.find_first_not_of(' ');
  size_t e = t.find_last_not_of(' ');
  if (b == std::string::npos) return sqlite3_result_null(ctx);
  t = t.substr(b, e - b + 1);
  char* end = nullptr;
  long long i = std::strtoll(t.c_str(), &end, 10);
  if (!*end) return sqlite3_result_int64(ctx, i);
  double d = std::strtod(t.c_str(), &end);
  if (*end) return ResultError(ctx, "TO_NUMBER: '" + t + "' no es un número");
  sqlite3_result_double(ctx, d);
}

// Splits UTF-8 text into characters.
std::vector<std::string> Chars(const std::string& s) {
  return rtl::utf8::Split(s);
}

void PadFn(sqlite3_context* ctx, int n, sqlite3_value** a, bool left) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  auto s = Chars(Text(a[0]));
  long width = sqlite3_value_int(a[1]);
  if (width <= 0) return sqlite3_result_null(ctx);
  auto pad = Chars(n > 2 && !IsNull(a[2]) ? Text(a[2]) : std::string(" "));
  if (pad.empty()) return sqlite3_result_null(ctx);
  if (static_cast<long>(s.size()) >= width) {
    s.resize(static_cast<size_t>(width));
  } else {
    std::vector<std::string> fill;
    for (size_t k = 0; static_cast<long>(s.size() + fill.size()) < width; ++k)
      fill.push_back(pad[k % pad.size()]);
    if (left)
      s.insert(s.begin(), fill.begin(), fill.end());
    else
      s.insert(s.end(), fill.begin(), fill.end());
  }
  std::string out;
  for (auto& c : s) out += c;
  ResultText(ctx, out);
}
void FnLpad(sqlite3_context* ctx, int n, sqlite3_value** a) {
  PadFn(ctx, n, a, true);
}
void FnRpad(sqlite3_context* ctx, int n, sqlite3_value** a) {
  PadFn(ctx, n, a, false);
}

void FnAddMonths(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  auto d = DateArg(a[0]);
  if (!d) return ResultError(ctx, "ADD_MONTHS: '" + Text(a[0]) + "' no es una fecha");
  DateParts p = Split(*d);
  bool monthEnd = p.d == DaysInMonth(p.y, p.mo);
  int total = p.y * 12 + (p.mo - 1) + sqlite3_value_int(a[1]);
  p.y = total / 12;
  p.mo = total % 12 + 1;
  int dim = DaysInMonth(p.y, p.mo);
  if (monthEnd || p.d > dim) p.d = dim;
  ResultText(ctx, DateTimeToIso(Join(p)));
}

void FnLastDay(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  auto d = DateArg(a[0]);
  if (!d) return ResultError(ctx, "LAST_DAY: '" + Text(a[0]) + "' no es una fecha");
  DateParts p = Split(*d);
  p.d = DaysInMonth(p.y, p.mo);
  ResultText(ctx, DateTimeToIso(Join(p)));
}

void Extreme(sqlite3_context* ctx, int n, sqlite3_value** a, bool greatest) {
  int best = 0;
  for (int i = 0; i < n; ++i)
    if (IsNull(a[i])) return sqlite3_result_null(ctx);
  for (int i = 1; i < n; ++i) {
    int cmp;
    if (IsNumber(a[i]) && IsNumber(a[best])) {
      double x = sqlite3_value_double(a[i]), y = sqlite3_value_double(a[best]);
      cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
      cmp = Text(a[i]).compare(Text(a[best]));
    }
    if (greatest ? cmp > 0 : cmp < 0) best = i;
  }
  sqlite3_result_value(ctx, a[best]);
}
void FnGreatest(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Extreme(ctx, n, a, true);
}
void FnLeast(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Extreme(ctx, n, a, false);
}

void FnChr(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  int64_t cp = sqlite3_value_int64(a[0]);
  if (cp < 0 || cp > 0x10FFFF) return ResultError(ctx, "CHR: código fuera de rango");
  ResultText(ctx, rtl::utf8::Encode(static_cast<char32_t>(cp)));
}

void FnConcat(sqlite3_context* ctx, int n, sqlite3_value** a) {
  std::string s;
  for (int i = 0; i < n; ++i)
    if (!IsNull(a[i])) s += Text(a[i]);
  // Nothing at all is NULL, as on Oracle.
  if (s.empty()) return sqlite3_result_null(ctx);
  ResultText(ctx, s);
}

void FnMod(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
    int64_t x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
    return sqlite3_result_int64(ctx, y == 0 ? x : x % y);
  }
  double x = sqlite3_value_double(a[0]), y = sqlite3_value_double(a[1]);
  sqlite3_result_double(ctx, y == 0 ? x : x - y * std::trunc(x / y));
}

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, DateTimeToIso(rtl::Now()));
}

}  // namespace

void RegisterOracleFunctions(sqlite3* db) {
  struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
  };
  static const Fn kFns[] = {
      {"NVL", 2, FnNvl, true},
      {"NVL2", 3, FnNvl2, true},
      {"DECODE", -1, FnDecode, true},
      {"TRUNC", 1, FnTrunc, true},
      {"TRUNC", 2, FnTrunc, true},
      {"TO_CHAR", 1, FnToChar, true},
      {"TO_CHAR", 2, FnToChar, true},
      {"TO_DATE", 1, FnToDate, true},
      {"TO_DATE", 2, FnToDate, true},
      {"TO_NUMBER", 1, FnToNumber, true},
      {"LPAD", 2, FnLpad, true},
      {"LPAD", 3, FnLpad, true},
      {"RPAD", 2, FnRpad, true},
      {"RPAD", 3, FnRpad, true},
      {"ADD_MONTHS", 2, FnAddMonths, true},
      {"LAST_DAY", 1, FnLastDay, true},
      {"GREATEST", -1, FnGreatest, true},
      {"LEAST", -1, FnLeast, true},
      {"CHR", 1, FnChr, true},
      {"CONCAT", -1, FnConcat, true},
      {"MOD", 2, FnMod, true},
      {"SYSDATE", 0, FnSysdate, false},
  };
  for (const Fn& f : kFns) {
    int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK)
      throw rtl::EDatabaseError(std::string("No se pudo registrar la función SQL ") + f.name);
  }
}

}  // namespace appserver
