/*
 * Exercises how a Variant is built, converted, compared and copied, mostly through tables of cases
 * that a loop feeds to the same few calls. Text and dates convert under the current format
 * settings, so the fixture puts a default FormatSettings in force around each test. Refusals come
 * in two kinds that the tests keep apart: EVariantTypeCastError when a value has no reading in the
 * target type, EVariantOverflowError when it has one that does not fit. The later tests turn to
 * arrays and texts, where a copy must share nothing with its source.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "tests/platform/rtl/ExpectError.h"

namespace rtl {
namespace {

class VariantTest : public ::testing::Test {
 protected:
  // The settings are saved before they are replaced. In the other order the default would be
  // saved, and TearDown would leave it in force for whatever runs next.
  void SetUp() override {
    saved_ = CurrentFormatSettings();
    SetCurrentFormatSettings(FormatSettings{});
  }
  // GoogleTest runs this even when the test body fails, so a test that swaps the separators cannot
  // leak them into another.
  void TearDown() override { SetCurrentFormatSettings(saved_); }
  FormatSettings saved_;
};

// The braces and suffixes matter, since the static type of the argument picks the constructor.
// int64_t and long long are both listed because on some platforms they are distinct types, and
// both have to arrive as Int64.
TEST_F(VariantTest, TypesOfTheConstructors) {
  struct Case {
    Variant v;
    VarType t;
  } cases[] = {
      {Variant(), VarType::Empty},
      {Variant::Null(), VarType::Null},
      {Variant(int16_t{1}), VarType::SmallInt},
      {Variant(1), VarType::Integer},
      {Variant(int64_t{1}), VarType::Int64},
      {Variant(1LL), VarType::Int64},
      {Variant(uint8_t{1}), VarType::Byte},
      {Variant(uint16_t{1}), VarType::Word},
      {Variant(1u), VarType::LongWord},
      {Variant(uint64_t{1}), VarType::UInt64},
      {Variant(1.0f), VarType::Single},
      {Variant(1.0), VarType::Double},
      {Variant(Currency::FromInt(1)), VarType::Currency},
      {Variant(true), VarType::Boolean},
      {Variant(TDateTime(1.0)), VarType::Date},
      {Variant("x"), VarType::String},
      {Variant(std::string("x")), VarType::String},
      {Variant::Array(2), VarType::Array},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.Type(), c.t) << VarTypeName(c.t);
  // A null C string becomes an empty text. The cast gives the null its const char* type, so the
  // text constructor is the one chosen.
  EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).AsString(), "");
}

// Reals are written with fewer digits than they hold: 0.1 + 0.2 is 0.30000000000000004 as a double
// and still reads "0.3". A Single stops at seven digits. A date whose time is midnight is written
// without the time.
TEST_F(VariantTest, ConversionsToText) {
  struct Case {
    Variant v;
    std::string text;
  } cases[] = {
      {Variant(), ""},
      {Variant(-42), "-42"},
      {Variant(uint64_t{18446744073709551615ull}), "18446744073709551615"},
      {Variant(2.5), "2.5"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1.0f / 3.0f), "0.3333333"},
      {Variant(Currency::FromDouble(1250.5)), "1250.5"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(EncodeDate(2023, 3, 10)), "10/03/2023"},
      {Variant(EncodeDateTime(2023, 3, 10, 14, 5, 9, 0)), "10/03/2023 14:05:09"},
      {Variant("ñandú"), "ñandú"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.AsString(), c.text) << VarTypeName(c.v.Type());
  // Null and arrays have no text at all, whereas an Empty variant converts to "" in the table
  // above.
  EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Array(1).AsString(), EVariantTypeCastError);
  EXPECT_EQ(Variant::Null().ToStringOr("-"), "-");
  // Here Empty takes the fallback too, although AsString would give "" for it.
  EXPECT_EQ(Variant().ToStringOr("-"), "-");
  EXPECT_EQ(Variant(3).ToStringOr("-"), "3");
}

// The halves show the rounding rule: 2.5 gives 2 and 3.5 gives 4. Text follows it as well, so
// "12.5" gives 12 and "13.5" gives 14. True counts as -1, not 1, in both the integer and the real
// reading.
TEST_F(VariantTest, ConversionsToNumbers) {
  // Reals round half to even, as the original's conversion.
  struct Case {
    Variant v;
    int32_t i;
    double d;
  } cases[] = {
      {Variant(), 0, 0.0},
      {Variant(2.5), 2, 2.5},
      {Variant(3.5), 4, 3.5},
      {Variant(-2.5), -2, -2.5},
      {Variant(2.6), 3, 2.6},
      {Variant(true), -1, -1.0},
      {Variant(false), 0, 0.0},
      {Variant(" 12"), 12, 12.0},
      {Variant("12.5"), 12, 12.5},
      {Variant("13.5"), 14, 13.5},
      {Variant(Currency::FromDouble(2.5)), 2, 2.5},
      {Variant(Currency::FromDouble(-3.5)), -4, -3.5},
      {Variant(TDateTime(45000.75)), 45001, 45000.75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsInteger(), c.i) << c.v.ToStringOr("<empty>");
    EXPECT_DOUBLE_EQ(c.v.AsDouble(), c.d) << c.v.ToStringOr("<empty>");
  }
  // The value is above 2147483647, so it would be lost if the text went through a 32-bit integer
  // on its way.
  EXPECT_EQ(Variant("9000000000").AsInt64(), 9000000000LL);
  // A leading $ marks hexadecimal, so $FF is 15 * 16 + 15 = 255.
  EXPECT_EQ(Variant("$FF").AsInteger(), 255);
}

// The first group has no reading in the target type; the overflow group has a clear number that
// lies outside the target's range.
TEST_F(VariantTest, RefusedConversionsRaiseTheVariantErrors) {
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant("abc").AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant("1,250.50").AsDouble(), EVariantTypeCastError);
  // An empty text is refused, while an Empty variant converts to 0.0.
  EXPECT_THROW(Variant("").AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant("maybe").AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(Variant("32/01/2023").AsDateTime(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsDateTime(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsCurrency(), EVariantTypeCastError);
  EXPECT_THROW(Variant(3e9).AsInteger(), EVariantOverflowError);
  EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), EVariantOverflowError);
  // 2^63 is one more than the largest Int64, 9223372036854775807, so this is the smallest unsigned
  // value that must fail.
  EXPECT_THROW(Variant(uint64_t{1} << 63).AsInt64(), EVariantOverflowError);
  // A negative number must raise rather than wrap round to 18446744073709551615.
  EXPECT_THROW(Variant(-1).AsUInt64(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e10).AsDateTime(), EVariantOverflowError);
  // AsType applies the range of the narrow type: 70000 fits an Integer but is above the SmallInt
  // limit of 32767.
  EXPECT_THROW(Variant(70000).AsType(VarType::SmallInt), EVariantOverflowError);
  EXPECT_THROW(Variant(-1).AsType(VarType::Byte), EVariantOverflowError);
  // The message carries the source type, the target type and the offending text, so a change of
  // its wording shows up here.
  EXPECT_EQ(rtl::testing::ErrorText<EVariantTypeCastError>([&] { Variant("abc").AsDouble(); }),
            "Could not convert variant of type (String) into type (Double): 'abc'");
}

// With the separators swapped, "12,5" is twelve and a half. "12.5" is refused instead of having
// its point dropped as a thousands mark, which would silently give 125.
TEST_F(VariantTest, TextConvertsUnderTheRegionalSettings) {
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  SetCurrentFormatSettings(fs);
  EXPECT_DOUBLE_EQ(Variant("12,5").AsDouble(), 12.5);
  EXPECT_THROW(Variant("12.5").AsDouble(), EVariantTypeCastError);
  EXPECT_EQ(Variant(12.5).AsString(), "12,5");
}

TEST_F(VariantTest, BooleansAndDates) {
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("false").AsBoolean());
  EXPECT_TRUE(Variant("2").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  // The test is for non-zero, with no rounding first: 0.5 rounded half to even would be 0, and so
  // false.
  EXPECT_TRUE(Variant(0.5).AsBoolean());
  EXPECT_FALSE(Variant().AsBoolean());
  // Dates are compared as doubles because a TDateTime is a count of days with the time as its
  // fraction.
  EXPECT_DOUBLE_EQ(Variant("10/03/2023").AsDateTime(), EncodeDate(2023, 3, 10));
  EXPECT_DOUBLE_EQ(Variant("10/03/2023 14:30").AsDateTime(),
                   EncodeDateTime(2023, 3, 10, 14, 30, 0, 0));
  EXPECT_DOUBLE_EQ(Variant(45000).AsDateTime(), 45000.0);
  EXPECT_DOUBLE_EQ(Variant().AsDateTime(), 0.0);
}

// Equality holds across numeric kinds (5 equals 5.0), so a check that AsType produced the right
// kind has to ask for Type() and not rely on ==.
TEST_F(VariantTest, AsTypeConverts) {
  EXPECT_EQ(Variant("12").AsType(VarType::Integer).Type(), VarType::Integer);
  EXPECT_EQ(Variant(12.7).AsType(VarType::SmallInt), Variant(int16_t{13}));
  EXPECT_EQ(Variant(45000.0).AsType(VarType::Date).Type(), VarType::Date);
  EXPECT_EQ(Variant(5).AsType(VarType::String), Variant("5"));
  EXPECT_EQ(Variant::Null().AsType(VarType::Null).Type(), VarType::Null);
  EXPECT_THROW(Variant::Null().AsType(VarType::Integer), EVariantTypeCastError);
  EXPECT_THROW(Variant::Array(1).AsType(VarType::Integer), EVariantTypeCastError);
  // Empty converts to the zero of the target type, whereas Null is refused just above.
  EXPECT_EQ(Variant().AsType(VarType::Integer), Variant(0));
}

// Null equals Null but neither Empty nor 0, while Empty equals both 0 and "". Between a text and a
// number the text is converted, so "5.0" equals 5, and a text that will not convert is simply
// unequal. The largest UInt64 and the Int64 -1 have the same 64 bits and must still differ.
TEST_F(VariantTest, Equality) {
  struct Case {
    Variant a, b;
    bool equal;
  } cases[] = {
      {Variant::Null(), Variant::Null(), true},
      {Variant(), Variant(), true},
      {Variant::Null(), Variant(), false},
      {Variant::Null(), Variant(0), false},
      {Variant(), Variant(0), true},
      {Variant(), Variant(""), true},
      {Variant(), Variant("x"), false},
      {Variant(5), Variant(5.0), true},
      {Variant(5), Variant(int64_t{5}), true},
      {Variant(uint8_t{5}), Variant(int16_t{5}), true},
      {Variant(uint64_t{18446744073709551615ull}), Variant(int64_t{-1}), false},
      {Variant(5), Variant(Currency::FromInt(5)), true},
      {Variant(5.5), Variant(Currency::FromDouble(5.5)), true},
      {Variant(5), Variant("5"), true},
      {Variant("5.0"), Variant(5), true},
      {Variant("abc"), Variant(5), false},
      {Variant("abc"), Variant("abc"), true},
      {Variant("abc"), Variant("ABC"), false},
      {Variant(true), Variant(true), true},
      {Variant(true), Variant(-1), true},
      {Variant(true), Variant("True"), true},
      {Variant(TDateTime(45000.0)), Variant(45000), true},
      {Variant(TDateTime(45000.0)), Variant("15/03/2023"), true},
      {Variant(TDateTime(45000.0)), Variant("16/03/2023"), false},
      {Variant(EncodeDate(2023, 3, 10)), Variant("10/03/2023"), true},
      {VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), true},
      {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), false},
      {VarArrayOf({1}), Variant(1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToStringOr("?") << " vs " << c.b.ToStringOr("?");
    // Each row runs both ways round, since the operands often differ in kind and the result must
    // not depend on which one stands on the left.
    EXPECT_EQ(c.b == c.a, c.equal) << "symmetry";
  }
}

TEST_F(VariantTest, Ordering) {
  EXPECT_LT(Variant::Compare(Variant(1), Variant(10)), 0);
  EXPECT_GT(Variant::Compare(Variant(10.5), Variant(10)), 0);
  EXPECT_EQ(Variant::Compare(Variant(5), Variant(5.0)), 0);
  EXPECT_LT(Variant::Compare(Variant("abc"), Variant("abd")), 0);
  EXPECT_GT(Variant::Compare(Variant("10"), Variant(9)), 0);  // by conversion, not as text
  // Null sorts below numbers, even negative ones.
  EXPECT_LT(Variant::Compare(Variant::Null(), Variant(-5)), 0);
  EXPECT_EQ(Variant::Compare(Variant::Null(), Variant::Null()), 0);
  EXPECT_LT(Variant::Compare(Variant(), Variant(1)), 0);
  // Neither plain cast would do here: as unsigned, -1 becomes the largest value, and as signed,
  // 2^63 becomes negative. The sign has to be looked at before the magnitudes.
  EXPECT_LT(Variant::Compare(Variant(int64_t{-1}), Variant(uint64_t{1} << 63)), 0);
  EXPECT_GT(Variant::Compare(Variant(uint64_t{1} << 63), Variant(int64_t{5})), 0);
  EXPECT_LT(Variant(EncodeDate(2023, 1, 1)), Variant(EncodeDate(2023, 1, 2)));
  // Equality answers false for this pair, but an ordering has no such neutral answer, so Compare
  // raises.
  EXPECT_THROW(Variant::Compare(Variant("abc"), Variant(5)), EVariantTypeCastError);
  EXPECT_THROW(Variant::Compare(VarArrayOf({1}), Variant(5)), EVariantError);
  // The greater of two left ends and the smaller of two right ends, as a range intersection.
  Variant l = std::max(Variant(1), Variant(5)), r = std::min(Variant(10), Variant(20));
  EXPECT_EQ(l, Variant(5));
  EXPECT_EQ(r, Variant(10));
}

TEST_F(VariantTest, ArraysHaveValueSemantics) {
  Variant a = VarArrayOf({1, "two", VarArrayOf({3})});
  Variant b = a;
  b[0] = 100;
  // The copy reaches nested arrays too: writing to the inner array of b must leave a[2][0] at 3.
  b[2][0] = 300;
  EXPECT_EQ(a[0], Variant(1));
  EXPECT_EQ(a[2][0], Variant(3));
  EXPECT_EQ(b[2][0], Variant(300));
  Variant c;
  c = a;
  a[1] = "changed";
  EXPECT_EQ(c[1], Variant("two"));
  EXPECT_EQ(a.ArrayLength(), 3u);
  // The high bound is the length less one, which makes it -1 for an array without elements.
  EXPECT_EQ(a.ArrayHighBound(), 2);
  EXPECT_EQ(Variant::Array(0).ArrayHighBound(), -1);
  // Asking the length of something that is not an array gives 0, whereas indexing it or taking its
  // elements raises.
  EXPECT_EQ(Variant(5).ArrayLength(), 0u);
  EXPECT_TRUE(Variant::Array(2)[1].IsEmpty());
  EXPECT_THROW(a[3], EVariantError);
  EXPECT_THROW(Variant(5)[0], EVariantError);
  EXPECT_THROW(Variant(5).Elements(), EVariantError);
  // Growing keeps the elements already there, so a[1] still holds its text afterwards.
  a.ArrayResize(5);
  EXPECT_EQ(a.ArrayLength(), 5u);
  EXPECT_EQ(a[1], Variant("changed"));
  Variant moved = std::move(a);
  EXPECT_EQ(moved.ArrayLength(), 5u);
}

// A text is kept in the variant itself up to a length and on the heap beyond it: every length
// around that edge, with bytes a C string would cut short, survives copies, moves and
// assignments between kinds, and nothing is shared between a copy and its original.
TEST_F(VariantTest, TextsOfEveryLengthSurviveCopiesMovesAndAssignments) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{13}, size_t{14}, size_t{15}, size_t{16}, size_t{40},
                   size_t{300}}) {
    SCOPED_TRACE(n);
    std::string text(n, 'x');
    // Puts a zero byte at positions 3, 10, 17 and so on, with letters between them. Code that
    // measured the text with strlen would keep only three characters.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i % 7 == 3 ? '\0' : 'a' + i % 26);
    Variant a(text);
    EXPECT_EQ(a.AsString(), text);
    Variant copy = a;
    Variant moved = std::move(a);
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is Empty
    EXPECT_EQ(copy.AsString(), text);
    EXPECT_EQ(moved.AsString(), text);
    copy = Variant(7);  // a text replaced by a number, and back
    EXPECT_EQ(copy.AsInteger(), 7);
    copy = moved;
    // Overwrites the source of the last assignment with a longer text. If copy shared its storage,
    // the next check would see the z's.
    moved = Variant(std::string(n + 20, 'z'));
    EXPECT_EQ(copy.AsString(), text);
    const Variant& same = copy;
    copy = same;  // self-assignment keeps the value
    EXPECT_EQ(copy.AsString(), text);
    Variant arr = VarArrayOf({copy, Variant::Null()});
    // The source lives inside the storage that this assignment releases, so the element must be
    // taken out before the array is freed.
    arr = arr[0];  // an array replaced by one of its own elements
    EXPECT_EQ(arr.AsString(), text);
  }
  EXPECT_EQ(Variant(std::string_view("0123456789abcdef")), Variant("0123456789abcdef"));
  // Sixteen characters that differ only in the last one, so a comparison that stopped after a
  // prefix would call them equal.
  EXPECT_LT(Variant("0123456789abcdeX"), Variant("0123456789abcdeY"));
}

// Boolean is ordinal but not numeric, although it converts to -1 or 0. A text is not numeric even
// when it holds a number, because the classification looks at the kind and not at the content.
TEST_F(VariantTest, Classification) {
  EXPECT_TRUE(Variant(1.5).IsNumeric());
  EXPECT_TRUE(Variant(Currency()).IsNumeric());
  EXPECT_FALSE(Variant(true).IsNumeric());
  EXPECT_TRUE(Variant(true).IsOrdinal());
  EXPECT_FALSE(Variant(1.5).IsOrdinal());
  EXPECT_FALSE(Variant("1").IsNumeric());
  EXPECT_TRUE(Variant::Null().IsEmptyOrNull());
  EXPECT_TRUE(VarIsArray(Variant::Array(0)));
}

}  // namespace
}  // namespace rtl
