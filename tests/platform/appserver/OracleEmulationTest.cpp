// The SQLite server answers the module's Oracle texts as an Oracle database would: LIKE minds
// case, and '' is NULL however it reaches the database (stored, bound, written in the text, or
// produced by an expression).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/appserver/Fixture.h"
#include "platform/appserver/OracleEmulation.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using appserver_test::P;
using appserver_test::RawDb;
using data::ParamValue;
using data::TFieldType;
using rtl::Variant;
using rtl::testing::TempDir;
using ::testing::HasSubstr;

class OracleEmulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<SqliteAppServer>(dir_.File("payroll.db"));
    fx_ = std::make_unique<Fixture>(server_->Db());
  }
  // One movement of company 1, concept conc, with the given flag and observation.
  void Movement(int conc, Variant ind8, Variant obs) {
    fx_->Insert("NM_PRENO", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", 10.0},
                             {"NRO_CONT", "C-1"},
                             {"COD_CONC", int16_t(conc)},
                             {"TIP_NOMI", "D"},
                             {"FEC_ACUM", "2026-11-30"},
                             {"IND_PRO8", std::move(ind8)},
                             {"OBS_ERVA", std::move(obs)}});
  }
  // The concepts of the movements that meet a condition, in order.
  std::vector<int> Concepts(const std::string& where, const std::vector<ParamValue>& params = {}) {
    data::RowSet rs = server_->GetRecords(
        "DtsPTemporal", "SELECT COD_CONC FROM NM_PRENO WHERE " + where + " ORDER BY COD_CONC",
        params);
    std::vector<int> out;
    for (const auto& row : rs.Rows) out.push_back(row[0].AsInteger());
    return out;
  }
  Variant Scalar(const std::string& select, const std::vector<ParamValue>& params = {}) {
    data::RowSet rs =
        server_->GetRecords("DtsPTemporal", "SELECT " + select + " X FROM DUAL", params);
    return rs.Rows.at(0).at(0);
  }
  TempDir dir_;
  std::unique_ptr<SqliteAppServer> server_;
  std::unique_ptr<Fixture> fx_;
};

TEST_F(OracleEmulationTest, LikeMindsCase) {
  Movement(1, Variant::Null(), "RELIQUIDACION DEFINITIVA 01 - AJUSTE");
  Movement(2, Variant::Null(), "reliquidacion definitiva 01 - ajuste");
  Movement(3, Variant::Null(), "Reliquidacion Definitiva 01");
  EXPECT_EQ(Concepts("OBS_ERVA LIKE :P", {P("P", "%RELIQUIDACION DEFINITIVA 01%")}),
            std::vector<int>{1});
  EXPECT_EQ(Concepts("OBS_ERVA LIKE '%definitiva%'"), std::vector<int>{2});
  // UPPER is how a text asks for any case, as on Oracle.
  EXPECT_EQ(Concepts("UPPER(OBS_ERVA) LIKE '%DEFINITIVA 01%'"), (std::vector<int>{1, 2, 3}));
}

TEST_F(OracleEmulationTest, EmptyTextIsStoredAsNullWhoeverWritesIt) {
  Movement(1, "", "");  // this server's own writer
  Movement(2, "N", "x");
  Movement(3, "S", Variant::Null());
  {
    RawDb raw(dir_.File("payroll.db"));  // another program writing the same file
    ASSERT_EQ(raw.Exec("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, "
                       "FEC_ACUM, IND_PRO8, CAN_ACUM) VALUES (1, 10, 'C-1', 4, 'D', '2026-11-30', "
                       "'', '')"),
              SQLITE_OK);
    ASSERT_EQ(raw.Exec("UPDATE NM_PRENO SET OBS_ERVA = '' WHERE COD_CONC = 2"), SQLITE_OK);
  }
  // The settlement's own condition on the flag: '' passes with NULL and 'N'.
  EXPECT_EQ(Concepts("(IND_PRO8 IS NULL OR IND_PRO8 = 'N')"), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Concepts("OBS_ERVA IS NULL"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Concepts("CAN_ACUM IS NULL"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(OracleEmulationTest, EmptyTextInANotNullColumnIsRefused) {
  // Oracle refuses '' where a value is required: it is NULL.
  EXPECT_THROW(fx_->Insert("NM_PRENO", {{"COD_EMPR", int16_t{1}},
                                        {"COD_EMPL", 10.0},
                                        {"NRO_CONT", ""},
                                        {"COD_CONC", int16_t{1}},
                                        {"TIP_NOMI", "D"},
                                        {"FEC_ACUM", "2026-11-30"}}),
               rtl::EDatabaseError);
  EXPECT_EQ(fx_->Count("NM_PRENO"), 0);
}

TEST_F(OracleEmulationTest, EmptyTextReachesTheTextAsNull) {
  Movement(1, Variant::Null(), Variant::Null());
  Movement(2, "N", Variant::Null());
  // A parameter bound as '' is NULL, whatever type it declares.
  EXPECT_EQ(Concepts("NVL(IND_PRO8, 'X') = NVL(:P, 'X')", {P("P", "")}), std::vector<int>{1});
  EXPECT_EQ(Concepts("NVL(IND_PRO8, 'X') = NVL(:P, 'X')", {P("P", "", TFieldType::ftString)}),
            std::vector<int>{1});
  EXPECT_TRUE(Scalar(":P", {P("P", "", TFieldType::ftDateTime)}).IsNull());
  // So is the literal '' of a text; a quoted quote, an identifier and a comment are left alone.
  EXPECT_EQ(Concepts("IND_PRO8 = ''"), std::vector<int>{});
  EXPECT_EQ(Scalar("NVL('', 'vacío')").AsString(), "vacío");
  EXPECT_EQ(Scalar("'''' || 'a'").AsString(), "'a");
  EXPECT_EQ(oracle::EmptyLiteralsAsNull("SELECT '', 'it''s', \"\", '''' -- ''\n/* '' */ FROM X"),
            "SELECT NULL, 'it''s', \"\", '''' -- ''\n/* '' */ FROM X");
  // A text of no characters that an expression gives is NULL too.
  EXPECT_TRUE(Scalar("SUBSTR('abc', 5)").IsNull());
  EXPECT_TRUE(Scalar("TRIM('   ')").IsNull());
}

// The upgrade of such a file is one transaction: a table it cannot change stops it with that
// table's error, and the tables it changed before are as they were.
TEST(OracleEmulationFile, AnUpgradeThatFailsHalfwayLeavesTheFileAsItWasAndSaysWhy) {
  TempDir dir;
  const std::string path = dir.File("old.db");
  { Database db(path); }
  const std::string fila =
      " (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, FEC_ACUM, IND_PRO8) VALUES (1, 10, "
      "'C-1', 4, 'D', '2026-11-30', '')";
  {
    RawDb raw(path);
    // NM_ACUMU comes before NM_PRENO: its empty text is cleared before NM_PRENO refuses.
    ASSERT_EQ(appserver_test::Unprepared(raw), SQLITE_OK);
    for (const char* t : {"NM_ACUMU", "NM_PRENO"}) {
      ASSERT_EQ(raw.Exec(std::string("DROP TRIGGER ") + t + "_ORACLE_INS"), SQLITE_OK);
      ASSERT_EQ(raw.Exec(std::string("INSERT INTO ") + t + fila), SQLITE_OK);
    }
    ASSERT_EQ(raw.Exec("CREATE TRIGGER PRUEBA_BLOQUEO BEFORE UPDATE ON NM_PRENO BEGIN "
                       "SELECT RAISE(ABORT, 'fila bloqueada'); END"),
              SQLITE_OK);
  }
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { Database db(path); }),
            "Error de base de datos: fila bloqueada");
  RawDb raw(path);
  auto count = [&](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw.db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM NM_ACUMU WHERE IND_PRO8 = ''"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                  "('NM_ACUMU_ORACLE_INS', 'NM_PRENO_ORACLE_INS')"),
            0);
  // Without the obstacle the same file upgrades.
  ASSERT_EQ(raw.Exec("DROP TRIGGER PRUEBA_BLOQUEO"), SQLITE_OK);
  Database db(path);
  EXPECT_TRUE(oracle::HasOracleTriggers(db));
  EXPECT_EQ(count("SELECT COUNT(*) FROM NM_ACUMU WHERE IND_PRO8 IS NULL"), 1);
}

TEST(OracleEmulationFile, AFileWithoutTheTriggersGetsThemAndLosesItsStoredEmptyTexts) {
  TempDir dir;
  const std::string path = dir.File("old.db");
  { Database db(path); }
  {
    RawDb raw(path);
    ASSERT_EQ(appserver_test::Unprepared(raw), SQLITE_OK);
    ASSERT_EQ(raw.Exec("DROP TRIGGER NM_PRENO_ORACLE_INS"), SQLITE_OK);
    ASSERT_EQ(raw.Exec("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, "
                       "FEC_ACUM, IND_PRO8) VALUES (1, 10, 'C-1', 4, 'D', '2026-11-30 00:00:00', "
                       "'')"),
              SQLITE_OK);
  }
  {
    Database db(path);
    EXPECT_TRUE(oracle::HasOracleTriggers(db));
    Statement st(db,
                 "SELECT COUNT(*) FROM NM_PRENO WHERE IND_PRO8 IS NULL AND FEC_ACUM = "
                 "'2026-11-30'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(sqlite3_column_int(st.Handle(), 0), 1);
  }
  RawDb raw(path);
  EXPECT_EQ(raw.Exec("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, "
                     "FEC_ACUM, IND_PRO8) VALUES (1, 10, 'C-1', 5, 'D', '2026-11-30', '')"),
            SQLITE_OK);
  Database db(path);
  Statement st(db, "SELECT COUNT(*) FROM NM_PRENO WHERE IND_PRO8 IS NULL");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(sqlite3_column_int(st.Handle(), 0), 2);
}

TEST_F(OracleEmulationTest, NullsComeLastAscendingAndFirstDescending) {
  Movement(1, "B", Variant::Null());
  Movement(2, Variant::Null(), Variant::Null());
  Movement(3, "A", Variant::Null());
  auto order = [&](const std::string& by) {
    data::RowSet rs =
        server_->GetRecords("DtsPTemporal", "SELECT COD_CONC FROM NM_PRENO ORDER BY " + by, {});
    std::vector<int> out;
    for (const auto& row : rs.Rows) out.push_back(row[0].AsInteger());
    return out;
  };
  EXPECT_EQ(order("IND_PRO8"), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(order("IND_PRO8 ASC"), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(order("IND_PRO8 DESC"), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(order("IND_PRO8 NULLS FIRST"), (std::vector<int>{2, 3, 1}));

  struct Caso {
    const char* in;
    const char* out;
  } casos[] = {
      {"SELECT A FROM T ORDER BY A, B DESC",
       "SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST"},
      {"SELECT A FROM T ORDER BY 1, 3 DESC, NVL(B, 0)\n",
       "SELECT A FROM T ORDER BY 1 NULLS LAST, 3 DESC NULLS FIRST, NVL(B, 0) NULLS LAST\n"},
      {"SELECT (SELECT MAX(X) FROM U ORDER BY X) M FROM T ORDER BY M DESC LIMIT 1",
       "SELECT (SELECT MAX(X) FROM U ORDER BY X NULLS LAST) M FROM T ORDER BY M DESC NULLS FIRST "
       "LIMIT 1"},
      {"SELECT 'ORDER BY A' FROM T -- ORDER BY B", "SELECT 'ORDER BY A' FROM T -- ORDER BY B"},
      {"SELECT A FROM T ORDER BY A NULLS FIRST", "SELECT A FROM T ORDER BY A NULLS FIRST"},
  };
  for (const Caso& c : casos) EXPECT_EQ(oracle::NullsOrderedAsOracle(c.in), c.out) << c.in;
}

TEST_F(OracleEmulationTest, ConcatenationTakesNullAsNoCharacters) {
  Movement(1, Variant::Null(), Variant::Null());
  Movement(2, "S", "previo");
  data::RowSet rs = server_->GetRecords(
      "DtsPTemporal",
      "SELECT OBS_ERVA || '-' || :P A, IND_PRO8 || OBS_ERVA B, IND_PRO8 || NULL C "
      "FROM NM_PRENO ORDER BY COD_CONC",
      {P("P", "x")});
  ASSERT_EQ(rs.Rows.size(), 2u);
  EXPECT_EQ(rs.Rows[0][0].AsString(), "-x");
  EXPECT_TRUE(rs.Rows[0][1].IsNull());  // nothing at all is NULL
  EXPECT_EQ(rs.Rows[1][1].AsString(), "Sprevio");
  EXPECT_EQ(rs.Rows[1][2].AsString(), "S");
  // The error log's append to a text that has none yet.
  EXPECT_EQ(RunCommand(server_->Db(),
                       "UPDATE NM_PRENO SET OBS_ERVA = OBS_ERVA || CHR(13)||CHR(10) || :T "
                       "WHERE COD_CONC = 1",
                       {P("T", "falla")}),
            1);
  EXPECT_EQ(Concepts("OBS_ERVA = :T", {P("T", "\r\nfalla")}), std::vector<int>{1});

  struct Caso {
    const char* in;
    const char* out;
  } casos[] = {
      {"SELECT A.X || B.Y FROM T", "SELECT CONCAT(A.X, B.Y) FROM T"},
      {"SELECT NVL(X, 'a') || ?1 || (Y || 'b') FROM T",
       "SELECT CONCAT(NVL(X, 'a'), ?1, (CONCAT(Y, 'b'))) FROM T"},
      {"SELECT CASE WHEN X = 1 THEN 'a' END || TRIM(Y) Z FROM T",
       "SELECT CONCAT(CASE WHEN X = 1 THEN 'a' END, TRIM(Y)) Z FROM T"},
      {"SELECT 'a||b', \"c||d\" FROM T -- x || y", "SELECT 'a||b', \"c||d\" FROM T -- x || y"},
      {"SELECT X || FROM T", "SELECT X || FROM T"},  // not an operand: left as it is
  };
  for (const Caso& c : casos) EXPECT_EQ(oracle::ConcatenationAsOracle(c.in), c.out) << c.in;
}

TEST_F(OracleEmulationTest, TextFunctionsAnswerAsOracle) {
  // Trimming everything leaves NULL, which NVL then replaces.
  EXPECT_EQ(Scalar("NVL(TRIM('   '), 'N')").AsString(), "N");
  EXPECT_EQ(Scalar("NVL(RTRIM('  '), 'N')").AsString(), "N");
  EXPECT_EQ(Scalar("RTRIM('ab  ')").AsString(), "ab");
  EXPECT_EQ(Scalar("LTRIM('xxaxx', 'x')").AsString(), "axx");
  EXPECT_EQ(Scalar("TRIM('ñañ', 'ñ')").AsString(), "a");
  EXPECT_TRUE(Scalar("CONCAT(NULL, NULL)").IsNull());
  // Every letter changes case, not only the ASCII ones.
  EXPECT_EQ(Scalar("UPPER('peña y canción')").AsString(), "PEÑA Y CANCIÓN");
  EXPECT_EQ(Scalar("LOWER('ÑANDÚ')").AsString(), "ñandú");
}

TEST_F(OracleEmulationTest, DatesWrittenInAnotherFormAreStoredInTheCanonicalOne) {
  {
    RawDb raw(dir_.File("payroll.db"));
    for (const char* fecha : {"2026-11-30 00:00:00", "2026-11-30T00:00:00.000",
                              "2026-11-30T10:30:00", "2026-11-30 10:30:00.250", "30/11/2026"}) {
      const std::string sql =
          "INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, FEC_ACUM) "
          "VALUES (1, 10, 'C-1', 1, 'D', '" +
          std::string(fecha) + "')";
      ASSERT_EQ(raw.Exec(sql), SQLITE_OK) << fecha;
    }
    ASSERT_EQ(raw.Exec("UPDATE NM_PRENO SET FEC_INIC = '2026-11-01 00:00' WHERE RMT_PREN = 1"),
              SQLITE_OK);
  }
  data::RowSet rs = server_->GetRecords(
      "DtsPTemporal", "SELECT CAST(FEC_ACUM AS TEXT) F FROM NM_PRENO ORDER BY RMT_PREN", {});
  std::vector<std::string> stored;
  for (const auto& row : rs.Rows) stored.push_back(row[0].AsString());
  // A text that is no date is left for the reader to refuse.
  EXPECT_EQ(stored, (std::vector<std::string>{"2026-11-30", "2026-11-30", "2026-11-30 10:30:00",
                                              "2026-11-30 10:30:00.250", "30/11/2026"}));
  // So a bound date finds the rows of that day at midnight, as on Oracle.
  EXPECT_EQ(
      Concepts("FEC_ACUM = :F", {P("F", rtl::EncodeDate(2026, 11, 30), TFieldType::ftDate)}).size(),
      2u);
  EXPECT_EQ(Concepts("FEC_INIC = '2026-11-01'").size(), 1u);
}

}  // namespace
}  // namespace appserver
