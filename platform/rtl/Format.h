// Numbers and dates to text and back, under the regional settings.
//
// Every function has a form that takes the settings explicitly; the short form uses
// CurrentFormatSettings(). Numbers are written from 15 significant digits and rounded half away
// from zero on those decimal digits (2.675 with "0.00" gives "2.68").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

namespace rtl {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The general form: up to 15 significant digits, no trailing zeros, scientific ("1E20",
// "1.5E-7") when the integer part has more than 15 digits or the value is below 0.00001.
std::string FloatToStr(double v);
std::string FloatToStr(double v, const FormatSettings& fs);
std::string CurrToStr(Currency c);
std::string CurrToStr(Currency c, const FormatSettings& fs);

// precision: significant digits (1..15); digits: decimals for ffFixed, ffNumber and
// ffCurrency, the minimum exponent digits for ffExponent. A value with more integer digits than
// precision is written in scientific form, as the original does.
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits,
                        const FormatSettings& fs);
std::string CurrToStrF(Currency c, TFloatFormat format, int digits);
std::string CurrToStrF(Currency c, TFloatFormat format, int digits, const FormatSettings& fs);

// Numeric patterns: "0" digit, "#" optional digit, "." decimal point, "," thousands grouping,
// "E+0"/"E-0" scientific, '...' and "..." literals, up to three sections "pos;neg;zero". Other
// characters (blanks, "$", "%") are copied as they stand; "%" does not scale the value. In the
// output "." and "," become the settings' separators. A negative value in a single-section
// pattern gets a "-" in front of the whole text, unless it rounds to zero.
std::string FormatFloat(std::string_view pattern, double v);
std::string FormatFloat(std::string_view pattern, double v, const FormatSettings& fs);
std::string FormatCurr(std::string_view pattern, Currency c);

// Format in the original runtime's style: %[index:][-][width][.precision]type with types d u x
// (integers), e f g n m (reals and money: m is the currency format), s (text), p; "*" takes a width
// or precision from the arguments; "%%" is a percent sign. A directive whose argument is missing or
// of the wrong kind raises EConvertError "Format '<fmt>' invalid or incompatible with argument".
class FormatArg {
 public:
  FormatArg(int v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : v_(static_cast<uint64_t>(v)) {}
  FormatArg(unsigned long v) : v_(static_cast<uint64_t>(v)) {}
  FormatArg(unsigned long long v) : v_(static_cast<uint64_t>(v)) {}
  FormatArg(short v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned short v) : v_(static_cast<uint64_t>(v)) {}
  FormatArg(double v) : v_(v) {}
  FormatArg(float v) : v_(static_cast<double>(v)) {}
  FormatArg(long double v) : v_(static_cast<double>(v)) {}
  FormatArg(Currency v) : v_(v) {}
  FormatArg(TDateTime v) : v_(v.Val) {}
  FormatArg(const char* v) : v_(std::string(v ? v : "")) {}
  FormatArg(std::string v) : v_(std::move(v)) {}
  FormatArg(std::string_view v) : v_(std::string(v)) {}
  FormatArg(const void* p) : v_(p) {}
  FormatArg(bool) = delete;  // the original refuses Booleans too; say what you mean
  // A variant gives its integer, real, money or text value (a date its number, a Boolean its
  // text "True"/"False", Empty ""); Null and arrays raise EVariantTypeCastError.
  FormatArg(const Variant& v);
  using Value = std::variant<int64_t, uint64_t, double, Currency, std::string, const void*>;
  const Value& value() const { return v_; }

 private:
  Value v_;
};

std::string FormatV(std::string_view fmt, std::initializer_list<FormatArg> args,
                    const FormatSettings& fs);
inline std::string FormatV(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return FormatV(fmt, args, CurrentFormatSettings());
}
template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return FormatV(fmt, {FormatArg(args)...}, CurrentFormatSettings());
}

// Date-time patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss,
// z zzz, t tt, c, am/pm a/p ampm, "/" and ":" (the settings' separators), '...' and "..."
// literals; letters are matched without regard to case ("m" after "h" means minutes).
std::string FormatDateTime(std::string_view pattern, TDateTime d);
std::string FormatDateTime(std::string_view pattern, TDateTime d, const FormatSettings& fs);
std::string DateToStr(TDateTime d);
std::string DateToStr(TDateTime d, const FormatSettings& fs);
std::string TimeToStr(TDateTime d);
std::string TimeToStr(TDateTime d, const FormatSettings& fs);
// The date, and the long time when the value has a time of day.
std::string DateTimeToStr(TDateTime d);
std::string DateTimeToStr(TDateTime d, const FormatSettings& fs);

// Integers to text.
std::string IntToStr(int64_t v);
std::string UIntToStr(uint64_t v);
// Upper-case hexadecimal with at least `digits` digits (negative values as their 64-bit pattern).
std::string IntToHex(int64_t v, int digits);

// Text to numbers. Reals allow blanks around the text, integers only in front (as the
// original); nothing else: thousands separators, a second sign and trailing letters are refused.
// The raising forms raise EConvertError with
// "'<text>' is not a valid integer value" / "... floating point value" / "... date" /
// "... time" / "... date and time".
// Integers take decimal digits or hexadecimal with "$" or "0x" in front.
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
bool TryStrToInt(std::string_view s, int32_t& out);
bool TryStrToInt64(std::string_view s, int64_t& out);
int32_t StrToIntDef(std::string_view s, int32_t def);
int64_t StrToInt64Def(std::string_view s, int64_t def);
// Reals use the settings' decimal separator only, an optional exponent ("1.5E3").
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const FormatSettings& fs);
bool TryStrToFloat(std::string_view s, double& out);
bool TryStrToFloat(std::string_view s, double& out, const FormatSettings& fs);
double StrToFloatDef(std::string_view s, double def);
double StrToFloatDef(std::string_view s, double def, const FormatSettings& fs);
Currency StrToCurr(std::string_view s);
Currency StrToCurr(std::string_view s, const FormatSettings& fs);
bool TryStrToCurr(std::string_view s, Currency& out, const FormatSettings& fs);
// Dates in the order of the settings' ShortDateFormat (day, month, year by default), parts
// divided by the date separator; a missing year is the current one; two-digit years follow the
// century window. Times "h:n[:s[.z]]" with an optional AM/PM marker.
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const FormatSettings& fs);
bool TryStrToDate(std::string_view s, TDateTime& out);
bool TryStrToDate(std::string_view s, TDateTime& out, const FormatSettings& fs);
TDateTime StrToTime(std::string_view s);
TDateTime StrToTime(std::string_view s, const FormatSettings& fs);
bool TryStrToTime(std::string_view s, TDateTime& out, const FormatSettings& fs);
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s, const FormatSettings& fs);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
bool TryStrToDateTime(std::string_view s, TDateTime& out, const FormatSettings& fs);

// Booleans: "True"/"False" (any case) or a number (0 is false).
std::string BoolToStr(bool b, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"
bool StrToBool(std::string_view s);
bool TryStrToBool(std::string_view s, bool& out);

}  // namespace rtl
