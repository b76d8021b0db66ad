// Numbers to text: the general and fixed forms, currency, numeric patterns, the printf-like
// Format, integers and Booleans.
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
using detail::Utf8Length;
using detail::Utf8Prefix;

namespace {

// NaN is tested first because every comparison with it is false, so the sign test would call it
// "INF".
std::string NonFinite(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Integer digits of a decimal number ("0" when below one).
std::string IntegerDigits(const DecimalDigits& d) {
  // Exponent is the place of the decimal point counted from the start of Digits: "12345" with
  // Exponent 3 is 123.45, and "5" with Exponent 0 is 0.5. When Exponent exceeds the number of
  // digits, zeros fill the gap: "12" with Exponent 4 is 1200.
  if (d.Exponent <= 0) return "0";
  std::string r = d.Digits.substr(0, std::min<size_t>(d.Digits.size(), d.Exponent));
  r.append(static_cast<size_t>(d.Exponent) - r.size(), '0');
  return r;
}

// The first `count` decimals, padded with zeros.
std::string FractionDigits(const DecimalDigits& d, int count) {
  std::string r;
  for (int i = 0; i < count; ++i) {
    // The index is negative for the zeros that follow the point in small numbers: "5" with
    // Exponent -2 is 0.005, so i = 0 and 1 give '0' and i = 2 gives '5'. Past the last digit zeros
    // follow again.
    int idx = d.Exponent + i;
    r.push_back(idx >= 0 && idx < static_cast<int>(d.Digits.size())
                    ? d.Digits[static_cast<size_t>(idx)]
                    : '0');
  }
  return r;
}

// Puts sep after each digit that has a multiple of three digits still to come: "1234567" has 6
// left after the 1 and 3 left after the 4, giving "1,234,567". A sep of '\0' turns grouping off.
// The digits must come without a sign.
std::string Group(const std::string& digits, char sep) {
  if (sep == '\0') return digits;
  std::string r;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    r.push_back(digits[i]);
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) r.push_back(sep);
  }
  return r;
}

// Builds the "E" part. A minus shows whenever exp is negative, a plus just when asked for, and
// minDigits counts digits without the sign: 3 with a plus and two digits is "E+03".
std::string ExponentText(int exp, bool plusSign, int minDigits) {
  std::string digits = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  std::string r = "E";
  if (exp < 0)
    r += '-';
  else if (plusSign)
    r += '+';
  return r + digits;
}

// Shortest readable form: plain digits while the point stays within reach, else one digit, a
// fraction and an exponent. 1234 at precision 3 rounds to "123" with Exponent 4, which is above 3,
// so it prints as "1.23E3".
std::string RenderGeneral(DecimalDigits d, int precision, int expDigits, const FormatSettings& fs) {
  detail::RoundToPrecision(d, precision);
  // Tested after rounding and before the sign is written, so zero has no minus. It also guards
  // d.Digits[0] below.
  if (d.IsZero()) return "0";
  std::string r = d.Negative ? "-" : "";
  // The lower limit lets 0.0001 (Exponent -3) print in full, while 0.00001 (Exponent -4) becomes
  // "1E-5".
  if (d.Exponent > precision || d.Exponent < -3) {
    r += d.Digits[0];
    if (d.Digits.size() > 1) {
      r += fs.DecimalSeparator;
      r += d.Digits.substr(1);
    }
    // One digit stands before the point here, whereas Exponent counts from a point placed before
    // the first digit, hence the - 1.
    return r + ExponentText(d.Exponent - 1, false, expDigits);
  }
  r += IntegerDigits(d);
  int decimals = static_cast<int>(d.Digits.size()) - d.Exponent;
  if (decimals > 0) {
    r += fs.DecimalSeparator;
    r += FractionDigits(d, decimals);
  }
  return r;
}

// Fills the mantissa with zeros up to precision digits, unlike the general form: 1234 at precision
// 6 with three exponent digits is "1.23400E+003". Precision must be at least 1 because digits[0]
// is read; both callers see to that.
std::string RenderExponent(DecimalDigits d, int precision, int expDigits,
                           const FormatSettings& fs) {
  detail::RoundToPrecision(d, precision);
  std::string r = d.Negative ? "-" : "";
  std::string digits = d.Digits;
  // Zero gets its digits here as well, since the row is filled with '0' to the full length. Its
  // exponent is set to 0 below for the same reason.
  digits.resize(static_cast<size_t>(precision), '0');
  r += digits[0];
  if (precision > 1) {
    r += fs.DecimalSeparator;
    r += digits.substr(1);
  }
  return r + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, expDigits);
}

// Joins the amount, the currency string and the minus in the order that the settings' code
// selects. The amount comes in without a sign; for a negative one the sign or the brackets are
// added here and nowhere else.
std::string CurrencyText(const std::string& amount, bool negative, const FormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  const std::string& n = amount;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 0:
        return c + n;
      case 1:
        return n + c;
      case 3:
        return n + " " + c;
      // Code 2, and any value outside the listed ones.
      default:
        return c + " " + n;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0:
      return "(" + c + n + ")";
    case 1:
      return "-" + c + n;
    case 2:
      return c + "-" + n;
    case 3:
      return c + n + "-";
    case 4:
      return "(" + n + c + ")";
    case 5:
      return "-" + n + c;
    case 6:
      return n + "-" + c;
    case 7:
      return n + c + "-";
    case 8:
      return "-" + n + " " + c;
    case 9:
      return "-" + c + " " + n;
    case 10:
      return n + " " + c + "-";
    case 11:
      return c + " " + n + "-";
    case 13:
      return n + "- " + c;
    case 14:
      return "(" + c + " " + n + ")";
    case 15:
      return "(" + n + " " + c + ")";
    // Code 12, and any value outside the listed ones: the amount 1.00 with "$" gives "$ -1.00".
    default:
      return c + " -" + n;
  }
}

// ffFixed, ffNumber, ffCurrency (and the fallback to the general form for big numbers).
std::string RenderFixed(DecimalDigits d, TFloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  // Exponent + digits is how many significant digits the decimals would keep, and the stricter
  // limit wins. 1234.567 with 2 decimals needs 4 + 2 = 6, below precision 15, so it is rounded by
  // decimals. 1234567 at precision 5 would need 9, so it is rounded to five digits.
  if (d.Exponent + digits < precision)
    detail::RoundToDecimals(d, digits);
  else
    detail::RoundToPrecision(d, precision);
  // The precision does not reach the units, and zeros in their place would look like real digits.
  // 1234567 at precision 5 therefore prints as "1.2346E6". Such a result carries no grouping and
  // no currency string, whatever the format.
  if (d.Exponent > precision) return RenderGeneral(d, precision, 0, fs);
  std::string intPart = IntegerDigits(d);
  if (format != TFloatFormat::ffFixed) intPart = Group(intPart, fs.ThousandSeparator);
  std::string amount = intPart;
  if (digits > 0) {
    amount += fs.DecimalSeparator;
    // Digits that the precision took away come back as zeros, so the number of decimals stays as
    // asked.
    amount += FractionDigits(d, digits);
  }
  if (format == TFloatFormat::ffCurrency) return CurrencyText(amount, d.Negative, fs);
  return d.Negative ? "-" + amount : amount;
}

// Takes the digits straight from the scaled integer, without a double in between, so no digit is
// lost.
DecimalDigits CurrencyDigits(Currency c) {
  DecimalDigits d;
  if (c.Scaled == 0) return d;
  d.Negative = c.Scaled < 0;
  // The magnitude is computed unsigned because the lowest int64_t has no positive counterpart to
  // negate to.
  uint64_t mag = d.Negative ? 0 - static_cast<uint64_t>(c.Scaled) : static_cast<uint64_t>(c.Scaled);
  d.Digits = std::to_string(mag);
  // Scaled holds the amount times 10000. For 12.5 it is 125000: six digits, Exponent 6 - 4 = 2,
  // and then "125" once the trailing zeros go. The Exponent must be taken before the zeros are
  // erased, as it depends on the full length.
  d.Exponent = static_cast<int>(d.Digits.size()) - 4;
  d.Digits.erase(d.Digits.find_last_not_of('0') + 1);
  return d;
}

// The upper limit equals the 15 passed to ToDecimal; the lower one keeps a first digit for the
// exponent form.
int ClampPrecision(int p) {
  return std::clamp(p, 1, 15);
}

}  // namespace

// ---- Floats to text --------------------------------------------------------------------------

std::string FloatToStr(double v) {
  return FloatToStr(v, CurrentFormatSettings());
}

std::string FloatToStr(double v, const FormatSettings& fs) {
  return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, fs);
}

std::string CurrToStr(Currency c) {
  return CurrToStr(c, CurrentFormatSettings());
}

std::string CurrToStr(Currency c, const FormatSettings& fs) {
  // 19 digits hold any Currency, since the largest magnitude of an int64_t has 19, so this
  // rounding drops nothing.
  return RenderGeneral(CurrencyDigits(c), 19, 0, fs);
}

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(v, format, precision, digits, CurrentFormatSettings());
}

// The meaning of digits depends on the format: the minimum number of exponent digits for the
// general and exponent forms, limited to 0 to 4, and the number of decimals for the others,
// limited to 0 to 18. Out-of-range values are brought to the nearest limit without an error.
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  if (!std::isfinite(v)) return NonFinite(v);
  precision = ClampPrecision(precision);
  DecimalDigits d = detail::ToDecimal(v, 15);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return RenderGeneral(d, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffExponent:
      return RenderExponent(d, precision, std::clamp(digits, 0, 4), fs);
    default:
      return RenderFixed(d, format, precision, std::clamp(digits, 0, 18), fs);
  }
}

std::string CurrToStrF(Currency c, TFloatFormat format, int digits) {
  return CurrToStrF(c, format, digits, CurrentFormatSettings());
}

std::string CurrToStrF(Currency c, TFloatFormat format, int digits, const FormatSettings& fs) {
  DecimalDigits d = CurrencyDigits(c);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return RenderGeneral(d, 19, 0, fs);
    case TFloatFormat::ffExponent:
      return RenderExponent(d, 19, 3, fs);
    default:
      // Decimals stop at 4, the resolution of the scaled integer.
      return RenderFixed(d, format, 19, std::clamp(digits, 0, 4), fs);
  }
}

// ---- Numeric patterns -------------------------------------------------------------------------

namespace {

// What one section of a pattern asks for, counted once by AnalyseSection and then used for
// rounding and for output. "#,##0.00#" gives IntPlaceholders 4, IntMandatory 1, DecMin 2, DecMax 3
// and Thousands true.
struct Section {
  // A view into the caller's pattern, which must outlive the Section.
  std::string_view Text;
  int IntPlaceholders = 0;  // "0" and "#" before the decimal point
  int IntMandatory = 0;     // placeholders from the first "0" on
  int DecMin = 0;           // decimals up to the last "0"
  int DecMax = 0;           // all decimal placeholders
  bool HasPoint = false;
  bool Thousands = false;
  bool Scientific = false;
  // Zeros after "E+" or "E-", the minimum length of the exponent.
  int ExpDigits = 0;
};

// Cuts the pattern at each semicolon outside quotes. The result has at least one element, even for
// an empty pattern, so callers may read sections[0]; "0;" gives two, the second empty.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  detail::PatternQuotes quotes;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (quotes.At(pattern[i]) == detail::PatternQuotes::Place::Outside && pattern[i] == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

// Counts the placeholders without producing text. ApplySection walks the same text again and has
// to recognise quotes, the point and the exponent by the same rules, so a change to one walk needs
// the same change in the other.
Section AnalyseSection(std::string_view text) {
  Section s;
  s.Text = text;
  detail::PatternQuotes quotes;
  bool firstZeroSeen = false;
  bool anyPlaceholder = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // At must see each character, also those after the exponent, or the quote state would drift;
    // that is why this test precedes the next one.
    if (quotes.At(c) != detail::PatternQuotes::Place::Outside) continue;
    // Placeholders after the exponent do not count, which also skips the exponent's own zeros, as
    // i is not moved past them.
    if (s.Scientific) continue;
    // An "E" without a sign after it is ordinary text.
    if ((c == 'E' || c == 'e') && i + 1 < text.size() &&
        (text[i + 1] == '+' || text[i + 1] == '-')) {
      s.Scientific = true;
      size_t j = i + 2;
      while (j < text.size() && text[j] == '0') {
        ++s.ExpDigits;
        ++j;
      }
      continue;
    }
    if (c == '0' || c == '#') {
      anyPlaceholder = true;
      if (s.HasPoint) {
        ++s.DecMax;
        // Set to the count so far, so a "#" before a later "0" becomes mandatory too: "0.0#0"
        // needs three decimals.
        if (c == '0') s.DecMin = s.DecMax;
      } else {
        ++s.IntPlaceholders;
        if (c == '0') firstZeroSeen = true;
        if (firstZeroSeen) ++s.IntMandatory;
      }
    } else if (c == '.' && !s.HasPoint) {
      s.HasPoint = true;
    } else if (c == ',' && !s.HasPoint && anyPlaceholder) {
      s.Thousands = true;
    }
  }
  return s;
}

// Rounds to what the section can show. In exponent form that is a number of significant digits,
// three for "0.00E+00", up to 15; otherwise it is the number of decimals, however long the integer
// part is.
DecimalDigits RoundForSection(double v, const Section& s) {
  DecimalDigits d = detail::ToDecimal(v, 15);
  if (s.Scientific) {
    int sig = std::max(1, s.IntPlaceholders) + s.DecMax;
    detail::RoundToPrecision(d, std::min(sig, 15));
  } else {
    detail::RoundToDecimals(d, s.DecMax);
  }
  return d;
}

// Prepares the integer and decimal digits first, then walks the section and puts them in place of
// the placeholders, with the other text between them. A section without placeholders and without a
// point prints its text alone. The digits must already be rounded by RoundForSection for the same
// section.
std::string ApplySection(const Section& s, DecimalDigits d, bool withMinus,
                         const FormatSettings& fs) {
  std::string out;
  // A negative number that rounded to zero shows no minus.
  if (withMinus && !d.IsZero()) out += '-';

  std::string intDigits;  // padded to the mandatory count, no leading zeros otherwise
  std::string decDigits;
  int expValue = 0;
  if (s.Scientific) {
    int intCount = std::max(1, s.IntPlaceholders);
    // The point goes after intCount digits, so the exponent makes up the rest. 1234 (Exponent 4)
    // gives 4 - 1 = 3 with "0.00E+00", printed "1.23E+03", and 4 - 2 = 2 with "00.0E+0", printed
    // "12.3E+2".
    expValue = d.IsZero() ? 0 : d.Exponent - intCount;
    std::string all = d.Digits;
    all.resize(static_cast<size_t>(intCount + s.DecMax), '0');
    intDigits = all.substr(0, static_cast<size_t>(intCount));
    // Leading zeros go, and the mandatory count below puts back as many as the pattern wants. For
    // zero the whole part goes.
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
    decDigits = all.substr(static_cast<size_t>(intCount));
  } else {
    // Below one there are no integer digits at all, not even a "0". That makes 0.5 print as ".50"
    // with "#.00" and as "0.50" with "0.00".
    intDigits = d.Exponent > 0 ? IntegerDigits(d) : "";
    decDigits = FractionDigits(d, std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent));
  }
  // Optional decimals lose their trailing zeros down to DecMin, then mandatory ones are filled up
  // to it.
  while (!decDigits.empty() && static_cast<int>(decDigits.size()) > s.DecMin &&
         decDigits.back() == '0')
    decDigits.pop_back();
  if (static_cast<int>(decDigits.size()) < s.DecMin)
    decDigits.append(static_cast<size_t>(s.DecMin) - decDigits.size(), '0');
  if (static_cast<int>(intDigits.size()) < s.IntMandatory)
    intDigits.insert(0, static_cast<size_t>(s.IntMandatory) - intDigits.size(), '0');
  int width = static_cast<int>(intDigits.size());
  bool group = s.Thousands && !s.Scientific;

  // Writes the digit at one position, and the separator after it when a multiple of three digits
  // follows. Going by position and not by the pattern's commas lets "#,##0" turn 1234567 into
  // "1,234,567".
  auto emitDigit = [&](int pos) {  // pos: 0 = units
    out += intDigits[static_cast<size_t>(width - 1 - pos)];
    if (group && pos > 0 && pos % 3 == 0 && fs.ThousandSeparator != '\0')
      out += fs.ThousandSeparator;
  };

  int intSeen = 0;
  int decSeen = 0;
  bool inDecimals = false;
  bool expDone = false;
  detail::PatternQuotes quotes;
  const std::string_view t = s.Text;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    const auto place = quotes.At(c);
    if (place == detail::PatternQuotes::Place::Inside) out += c;  // a quoted text prints as it is
    // The quote characters themselves are not printed.
    if (place != detail::PatternQuotes::Place::Outside) continue;
    // "E+" shows a plus on exponents from zero up; "E-" shows a sign for negative ones alone. The
    // zeros are skipped here because ExponentText has already applied their count.
    if (s.Scientific && !expDone && (c == 'E' || c == 'e') && i + 1 < t.size() &&
        (t[i + 1] == '+' || t[i + 1] == '-')) {
      out += ExponentText(expValue, t[i + 1] == '+', s.ExpDigits);
      i += 1;
      while (i + 1 < t.size() && t[i + 1] == '0') ++i;
      expDone = true;
      continue;
    }
    // After the exponent, unquoted placeholders, points and commas vanish and other text is
    // copied.
    if (expDone) {
      if (c != '0' && c != '#' && c != ',' && c != '.') out += c;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!inDecimals) {
        int pos = s.IntPlaceholders - 1 - intSeen;  // digit position this placeholder stands for
        // The first placeholder also writes the digits that have no placeholder of their own. With
        // "0" and 1234 it writes positions 3, 2 and 1, then its own position 0, so a short pattern
        // does not cut the number.
        if (intSeen == 0) {
          for (int p = width - 1; p > pos; --p) emitDigit(p);
        }
        // A placeholder beyond the available digits writes nothing. Mandatory zeros are already
        // part of intDigits, so "00-00" turns 123 into "01-23".
        if (pos < width) emitDigit(pos);
        ++intSeen;
      } else {
        if (decSeen < static_cast<int>(decDigits.size()))
          out += decDigits[static_cast<size_t>(decSeen)];
        ++decSeen;
      }
      continue;
    }
    if (c == '.' && !inDecimals) {
      if (intSeen == 0) {  // a pattern without integer placeholders still shows the whole part
        for (int p = width - 1; p >= 0; --p) emitDigit(p);
      }
      inDecimals = true;
      // Without decimals left to show, the separator is dropped too: 5 with "0.##" prints "5".
      if (!decDigits.empty()) out += fs.DecimalSeparator;
      continue;
    }
    if (c == ',' && !inDecimals) continue;  // grouping is placed by digit position
    if (c == '.' || c == ',') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double v) {
  return FormatFloat(pattern, v, CurrentFormatSettings());
}

// The sections are for positive numbers, negative numbers and zero, in that order. A missing or
// empty second or third section falls back to the first. Infinities, NaN and an empty pattern do
// not reach the sections.
std::string FormatFloat(std::string_view pattern, double v, const FormatSettings& fs) {
  if (!std::isfinite(v)) return NonFinite(v);
  std::vector<std::string_view> sections = SplitSections(pattern);
  if (sections[0].empty() && sections.size() == 1) return FloatToStr(v, fs);
  // Beyond 18 integer digits the original gives up the pattern for the general form.
  if (std::fabs(v) >= 1e18) return FloatToStr(v, fs);

  size_t idx = 0;
  if (v < 0 && sections.size() >= 2 && !sections[1].empty())
    idx = 1;
  else if (v == 0 && sections.size() >= 3 && !sections[2].empty())
    idx = 2;
  Section s = AnalyseSection(sections[idx]);
  DecimalDigits d = RoundForSection(v, s);
  // A number that rounds to zero in its own section moves to the zero section: 0.001 with
  // "0.00;(0.00);zero" prints "zero". This has to follow the rounding, as v itself is not zero.
  if (d.IsZero() && idx != 2 && sections.size() >= 3 && !sections[2].empty()) {
    idx = 2;
    s = AnalyseSection(sections[2]);
    d = RoundForSection(0.0, s);
  }
  // The minus is added just for the first section. A negative section carries its own marking, so
  // -5 with "0.00;(0.00)" prints "(5.00)".
  return ApplySection(s, d, idx == 0 && v < 0, fs);
}

std::string FormatCurr(std::string_view pattern, Currency c) {
  return FormatFloat(pattern, c.ToDouble());
}

// ---- Format ------------------------------------------------------------------------------------

FormatArg::FormatArg(const Variant& v) : v_(int64_t{0}) {
  // Reduces the variant types to those that FormatV tells apart. A date becomes a plain double, so
  // it fits "%f" or "%g" and raises with "%s".
  switch (v.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
      v_ = v.AsInt64();
      break;
    case VarType::UInt64:
      v_ = v.AsUInt64();
      break;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      v_ = v.AsDouble();
      break;
    case VarType::Currency:
      v_ = v.AsCurrency();
      break;
    default:
      v_ = v.AsString();  // Null and arrays raise here
      break;
  }
}

namespace {

// Marked noreturn, so callers use the converted value right after the check without another
// branch.
[[noreturn]] void BadFormat(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// Sets either out or uout, and isUnsigned says which one to read. Floats are not converted: "%d"
// with a double argument ends in BadFormat.
bool ArgAsInt(const FormatArg& a, int64_t& out, bool& isUnsigned, uint64_t& uout) {
  if (auto p = std::get_if<int64_t>(&a.value())) {
    out = *p;
    isUnsigned = false;
    return true;
  }
  if (auto p = std::get_if<uint64_t>(&a.value())) {
    uout = *p;
    isUnsigned = true;
    return true;
  }
  return false;
}

// For a Currency it fills both cur and out, so the caller can choose the exact path or the double.
// Integers are refused: "%f" with an argument held as int64_t raises.
bool ArgAsFloat(const FormatArg& a, double& out, bool& isCurrency, Currency& cur) {
  if (auto p = std::get_if<double>(&a.value())) {
    out = *p;
    isCurrency = false;
    return true;
  }
  if (auto p = std::get_if<Currency>(&a.value())) {
    cur = *p;
    out = p->ToDouble();
    isCurrency = true;
    return true;
  }
  return false;
}

}  // namespace

// Each specifier is read in a fixed order: "%", an index with ":", "-", width, "." with precision,
// and the type letter. i is the read position and argIndex the next argument; the two lambdas move
// them, so the order of the calls below decides which argument goes where.
std::string FormatV(std::string_view fmt, std::initializer_list<FormatArg> argsList,
                    const FormatSettings& fs) {
  // Pointers into the initializer list, whose elements live until the call ends.
  std::vector<const FormatArg*> args;
  for (const FormatArg& a : argsList) args.push_back(&a);
  std::string out;
  size_t argIndex = 0;
  size_t i = 0;
  auto nextArg = [&]() -> const FormatArg& {
    if (argIndex >= args.size())
      throw EConvertError("No argument for format '" + std::string(fmt) + "'");
    return *args[argIndex++];
  };
  auto readNumber = [&](int& value, bool allowStar) -> bool {  // digits or "*"
    // A "*" uses up an argument at once. "%*.*f" therefore takes the width, then the precision,
    // then the number.
    if (allowStar && i < fmt.size() && fmt[i] == '*') {
      ++i;
      int64_t v = 0;
      bool u = false;
      uint64_t uv = 0;
      if (!ArgAsInt(nextArg(), v, u, uv)) BadFormat(fmt);
      value = static_cast<int>(u ? static_cast<int64_t>(uv) : v);
      return true;
    }
    bool any = false;
    value = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      value = value * 10 + (fmt[i] - '0');
      // Checked at each digit, so the multiplication above cannot overflow an int.
      if (value > 100000) BadFormat(fmt);
      ++i;
      any = true;
    }
    return any;
  };

  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index:]
    size_t save = i;
    int num = 0;
    // A number is an index just when ":" follows. For "%5d" the 5 is read, no ":" comes, and i
    // goes back so that the 5 is read again as the width.
    if (readNumber(num, false) && i < fmt.size() && fmt[i] == ':') {
      ++i;
      // Later specifiers go on from here: after "%1:s" a plain "%s" takes argument 2, counting
      // from 0.
      argIndex = static_cast<size_t>(num);
    } else {
      i = save;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1;
    {
      int w = 0;
      if (readNumber(w, true)) width = w;
    }
    int prec = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      int p = 0;
      // The result is ignored on purpose: a "." without digits leaves p at 0, so "%.f" prints no
      // decimals.
      readNumber(p, true);
      prec = p;
    }
    if (i >= fmt.size()) BadFormat(fmt);
    char type = LowerAscii(fmt[i]);
    ++i;
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        int64_t v = 0;
        uint64_t uv = 0;
        bool isU = false;
        if (!ArgAsInt(nextArg(), v, isU, uv)) BadFormat(fmt);
        bool neg = false;
        std::string digits;
        if (type == 'x') {
          // Negative values that fit 32 bits are shown as 32-bit ones: -1 gives "FFFFFFFF" and not
          // sixteen F. Lower values use all 64 bits. The "u" type below does the same, so -1 gives
          // "4294967295".
          uint64_t bits = isU ? uv
                          : (v >= std::numeric_limits<int32_t>::min() && v < 0)
                              ? static_cast<uint32_t>(static_cast<int32_t>(v))
                              : static_cast<uint64_t>(v);
          digits = IntToHex(static_cast<int64_t>(bits), 0);
        } else if (type == 'u') {
          uint64_t bits = isU ? uv
                          : (v >= std::numeric_limits<int32_t>::min() && v < 0)
                              ? static_cast<uint32_t>(static_cast<int32_t>(v))
                              : static_cast<uint64_t>(v);
          digits = std::to_string(bits);
        } else if (isU) {
          digits = std::to_string(uv);
        } else {
          neg = v < 0;
          // Negated as unsigned, which also covers the lowest int64_t.
          digits = neg ? std::to_string(0 - static_cast<uint64_t>(v)) : std::to_string(v);
        }
        // Precision is a minimum number of digits, filled with zeros before the sign is added:
        // "%.5d" with -42 gives "-00042".
        if (prec > 0 && static_cast<int>(digits.size()) < prec)
          digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        text = neg ? "-" + digits : digits;
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        double v = 0;
        bool isCur = false;
        Currency cur;
        if (!ArgAsFloat(nextArg(), v, isCur, cur)) BadFormat(fmt);
        TFloatFormat ff = type == 'e'   ? TFloatFormat::ffExponent
                          : type == 'f' ? TFloatFormat::ffFixed
                          : type == 'g' ? TFloatFormat::ffGeneral
                          : type == 'n' ? TFloatFormat::ffNumber
                                        : TFloatFormat::ffCurrency;
        // For "e" and "g" the precision counts significant digits, and digits = 3 is the minimum
        // exponent length. For "f", "n" and "m" the pattern's precision is the number of decimals,
        // while the significant digits stay at 15.
        int precision = 15, digits = 2;
        if (type == 'e') {
          precision = prec >= 0 ? prec : 15;
          digits = 3;
        } else if (type == 'g') {
          precision = prec >= 0 ? prec : 15;
          digits = 3;
        } else if (type == 'm') {
          digits = prec >= 0 ? prec : fs.CurrencyDecimals;
        } else {
          digits = prec >= 0 ? prec : 2;
        }
        // The exact Currency path serves the fixed forms up to 4 decimals, the limit in
        // CurrToStrF. With more decimals, or in the "e" and "g" forms, the double is used.
        if (isCur && ff != TFloatFormat::ffExponent && ff != TFloatFormat::ffGeneral && digits <= 4)
          text = CurrToStrF(cur, ff, digits, fs);
        else
          text = FloatToStrF(v, ff, precision, digits, fs);
        break;
      }
      case 's': {
        const FormatArg& a = nextArg();
        auto p = std::get_if<std::string>(&a.value());
        if (!p) BadFormat(fmt);
        // Precision is the greatest number of characters, not bytes, so a multi-byte character is
        // not cut in half.
        text = prec >= 0 ? Utf8Prefix(*p, static_cast<size_t>(prec)) : *p;
        break;
      }
      case 'p': {
        const FormatArg& a = nextArg();
        auto p = std::get_if<const void*>(&a.value());
        if (!p) BadFormat(fmt);
        text = IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(*p)), 16);
        break;
      }
      default:
        BadFormat(fmt);
    }
    // Width counts characters too, which keeps accented text aligned. It is a minimum: a longer
    // text is not shortened.
    size_t len = Utf8Length(text);
    if (width > 0 && len < static_cast<size_t>(width)) {
      std::string pad(static_cast<size_t>(width) - len, ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// ---- Integers
// ------------------------------------------------------------------------------------

std::string IntToStr(int64_t v) {
  return std::to_string(v);
}
std::string UIntToStr(uint64_t v) {
  return std::to_string(v);
}

// Negative values print in two's complement, -1 as sixteen F. digits is a minimum, held to 16: 255
// with 4 gives "00FF", and with 0 or 1 gives "FF".
std::string IntToHex(int64_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  uint64_t u = static_cast<uint64_t>(v);
  std::string r;
  // Runs at least once, so zero gives "0".
  do {
    r.insert(r.begin(), kHex[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  if (digits > 16) digits = 16;
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

// ---- Booleans
// ------------------------------------------------------------------------------------

std::string BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

}  // namespace rtl
