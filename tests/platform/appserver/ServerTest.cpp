/*
 * Tests the embedded SQLite application server through its two entry points, GetRecords for
 * provider queries and Call for named methods, and the parts around it: opening the database file,
 * counting days, the server registry and the row fixture. The tests based on ServerTest start from
 * a new file, put rows in through fx_ and read the answer back from the server built on that same
 * database. Failures come in two forms that the tests keep apart: GetRecords throws
 * EDatabaseError, while Call returns 1 with a text for bad input and throws for an unknown method
 * name. A raw SQLite connection prepares states the normal path would refuse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using appserver_test::P;
using appserver_test::RawDb;
using data::ParamValue;
using data::TFieldType;
using rtl::EncodeDate;
using rtl::Variant;
using rtl::testing::TempDir;
using ::testing::HasSubstr;

// Reads in binary mode so the comparison is byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own database file, with a server on it and a fixture that writes through the
// server's own database object. Rows inserted with fx_ are therefore visible to server_ without
// reopening anything.
class ServerTest : public ::testing::Test {
 protected:
  // The fixture is built from the server's database, so the server must exist first. A derived
  // class that overrides this has to call it before it inserts rows.
  void SetUp() override {
    server_ = std::make_unique<SqliteAppServer>(dir_.File("payroll.db"));
    fx_ = std::make_unique<Fixture>(server_->Db());
  }
  // Returns the row set by value, so a test may keep it while it opens others. Errors are not
  // caught here: they reach the test as exceptions.
  data::RowSet Open(const std::string& provider, const std::string& text,
                    const std::vector<ParamValue>& params = {}) {
    return server_->GetRecords(provider, text, params);
  }
  // Members are destroyed in reverse order, so the fixture goes first, then the server, and the
  // folder last, once nothing holds the file open. Keep this order when adding members.
  TempDir dir_;
  std::unique_ptr<SqliteAppServer> server_;
  std::unique_ptr<Fixture> fx_;
};

// ---------------------------------------------------------------------------------------------
// The database file

TEST(PayrollDatabase, IsCreatedWithTheSchemaOnFirstUseAndReopened) {
  TempDir dir;
  std::string path = dir.File("sub/new.db");
  // The folder is made beforehand, so what is under test is the creation of the file alone.
  std::filesystem::create_directories(dir.File("sub"));
  { Database db(path); }
  // The first open has already created the file. If the second one built the schema again, the
  // single rows of VS_SCHEMA and DUAL would be doubled or the open would fail, so a count of 1 in
  // both shows the schema was recognised.
  Database again(path);
  Fixture fx(again);
  EXPECT_EQ(fx.Count("VS_SCHEMA"), 1);
  EXPECT_EQ(fx.Count("DUAL"), 1);
  EXPECT_EQ(fx.Count("NM_CESAN"), 0);
}

TEST(PayrollDatabase, AnotherSchemaVersionIsRefusedAndLeftUntouched) {
  TempDir dir;
  std::string path = dir.File("old.db");
  { Database db(path); }
  {
    // The normal path has no way to write a wrong version, so a raw connection does it. Its scope
    // ends before the file is read, which closes the connection and leaves the change in the bytes
    // compared later.
    RawDb raw(path);
    ASSERT_EQ(raw.Exec("UPDATE VS_SCHEMA SET VERSION = 99"), SQLITE_OK);
  }
  // Taken after the version was changed and before the refused open, so any difference afterwards
  // comes from that open.
  std::string before = ReadBytes(path);
  try {
    Database db(path);
    FAIL() << "opened a database of version 99";
  } catch (const rtl::EDatabaseError& e) {
    // The message must carry both versions, the one found and the one expected, and say that
    // nothing was modified. The expected one comes from kSchemaVersion, so raising the schema
    // version needs no change here.
    EXPECT_THAT(e.what(), HasSubstr("versión de esquema 99"));
    EXPECT_THAT(e.what(), HasSubstr("versión " + std::to_string(kSchemaVersion)));
    EXPECT_THAT(e.what(), HasSubstr("no se modificó"));
  }
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(PayrollDatabase, FilesThatAreNotPayrollDatabasesAreRefused) {
  TempDir dir;
  std::string other = dir.File("other.db");
  {
    // A valid SQLite file with a foreign table: it opens as a database, so the refusal has to come
    // from looking at its contents.
    RawDb raw(other);
    raw.Exec("CREATE TABLE T (A INTEGER)");
  }
  // The inner handler checks the text and throws again, so the outer macro can still check that an
  // exception of this type left the constructor.
  EXPECT_THROW(
      {
        try {
          Database db(other);
        } catch (const rtl::EDatabaseError& e) {
          EXPECT_THAT(e.what(), HasSubstr("no es una base de datos de nómina"));
          throw;
        }
      },
      rtl::EDatabaseError);
  std::string garbage = dir.File("garbage.db");
  // The stream is a temporary, destroyed at the end of this statement. The text is thus flushed
  // and the file closed before the next line opens it.
  std::ofstream(garbage) << "this is no database at all, just some text long enough to look odd";
  EXPECT_THROW(Database db(garbage), rtl::EDatabaseError);
  DatabaseOptions noCreate;
  noCreate.CreateIfMissing = false;
  // SQLite itself can create a missing file on opening. With the option off, the open must fail
  // and also leave no empty file behind, which the next check covers.
  EXPECT_THROW(Database db(dir.File("missing.db"), noCreate), rtl::EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

// ---------------------------------------------------------------------------------------------
// Providers

TEST_F(ServerTest, DatasetProviderRunsTheTextItReceives) {
  // The same code in two companies: without the company parameter the query would give two rows,
  // so one row named RENUNCIA shows that the parameter was applied.
  fx_->Insert("NM_MDEJA", {{"COD_EMPR", 1}, {"COD_MDEJ", "RV"}, {"NOM_MDEJ", "RENUNCIA"}});
  fx_->Insert("NM_MDEJA", {{"COD_EMPR", 2}, {"COD_MDEJ", "RV"}, {"NOM_MDEJ", "OTRA"}});
  auto rs = Open("DtsPNmMdeja",
                 "SELECT COD_EMPR, COD_MDEJ, NOM_MDEJ FROM NM_MDEJA WHERE COD_EMPR = :P_COD_EMPR",
                 {P("P_COD_EMPR", Variant(int16_t{1}), TFieldType::ftSmallint)});
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][2].AsString(), "RENUNCIA");
  // provider names compare without regard to case
  EXPECT_EQ(Open("dtspnmmdeja", "SELECT * FROM NM_MDEJA").Rows.size(), 2u);
}

// The provider name is checked before any result can come back: the text itself is a valid query,
// so the error can only be about the name.
TEST_F(ServerTest, UnknownProviderIsNamedInTheError) {
  try {
    Open("DtsPNoExiste", "SELECT 1");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'DtsPNoExiste'"));
  }
}

// These providers have a query of their own. The text sent by the client is a DELETE on purpose:
// if it were run, the row count checked below would drop from 4.
TEST_F(ServerTest, OwnQueryProvidersIgnoreTheTextAndTakeOnlyParameters) {
  // Inserts one log row. The column for the row number is left out, because the test expects it to
  // be filled in without the caller's help.
  auto log = [&](int empr, int session, const char* user, const char* prog, const char* text) {
    fx_->Insert("GN_DLOGE", {{"COD_EMPR", empr},
                             {"RMT_LOGP", session},
                             {"COD_USUA", user},
                             {"COD_PROG", prog},
                             {"FEC_PROC", EncodeDate(2026, 11, 30)},
                             {"RMT_ERRO", 0},
                             {"RMT_THRD", 1},
                             {"TXT_ERRO", text}});
  };
  // Of the four rows, the first two share company 1 and session 7 and differ in program. The third
  // differs in session and the fourth in company, so a filter that was dropped would let one of
  // them in.
  log(1, 7, "ADM", "VZUDAVER", "primero");
  log(1, 7, "ADM", "OTRO", "segundo");
  log(1, 8, "ADM", "VZUDAVER", "otra sesion");
  log(2, 7, "ADM", "VZUDAVER", "otra empresa");
  // the program parameter is sent unset: every program of the session
  auto rs = Open("DtsPGnDloge", "DELETE FROM GN_DLOGE",
                 {P("PSM_COD_EMPR", Variant(int16_t{1}), TFieldType::ftSmallint),
                  P("PIN_RMT_LOGP", Variant(7), TFieldType::ftInteger),
                  P("PST_COD_PROG", Variant::Null(), TFieldType::ftString)});
  // Two rows come back because the null program means no filter on it. Compared as a plain
  // equality, null would match nothing and give zero rows.
  ASSERT_EQ(rs.Rows.size(), 2u);
  EXPECT_EQ(rs.Rows[0][6].AsString(), "primero");
  EXPECT_EQ(rs.Rows[1][6].AsString(), "segundo");
  // numbered by the server in order of insertion
  EXPECT_LT(rs.Rows[0][5].AsInteger(), rs.Rows[1][5].AsInteger());
  // Columns are checked by position, so the order of the provider's own column list is part of
  // what this test fixes: column 2 is fixed-width text, 5 the row number and 6 the memo text.
  EXPECT_EQ(rs.Columns[2].DataType, TFieldType::ftFixedChar);
  EXPECT_EQ(rs.Columns[6].DataType, TFieldType::ftMemo);
  EXPECT_EQ(fx_->Count("GN_DLOGE"), 4);  // the text was not run
  // a left-out parameter counts as unset
  rs = Open("DtsPGnDloge", "", {P("PSM_COD_EMPR", 1), P("PIN_RMT_LOGP", 8)});
  EXPECT_EQ(rs.Rows.size(), 1u);

  fx_->Insert("GN_RGPRO", {{"RMT_IPRO", 7},
                           {"COD_EMPR", 1},
                           {"COD_EMPL", 1010123456.0},
                           {"NOM_EMPL", "CARLOS RAMIREZ"},
                           {"NRO_REGI", 3},
                           {"COD_USUA", "ADM"},
                           {"COD_PROG", "VZUDAVER"},
                           {"RES_RGPR", "N"},
                           {"FEC_RGPR", rtl::EncodeDateTime(2026, 11, 30, 10, 15, 0, 0)},
                           {"NUM_RGPR", 12.0}});
  // Both optional filters, program and user, are null, so company and process number alone select
  // the row. The date-time is compared with its time of day, 10:15, which must survive the round
  // trip.
  rs = Open("DtsPGnRgpro", "ignored",
            {P("PSM_COD_EMPR", 1), P("PIN_RMT_IPRO", 7), P("PST_COD_PROG", Variant::Null()),
             P("PST_COD_USUA", Variant::Null())});
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Columns.size(), 11u);
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 1010123456.0);
  EXPECT_DOUBLE_EQ(rs.Rows[0][9].AsDateTime().Val,
                   rtl::EncodeDateTime(2026, 11, 30, 10, 15, 0, 0).Val);
}

TEST_F(ServerTest, TemporalProviderRunsAnyReadingText) {
  fx_->Insert("GN_EMPRE", {{"COD_EMPR", 3}, {"NOM_EMPR", "DEFECTO"}, {"EMP_DEFA", "S"}});
  fx_->Insert("GN_EMPRE", {{"COD_EMPR", 4}, {"NOM_EMPR", "OTRA"}, {"EMP_DEFA", "N"}});
  // The blanks around the text are deliberate: a check of how the statement begins has to tolerate
  // them.
  auto rs = Open("DtsPTemporal", " SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ");
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 3);
  EXPECT_EQ(Open("DtsPTemporal", "SELECT 1 + 1 AS X FROM DUAL").Rows[0][0].AsInteger(), 2);
}

// Refusal must hold for a general provider and for one tied to a table alike, so each writing
// statement is tried through both.
TEST_F(ServerTest, DatasetProvidersRefuseWritingStatements) {
  fx_->Insert("NM_MDEJA", {{"COD_EMPR", 1}, {"COD_MDEJ", "RV"}, {"NOM_MDEJ", "RENUNCIA"}});
  const char* writes[] = {
      "DELETE FROM NM_MDEJA",
      "UPDATE NM_MDEJA SET NOM_MDEJ = 'X'",
      "INSERT INTO NM_MDEJA (COD_EMPR, COD_MDEJ) VALUES (9, 'Z')",
      "DROP TABLE NM_MDEJA",
  };
  for (const char* sql : writes) {
    for (const char* provider : {"DtsPTemporal", "DtsPNmMdeja"}) {
      try {
        Open(provider, sql);
        // ADD_FAILURE records the problem and goes on, so a single run reports all the statements
        // that got through. FAIL would return from the test at the first one.
        ADD_FAILURE() << provider << " ran " << sql;
      } catch (const rtl::EDatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr("solo ejecuta consultas de lectura")) << sql;
      }
    }
  }
  // a reading statement followed by a writing one is refused as a whole
  EXPECT_THROW(Open("DtsPTemporal", "SELECT 1; DELETE FROM NM_MDEJA"), rtl::EDatabaseError);
  // The count would show a delete, an insert or a drop, but not the UPDATE, so the name is read
  // back as well.
  EXPECT_EQ(fx_->Count("NM_MDEJA"), 1);
  auto rs = Open("DtsPTemporal", "SELECT NOM_MDEJ FROM NM_MDEJA");
  EXPECT_EQ(rs.Rows[0][0].AsString(), "RENUNCIA");
  // A text of blanks has no statement to run, and that is an error too, not an empty result.
  EXPECT_THROW(Open("DtsPTemporal", "   "), rtl::EDatabaseError);
}

TEST_F(ServerTest, DialectMarkersAreResolvedForOracle) {
  fx_->Insert("NM_CONTR",
              {{"COD_EMPR", 1}, {"COD_EMPL", 10.0}, {"NRO_CONT", "C-1"}, {"SUE_BASI", 100.0}});
  // The ORA block is kept and the MSSQL one is removed with its contents. What remains selects
  // NRO_CONT and SUE_BASI; if both blocks stayed there would be three columns, and if neither did,
  // one.
  auto rs = Open("DtsPDeduc",
                 "SELECT {IF ORA}CAST(A.NRO_CONT AS VARCHAR2(12)) NRO_CONT,{FI} "
                 "{IF MSSQL}A.NRO_CONT,{FI} A.SUE_BASI FROM NM_CONTR A");
  ASSERT_EQ(rs.Columns.size(), 2u);
  EXPECT_EQ(rs.Columns[0].Name, "NRO_CONT");
  EXPECT_EQ(rs.Columns[0].DataType, TFieldType::ftString);
  EXPECT_EQ(rs.Columns[0].Size, 12);
  EXPECT_EQ(rs.Rows[0][0].AsString(), "C-1");
  EXPECT_EQ(server_->DriverName(), "ORACLE");
  // A marker opened and never closed is an error. Running the rest of the text as it stands could
  // silently lose or add part of a query.
  EXPECT_THROW(Open("DtsPDeduc", "SELECT {IF ORA}1 FROM DUAL"), rtl::EDatabaseError);
}

// ---------------------------------------------------------------------------------------------
// Parameters and types

TEST_F(ServerTest, EveryOccurrenceOfARepeatedNameTakesItsValue) {
  // Inserts one severance register; company, employee and contract are fixed, so the dates, the
  // type and the amount are what separate the rows.
  auto reg = [&](int rmt, const char* regi, const char* desd, const char* hast, const char* cesa,
                 double pces) {
    fx_->Insert("NM_CESAN", {{"COD_EMPR", 1},
                             {"RMT_CESA", rmt},
                             {"COD_EMPL", 1010123456.0},
                             {"NRO_CONT", "C-001"},
                             {"TIP_REGI", regi},
                             {"FEC_DESD", desd},
                             {"FEC_HAST", hast},
                             {"FEC_CESA", cesa},
                             {"VAL_PCES", pces}});
  };
  // With the span 1 January to 30 November 2026 the first two registers qualify and sum 400,000 +
  // 600,000 = 1,000,000. The third starts in 2025, before FECINIC, and its 900,000 must stay out.
  reg(1, "C", "2026-01-01", "2026-06-30", "2026-07-15", 400000);
  reg(2, "C", "2026-01-01", "2026-11-30", "2026-11-30", 600000);
  reg(3, "C", "2025-01-01", "2025-12-31", "2026-02-14", 900000);  // outside the year
  // FECFINA occurs twice in the text and once in the list, as in the partial-severance sums
  auto rs = Open("DtsPSumCesanParc",
                 "SELECT COD_EMPL, NRO_CONT, SUM(VAL_PCES) AS SUM_PCES FROM NM_CESAN "
                 "WHERE COD_EMPR = :CODEMPR2 AND TIP_REGI = 'C' "
                 "AND FEC_DESD BETWEEN :FECINIC AND :FECFINA AND FEC_HAST <= :FECFINA "
                 "AND COD_EMPL = :CODEMPL2 AND NRO_CONT = :NROCONT2 GROUP BY COD_EMPL, NRO_CONT",
                 {P("CODEMPR2", Variant(int16_t{1}), TFieldType::ftSmallint),
                  P("FECINIC", Variant(EncodeDate(2026, 1, 1)), TFieldType::ftDateTime),
                  P("FECFINA", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDateTime),
                  P("CODEMPL2", Variant(1010123456.0), TFieldType::ftFloat),
                  P("NROCONT2", Variant("C-001"), TFieldType::ftString)});
  // If the second FECFINA were left unbound, it would be null, the comparison with FEC_HAST would
  // never be true, and the grouped query would give no row. One row therefore shows that both
  // occurrences got the value.
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 1000000);
  EXPECT_EQ(rs.Columns[2].DataType, TFieldType::ftFloat);
  // parameters of another form would stay null: refused
  for (const char* sql :
       {"SELECT * FROM NM_CESAN WHERE COD_EMPR = @P", "SELECT ? FROM DUAL", "SELECT $X FROM DUAL"})
    EXPECT_THROW(Open("DtsPTemporal", sql, {P("P", 1), P("X", 1)}), rtl::EDatabaseError) << sql;
  // a parameter of the text without a value is an error naming it
  try {
    // An unbound parameter is null in SQLite, and the query would quietly find nothing. The server
    // has to raise an error with the parameter's name instead.
    Open("DtsPTemporal", "SELECT * FROM NM_CESAN WHERE COD_EMPR = :P_FALTA");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'P_FALTA'"));
  }
}

// One row dated 30 November 2026 at 14:30 is counted under different bindings of employee and
// dates. The value's type and the declared field type both take part, so a wrong conversion shows
// up as a count of 0 or 1 in the wrong place.
TEST_F(ServerTest, ValuesAreBoundWithTheirTypes) {
  fx_->Insert("NM_PRENO", {{"COD_EMPR", 1},
                           {"COD_EMPL", 1010123456.0},
                           {"NRO_CONT", "C-001"},
                           {"COD_CONC", 1},
                           {"TIP_NOMI", "D"},
                           {"FEC_ACUM", rtl::EncodeDateTime(2026, 11, 30, 14, 30, 0, 0)},
                           {"VAL_ACUM", 3200000.0}});
  // COUNT without GROUP BY gives exactly one row even when nothing matches, so reading the first
  // row below is valid for the cases that expect 0.
  const std::string sql =
      "SELECT COUNT(*) AS CONTEO FROM NM_PRENO WHERE COD_EMPL = :E AND FEC_ACUM >= :D1 "
      "AND FEC_ACUM <= :D2";
  struct Case {
    const char* what;
    Variant empl, d1, d2;
    TFieldType dateType;
    int expected;
  };
  // Traced against the row at 14:30: an upper limit of 1 December at midnight lies after it, so it
  // counts. A limit of 30 November means 00:00 of that day, before 14:30, so it does not. A lower
  // limit of 15:00 on the same day is later than the row and also gives 0.
  const Case cases[] = {
      {"float employee, date span of the day", Variant(1010123456.0),
       Variant(EncodeDate(2026, 11, 30)), Variant(EncodeDate(2026, 12, 1)), TFieldType::ftDate, 1},
      {"integer employee", Variant(int64_t{1010123456}), Variant(EncodeDate(2026, 11, 30)),
       Variant(EncodeDate(2026, 12, 1)), TFieldType::ftDateTime, 1},
      {"time of day counts in date-times", Variant(1010123456.0),
       Variant(rtl::EncodeDateTime(2026, 11, 30, 15, 0, 0, 0)), Variant(EncodeDate(2026, 12, 1)),
       TFieldType::ftDateTime, 0},
      {"end at midnight excludes the afternoon", Variant(1010123456.0),
       Variant(EncodeDate(2026, 11, 1)), Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate, 0},
      {"null never matches", Variant::Null(), Variant(EncodeDate(2026, 11, 1)),
       Variant(EncodeDate(2026, 12, 1)), TFieldType::ftDate, 0},
  };
  for (const Case& c : cases) {
    auto rs = Open("DtsPTemporal", sql,
                   {P("E", c.empl), P("D1", c.d1, c.dateType), P("D2", c.d2, c.dateType)});
    EXPECT_EQ(rs.Rows[0][0].AsInteger(), c.expected) << c.what;
  }
  // a text value for a text parameter stays text
  auto rs = Open("DtsPTemporal", "SELECT :T || 'x' AS S, :I + 1 AS N, :F / 2 AS H FROM DUAL",
                 {P("T", Variant("007"), TFieldType::ftString),
                  P("I", Variant(int16_t{41}), TFieldType::ftSmallint),
                  P("F", Variant(5.0), TFieldType::ftFloat)});
  // Bound as a number, "007" would lose its zeros and give "7x". Likewise 5.0 bound as an integer
  // would give 2 instead of 2.5, because SQLite divides integers without a fraction.
  EXPECT_EQ(rs.Rows[0][0].AsString(), "007x");
  EXPECT_EQ(rs.Rows[0][1].AsInteger(), 42);
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 2.5);
  // a Boolean is 1 or 0; an ISO text for a date parameter is that date
  rs = Open("DtsPTemporal", "SELECT :B AS B, :D AS D FROM DUAL",
            {P("B", Variant(true)), P("D", Variant("2026-11-30T00:00:00"), TFieldType::ftDate)});
  // The Boolean has no declared field type, so its value alone decides the binding. The date goes
  // in as text and must come out as a date, not as the text.
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 1);
  EXPECT_DOUBLE_EQ(rs.Rows[0][1].AsDateTime().Val, EncodeDate(2026, 11, 30).Val);
}

TEST_F(ServerTest, ResultColumnsAreTypedFromTheSchema) {
  fx_->Insert("NM_CESAN", {{"COD_EMPR", 1},
                           {"RMT_CESA", 5},
                           {"COD_EMPL", 52345678.0},
                           {"NRO_CONT", "C-002"},
                           {"FEC_CESA", "2026-11-30"},
                           {"VAL_PCES", 600000.5},
                           {"TIP_CESA", "D"}});
  fx_->Insert("GN_TEXPR", {{"COD_EMPR", 1},
                           {"COD_PROG", "VZudaver"},
                           {"SEC_CUEN", 1},
                           {"TEX_PROG", "Texto largo"},
                           {"FIR_DIGI", "N"}});
  // The length is given explicitly because the value contains a zero byte. Built from the literal
  // alone, the string would stop after four bytes and the test would not notice a cut made at the
  // zero.
  fx_->Insert("GN_EMPRE", {{"COD_EMPR", 1}, {"BMP_REPO", Variant(std::string("\x89PNG\0x", 6))}});
  // What a column must report: its field type, its size, which is above 0 only for the text
  // columns here, and whether a value is required.
  struct Case {
    const char* sql;
    TFieldType type;
    int size;
    bool required;
  };
  // A direct column takes type, size and the required mark from the schema, even when written in
  // lower case. An expression is not required, even over a required column: NRO_CONT is required
  // when read directly, not inside the CAST. The literal 'SUELDO BASICO' has no schema column to
  // follow, so its size is its own length, 13.
  const Case cases[] = {
      {"SELECT cod_empr FROM NM_CESAN", TFieldType::ftSmallint, 0, true},
      {"SELECT rmt_cesa FROM NM_CESAN", TFieldType::ftInteger, 0, true},
      {"SELECT cod_empl FROM NM_CESAN", TFieldType::ftFloat, 0, true},
      {"SELECT nro_cont FROM NM_CESAN", TFieldType::ftString, 12, true},
      {"SELECT tip_cesa FROM NM_CESAN", TFieldType::ftString, 1, false},
      {"SELECT fec_cesa FROM NM_CESAN", TFieldType::ftDateTime, 0, false},
      {"SELECT TEX_PROG FROM GN_TEXPR", TFieldType::ftMemo, 0, false},
      {"SELECT BMP_REPO FROM GN_EMPRE", TFieldType::ftBlob, 0, false},
      // expressions: by the schema column of the same name, else by the values
      {"SELECT CAST(NRO_CONT AS VARCHAR2(12)) NRO_CONT FROM NM_CESAN", TFieldType::ftString, 12,
       false},
      {"SELECT SUM(VAL_PCES) AS VAL_PCES FROM NM_CESAN", TFieldType::ftFloat, 0, false},
      {"SELECT SUM(VAL_PCES) AS SUM_PCES FROM NM_CESAN", TFieldType::ftFloat, 0, false},
      {"SELECT COUNT(*) AS CONTEO FROM NM_CESAN", TFieldType::ftInteger, 0, false},
      {"SELECT MAX(FEC_CESA) AS ULTIMA FROM NM_CESAN", TFieldType::ftDateTime, 0, false},
      {"SELECT 'SUELDO BASICO' AS NOMBRE FROM DUAL", TFieldType::ftString, 13, false},
      // an expression with no value to judge by takes whatever field the client declares
      {"SELECT SUM(VAL_PCES) AS SIN_FILAS FROM NM_CESAN WHERE COD_EMPR = 99", TFieldType::ftUnknown,
       0, false},
  };
  for (const Case& c : cases) {
    auto rs = Open("DtsPTemporal", c.sql);
    // An ASSERT, because the checks below index the first column and must not run if there is
    // none.
    ASSERT_EQ(rs.Columns.size(), 1u) << c.sql;
    EXPECT_EQ(rs.Columns[0].DataType, c.type) << c.sql;
    EXPECT_EQ(rs.Columns[0].Size, c.size) << c.sql;
    EXPECT_EQ(rs.Columns[0].Required, c.required) << c.sql;
  }
  // The cases above checked the description of the columns; from here on the values themselves
  // must carry matching types, such as SmallInt for the company and Date for a date stored as
  // text.
  auto rs = Open("DtsPTemporal", "SELECT cod_empr, fec_cesa, val_pces, nro_cont FROM NM_CESAN");
  EXPECT_EQ(rs.Rows[0][0].Type(), rtl::VarType::SmallInt);
  EXPECT_EQ(rs.Rows[0][1].Type(), rtl::VarType::Date);
  EXPECT_DOUBLE_EQ(rs.Rows[0][1].AsDateTime().Val, EncodeDate(2026, 11, 30).Val);
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 600000.5);
  EXPECT_EQ(rs.Rows[0][3].AsString(), "C-002");
  rs = Open("DtsPTemporal", "SELECT BMP_REPO FROM GN_EMPRE");
  // All six bytes must come back, including the zero and what follows it.
  EXPECT_EQ(rs.Rows[0][0].AsString(), std::string("\x89PNG\0x", 6));
  // This column was not given when the row was inserted. It must come back as null, not as a zero
  // date.
  rs = Open("DtsPTemporal", "SELECT fec_reso FROM NM_CESAN");
  EXPECT_TRUE(rs.Rows[0][0].IsNull());
}

TEST_F(ServerTest, AValueThatDoesNotFitItsDeclaredTypeIsAnError) {
  // The fixture refuses a date in this form, so the row goes in through a raw connection. SQLite
  // stores it because it does not enforce the declared type of an ordinary column.
  RawDb raw(server_->Db().Path());
  ASSERT_EQ(raw.Exec("INSERT INTO NM_CESAN (cod_empr, rmt_cesa, cod_empl, nro_cont, fec_cesa) "
                     "VALUES (1, 1, 5, 'X', '30/11/2026')"),
            SQLITE_OK);
  try {
    // The bad value is noticed when it is read and converted. The error quotes it, so that the row
    // can be found; returning null would hide it.
    Open("DtsPTemporal", "SELECT fec_cesa FROM NM_CESAN");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'30/11/2026'"));
    EXPECT_THAT(e.what(), HasSubstr("no es una fecha"));
  }
}

// ---------------------------------------------------------------------------------------------
// Methods

TEST_F(ServerTest, EjecutarSQLDeletesExactlyTheSessionsRows) {
  // Inserts one row into either log table. The user and program are stored as given, with their
  // blanks and letter case, which the deletion has to see through.
  auto log = [&](const char* table, int empr, int session, const char* user, const char* prog) {
    fx_->Insert(
        table, {{"COD_EMPR", empr}, {"RMT_LOGP", session}, {"COD_USUA", user}, {"COD_PROG", prog}});
  };
  // Both tables get the same six rows: two that belong to the session and four that each differ
  // from it in one field. A condition left out of the statement would delete at least one row more
  // than expected.
  for (const char* t : {"GN_DLOGE", "GN_LOGPR"}) {
    log(t, 1, 7, "ADM     ", "VZUDAVER");  // the session's, stored with trailing blanks
    log(t, 1, 7, "adm", "vzudaver");       // the session's, in lower case
    log(t, 1, 7, "OTRO", "VZUDAVER");      // another user
    log(t, 1, 7, "ADM", "OTROPROG");       // another program
    log(t, 1, 8, "ADM", "VZUDAVER");       // another session
    log(t, 2, 7, "ADM", "VZUDAVER");       // another company
  }
  const std::string deleteLog =
      "DELETE FROM GN_DLOGE WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP "
      "AND UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)) "
      "AND UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))";
  Variant out;
  // Starts with a text so that the check for an empty string proves a successful call clears it.
  std::string error = "stale";
  // The input is an array of five: the statement, then the four values for its placeholders in
  // order of appearance, here company 1, session 7, the user and the program.
  int r = server_->Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant(deleteLog), Variant(int16_t{1}), Variant(7),
                                         Variant("ADM"), Variant("VZUDAVER")}),
                        out, error);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(error, "");
  // The output is the number of rows deleted. Two of six go, which leaves the 4 counted below, and
  // GN_LOGPR keeps its 6 although it holds identical rows.
  EXPECT_EQ(out.AsInteger(), 2);
  EXPECT_EQ(fx_->Count("GN_DLOGE"), 4);
  EXPECT_EQ(fx_->Count("GN_LOGPR"), 6);  // only the statement's table
  auto rest = Open("DtsPTemporal",
                   "SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 7 "
                   "AND COD_EMPR = 1 AND UPPER(RTRIM(COD_USUA)) = 'ADM' "
                   "AND UPPER(COD_PROG) = 'VZUDAVER'");
  EXPECT_EQ(rest.Rows[0][0].AsInteger(), 0);
}

// Here mistakes are answered, not thrown: the return value is 1 and the reason is in the error
// text. An exception escaping from Call would fail the test.
TEST_F(ServerTest, EjecutarSQLAnswersOneWithTheErrorText) {
  struct Case {
    Variant input;
    const char* message;
  };
  // In order: a column that does not exist, an array that is too short, an input that is no array
  // at all, five placeholders for the four values, and a dialect marker left open. The wrong
  // shapes must be caught before the elements are read.
  const Case cases[] = {
      {rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_NOEX = :A"), Variant(1), Variant(2),
                        Variant("U"), Variant("P")}),
       "COD_NOEX"},
      {rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE"), Variant(1)}), "5 elementos"},
      {Variant("DELETE FROM GN_DLOGE"), "5 elementos"},
      {rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE :A + :B + :C + :D + :E = 0"),
                        Variant(1), Variant(2), Variant(3), Variant(4)}),
       "cuatro valores"},
      {rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE {IF ORA}"), Variant(1), Variant(2),
                        Variant(3), Variant(4)}),
       "sin cerrar"},
  };
  for (const Case& c : cases) {
    Variant out;
    std::string error;
    EXPECT_EQ(server_->Call("EjecutarSQL", c.input, out, error), 1);
    EXPECT_THAT(error, HasSubstr(c.message));
  }
}

// The embedded server runs what the ODBC one runs: the module's log deletions, nothing else.
TEST_F(ServerTest, EjecutarSQLRefusesAnythingButTheLogDeletionsAndChangesNothing) {
  // One row in each table the statements aim at, so that a statement that ran would have something
  // to delete.
  fx_->Insert("GN_DLOGE",
              {{"COD_EMPR", 1}, {"RMT_LOGP", 7}, {"COD_USUA", "ADM"}, {"COD_PROG", "VZUDAVER"}});
  fx_->Insert("NM_CESAN",
              {{"COD_EMPR", 1}, {"COD_EMPL", 10.0}, {"NRO_CONT", "C-1"}, {"RMT_CESA", 1}});
  // The list goes beyond plain writes. One text starts as an allowed deletion and adds a second
  // statement, and GN_DLOGEX merely begins with an allowed table name, so comparing the start of
  // the text is not enough.
  for (const char* sql : {"DELETE FROM NM_CESAN WHERE COD_EMPR = :A",
                          "UPDATE GN_DLOGE SET COD_USUA = 'X' WHERE COD_EMPR = :A",
                          "DELETE FROM GN_DLOGE WHERE COD_EMPR = :A; DELETE FROM NM_CESAN",
                          "INSERT INTO GN_LOGPR (COD_EMPR) VALUES (:A)", "DROP TABLE NM_CESAN",
                          "DELETE FROM GN_DLOGEX WHERE COD_EMPR = :A"}) {
    Variant out;
    std::string error;
    EXPECT_EQ(server_->Call("EjecutarSQL",
                            rtl::VarArrayOf({Variant(sql), Variant(int16_t{1}), Variant(),
                                             Variant(), Variant()}),
                            out, error),
              1)
        << sql;
    // Compared in full, so a failure for another reason, such as a missing table, cannot pass for
    // the refusal. GN_DLOGEX is the case where the two could be confused.
    EXPECT_EQ(error,
              "EjecutarSQL solo borra filas del registro del proceso (GN_DLOGE, GN_LOGPR, "
              "GN_RGPRO)")
        << sql;
  }
  // No row was deleted and none was added: the two seeded tables keep their row and GN_LOGPR is
  // still empty.
  EXPECT_EQ(fx_->Count("NM_CESAN"), 1);
  EXPECT_EQ(fx_->Count("GN_DLOGE"), 1);
  EXPECT_EQ(fx_->Count("GN_LOGPR"), 0);
}

// A wrong method name is handled unlike wrong input: it throws, where the methods themselves
// answer 1 with a text.
TEST_F(ServerTest, UnknownMethodRaisesNamingIt) {
  Variant out;
  std::string error;
  try {
    server_->Call("CalcularTodo", Variant(), out, error);
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'CalcularTodo'"));
  }
}

TEST_F(ServerTest, BuscarFechaServidorAnswersTheServerClock) {
  // A fixed time makes the answer exact; against the real clock the test could only check a range.
  rtl::SetClock([] { return rtl::EncodeDateTime(2026, 11, 30, 8, 0, 0, 0); });
  Variant out;
  std::string error;
  EXPECT_EQ(server_->Call("BuscarFechaServidor", Variant(), out, error), 0);
  // The clock is set through a free function and not on this test's server, so it is put back here
  // and not left for the tests that follow.
  rtl::SetClock(nullptr);
  EXPECT_DOUBLE_EQ(out.AsDateTime().Val, rtl::EncodeDateTime(2026, 11, 30, 8, 0, 0, 0).Val);
}

// Adds three absences of one contract for the DiasTrabajados method. In actual days they last 5, 3
// and 6; on the commercial calendar, where a month has 30 days, the one over the end of February
// counts 8. The expected values in the tests are sums of these.
class DiasTrabajadosTest : public ServerTest {
 protected:
  void SetUp() override {
    // Creates the server and fx_, which Absence uses, so it has to come first.
    ServerTest::SetUp();
    Absence("2026-05-04", "2026-05-08", "N");  // unpaid, 5 days
    Absence("2026-09-10", "2026-09-12", "S");  // paid, 3 days
    Absence("2026-02-26", "2026-03-03", "N");  // unpaid, over the end of February
  }
  // Both dates belong to the absence: 4 to 8 May is 5 days. The last argument is "S" for a paid
  // absence and "N" for an unpaid one.
  void Absence(const char* from, const char* to, const char* paid) {
    fx_->Insert("NM_AUSEN", {{"COD_EMPR", 1},
                             {"COD_EMPL", 1010123456.0},
                             {"NRO_CONT", "C-001"},
                             {"FEC_INIC", from},
                             {"FEC_FINA", to},
                             {"IND_REMU", paid}});
  }
  // Packs the eight elements in the order the method reads them; employee and company are fixed.
  // The error text is dropped, so a test that needs it calls the server directly.
  int Call(rtl::TDateTime from, rtl::TDateTime to, const char* cal, const char* paid,
           const char* unpaid, Variant& out, const char* contract = "C-001") {
    std::string error;
    return server_->Call(
        "DiasTrabajados",
        rtl::VarArrayOf({Variant(1), Variant(1010123456.0), Variant(contract), Variant(from),
                         Variant(to), Variant(cal), Variant(paid), Variant(unpaid)}),
        out, error);
  }
};

TEST_F(DiasTrabajadosTest, CountsTheAbsencesInsideTheSpan) {
  struct Case {
    const char* what;
    rtl::TDateTime from, to;
    const char* cal;
    const char* paid;
    const char* unpaid;
    double span, notWorked;
  };
  // The first number is the length of the span with both ends counted, the second the days of
  // absence inside it. For 1 January to 30 November 2026 that is 365 - 31 = 334 actual days, or 11
  // x 30 = 330 commercial ones. An absence is cut at the span's limits: from 6 May, the one of 4
  // to 8 May counts 3 days, and up to 5 May it counts 2.
  const Case cases[] = {
      // the module sends "N", "S": unpaid absences only
      {"whole year, actual days", EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "A", "N", "S",
       334, 5 + 6},
      {"whole year, commercial days", EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "C", "N",
       "S", 330, 5 + 8},
      {"paid ones too", EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "A", "S", "S", 334,
       5 + 6 + 3},
      {"paid ones only", EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "A", "S", "N", 334, 3},
      {"span starts inside an absence", EncodeDate(2026, 5, 6), EncodeDate(2026, 11, 30), "A", "N",
       "S", 209, 3},
      {"span ends inside an absence", EncodeDate(2026, 1, 1), EncodeDate(2026, 5, 5), "A", "N", "S",
       125, 2 + 6},
      // 26 Feb to 3 Mar: 6 actual days; commercially 26..30 Feb (5) + 1..3 Mar (3) = 8
      {"straddling February, actual", EncodeDate(2026, 2, 1), EncodeDate(2026, 3, 31), "A", "N",
       "S", 59, 6},
      {"straddling February, commercial", EncodeDate(2026, 2, 1), EncodeDate(2026, 3, 31), "C", "N",
       "S", 60, 8},
      {"absences outside the span", EncodeDate(2026, 6, 1), EncodeDate(2026, 8, 31), "A", "N", "S",
       92, 0},
      {"span before every absence", EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31), "C", "N", "S",
       360, 0},
      {"times of day are ignored", rtl::EncodeDateTime(2026, 5, 8, 18, 0, 0, 0),
       rtl::EncodeDateTime(2026, 5, 8, 6, 0, 0, 0), "a", "N", "S", 1, 1},
  };
  for (const Case& c : cases) {
    Variant out;
    // These stop the test on failure, since the lines after them index the output and would fail
    // in a confusing way on an empty or shorter result.
    ASSERT_EQ(Call(c.from, c.to, c.cal, c.paid, c.unpaid, out), 0) << c.what;
    ASSERT_TRUE(out.IsArray());
    ASSERT_EQ(out.ArrayLength(), 2u);
    EXPECT_DOUBLE_EQ(out[0].AsDouble(), c.span) << c.what;
    EXPECT_DOUBLE_EQ(out[1].AsDouble(), c.notWorked) << c.what;
  }
  // another contract of the same employee has no absences
  Variant out;
  // The same span as the first case, with a contract that has no rows: the absences must be
  // matched by contract as well as by employee. No absences gives 0, not an error.
  ASSERT_EQ(Call(EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "A", "N", "S", out, "C-009"), 0);
  EXPECT_DOUBLE_EQ(out[1].AsDouble(), 0);
}

TEST_F(DiasTrabajadosTest, BadInputAnswersOneWithTheErrorText) {
  Variant out;
  std::string error;
  // An unknown calendar letter and, in the next line, an unknown paid mark are refused. Taking
  // them as some default would give a wrong number of days without a sign of it.
  EXPECT_EQ(Call(EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "X", "N", "S", out), 1);
  EXPECT_EQ(Call(EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30), "A", "Q", "S", out), 1);
  EXPECT_EQ(server_->Call("DiasTrabajados", rtl::VarArrayOf({Variant(1)}), out, error), 1);
  EXPECT_THAT(error, HasSubstr("8 elementos"));
  // The array has its eight elements, so the length check passes and the null start date is what
  // must be refused.
  EXPECT_EQ(server_->Call("DiasTrabajados",
                          rtl::VarArrayOf({Variant(1), Variant(5.0), Variant("C"), Variant::Null(),
                                           Variant(EncodeDate(2026, 1, 1)), Variant("A"),
                                           Variant("N"), Variant("S")}),
                          out, error),
            1);
  EXPECT_THAT(error, HasSubstr("fecha"));
}

TEST_F(ServerTest, DiviPolNamesThePoliticalDivisions) {
  fx_->Insert("GN_PAISE", {{"cod_pais", 1}, {"nom_pais", "COLOMBIA"}});
  // One table holds all the levels below the country. A row without a municipality names the
  // department, one without a locality names the municipality, and the full set of codes names the
  // locality, so a lookup has to tell these rows apart by the codes left unset.
  fx_->Insert("GN_DIVIP", {{"cod_pais", 1}, {"cod_dpto", 76}, {"nom_mpio", "VALLE DEL CAUCA"}});
  fx_->Insert("GN_DIVIP",
              {{"cod_pais", 1}, {"cod_dpto", 76}, {"cod_mpio", 1}, {"nom_mpio", "CALI"}});
  fx_->Insert("GN_DIVIP", {{"cod_pais", 1},
                           {"cod_dpto", 76},
                           {"cod_mpio", 1},
                           {"cod_loca", 3},
                           {"nom_mpio", "SAN FERNANDO"}});
  Variant out;
  std::string error;
  // Four codes go in, from country down to locality, and four names come out in the same order.
  ASSERT_EQ(
      server_->Call("DiviPol", rtl::VarArrayOf({Variant(1), Variant(76), Variant(1), Variant(3)}),
                    out, error),
      0);
  EXPECT_EQ(out[0].AsString(), "COLOMBIA");
  EXPECT_EQ(out[1].AsString(), "VALLE DEL CAUCA");
  EXPECT_EQ(out[2].AsString(), "CALI");
  EXPECT_EQ(out[3].AsString(), "SAN FERNANDO");
  // Code 0 means the level is not given. Its name is empty and the call still succeeds, although
  // rows exist below this department.
  ASSERT_EQ(
      server_->Call("DiviPol", rtl::VarArrayOf({Variant(1), Variant(76), Variant(0), Variant(0)}),
                    out, error),
      0);
  EXPECT_EQ(out[2].AsString(), "");
  // A code that is given but not found is an error naming the level and the code. The array has
  // two elements here, and the complaint is about department 5, not about the length.
  EXPECT_EQ(server_->Call("DiviPol", rtl::VarArrayOf({Variant(1), Variant(5)}), out, error), 1);
  EXPECT_THAT(error, HasSubstr("No existe el departamento 5"));
}

// ---------------------------------------------------------------------------------------------
// Locks

TEST(LockedDatabase, FailsClearlyOnceItsWaitIsOver) {
  TempDir dir;
  std::string path = dir.File("locked.db");
  // The write-ahead log lets readers through a writer's lock: a rollback journal does not.
  appserver_test::RollbackJournalFile(path);
  DatabaseOptions options;
  // Short, so that the blocked attempts below cost little time, and unusual enough to be
  // recognised in the message.
  options.BusyTimeoutMs = 150;
  // Opened before the lock is taken; otherwise the constructor would fail and the query could not
  // be tested.
  SqliteAppServer server(path, options);
  RawDb other(path);
  // Takes the lock at once. A plain BEGIN would take none until the first statement, and the
  // server's read would succeed.
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  try {
    server.GetRecords("DtsPTemporal", "SELECT COUNT(*) FROM NM_CESAN", {});
    FAIL() << "read through an exclusive lock";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("bloqueada"));
    EXPECT_THAT(e.what(), HasSubstr("150 ms"));
  }
  Variant out;
  std::string error;
  // The same lock seen through Call: answered with 1 and the text, where GetRecords throws. The
  // statement is one of the allowed log deletions, so the failure can come from the lock and not
  // from the check of the text.
  EXPECT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_RGPRO WHERE COD_EMPR = :A"),
                                         Variant(1), Variant(), Variant(), Variant()}),
                        out, error),
            1);
  EXPECT_THAT(error, HasSubstr("bloqueada"));
  // opening the file while it is locked says so too, not that the file is no database
  try {
    // Opening has to read the file, so it meets the lock as well. Mistaking that for a damaged or
    // foreign file would send the user looking for the wrong problem.
    Database second(path, options);
    FAIL() << "opened a locked file";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("bloqueada"));
  }
  other.Exec("ROLLBACK");
  // The connection that failed before works again once the lock is gone, so a timeout must not
  // leave the server unusable.
  EXPECT_EQ(server.GetRecords("DtsPTemporal", "SELECT COUNT(*) FROM NM_CESAN", {}).Rows.size(), 1u);
}

}  // namespace
}  // namespace appserver

namespace appserver {
namespace {

// Checks the day count directly, without a database. Both ends are counted, so a single month
// gives 31 actual days for January and 30 commercial ones.
TEST(CountDays, FollowsTheGeneralLibrarysCalendars) {
  // The cases gather around the ends of months. From 15 January to 28 February 2023 the actual
  // count is 17 + 28 = 45; commercially January gives 16 days, 15 to 30, and the whole of February
  // 30, so 46. In 2024 the 28th is not the last day of February, so 1 to 28 February stays 28,
  // while 1 to 29 February becomes 30.
  const struct {
    rtl::TDateTime from, to;
    int actual, commercial;
  } cases[] = {
      {rtl::EncodeDate(2023, 1, 1), rtl::EncodeDate(2023, 12, 31), 365, 360},
      {rtl::EncodeDate(2023, 1, 1), rtl::EncodeDate(2023, 1, 31), 31, 30},
      {rtl::EncodeDate(2023, 1, 15), rtl::EncodeDate(2023, 2, 28), 45, 46},
      {rtl::EncodeDate(2023, 1, 31), rtl::EncodeDate(2023, 2, 28), 29, 31},
      {rtl::EncodeDate(2023, 2, 1), rtl::EncodeDate(2023, 2, 28), 28, 30},
      {rtl::EncodeDate(2024, 2, 1), rtl::EncodeDate(2024, 2, 28), 28, 28},
      {rtl::EncodeDate(2024, 2, 1), rtl::EncodeDate(2024, 2, 29), 29, 30},
      {rtl::EncodeDate(2024, 2, 29), rtl::EncodeDate(2024, 3, 31), 32, 32},
      {rtl::EncodeDate(2023, 1, 31), rtl::EncodeDate(2023, 3, 1), 30, 32},
      {rtl::EncodeDate(2023, 2, 28), rtl::EncodeDate(2024, 2, 28), 366, 360},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountDays(c.from, c.to, "A"), c.actual) << c.from.Val;
    EXPECT_EQ(CountDays(c.from, c.to, "C"), c.commercial) << c.from.Val;
  }
  // The function itself answers an unknown or empty calendar with 0 and no error. DiasTrabajados
  // refuses such a letter, so a direct caller has to check the calendar on its own.
  EXPECT_EQ(CountDays(rtl::EncodeDate(2023, 1, 1), rtl::EncodeDate(2023, 1, 2), "X"), 0);
  EXPECT_EQ(CountDays(rtl::EncodeDate(2023, 1, 1), rtl::EncodeDate(2023, 1, 2), ""), 0);
}

TEST(ServerRegistryTest, FindsServersByGuidFirstThenByName) {
  // The registry is a single shared instance. Whatever a test registers stays visible to later
  // tests until it is unregistered.
  auto& reg = ServerRegistry::Instance();
  EXPECT_TRUE(reg.IsRegistered(kZudaverServerGuid, ""));
  EXPECT_TRUE(reg.IsRegistered("", "vzudaver.vzudaverdmr"));
  TempDir dir;
  const std::string guid = "{11111111-2222-3333-4444-555555555555}";
  std::string path = dir.File("r.db");
  // The lambda copies the path, so it does not depend on the local variable when the registry runs
  // it later. Registering opens no file by itself in this test's terms: the server is built by the
  // factory.
  reg.Register(guid, "Prueba.Servidor", [path] { return std::make_unique<SqliteAppServer>(path); });
  // With an empty GUID the name decides, in any letter case. The server is declared after the
  // folder, so it is destroyed, and its file closed, before the folder is.
  auto server = reg.Create("", "PRUEBA.SERVIDOR");
  EXPECT_EQ(server->DriverName(), "ORACLE");
  // a GUID that is not registered is not replaced by the name
  try {
    // The name given is registered, so falling back to it would return a server. The GUID has
    // priority when present, and a wrong one must fail and be named in the error.
    reg.Create("{99999999-2222-3333-4444-555555555555}", "Prueba.Servidor");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("{99999999-2222-3333-4444-555555555555}"));
  }
  // Removing by GUID takes the name away too: the lookup by name below has to fail, and this time
  // the error quotes the name because no GUID was given.
  reg.Unregister(guid);
  EXPECT_FALSE(reg.IsRegistered(guid, ""));
  try {
    reg.Create("", "Prueba.Servidor");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Prueba.Servidor'"));
  }
}

}  // namespace
}  // namespace appserver

namespace appserver {
namespace {

// The fixture has to reject mistakes in the tests' own rows. A misspelt column or a date in
// another form would otherwise surface later as a wrong result of the server.
TEST_F(ServerTest, FixtureRefusesNamesAndDatesTheSchemaDoesNotHave) {
  // The first three rows are refused for what they name or contain, with the table, column or date
  // expectation in the message. The last one has valid names and fails in the insert itself.
  const struct {
    const char* table;
    FixtureRow row;
    const char* message;
  } cases[] = {
      {"NM_NOEXISTE", {{"COD_EMPR", 1}}, "La tabla 'NM_NOEXISTE' no existe"},
      {"NM_CESAN", {{"COD_EMPR", 1}, {"VAL_XXXX", 1}}, "no tiene la columna 'VAL_XXXX'"},
      {"NM_CESAN", {{"COD_EMPR", 1}, {"FEC_CESA", "30/11/2026"}}, "espera una fecha"},
      {"NM_CESAN", {{"COD_EMPR", 1}}, "No se pudo insertar en NM_CESAN"},  // keys missing
  };
  for (const auto& c : cases) {
    try {
      fx_->Insert(c.table, c.row);
      ADD_FAILURE() << "inserted into " << c.table;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  // No refused row left anything behind, so a test that catches such an error still starts from an
  // empty table.
  EXPECT_EQ(fx_->Count("NM_CESAN"), 0);
}

}  // namespace
}  // namespace appserver
