// The Oracle functions the server makes available to the module's SQL texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appserver/DateText.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using rtl::testing::TempDir;
using ::testing::HasSubstr;

// Runs Oracle expressions through the SQLite server and compares the results as text. Each test
// gets an empty database file of its own, since the expressions read nothing but DUAL.
class FunctionsTest : public ::testing::Test {
 protected:
  // Wraps the expression in a one-row SELECT and brings its single value to text, so one table can
  // hold text, number and date cases. A null becomes "<null>" to tell it from an empty text, and a
  // date goes through DateTimeToIso, which drops a midnight time.
  std::string Eval(const std::string& expr) {
    auto rs = server_.GetRecords("DtsPTemporal", "SELECT " + expr + " AS X FROM DUAL", {});
    const rtl::Variant& v = rs.Rows.at(0).at(0);
    if (v.IsNull()) return "<null>";
    if (v.Type() == rtl::VarType::Date) return DateTimeToIso(v.AsDateTime());
    return v.AsString();
  }
  // Must stay declared before server_, whose initializer asks it for the file path; in the reverse
  // order of destruction the server also goes before its folder.
  TempDir dir_;
  SqliteAppServer server_{dir_.File("f.db")};
};

TEST_F(FunctionsTest, OracleFunctionsGiveOracleResults) {
  // Cases worth knowing before changing a function: TRUNC cuts toward zero (-12.789 gives -12),
  // DECODE matches NULL with NULL, MOD keeps the dividend's sign and returns the dividend for
  // divisor 0, and RPAD counts characters, not bytes, so 'ñ' to width 3 takes two stars. The blank
  // in " 05" is the place of the sign, which FM removes.
  const struct {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"NVL(NULL, 'x')", "x"},
      {"NVL('a', 'x')", "a"},
      {"NVL2(NULL, 'b', 'c')", "c"},
      {"NVL2(1, 'b', 'c')", "b"},
      {"DECODE(2, 1, 'uno', 2, 'dos', 'otro')", "dos"},
      {"DECODE(9, 1, 'uno', 'otro')", "otro"},
      {"DECODE(NULL, NULL, 'nulo', 'no')", "nulo"},
      {"DECODE(3, 1, 'uno')", "<null>"},
      {"TRUNC('2026-11-30 14:25:00')", "2026-11-30"},
      {"TRUNC('2026-11-30', 'MM')", "2026-11-01"},
      {"TRUNC('2026-11-30', 'YYYY')", "2026-01-01"},
      {"TRUNC(12.789, 1)", "12.7"},
      {"TRUNC(-12.789)", "-12"},
      {"TO_CHAR('2026-11-30 08:05:09', 'DD/MM/YYYY HH24:MI:SS')", "30/11/2026 08:05:09"},
      {"TO_CHAR('2026-03-05', 'YYYYMM')", "202603"},
      {"TO_CHAR('2026-11-29', 'D')", "1"},  // a Sunday
      {"TO_CHAR(5, '00')", " 05"},
      {"TO_CHAR(5, 'FM00')", "05"},
      {"TO_CHAR(1234567.891, 'FM9,999,999.00')", "1,234,567.89"},
      {"TO_CHAR(-42.5, '990.0')", "-42.5"},
      {"TO_CHAR(12)", "12"},
      {"TO_DATE('30/11/2026', 'DD/MM/YYYY')", "2026-11-30"},
      {"TO_DATE('2026-11-30 17:45', 'YYYY-MM-DD HH24:MI')", "2026-11-30 17:45:00"},
      {"TO_NUMBER(' 42 ')", "42"},
      {"TO_NUMBER('1.5') * 2", "3"},
      {"LPAD('7', 3, '0')", "007"},
      {"LPAD('abcdef', 3)", "abc"},
      {"RPAD('ñ', 3, '*')", "ñ**"},
      {"ADD_MONTHS('2026-01-31', 1)", "2026-02-28"},
      {"ADD_MONTHS('2024-02-29', 12)", "2025-02-28"},
      {"ADD_MONTHS('2026-02-28', 1)", "2026-03-31"},  // a month end stays one
      {"ADD_MONTHS('2026-05-15', -5)", "2025-12-15"},
      {"LAST_DAY('2024-02-10')", "2024-02-29"},
      {"GREATEST(3, 7, 5)", "7"},
      {"LEAST('b', 'a', 'c')", "a"},
      {"GREATEST(1, NULL)", "<null>"},
      {"'a' || CHR(13) || CHR(10) || 'b' = 'a' || char(13, 10) || 'b'", "1"},
      {"CONCAT('a', NULL, 'b')", "ab"},
      {"MOD(11, 4)", "3"},
      {"MOD(-11, 4)", "-3"},
      {"MOD(5, 0)", "5"},
      {"SUBSTR('RELIQUIDACION', 1, 4)", "RELI"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
}

TEST_F(FunctionsTest, BadArgumentsFailWithAClearMessage) {
  // The messages are fragments, looked for anywhere in the text of the error.
  const struct {
    const char* expr;
    const char* message;
  } cases[] = {
      {"TO_NUMBER('abc')", "TO_NUMBER: 'abc' no es un número"},
      {"TO_DATE('31/02/2026', 'DD/MM/YYYY')", "no corresponde al formato"},
      {"TRUNC('30/11/2026')", "no es fecha ni número"},
      {"TRUNC('2026-11-30', 'QQ')", "formato de fecha 'QQ'"},
      {"ADD_MONTHS('mañana', 1)", "no es una fecha"},
  };
  for (const auto& c : cases) {
    try {
      Eval(c.expr);
      // Not fatal, so the remaining expressions are still tried after one that wrongly succeeds.
      ADD_FAILURE() << "no failure for " << c.expr;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.expr;
    }
  }
}

TEST(DateText, CanonicalIsoTextsOrderAsTheTimesTheyHold) {
  const struct {
    // Days since 1899-12-30, with the time of day as the fraction. Below zero the fraction still
    // counts forward within its day: -1.25 is day -1, 1899-12-29, plus a quarter of a day, 06:00.
    double value;
    const char* text;
  } cases[] = {
      {0.0, "1899-12-30"},
      {46356.0, "2026-11-30"},
      {46356.5, "2026-11-30 12:00:00"},
      {46356.0 + 1.0 / 86400000.0 * 250, "2026-11-30 00:00:00.250"},
      {46356.0 + 0.99999999999, "2026-12-01"},  // rounds to the next midnight
      {-1.25, "1899-12-29 06:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToIso(rtl::TDateTime(c.value)), c.text) << c.value;
    auto back = IsoToDateTime(c.text);
    ASSERT_TRUE(back) << c.text;
    // The tolerance of 1e-6 days is about 0.09 seconds, enough for the case that was rounded up to
    // midnight.
    EXPECT_NEAR(back->Val, c.value, 1e-6) << c.text;
  }
  // 0.0001 days are 8.64 seconds. The date alone is a prefix of the date with a time, so it sorts
  // first, as midnight should.
  EXPECT_LT(DateTimeToIso(rtl::TDateTime(46356.0)), DateTimeToIso(rtl::TDateTime(46356.0001)));
  for (const char* bad : {"2026-02-29", "2026-13-01", "30/11/2026", "2026-11-30 25:00",
                          "2026-11-30X10:00", "2026-11-30 10:00:00.", ""})
    EXPECT_FALSE(IsoToDateTime(bad)) << bad;
  // A "T" is accepted on reading as well as the blank that DateTimeToIso writes; the "X" above is
  // not.
  EXPECT_TRUE(IsoToDateTime("2026-11-30T10:00"));
}

}  // namespace
}  // namespace appserver
