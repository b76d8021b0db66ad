#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"

namespace appserver {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct MarkerCase {
  const char* text;
  const char* oracle;
  const char* mssql;
};

TEST(DialectMarkers, KeepsOnlyTheBlockOfTheDatabase) {
  const MarkerCase cases[] = {
      {"SELECT 1", "SELECT 1", "SELECT 1"},
      {"SELECT {IF ORA}A{FI}{IF MSSQL}B{FI} FROM T", "SELECT A FROM T", "SELECT B FROM T"},
      // the closing marker in lower case, keywords in any case
      {"x{IF ORA}o{fi}y{if mssql}m{Fi}z", "xoyz", "xymz"},
      // the module's form: cast on Oracle, plain column on the other
      {"SELECT {IF ORA}CAST(NRO_CONT AS VARCHAR2(12)) NRO_CONT,{FI} {IF MSSQL}NRO_CONT,{FI} X",
       "SELECT CAST(NRO_CONT AS VARCHAR2(12)) NRO_CONT,  X", "SELECT  NRO_CONT, X"},
      // blanks inside the marker
      {"{ IF  ORA }a{ FI }", "a", ""},
      // braces that are no marker stay
      {"SELECT '{x}' FROM T", "SELECT '{x}' FROM T", "SELECT '{x}' FROM T"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDialectMarkers(c.text, Dialect::Oracle), c.oracle) << c.text;
    EXPECT_EQ(ResolveDialectMarkers(c.text, Dialect::MsSql), c.mssql) << c.text;
  }
}

TEST(DialectMarkers, UnbalancedOrUnknownMarkersFail) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"SELECT {IF ORA}A FROM T", "sin cerrar"},
      {"SELECT A{FI} FROM T", "{FI} sin {IF"},
      {"{IF ORA}{IF MSSQL}x{FI}{FI}", "anidado"},
      {"{IF DB2}x{FI}", "desconocido: {IF DB2}"},
  };
  for (const auto& c : cases) {
    try {
      ResolveDialectMarkers(c.text, Dialect::Oracle);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
    }
  }
}

TEST(ParameterTranslation, EachDistinctNameGetsOneNumber) {
  TranslatedSql t =
      TranslateParameters("SELECT * FROM T WHERE A = :P_A AND B = :p_b OR A2 = :P_A AND C = :P_C");
  EXPECT_EQ(t.Sql, "SELECT * FROM T WHERE A = ?1 AND B = ?2 OR A2 = ?1 AND C = ?3");
  EXPECT_THAT(t.Names, ElementsAre("P_A", "p_b", "P_C"));
  // names compare without regard to case
  t = TranslateParameters(":codempr + :CODEMPR");
  EXPECT_EQ(t.Sql, "?1 + ?1");
  EXPECT_THAT(t.Names, ElementsAre("codempr"));
}

TEST(ParameterTranslation, LiteralsCommentsAndDoubleColonsAreLeftAlone) {
  TranslatedSql t = TranslateParameters(
      "SELECT ':NOT', 'it''s :NOT', \"col:NOT\" -- :NOT\n"
      "/* :NOT */ x::int, TO_CHAR(D, 'HH24:MI') FROM T WHERE A = :YES");
  EXPECT_EQ(t.Sql,
            "SELECT ':NOT', 'it''s :NOT', \"col:NOT\" -- :NOT\n"
            "/* :NOT */ x::int, TO_CHAR(D, 'HH24:MI') FROM T WHERE A = ?1");
  EXPECT_THAT(t.Names, ElementsAre("YES"));
  // an unterminated literal swallows the rest, it never invents a parameter
  t = TranslateParameters("SELECT 'abc :X");
  EXPECT_TRUE(t.Names.empty());
  // a lone colon is no parameter
  t = TranslateParameters("SELECT a : b");
  EXPECT_TRUE(t.Names.empty());
}

}  // namespace
}  // namespace appserver
