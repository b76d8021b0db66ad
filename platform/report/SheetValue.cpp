/*
 * Turns display formats into spreadsheet number formats, pairs them with the value that a text
 * prints, and reads such formats back into tokens. Number, date and currency patterns are written
 * through FormatBuilder, which decides how literal text is quoted; ParseSheetFormat undoes that
 * quoting, so the two have to change together. ValueOfPrinted chooses the route: dates go through
 * DatePattern, numbers through a Format directive or a plain pattern. No state is kept between
 * calls, and an empty PValue stands for a text that has no value.
 */
#include "platform/report/SheetValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/rtl/Format.h"

namespace report {

namespace {

// Literal characters as a spreadsheet format writes them: in quotes, a quote escaped.
class FormatBuilder {
 public:
  // The quoted run stays open between calls, so literals added one byte at a time still end up in
  // one pair of quotes, and a multi-byte character is not split. For example, "5% a" gives "5"\%"
  // a".
  void Literal(std::string_view s) {
    for (char c : s) {
      if (c == '"' || c == '%') {
        // Escaped, not quoted: some readers drop quoted text before they look for a percent
        // sign that scales the value.
        Close();
        out_ += '\\';
        out_ += c;
      } else {
        if (!open_) out_ += '"';
        open_ = true;
        out_ += c;
      }
    }
  }
  // Closes the pending quotes first; otherwise the codes would land inside the literal and be
  // shown as text.
  void Code(std::string_view s) {
    Close();
    out_ += s;
  }
  // Ends the builder's use: the text is moved out after the last quote is closed.
  std::string Take() {
    Close();
    return std::move(out_);
  }

 private:
  void Close() {
    if (open_) out_ += '"';
    open_ = false;
  }
  std::string out_;
  bool open_ = false;
};

bool IsNumberCode(char c) {
  return c == '0' || c == '#' || c == ',' || c == '.';
}

// Length of the run of one letter from i, ignoring case: "Mmm/" gives 3 at 0. Needs i < s.size();
// the result is at least 1, so callers that advance by it make progress.
size_t Run(std::string_view s, size_t i) {
  size_t n = 1;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == c) ++n;
  return n;
}

// Translates one Delphi-style date pattern into b. "c", "t" and "ddddd" stand for whole formats of
// the settings, which are translated by recursion into the same builder. Since those formats could
// contain the same letters again, depth stops the expansion at 2; beyond that "c" and "t" become
// literals and a long run of "d" becomes "dddd".
void DatePattern(std::string_view p, const rtl::FormatSettings& fs, FormatBuilder& b, int depth) {
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') {
      const size_t end = p.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as its text.
      const size_t stop = end == std::string_view::npos ? p.size() : end;
      b.Literal(p.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    // Tested before the single letters, or the "m" inside it would be written as a month.
    if (p.substr(i, 5) == "am/pm" || p.substr(i, 5) == "AM/PM") {
      b.Code("AM/PM");
      i += 5;
      continue;
    }
    const size_t n = Run(p, i);
    if (lc == 'd') {
      if (n >= 5 && depth < 2) {
        DatePattern(n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, fs, b, depth + 1);
      } else {
        // Runs longer than the spreadsheet codes are cut to four letters, the full day name;
        // months below do the same.
        b.Code(std::string(std::min<size_t>(n, 4), 'd'));
      }
    } else if (lc == 'm') {
      b.Code(std::string(std::min<size_t>(n, 4), 'm'));
    } else if (lc == 'n') {
      b.Code(n >= 2 ? "mm" : "m");  // minutes: "m" next to hours or seconds
    } else if (lc == 'y') {
      b.Code(n <= 2 ? "yy" : "yyyy");
    } else if (lc == 'h') {
      b.Code(n >= 2 ? "hh" : "h");
    } else if (lc == 's') {
      b.Code(n >= 2 ? "ss" : "s");
    } else if (lc == 'c' && depth < 2) {
      DatePattern(fs.ShortDateFormat, fs, b, depth + 1);
      b.Literal(" ");
      DatePattern(fs.LongTimeFormat, fs, b, depth + 1);
    } else if (lc == 't' && depth < 2) {
      DatePattern(n >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, fs, b, depth + 1);
    } else if (c == '/') {
      // Written as a literal so that the reading program shows the separator of these settings and
      // not its own. Only one character is consumed, so "//" gives two separators.
      b.Literal(std::string(1, fs.DateSeparator));
      i += 1;
      continue;
    } else if (c == ':') {
      b.Literal(std::string(1, fs.TimeSeparator));
      i += 1;
      continue;
    } else {
      b.Literal(p.substr(i, n));
    }
    i += n;
  }
}

// The fraction part of a number code: 2 gives ".00", while 0 or less gives nothing, so no bare
// point is left behind.
std::string Zeros(int n) {
  return n > 0 ? "." + std::string(static_cast<size_t>(n), '0') : std::string();
}

// The regional currency of Format's "m": the symbol where CurrencyFormat and NegCurrFormat put
// it, grouped digits, the currency's decimals unless the directive gives them.
std::string CurrencyFormat(int decimals, const rtl::FormatSettings& fs) {
  // Indexed by the settings' CurrencyFormat and NegCurrFormat, so the order of the entries
  // matters. "$" marks the place of the symbol and "1" that of the number; other characters are
  // copied as literals.
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                          "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                          "$ -1", "1- $", "($ 1)", "(1 $)"};
  const std::string number = "#,##0" + Zeros(decimals);
  FormatBuilder b;
  auto section = [&](std::string_view t) {
    for (char c : t) {
      if (c == '$') {
        b.Literal(fs.CurrencyString);
      } else if (c == '1') {
        b.Code(number);
      } else {
        b.Literal(std::string(1, c));
      }
    }
  };
  // With two decimals, symbol "€", CurrencyFormat 3 and NegCurrFormat 8, the sections are "1 $"
  // and "-1 $", giving #,##0.00" €";"-"#,##0.00" €". The minus has to be written out because a
  // spreadsheet adds none of its own to a separate negative section.
  section(kPositive[fs.CurrencyFormat % 4]);
  b.Code(";");
  section(kNegative[fs.NegCurrFormat % 16]);
  return b.Take();
}

// Format's directive in `fmt`: its type (0 when there is none) and precision (-1 when unset).
char Directive(const std::string& fmt, int& precision) {
  precision = -1;
  const size_t pct = fmt.find('%');
  if (pct == std::string::npos) return 0;
  for (size_t i = pct + 1; i < fmt.size(); ++i) {
    const char c = fmt[i];
    if (c == '.') {
      // A point without digits means precision 0, which differs from the unset -1.
      precision = 0;
      while (i + 1 < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i + 1])))
        precision = precision * 10 + (fmt[++i] - '0');
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '*') continue;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return 0;
}

}  // namespace

std::string SheetFormatOfPattern(std::string_view pattern) {
  FormatBuilder b;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      const size_t end = pattern.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? pattern.size() : end;
      b.Literal(pattern.substr(i + 1, stop - i - 1));
      i = stop + 1;
    } else if (IsNumberCode(c) || c == ';') {
      b.Code(std::string(1, c));
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < pattern.size() &&
               (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
      b.Code(pattern.substr(i, 2));
      i += 2;
    } else {
      b.Literal(pattern.substr(i, 1));
      ++i;
    }
  }
  return b.Take();
}

std::string SheetFormatOfDatePattern(std::string_view pattern, const rtl::FormatSettings& fs) {
  FormatBuilder b;
  DatePattern(pattern, fs, b, 0);
  return b.Take();
}

PValue NumberOfPattern(double v, std::string_view pattern) {
  return {PValue::Kind::Number, v, SheetFormatOfPattern(pattern)};
}

PValue ValueOfPrinted(const rtl::Variant& v, const std::string& fmt,
                      const rtl::FormatSettings& fs) {
  if (v.IsEmptyOrNull() || v.IsArray()) return {};
  int precision = -1;
  const char d = Directive(fmt, precision);
  if (v.Type() == rtl::VarType::Date) {
    const double serial = v.AsDouble();
    if (!fmt.empty()) {
      // A directive does not format a date as a date, so the text gets no value.
      if (d != 0) return {};
      return {PValue::Kind::Date, serial, SheetFormatOfDatePattern(fmt, fs)};
    }
    const double whole = std::floor(serial);
    // Without a format the pattern follows the serial: 45000 prints the date, 0.5 the time, and
    // 45000.5 both. Zero itself counts as a date, because the test for a whole number comes first.
    const std::string pattern = serial == whole ? fs.ShortDateFormat
                                : whole == 0    ? fs.LongTimeFormat
                                                : fs.ShortDateFormat + " " + fs.LongTimeFormat;
    return {PValue::Kind::Date, serial, SheetFormatOfDatePattern(pattern, fs)};
  }
  double num = 0;
  if (v.IsNumeric()) {
    num = v.AsDouble();
  } else if (!(v.IsString() && !fmt.empty() && rtl::TryStrToFloat(v.AsString(), num, fs))) {
    return {};  // texts, and Booleans, print as texts
  }
  // Infinity and NaN have no cell value in a spreadsheet.
  if (!std::isfinite(num)) return {};
  if (fmt.empty()) return {PValue::Kind::Number, num, {}};
  switch (d) {
    case 0:
      return {PValue::Kind::Number, num, SheetFormatOfPattern(fmt)};
    case 'm':
      return {PValue::Kind::Number, num,
              CurrencyFormat(precision >= 0 ? precision : fs.CurrencyDecimals, fs)};
    case 'n':
      // An unset precision means two decimals here and for "%f": "%n" gives "#,##0.00", "%.1f"
      // gives "0.0".
      return {PValue::Kind::Number, num, "#,##0" + Zeros(precision >= 0 ? precision : 2)};
    case 'f':
      return {PValue::Kind::Number, num, "0" + Zeros(precision >= 0 ? precision : 2)};
    case 'd':
    case 'u':
      // The value itself is rounded, halves away from zero, so the cell holds the integer it
      // shows: 2.5 becomes 3.
      return {PValue::Kind::Number, std::round(num), "0"};
    case 'e':
    case 'g':
      // An empty format leaves the display to the spreadsheet's general one.
      return {PValue::Kind::Number, num, {}};
    default:
      return {};  // "%s" and the like print the value as text
  }
}

// One date or time field is enough; a section of literals alone is not a date.
bool SheetSection::IsDate() const {
  for (const auto& t : Tokens)
    if (t.Type != SheetToken::Kind::Literal && t.Type != SheetToken::Kind::Number) return true;
  return false;
}

std::vector<SheetSection> ParseSheetFormat(std::string_view f) {
  // Starts with one section, so the result is never empty, even for an empty format.
  std::vector<SheetSection> out(1);
  // Neighbouring literals are merged into one token: "5"\%" a" comes back as the single text 5% a.
  // Tokens are looked up through out.back() on each call because ";" adds sections.
  auto literal = [&](std::string_view s) {
    auto& toks = out.back().Tokens;
    if (toks.empty() || toks.back().Type != SheetToken::Kind::Literal) toks.push_back({});
    toks.back().Text += s;
  };
  bool afterHours = false;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"') {
      const size_t end = f.find('"', i + 1);
      const size_t stop = end == std::string_view::npos ? f.size() : end;
      literal(f.substr(i + 1, stop - i - 1));
      i = stop + 1;
    } else if (c == '\\' && i + 1 < f.size()) {
      literal(f.substr(i + 1, 1));
      i += 2;
    } else if (c == ';') {
      out.emplace_back();
      afterHours = false;
      ++i;
    } else if (IsNumberCode(c)) {
      // Takes the whole run of number codes as one token. "#,##0.00" gives Grouping, one integer
      // digit and two decimals; a "#" after the point counts as a decimal too, and one before it
      // adds no required digit.
      SheetToken t;
      t.Type = SheetToken::Kind::Number;
      bool point = false;
      for (; i < f.size() && IsNumberCode(f[i]); ++i) {
        if (f[i] == '.') point = true;
        if (f[i] == ',' && !point) t.Grouping = true;
        if (f[i] == '0' && !point) ++t.MinIntegerDigits;
        if ((f[i] == '0' || f[i] == '#') && point) ++t.Decimals;
      }
      out.back().Tokens.push_back(t);
    } else if (f.substr(i, 5) == "AM/PM") {
      i += 5;  // the 12-hour clock: the reports' patterns do not use it
    } else if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 's') {
      const size_t n = Run(f, i);
      SheetToken t;
      t.Long = n >= 2;
      if (lc == 'd') t.Type = SheetToken::Kind::Day;
      if (lc == 'y') t.Type = SheetToken::Kind::Year, t.Long = n > 2;
      if (lc == 'h') t.Type = SheetToken::Kind::Hours;
      if (lc == 's') t.Type = SheetToken::Kind::Seconds;
      if (lc == 'm') {
        // Minutes after hours or before seconds, else the month.
        size_t j = i + n;
        while (j < f.size() && !std::isalpha(static_cast<unsigned char>(f[j]))) ++j;
        const bool seconds = j < f.size() && std::tolower(static_cast<unsigned char>(f[j])) == 's';
        t.Type = afterHours || seconds ? SheetToken::Kind::Minutes : SheetToken::Kind::Month;
      }
      // Set by hours and kept across minutes and seconds, then dropped at a day or year. In
      // "dd/mm/yyyy hh:mm" the first "mm" is therefore the month and the second the minutes; in
      // "mm:ss" the look ahead to "s" decides.
      afterHours = lc == 'h' || (afterHours && lc != 'd' && lc != 'y');
      out.back().Tokens.push_back(t);
      i += n;
    } else {
      literal(f.substr(i, 1));
      ++i;
    }
  }
  return out;
}

std::string IsoDateTime(double serial) {
  // A serial that is not finite is taken as 0, the epoch day. Clamping also keeps the conversion
  // to integers below in range.
  serial = std::isfinite(serial) ? std::clamp(serial, -693593.0, 2958465.0) : 0;  // years 1..9999
  // Floor, not truncation, keeps the time part at zero or more for serials before the epoch.
  const double whole = std::floor(serial);
  long long secs = std::llround((serial - whole) * 86400.0);
  long long days = static_cast<long long>(whole) - 25569;  // from 1970-01-01
  // Rounding to seconds can reach 24:00:00; the carry to the next day has to happen before the
  // date is worked out.
  if (secs >= 86400) secs -= 86400, ++days;
  // Civil date from days (proleptic Gregorian).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", y, m, d, secs / 3600,
                secs / 60 % 60, secs % 60);
  return buf;
}

}  // namespace report
