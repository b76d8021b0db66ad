/*
 * Checks conversion between values and text in both directions: numbers, amounts, dates and
 * booleans go out through patterns, directives and settings, and text is parsed back or refused.
 * Many cases sit in tables run by a loop that prints the input when a row fails. Functions called
 * without settings read the current ones, shared by the process, so the fixture installs defaults
 * before each of its tests and restores the previous ones afterwards. Date parsing also fixes the
 * clock, and the last test, outside the fixture, switches the C locale and restores it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"
#include "tests/platform/rtl/ExpectError.h"

namespace rtl {
namespace {

class FormatTest : public ::testing::Test {
 protected:
  // The expected texts rest on these defaults: a point for decimals, a comma for thousands, "$ "
  // before amounts and dd/mm/yyyy dates. Settings left by another test would break them.
  void SetUp() override {
    saved_ = CurrentFormatSettings();
    SetCurrentFormatSettings(FormatSettings{});
  }
  void TearDown() override { SetCurrentFormatSettings(saved_); }
  FormatSettings saved_;
};

// In a pattern '0' forces a digit and '#' shows one only if it is significant, so 0 under "#"
// gives an empty text. A '#' to the right of a '0' in the whole part is forced as well: 5 under
// "00#" is "005". Digits beyond the pattern are never cut from the whole part, as 1234 under "00#"
// shows. A '%' is plain text: 12.5 becomes "12.50 %", without multiplying by 100.
TEST_F(FormatTest, FormatFloatPatterns) {
  struct Case {
    // Up to three sections, split by ';', serve positive, negative and zero values. The zero
    // section is chosen after rounding, so 0.001 under "0.00;(0.00);'cero'" gives "cero". An empty
    // negative section falls back to the first one with a minus sign, as -2 gives "-2.00".
    const char* pattern;
    // Halves round away from zero: 2.5 gives 3, where rounding to even would give 2. The rounding
    // works on the decimal digits, because 2.675 is stored slightly below that value and would
    // otherwise give 2.67. A carry may add a group: 999.995 becomes "1,000.00".
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00", 1250.5, "1,250.50"},
      {"#,##0.00", -1250.5, "-1,250.50"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 999.995, "1,000.00"},
      {"#,##0.00", -0.004, "0.00"},  // rounds to zero: no minus sign
      {"#,##0.00", 2.675, "2.68"},   // the decimal value, not the binary one
      {"#,##0.00", 1.005, "1.01"},
      {"#,##0.00", -2.675, "-2.68"},
      {"#,##0.00", 0.125, "0.13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 3.5, "4"},
      {"0", 0.4, "0"},
      {"0", 1234567, "1234567"},
      {"00000000", 1234, "00001234"},
      {"00000000", 123456789, "123456789"},
      {"#0.00 %", 12.5, "12.50 %"},
      {"##0.00 %", 0, "0.00 %"},
      {"##0.00 %", 100, "100.00 %"},
      {"###,###,###.00", 1250.5, "1,250.50"},
      {"###,###,###.00", 0.5, ".50"},
      {"###,###,###.00", 1234567890.123, "1,234,567,890.12"},
      {"$ ###,###,##0.00", 1250.5, "$ 1,250.50"},
      {"$ ###,###,##0.00", 0, "$ 0.00"},
      {"$ ###,###,##0.00", -7, "-$ 7.00"},
      {"00#", 5, "005"},
      {"00#", 42, "042"},
      {"00#", 1234, "1234"},
      {"#", 0, ""},
      {"#.##", 1.5, "1.5"},
      {"#.##", 1, "1"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.456, "1.46"},
      {"'Total: '0.00", 3, "Total: 3.00"},
      {"\"n=\"0", 3, "n=3"},
      {"0.00;(0.00)", -3.5, "(3.50)"},
      {"0.00;(0.00)", 3.5, "3.50"},
      {"0.00;(0.00);'cero'", 0, "cero"},
      {"0.00;(0.00);'cero'", 0.001, "cero"},
      {"0.00;;'cero'", -2, "-2.00"},
      {"'n;0' 0.0", 2, "n;0 2.0"},  // a quoted ';' and '0' neither split nor count
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.0E-0", 12345, "1.2E4"},
      {"", 2.5, "2.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST_F(FormatTest, FormatFloatUsesTheSettingsSeparators) {
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1250.5, fs), "1.250,50");
  // A zero character turns grouping off. The ',' and '.' in the pattern are only placeholders; the
  // settings decide what is written.
  fs.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloat("#,##0.00", 1250.5, fs), "1250,50");
  // Values that are not finite ignore the pattern.
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
}

// The general form keeps 15 significant digits, which turns 0.1 + 0.2 into "0.3". A whole part of
// 16 digits goes to the exponent form, and so does 0.00001, while 0.0001 is still written out.
TEST_F(FormatTest, GeneralFloatText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {2.5, "2.5"},
      {-2.5, "-2.5"},
      {1250.5, "1250.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-1e-10, "-1E-10"},
      {45000.75, "45000.75"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST_F(FormatTest, FixedNumberAndCurrencyForms) {
  struct Case {
    double value;
    TFloatFormat format;
    // Precision limits the significant digits before the decimals are laid out: 12345678901.239
    // with 12 digits keeps 11 whole ones and a single decimal, then is padded to ".20". In the
    // exponent form precision counts the mantissa's digits and the other number is the least width
    // of the exponent: 4 and 2 give "-1.500E-07".
    int precision, digits;
    const char* text;
  } cases[] = {
      {1250.5, TFloatFormat::ffCurrency, 12, 2, "$ 1,250.50"},
      {-1250.5, TFloatFormat::ffCurrency, 12, 2, "$ -1,250.50"},
      {0, TFloatFormat::ffCurrency, 12, 2, "$ 0.00"},
      {-0.001, TFloatFormat::ffCurrency, 12, 2, "$ 0.00"},
      {999999999999.0, TFloatFormat::ffCurrency, 12, 2, "$ 999,999,999,999.00"},
      // More integer digits than significant digits: the general form, as the original.
      {1234567890123.0, TFloatFormat::ffCurrency, 12, 2, "1.23456789012E12"},
      {1234567890123.45, TFloatFormat::ffCurrency, 15, 2, "$ 1,234,567,890,123.45"},
      // 12 significant digits cut the decimals of big amounts.
      {12345678901.239, TFloatFormat::ffCurrency, 12, 2, "$ 12,345,678,901.20"},
      {2.675, TFloatFormat::ffFixed, 15, 2, "2.68"},
      {1234.5, TFloatFormat::ffFixed, 15, 0, "1235"},
      {-1234.5, TFloatFormat::ffNumber, 15, 2, "-1,234.50"},
      {0.5, TFloatFormat::ffNumber, 15, 0, "1"},
      {1e20, TFloatFormat::ffExponent, 15, 3, "1.00000000000000E+020"},
      {-1.5e-7, TFloatFormat::ffExponent, 4, 2, "-1.500E-07"},
      {1.0 / 3.0, TFloatFormat::ffGeneral, 4, 0, "0.3333"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.value;

  FormatSettings fs;
  // Positive and negative amounts take their layout from separate settings. Layout 1 puts the
  // minus before the symbol, 14 uses parentheses, and positive layout 3 puts the symbol after the
  // number with a space.
  fs.NegCurrFormat = 1;
  fs.CurrencyFormat = 0;
  EXPECT_EQ(FloatToStrF(-5, TFloatFormat::ffCurrency, 12, 2, fs), "-$5.00");
  fs.NegCurrFormat = 14;
  EXPECT_EQ(FloatToStrF(-5, TFloatFormat::ffCurrency, 12, 2, fs), "($ 5.00)");
  fs.CurrencyString = "S/";
  fs.CurrencyFormat = 3;
  EXPECT_EQ(FloatToStrF(5, TFloatFormat::ffCurrency, 12, 2, fs), "5.00 S/");
}

TEST_F(FormatTest, CurrencyValues) {
  // An amount is a 64-bit integer of ten-thousandths. 1.00005 scales to 10000.5 and rounds away
  // from zero to 10001; the negative mirrors it.
  EXPECT_EQ(Currency::FromDouble(1.00005).Scaled, 10001);
  EXPECT_EQ(Currency::FromDouble(-1.00005).Scaled, -10001);
  EXPECT_EQ(Currency::FromDouble(2.675).Scaled, 26750);
  EXPECT_EQ(Currency::FromDouble(0.00004).Scaled, 0);
  EXPECT_EQ(Currency::FromDouble(922337203685477.0).Scaled, 9223372036854770000);
  // Scaled, this is 1e20, beyond the 64-bit limit of about 9.22e18.
  EXPECT_THROW(Currency::FromDouble(1e16), EConvertError);
  EXPECT_THROW(Currency::FromDouble(std::nan("")), EConvertError);
  // The sum must be checked before or while it is made, since signed overflow is undefined in C++.
  EXPECT_THROW(Currency::FromScaled(INT64_MAX) + Currency::FromScaled(1), EOverflow);
  EXPECT_EQ(Currency::FromInt(3) - Currency::FromDouble(0.5), Currency::FromDouble(2.5));
  EXPECT_EQ(CurrToStr(Currency::FromDouble(1250.5)), "1250.5");
  // Nineteen digits, more than a double can hold, so the text has to come from the integer itself.
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MAX)), "922337203685477.5807");
  EXPECT_EQ(CurrToStrF(Currency::FromDouble(-1250.5), TFloatFormat::ffCurrency, 2), "$ -1,250.50");
  EXPECT_EQ(CurrToStrF(Currency::FromDouble(0.125), TFloatFormat::ffFixed, 2), "0.13");
}

TEST_F(FormatTest, FormatDirectives) {
  EXPECT_EQ(Format("%d", 42), "42");
  EXPECT_EQ(Format("%.3d", 7), "007");
  // The precision of %d is a least count of digits, and the sign is not counted.
  EXPECT_EQ(Format("%.3d", -7), "-007");
  EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
  EXPECT_EQ(Format("%s y %s", "uno", std::string("dos")), "uno y dos");
  // Precision and width count characters, not bytes. The "ñ" takes two bytes in UTF-8, so a cut at
  // two bytes would leave only "ñ", and the padding of "ñu" below would be one space short.
  EXPECT_EQ(Format("%.2s", "ñandú"), "ña");
  EXPECT_EQ(Format("%6s", "ñu"), "    ñu");
  EXPECT_EQ(Format("%f", 2.5), "2.50");
  EXPECT_EQ(Format("%.2f", 2.675), "2.68");
  EXPECT_EQ(Format("%.0f", 2.5), "3");
  EXPECT_EQ(Format("%2.2m", 1250.5), "$ 1,250.50");
  EXPECT_EQ(Format("%m", -3.0), "$ -3.00");
  EXPECT_EQ(Format("%m", Currency::FromDouble(7.5)), "$ 7.50");
  EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%.4x", 255), "00FF");
  // A negative int prints as its 32 bits, hence eight digits.
  EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
  EXPECT_EQ(Format("%u", 5u), "5");
  EXPECT_EQ(Format("%e", 12345.0), "1.23450000000000E+004");
  EXPECT_EQ(Format("%g", 2.5), "2.5");
  EXPECT_EQ(Format("100%%"), "100%");
  // An index before the colon picks the argument by position, counting from 0.
  EXPECT_EQ(Format("%1:s %0:s", "a", "b"), "b a");
  // The '*' takes the width from the argument list, ahead of the value it applies to.
  EXPECT_EQ(Format("%*d", 4, 7), "   7");
  EXPECT_EQ(Format("%s_%.3d%s", "log", 1, ".txt"), "log_001.txt");
  // Variants are accepted by what they hold. 2.25 with one decimal gives 2.3, again a half away
  // from zero.
  EXPECT_EQ(Format("%d %s %.1f %s", Variant(7), Variant("x"), Variant(2.25), Variant(true)),
            "7 x 2.3 True");
  EXPECT_THROW(Format("%s", Variant::Null()), EVariantTypeCastError);
}

TEST_F(FormatTest, FormatRefusesMismatchedArguments) {
  struct Case {
    const char* fmt;
  } cases[] = {{"%d"}, {"%s"}, {"%f"}, {"%q"}, {"%"}};
  // FormatV takes the argument list itself, which lets the table pass an empty one.
  for (const Case& c : cases) EXPECT_THROW(FormatV(c.fmt, {}), EConvertError) << c.fmt;
  EXPECT_THROW(Format("%d", 2.5), EConvertError);
  EXPECT_THROW(Format("%d", "5"), EConvertError);
  // Kinds are not converted: an integer for %f is refused just as a double for %d is, so callers
  // must write 5.0.
  EXPECT_THROW(Format("%f", 5), EConvertError);
  EXPECT_THROW(Format("%s", 5), EConvertError);
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { Format("%d", "x"); }),
            "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { Format("%d %d", 1); }),
            "No argument for format '%d %d'");
}

TEST_F(FormatTest, DateTimePatterns) {
  // Day, month and hour are chosen so that mix-ups show: the day and month differ, both have one
  // digit to reveal padding, and the hour is past noon.
  TDateTime d = EncodeDateTime(2023, 3, 5, 14, 7, 9, 45);
  struct Case {
    // An am/pm mark changes an hour that stands before it, so the whole pattern must be examined
    // before the hour is written: "h:nn am/pm" gives 2, not 14. Case in the mark is kept, while
    // "MMMM" and "mmmm" give the same name.
    const char* pattern;
    const char* text;
  } cases[] = {
      {"dd/mm/yyyy", "05/03/2023"},
      {"d/m/yy", "5/3/23"},
      {"mmmm yyyy", "marzo 2023"},
      {"mmm", "mar"},
      {"MMMM", "marzo"},
      {"yyyy", "2023"},
      {"hh:nn:ss", "14:07:09"},
      {"hh:mm:ss", "14:07:09"},  // "m" after "h" is the minute
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"hh ampm", "02 p.m."},
      {"dddd d 'de' mmmm", "domingo 5 de marzo"},
      {"ddd", "dom"},
      {"\"mm\" mm", "mm 03"},
      {"hh 'am/pm'", "14 am/pm"},  // a quoted am/pm keeps the 24-hour clock
      {"ddddd", "05/03/2023"},
      {"c", "05/03/2023 14:07:09"},
      {"yyyymmdd", "20230305"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, d), c.text) << c.pattern;
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2023, 3, 5)), "05/03/2023");
  // The "c" form drops the time when hours, minutes and seconds are all zero, even with half a
  // second left over.
  EXPECT_EQ(FormatDateTime("c", EncodeDateTime(2023, 3, 5, 0, 0, 0, 500)), "05/03/2023");
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
  EXPECT_EQ(DateToStr(d), "05/03/2023");
  EXPECT_EQ(TimeToStr(d), "14:07:09");
  EXPECT_EQ(DateTimeToStr(d), "05/03/2023 14:07:09");
  FormatSettings fs;
  fs.DateSeparator = '-';
  // The '/' stands for the date separator of the settings, so this pattern prints dashes.
  fs.ShortDateFormat = "yyyy/mm/dd";
  EXPECT_EQ(DateToStr(d, fs), "2023-03-05");
}

TEST_F(FormatTest, IntegerParsing) {
  struct Case {
    // Blanks are accepted before the number but not after it. "$" and "0x" introduce hexadecimal
    // and need at least one digit. A value past either 32-bit limit is refused, not wrapped.
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"42", true, 42},
      {"-42", true, -42},
      {"+7", true, 7},
      {"  12", true, 12},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
      {"abc", false, 0},
      {"1.5", false, 0},
      {"1,000", false, 0},
      {"--1", false, 0},
      {"-", false, 0},
      {"$", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
    }
    // -99 appears in no row, so it can only come from the default.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99);
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  // The magnitude of the lowest value is one more than the highest, so it cannot be read as a
  // positive number and then negated.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { StrToInt("abc"); }),
            "'abc' is not a valid integer value");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The width is a minimum, and the value is taken as 64 bits: sixteen digits here, against eight
  // for %x with an int.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST_F(FormatTest, FloatParsing) {
  struct Case {
    // Unlike integers, floats allow blanks on both sides. A number too small to represent reads as
    // 0, but one too large is refused. So are "inf", "nan" and hexadecimal, which the C library's
    // strtod would take, and thousands separators.
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},    {" -12.5 ", true, -12.5}, {"1E3", true, 1000},
      {"1.5e-2", true, 0.015}, {".5", true, 0.5},        {"5.", true, 5},
      {"0", true, 0},          {"1e-400", true, 0},      {"1,250.50", false, 0},
      {"12,5", false, 0},      {"abc", false, 0},        {"", false, 0},
      {"   ", false, 0},       {"1e", false, 0},         {"1e999", false, 0},
      {"1.2.3", false, 0},     {"inf", false, 0},        {"nan", false, 0},
      {"0x10", false, 0},      {"12abc", false, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_THROW(StrToFloat(c.text), EConvertError) << c.text;
    }
    EXPECT_DOUBLE_EQ(StrToFloatDef(c.text, -99), c.ok ? c.value : -99);
  }
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("12,5", fs), 12.5);
  EXPECT_THROW(StrToFloat("12.5", fs), EConvertError);
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { StrToFloat("1,250.50"); }),
            "'1,250.50' is not a valid floating point value");
}

// Dates with a missing or two-digit year depend on the current one; fixing it keeps the results
// the same in any year.
TDateTime Year2023() {
  return EncodeDate(2023, 6, 1);
}

TEST_F(FormatTest, DateParsing) {
  SetClock(&Year2023);
  struct Case {
    // With the clock in 2023, two-digit years fit a hundred-year window from 1973 to 2072: 80 is
    // 1980 but 72 is 2072. A missing year is 2023.
    const char* text;
    bool ok;
    TDateTime value;
  } cases[] = {
      {"05/03/2023", true, EncodeDate(2023, 3, 5)},
      {"5/3/2023", true, EncodeDate(2023, 3, 5)},
      {" 29/02/2024 ", true, EncodeDate(2024, 2, 29)},
      {"5/3", true, EncodeDate(2023, 3, 5)},
      {"5/3/23", true, EncodeDate(2023, 3, 5)},
      {"5/3/80", true, EncodeDate(1980, 3, 5)},
      {"5/3/72", true, EncodeDate(2072, 3, 5)},
      {"31/12/9999", true, EncodeDate(9999, 12, 31)},
      {"01/01/0001", true, EncodeDate(1, 1, 1)},
      {"29/02/2023", false, 0},
      {"31/04/2023", false, 0},
      {"32/01/2023", false, 0},
      {"00/01/2023", false, 0},
      {"01/13/2023", false, 0},
      {"01/01/10000", false, 0},
      {"2023-03-05", false, 0},
      {"05/03/2023x", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"5", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime v;
    EXPECT_EQ(TryStrToDate(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_THROW(StrToDate(c.text), EConvertError) << c.text;
    }
  }
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2023 14:30:15"), EncodeDateTime(2023, 3, 5, 14, 30, 15, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2023 2:30 pm"), EncodeDateTime(2023, 3, 5, 14, 30, 0, 0));
  // A time alone falls on day 0.
  EXPECT_DOUBLE_EQ(StrToDateTime("14:30"), EncodeTime(14, 30, 0, 0));
  // The part after the point is a fraction of a second: ".5" is 500 milliseconds, not 5.
  EXPECT_DOUBLE_EQ(StrToTime("12:00:00.5"), EncodeTime(12, 0, 0, 500));
  EXPECT_DOUBLE_EQ(StrToTime("12 am"), 0.0);
  EXPECT_THROW(StrToTime("25:00"), EConvertError);
  // With am or pm the hour goes no higher than 12.
  EXPECT_THROW(StrToTime("13:00 pm"), EConvertError);
  EXPECT_THROW(StrToDateTime("05/03/2023 25:00"), EConvertError);
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { StrToDate("31/02/2023"); }),
            "'31/02/2023' is not a valid date");
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { StrToDateTime("05/03/2023 x"); }),
            "'05/03/2023 x' is not a valid date and time");
  FormatSettings us;
  us.ShortDateFormat = "mm/dd/yyyy";
  // The order of the parts comes from ShortDateFormat: the same text under the default settings
  // would be 3 May.
  EXPECT_DOUBLE_EQ(StrToDate("03/05/2023", us), EncodeDate(2023, 3, 5));
  FormatSettings iso;
  iso.ShortDateFormat = "yyyy-mm-dd";
  iso.DateSeparator = '-';
  EXPECT_DOUBLE_EQ(StrToDate("2023-03-05", iso), EncodeDate(2023, 3, 5));
  // The clock is shared by the process, so it is handed back before other tests run.
  SetClock(nullptr);
}

TEST_F(FormatTest, TextRoundTripsThroughTheSettings) {
  // Fifteen digits do not bring 1.0 / 3.0 back exactly, so the parser is compared with std::stod
  // on the same text, not with the original value.
  for (double v : {0.1, 2.675, -1250.5, 1e-7, 123456789012345.0, 1.0 / 3.0})
    EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), std::stod(FloatToStr(v))) << v;
  // Whole seconds, because the text carries no milliseconds.
  TDateTime d = EncodeDateTime(2024, 2, 29, 23, 59, 59, 0);
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(d)), d);
}

TEST_F(FormatTest, Booleans) {
  // True is written as -1 unless names are asked for.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_THROW(StrToBool("si"), EConvertError);
}

}  // namespace
}  // namespace rtl

namespace rtl {
namespace {

// The host's toolkit may switch the C library to the user's locale; number texts must follow
// the regional settings only.
TEST(FormatLocale, TheCLocaleDoesNotChangeNumberTexts) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied before any switch, because later setlocale calls may overwrite the text this pointer
  // refers to.
  std::string saved = previous ? previous : "C";
  bool switched = false;
  for (const char* name : {"es_CO.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      switched = true;
      break;
    }
  }
  // Nothing was switched on this path, so there is nothing to restore.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
  FormatSettings fs;
  // Under a decimal comma the C library would print 2.5 as "2,5", and strtod would stop at the
  // point and return 2.
  EXPECT_EQ(FormatFloat("#,##0.00", 1250.5, fs), "1,250.50");
  EXPECT_EQ(FloatToStr(2.5, fs), "2.5");
  EXPECT_DOUBLE_EQ(StrToFloat("2.5", fs), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace rtl
