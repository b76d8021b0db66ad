// The application server over ODBC. The first group needs no database; the others run on the
// throwaway PostgreSQL cluster that scripts/pg-cluster.sh starts (.ci/run starts one and exports
// VESPRO_PG_DIR). Each test program works in a database of its own, loaded from a small SQLite
// fixture by the copy the demo uses too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/appserver/Database.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/Odbc.h"
#include "platform/appserver/OdbcAppServer.h"
#include "platform/appserver/OdbcCopy.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/appserver/PgDatabase.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

using appserver::OdbcAppServer;
using appserver::OdbcSettings;
using data::ParamValue;
using data::TFieldType;
using data::TParamType;
using rtl::Variant;

// ------------------------------------------------------------------ without a database

TEST(OdbcText, ConnectionStringsQuoteWhatWouldAddAttributes) {
  // A bare name gets "DSN=" in front, while a text already made of attributes just has the user
  // and password appended. Values with special characters go in braces, and a closing brace inside
  // is doubled: "x}y" becomes "{x}}y}". An empty user or password adds no attribute, and a source
  // already ending in ";" does not get a second one.
  struct Case {
    const char *source, *user, *password, *expected;
  } cases[] = {
      {"NOMINA", "ADMIN", "secreto", "DSN=NOMINA;UID=ADMIN;PWD=secreto"},
      {"NOMINA", "", "", "DSN=NOMINA"},
      // a password holding ";" or "}" cannot end its value and add attributes
      {"NOMINA", "ADMIN", "a;DSN=otra", "DSN=NOMINA;UID=ADMIN;PWD={a;DSN=otra}"},
      {"NOMINA", "ADMIN", "x}y", "DSN=NOMINA;UID=ADMIN;PWD={x}}y}"},
      {"NOMINA", "ADMIN", " lead", "DSN=NOMINA;UID=ADMIN;PWD={ lead}"},
      // a whole connection string is taken as it is
      {"Driver=PostgreSQL Unicode;Database=x", "u", "p",
       "Driver=PostgreSQL Unicode;Database=x;UID=u;PWD=p"},
      {"DSN=ORA;", "u", "", "DSN=ORA;UID=u"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(appserver::odbc::ConnectionString(c.source, c.user, c.password), c.expected)
        << c.source;
}

// This label is what the error messages further down show as the source. The attribute name is
// matched in any case and braces are taken off, so the ";" inside "{NOM;INA}" belongs to the name.
// When the text has neither a DSN nor a driver, a fixed wording is used rather than quoting the
// text.
TEST(OdbcText, TheSourceIsNamedByItsDsnOrDriverNeverByItsPassword) {
  EXPECT_EQ(appserver::odbc::SourceLabel("NOMINA_ORA"), "NOMINA_ORA");
  EXPECT_EQ(appserver::odbc::SourceLabel("UID=a;dsn={NOM;INA};PWD=secreto"), "NOM;INA");
  EXPECT_EQ(appserver::odbc::SourceLabel("Driver=PostgreSQL Unicode;PWD=secreto"),
            "PostgreSQL Unicode");
  EXPECT_EQ(appserver::odbc::SourceLabel("Servername=x;PWD=secreto"), "(cadena de conexión)");
}

TEST(OdbcText, ProvidersTakeOnlyOneReadingStatement) {
  // The first word decides, after blanks, comments and opening parentheses, and it must be a whole
  // word, so SELECTX is refused. One closing semicolon is allowed, but nothing may follow it. WITH
  // counts as reading whatever its body does, so the provider also rolls back its transaction, as
  // ProvidersNeverChangeTheDatabase shows.
  struct Case {
    const char* sql;
    bool read;
  } cases[] = {
      {"SELECT 1", true},
      {"  (SELECT A FROM T) UNION (SELECT B FROM U)", true},
      {"with x as (select 1 a) select a from x", true},
      {"SELECT 1;", true},
      {"-- comentario\nSELECT 1", true},
      {"DELETE FROM GN_DLOGE", false},
      {"SELECT 1; DELETE FROM GN_DLOGE", false},
      {"UPDATE NM_CONTR SET SUE_BASI = 0", false},
      {"/* SELECT */ DROP TABLE NM_CONTR", false},
      {"SELECT ';' FROM DUAL", true},  // a semicolon inside a literal ends nothing
      {"SELECTX FROM T", false},
  };
  for (const Case& c : cases) EXPECT_EQ(appserver::IsSingleReadStatement(c.sql), c.read) << c.sql;
}

TEST(OdbcText, EjecutarSqlDeletesOnlyTheProcessLogs) {
  // Requires a single DELETE on GN_DLOGE, GN_LOGPR or GN_RGPRO. FROM may be left out, as Oracle
  // allows, and the table name is compared whole, so GN_DLOGEX does not pass as GN_DLOGE. Merely
  // naming a log table is not enough: an UPDATE or INSERT on one is refused.
  struct Case {
    const char* sql;
    bool allowed;
  } cases[] = {
      {"DELETE FROM GN_DLOGE WHERE COD_EMPR = :A", true},
      {"delete from gn_logpr where rmt_logp = :b", true},
      {"\n DELETE GN_RGPRO WHERE RMT_IPRO = :C", true},
      {"DELETE FROM GN_DLOGEX", false},
      {"DELETE FROM NM_CESAN", false},
      {"DELETE FROM GN_DLOGE; DELETE FROM NM_CESAN", false},
      {"UPDATE GN_DLOGE SET TXT_ERRO = NULL", false},
      {"INSERT INTO GN_DLOGE SELECT * FROM GN_DLOGE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(appserver::IsLogDeletion(c.sql), c.allowed) << c.sql;
}

TEST(OdbcText, TheDriversDatabaseChoosesTheDialect) {
  // Starts as true so that the check after the Oracle call proves the flag was written and not
  // just left alone.
  bool pg = true;
  EXPECT_EQ(appserver::DialectOfDbms("Oracle", "D", &pg), appserver::Dialect::Oracle);
  EXPECT_FALSE(pg);
  EXPECT_EQ(appserver::DialectOfDbms("Microsoft SQL Server", "D"), appserver::Dialect::MsSql);
  // PostgreSQL gets Oracle's dialect, so the module's Oracle texts are the ones used; the flag
  // tells the two products apart where they differ.
  EXPECT_EQ(appserver::DialectOfDbms("PostgreSQL", "D", &pg), appserver::Dialect::Oracle);
  EXPECT_TRUE(pg);
  // A database of another product is refused, naming it and the product.
  const std::string otro = rtl::testing::ErrorText<rtl::EDatabaseError>(
      [&] { appserver::DialectOfDbms("MySQL", "NOMINA"); });
  EXPECT_THAT(otro, ::testing::HasSubstr("'NOMINA'"));
  EXPECT_THAT(otro, ::testing::HasSubstr("MySQL"));
}

TEST(OdbcText, PositionalMarkersRepeatTheNamesTheyStandFor) {
  // The text between quotes and the "::" cast are left alone. The names, matched without regard to
  // case, are listed once in their first spelling.
  appserver::TranslatedSql t = appserver::TranslateParameters(
      "SELECT :A, ':B', :b FROM T WHERE X = :a AND Y::text = :C", true);
  EXPECT_EQ(t.Sql, "SELECT ?, ':B', ? FROM T WHERE X = ? AND Y::text = ?");
  EXPECT_EQ(t.Names, (std::vector<std::string>{"A", "b", "C"}));
  // One entry for each "?", pointing into Names. The markers :A, :b, :a, :C give 0, 1, 0, 2, so
  // the value sent for A is bound at the first and third positions.
  EXPECT_EQ(t.Order, (std::vector<size_t>{0, 1, 0, 2}));
}

TEST(OdbcText, SchemaTypesBecomePostgresTypes) {
  // DATE becomes a timestamp because Oracle's DATE also holds a time, to the second; DATETIME
  // keeps milliseconds. Lengths and precisions are carried over as declared.
  struct Case {
    const char *declared, *pg;
  } cases[] = {
      {"SMALLINT", "smallint"},        {"INTEGER", "integer"}, {"FLOAT", "double precision"},
      {"VARCHAR(12)", "varchar(12)"},  {"CHAR(8)", "char(8)"}, {"DATE", "timestamp(0)"},
      {"DATETIME", "timestamp(3)"},    {"CLOB", "text"},       {"BLOB", "bytea"},
      {"NUMBER(4,2)", "numeric(4,2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(appserver::PostgresType(c.declared), c.pg) << c.declared;
  // An unknown type stops the copy instead of being guessed at.
  EXPECT_THROW(appserver::PostgresType("GEOMETRY"), rtl::EDatabaseError);
}

TEST(OdbcText, AnOdbcSessionWithoutSourceIsRefusedClearly) {
  // The refusal comes from creating the server, before any statement is asked of it.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] {
              appserver::CreatePayrollServer({"ODBC", "", "", "ADMIN", ""});
            }),
            "La sesión no indica el origen de datos ODBC (DSN)")
      << "no data source";
}

TEST(OdbcText, AnUnknownDataSourceFailsNamingIt) {
  OdbcSettings s;
  s.Source = "NO_EXISTE_VESPRO";
  // Bounds the login attempt, so that an environment that is slow to answer does not hold up the
  // run.
  s.LoginTimeoutS = 2;
  // The constructor connects, so building the server is enough to get the error.
  EXPECT_THAT(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { OdbcAppServer server(s); }),
              ::testing::HasSubstr("No se pudo conectar con el origen de datos "
                                   "'NO_EXISTE_VESPRO'"))
      << "connected to a source that does not exist";
}

// ------------------------------------------------------------------ on the PostgreSQL cluster

using appserver_test::PgDatabase;

rtl::TDateTime D(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}

// The rows the tests read, written with the fixture helper into an SQLite file.
void FillFixture(appserver::Fixture& fx) {
  // Many tests below count on these exact rows: two companies, three absences and three log rows.
  // A row added here changes their expected numbers.
  fx.Begin();
  // The accented name, the number above 900 million and the 250 milliseconds are there to show
  // what survives the copy and the driver; ProvidersReturnTypedRowsAndResolveTheOracleMarkers
  // reads them back.
  fx.Insert("GN_EMPRE", {{"COD_EMPR", 1},
                         {"NOM_EMPR", "Compañía Andina S.A."},
                         {"NIT_EMPR", 900123456.0},
                         {"PAI_EMPR", 1},
                         {"EMP_DEFA", "S"},
                         {"ACT_HORA", rtl::EncodeDateTime(2026, 11, 30, 8, 15, 30, 250)}});
  // The apostrophe in the name serves the parameter test, and the columns left out stay unset.
  fx.Insert("GN_EMPRE", {{"COD_EMPR", 2}, {"NOM_EMPR", "O'Higgins Ltda."}, {"PAI_EMPR", 6}});
  struct Abs {
    rtl::TDateTime from, to;
    const char* paid;
  };
  // The first absence starts in October, so a count for November has to cut it: of its four days
  // just 1 and 2 November fall inside. The last one is marked paid ("S"), the other two unpaid.
  for (const Abs& a :
       {Abs{D(2026, 10, 30), D(2026, 11, 2), "N"}, Abs{D(2026, 11, 10), D(2026, 11, 12), "N"},
        Abs{D(2026, 11, 20), D(2026, 11, 21), "S"}})
    fx.Insert("NM_AUSEN", {{"COD_EMPR", 1},
                           {"COD_EMPL", 1010123456.0},
                           {"NRO_CONT", "C-001"},
                           {"FEC_INIC", a.from},
                           {"FEC_FINA", a.to},
                           {"IND_REMU", a.paid}});
  // Two rows for session 77 and one for 78, so that a deletion by session can be seen to leave the
  // other session's row.
  for (int session : {77, 77, 78})
    fx.Insert("GN_DLOGE", {{"COD_EMPR", 1},
                           {"RMT_LOGP", session},
                           {"COD_USUA", "ADMIN"},
                           {"COD_PROG", "VZUDAVER"},
                           {"RMT_ERRO", 0},
                           {"TXT_ERRO", "error de prueba"}});
  fx.Commit();
}

// Loads the fixture once and shares the PostgreSQL copy among the tests of the suite, while each
// test opens its own server on it. EjecutarSqlDeletesTheSessionsLogRowsAndNothingElse removes the
// rows of session 77 from the shared copy, so other tests may rely on the row of session 78 alone.
// A test that changes anything else needs a PgDatabase of its own, made from sqlite_, which stays
// complete.
class OdbcServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* dir = std::getenv("VESPRO_PG_DIR");
    // Leaves the pointers null when there is no cluster; SetUp then decides what that means for
    // each test.
    if (!dir || !*dir) return;
    tmp_ = new rtl::testing::TempDir;
    sqlite_ = new appserver::Database(tmp_->File("fixture.db"));
    appserver::Fixture fx(*sqlite_);
    FillFixture(fx);
    // Copies the SQLite rows, so it has to come after FillFixture has committed them.
    pg_ = new PgDatabase(dir, *sqlite_);
  }
  static void TearDownTestSuite() {
    // Goes in the reverse order of creation, since the SQLite file lies in the temporary folder.
    // Without a cluster the pointers are null and delete does nothing.
    delete pg_;
    delete sqlite_;
    delete tmp_;
    // Cleared so that a repeated run of the suite in the same process does not see pointers to
    // deleted objects.
    pg_ = nullptr;
    sqlite_ = nullptr;
    tmp_ = nullptr;
  }
  void SetUp() override {
    // Either way the test body does not run, so the tests can use pg_ without checking it.
    // VESPRO_PG_REQUIRED turns the skip into a failure, for runs where a missing cluster must not
    // go unnoticed.
    if (!pg_) {
      if (std::getenv("VESPRO_PG_REQUIRED"))
        FAIL() << "VESPRO_PG_DIR no indica el cluster PostgreSQL de las pruebas";
      GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
    }
  }
  static inline rtl::testing::TempDir* tmp_ = nullptr;
  static inline appserver::Database* sqlite_ = nullptr;
  static inline PgDatabase* pg_ = nullptr;
};

// Builds an input parameter. The type is given beside the value because the two travel separately
// to the server.
ParamValue P(const char* name, TFieldType t, Variant v) {
  return ParamValue{name, t, TParamType::ptInput, std::move(v)};
}

TEST_F(OdbcServer, ProvidersReturnTypedRowsAndResolveTheOracleMarkers) {
  OdbcAppServer server(pg_->Settings());
  // The driver name tells the module which SQL to write, and DbmsName what really answers:
  // Oracle's texts go to PostgreSQL here.
  EXPECT_EQ(server.DriverName(), "ORACLE");
  EXPECT_EQ(server.DbmsName(), "PostgreSQL");
  // The {IF ORA} part must stay and the {IF MSSQL} part go; with both the column list would not
  // parse. VARCHAR2, which PostgreSQL does not know, must also be translated with its length,
  // which column 4 shows by its size of 12.
  data::RowSet rs = server.GetRecords(
      "DtsPGnEmpre",
      "SELECT COD_EMPR, NOM_EMPR, NIT_EMPR, ACT_HORA, {IF ORA}CAST(EMP_DEFA AS VARCHAR2(12)) "
      "NRO_CONT{FI}{IF MSSQL}EMP_DEFA AS NRO_CONT{FI} FROM GN_EMPRE WHERE COD_EMPR = :EMPR",
      {P("EMPR", TFieldType::ftSmallint, Variant(int16_t{1}))});
  ASSERT_EQ(rs.Columns.size(), 5u);
  EXPECT_EQ(rs.Columns[0].DataType, TFieldType::ftSmallint);
  EXPECT_EQ(rs.Columns[1].DataType, TFieldType::ftString);
  // The declared width in characters, whatever the length of the name fetched.
  EXPECT_EQ(rs.Columns[1].Size, 80);
  EXPECT_EQ(rs.Columns[2].DataType, TFieldType::ftFloat);
  EXPECT_EQ(rs.Columns[3].DataType, TFieldType::ftDateTime);
  EXPECT_EQ(rs.Columns[4].DataType, TFieldType::ftString);  // NRO_CONT: text of 12
  EXPECT_EQ(rs.Columns[4].Size, 12);
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(rs.Rows[0][1].AsString(), "Compañía Andina S.A.");  // UTF-8 both ways
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 900123456.0);
  // 1e-8 days is just under a millisecond, so losing the 250 milliseconds would be noticed.
  EXPECT_NEAR(rs.Rows[0][3].AsDateTime().Val, rtl::EncodeDateTime(2026, 11, 30, 8, 15, 30, 250).Val,
              1e-8);
  EXPECT_EQ(rs.Rows[0][4].AsString(), "S");
  // The provider name is checked too: a harmless statement does not get an unknown name through.
  EXPECT_THROW(server.GetRecords("DtsPNoHay", "SELECT 1", {}), rtl::EDatabaseError);
}

TEST_F(OdbcServer, ParametersAreBoundNeverWrittenIntoTheText) {
  OdbcAppServer server(pg_->Settings());
  // One name used twice takes one value; a text value with quotes is data, not SQL.
  data::RowSet rs = server.GetRecords(
      "DtsPConsulta",
      "SELECT COD_EMPR FROM GN_EMPRE WHERE NOM_EMPR = :NOM OR (:NOM IS NULL AND COD_EMPR = 0)",
      {P("NOM", TFieldType::ftString, Variant("O'Higgins Ltda."))});
  // NOM is sent once and bound at both of its places. The first comparison finds company 2; the IS
  // NULL branch is false for a text value.
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 2);
  // The whole value, quotes and semicolons included, is compared with the names. It equals none of
  // them, so no row comes back and the two companies remain.
  rs = server.GetRecords(
      "DtsPConsulta", "SELECT COD_EMPR FROM GN_EMPRE WHERE NOM_EMPR = :NOM",
      {P("NOM", TFieldType::ftString, Variant("x'; DELETE FROM GN_EMPRE; SELECT '"))});
  EXPECT_TRUE(rs.Rows.empty());
  EXPECT_EQ(pg_->Count("GN_EMPRE"), 2);
  // Dates compare as dates; a parameter the text names and the client did not send is named.
  rs = server.GetRecords(
      "DtsPConsulta",
      "SELECT FEC_INIC FROM NM_AUSEN WHERE FEC_INIC >= :DESDE AND COD_EMPL = :EMPL ORDER BY 1",
      {P("DESDE", TFieldType::ftDateTime, Variant(D(2026, 11, 1))),
       P("EMPL", TFieldType::ftFloat, Variant(1010123456.0))});
  // The absence that starts on 30 October is before DESDE; those of 10 and 20 November remain, in
  // that order.
  ASSERT_EQ(rs.Rows.size(), 2u);
  EXPECT_EQ(rs.Rows[0][0].AsDateTime().Val, D(2026, 11, 10).Val);
  // The text names FALTA but the parameter list is empty. The error must give the name and not
  // just a failed execution.
  EXPECT_THAT(rtl::testing::ErrorText<rtl::EDatabaseError>([&] {
                server.GetRecords("DtsPConsulta", "SELECT 1 FROM GN_EMPRE WHERE COD_EMPR = :FALTA",
                                  {});
              }),
              ::testing::HasSubstr("'FALTA'"))
      << "a missing parameter";
}

TEST_F(OdbcServer, ProvidersNeverChangeTheDatabase) {
  OdbcAppServer server(pg_->Settings());
  for (const char* sql : {"DELETE FROM GN_EMPRE", "SELECT 1; DELETE FROM GN_EMPRE",
                          "UPDATE GN_EMPRE SET NOM_EMPR = 'X'"}) {
    // These are stopped by the check on the text, with the provider's own message rather than one
    // from the database.
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EDatabaseError>(
                    [&] { server.GetRecords("DtsPConsulta", sql, {}); }),
                ::testing::HasSubstr("solo ejecuta consultas de lectura"))
        << sql;
  }
  // A reading statement that writes all the same is rolled back with the provider's
  // transaction.
  server.GetRecords(
      "DtsPConsulta",
      "WITH borrado AS (DELETE FROM GN_EMPRE RETURNING COD_EMPR) SELECT COUNT(*) FROM borrado", {});
  // Counted through PgDatabase and not through the server, so a deletion left open in the server's
  // own transaction could not pass for a result.
  EXPECT_EQ(pg_->Count("GN_EMPRE"), 2);
}

TEST_F(OdbcServer, TheLogProviderTakesOnlyItsParameters) {
  OdbcAppServer server(pg_->Settings());
  data::RowSet rs =
      server.GetRecords("DtsPGnDloge", "ignored",
                        {P("PSM_COD_EMPR", TFieldType::ftSmallint, Variant(int16_t{1})),
                         P("PIN_RMT_LOGP", TFieldType::ftInteger, Variant(int32_t{78}))});
  ASSERT_EQ(rs.Rows.size(), 1u);  // PST_COD_PROG left out: every program
  // Trimmed, as the deletion in the next test does with RTRIM, so that blank padding of the column
  // does not matter.
  EXPECT_EQ(rtl::Trim(rs.Rows[0][3].AsString()), "VZUDAVER");
}

TEST_F(OdbcServer, EjecutarSqlDeletesTheSessionsLogRowsAndNothingElse) {
  OdbcAppServer server(pg_->Settings());
  Variant out;
  std::string error;
  // Two rows of session 77; the one of session 78 stays.
  ASSERT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = :E AND "
                                                 "RMT_LOGP = :S AND RTRIM(COD_USUA) = :U "
                                                 "AND RTRIM(COD_PROG) = :P"),
                                         Variant(int16_t{1}), Variant(int32_t{77}),
                                         Variant("ADMIN"), Variant("VZUDAVER")}),
                        out, error),
            0)
      << error;
  // On success out holds the number of rows deleted.
  EXPECT_EQ(out.AsInteger(), 2);
  EXPECT_EQ(pg_->Count("GN_DLOGE"), 1);
  // Any other statement answers 1 with the reason, and changes nothing.
  EXPECT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM NM_AUSEN"), Variant(), Variant(),
                                         Variant(), Variant()}),
                        out, error),
            1);
  EXPECT_EQ(error,
            "EjecutarSQL solo borra filas del registro del proceso (GN_DLOGE, GN_LOGPR, "
            "GN_RGPRO)");
  EXPECT_EQ(pg_->Count("NM_AUSEN"), 3);
  // This one passes the check on the text and is refused by the database. It is answered in the
  // same way, with 1 and the reason, and not with an exception. PostgreSQL folds unquoted names to
  // lower case, hence "no_hay" in the message.
  EXPECT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE NO_HAY = :A"),
                                         Variant(1), Variant(), Variant(), Variant()}),
                        out, error),
            1);
  EXPECT_NE(error.find("no_hay"), std::string::npos) << error;
}

TEST_F(OdbcServer, DiasTrabajadosCountsTheAbsencesReadOnTheServer) {
  OdbcAppServer server(pg_->Settings());
  // November 2026, employee 1010123456 "C-001". Absences: unpaid 30/10..02/11 (inside the span:
  // 01/11 and 02/11, 2 days), unpaid 10/11..12/11 (3 days), paid 20/11..21/11 (2 days).
  struct Case {
    // The last three arguments of the call: the calendar, whether to count paid absences and
    // whether to count unpaid ones, each of these two "S" or "N".
    const char *calendar, *paid, *unpaid;
    double span, notWorked;
  } cases[] = {
      {"A", "N", "S", 30, 5},  // the module's call: 2 + 3 unpaid days
      {"A", "S", "S", 30, 7},  // 2 + 3 + 2
      {"A", "S", "N", 30, 2},  // the paid days only
      {"C", "N", "S", 30, 5},  // 30-day month: the same days
  };
  for (const Case& c : cases) {
    Variant out;
    std::string error;
    // The arguments go by position: company, employee, contract, first day, last day and then the
    // three choices. Both ends count, so 1 to 30 November is 30 days.
    ASSERT_EQ(
        server.Call("DiasTrabajados",
                    rtl::VarArrayOf({Variant(int32_t{1}), Variant(1010123456.0), Variant("C-001"),
                                     Variant(D(2026, 11, 1)), Variant(D(2026, 11, 30)),
                                     Variant(c.calendar), Variant(c.paid), Variant(c.unpaid)}),
                    out, error),
        0)
        << error;
    // The result is an array: the days of the span first, then the days not worked. For "A", "S",
    // "S" that is 30 and 2 + 3 + 2 = 7.
    EXPECT_EQ(out[0].AsDouble(), c.span) << c.calendar << c.paid << c.unpaid;
    EXPECT_EQ(out[1].AsDouble(), c.notWorked) << c.calendar << c.paid << c.unpaid;
  }
}

TEST_F(OdbcServer, BuscarFechaServidorAsksTheServersClock) {
  OdbcAppServer server(pg_->Settings());
  Variant out;
  std::string error;
  const double before = rtl::Now().Val;
  ASSERT_EQ(server.Call("BuscarFechaServidor", Variant(), out, error), 0);
  // The cluster runs on this machine in its time zone: the same day and hour, give or take.
  EXPECT_NEAR(out.AsDateTime().Val, before, 1.0 / 24);
  // A method name the server does not have is thrown as an error, unlike a refused statement,
  // which is answered with 1.
  EXPECT_THROW(server.Call("NoExiste", Variant(), out, error), rtl::EDatabaseError);
}

TEST_F(OdbcServer, ARefusedLoginNamesTheSourceAndNotThePassword) {
  // A copy, so that the wrong password does not reach the other tests.
  OdbcSettings s = pg_->Settings();
  s.Password = "clave-equivocada";
  const std::string m =
      rtl::testing::ErrorText<rtl::EDatabaseError>([&] { OdbcAppServer server(s); });
  // The settings' connection string names a driver and no DSN, so the label falls back to the
  // driver's name.
  EXPECT_NE(m.find("El origen de datos 'PostgreSQL Unicode' rechazó el inicio de sesión"),
            std::string::npos)
      << m;
  EXPECT_EQ(m.find("clave-equivocada"), std::string::npos) << m;
}

TEST_F(OdbcServer, AStatementOverItsTimeFailsInsteadOfHanging) {
  // With this argument the five-second sleep below is longer than a statement may take.
  OdbcAppServer server(pg_->Settings(1));
  const std::string m = rtl::testing::ErrorText<rtl::EDatabaseError>(
      [&] { server.GetRecords("DtsPConsulta", "SELECT pg_sleep(5)", {}); });
  EXPECT_NE(m.find("El proveedor 'DtsPConsulta'"), std::string::npos) << m;
  EXPECT_NE(m.find("no respondió en el tiempo de espera"), std::string::npos) << m;
  // The error has to name the provider, the cause and the source, so that it can be placed without
  // a trace.
  EXPECT_NE(m.find("'PostgreSQL Unicode'"), std::string::npos) << m;
  // The connection goes on serving.
  EXPECT_EQ(server.GetRecords("DtsPConsulta", "SELECT 1 AS UNO", {}).Rows.size(), 1u);
}

// A database of its own: the test changes rows that the others read.
TEST_F(OdbcServer, ASnapshotReadsOneStateWhileOthersWriteAndItsDeletionsCommitAtOnce) {
  // Loaded from sqlite_, so it starts with the three log rows even if the shared copy has lost
  // two. SetUp has already skipped the test when there is no cluster, so the variable is set here.
  PgDatabase pg(std::getenv("VESPRO_PG_DIR"), *sqlite_);
  OdbcAppServer server(pg.Settings());
  // These three helpers go through the server, so whether they see the snapshot depends on when
  // they are called, while pg.Exec and pg.Count act as another session.
  auto empresa = [&] {
    return server.GetRecords("DtsPGnEmpre", "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1", {})
        .Rows.at(0)
        .at(0)
        .AsString();
  };
  auto noTrabajados = [&] {
    Variant out;
    std::string error;
    EXPECT_EQ(
        server.Call("DiasTrabajados",
                    rtl::VarArrayOf({Variant(int32_t{1}), Variant(1010123456.0), Variant("C-001"),
                                     Variant(D(2026, 11, 1)), Variant(D(2026, 11, 30)),
                                     Variant("A"), Variant("N"), Variant("S")}),
                    out, error),
        0)
        << error;
    return out[1].AsDouble();
  };
  auto reloj = [&] {
    Variant out;
    std::string error;
    EXPECT_EQ(server.Call("BuscarFechaServidor", Variant(), out, error), 0) << error;
    return out.AsDateTime().Val;
  };
  // Fatal, because the checks that follow mean nothing without an open snapshot.
  ASSERT_TRUE(server.BeginSnapshot());
  // Another session writes and commits while the snapshot is open; it never waits for it.
  pg.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'Cambiada' WHERE COD_EMPR = 1");
  pg.Exec("DELETE FROM NM_AUSEN");
  EXPECT_EQ(empresa(), "Compañía Andina S.A.");
  // A call reads within the snapshot too, not just the providers, so the days agree with the rows
  // read beside them.
  EXPECT_EQ(noTrabajados(), 5);  // the unpaid absences of November as they were (2 + 3 days)
  // The clock is the server's now, not the snapshot's start.
  const double antes = reloj();
  ::usleep(50000);
  // In PostgreSQL now() stands still for the length of a transaction, so the server must ask for
  // the clock in another way. The pause makes the two readings differ.
  EXPECT_GT(reloj(), antes);
  // The deletion of the session's log is committed at once, beside the snapshot.
  Variant out;
  std::string error;
  ASSERT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = "
                                                 ":PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP"),
                                         Variant(int16_t{1}), Variant(77), Variant(), Variant()}),
                        out, error),
            0)
      << error;
  // Seen from the other session while the snapshot is still open, so the deletion cannot be
  // waiting for the snapshot to end.
  EXPECT_EQ(pg.Count("GN_DLOGE"), 1);
  // A failed read does not take the later ones with it.
  EXPECT_THROW(server.GetRecords("DtsPConsulta", "SELECT * FROM NO_EXISTE", {}),
               rtl::EDatabaseError);
  // After an error PostgreSQL refuses further statements in the transaction until something is
  // rolled back. The failed read must therefore be undone on its own, without giving up the
  // snapshot.
  EXPECT_NO_THROW(empresa());
  server.EndSnapshot();
  EXPECT_EQ(empresa(), "Cambiada");
  // The absences deleted by the other session are now gone for this one too, so no day counts as
  // not worked.
  EXPECT_EQ(noTrabajados(), 0);
  // Outside the snapshot each read sees the database as it is then.
  pg.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'Otra vez' WHERE COD_EMPR = 1");
  EXPECT_EQ(empresa(), "Otra vez");
}

// A cluster of the test's own, since it stops its server.
TEST(OdbcLostConnection, AStoppedServerFailsClearlyAndChangesNothing) {
  // This test does not use the OdbcServer fixture, whose cluster the others need running, so it
  // repeats the decision between skipping and failing.
  if (!std::getenv("VESPRO_PG_DIR")) {
    if (std::getenv("VESPRO_PG_REQUIRED")) FAIL() << "sin cluster PostgreSQL";
    GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
  }
  rtl::testing::TempDir tmp;
  // The server may run as another user (PostgreSQL refuses root): it must reach its folder.
  std::filesystem::permissions(tmp.Path(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_exec);
  const std::string script =
      std::string(VESPRO_TEST_SOURCE_DIR) + "/../../../scripts/pg-cluster.sh";
  const std::string dir = tmp.File("pg");
  // Starting may fail for reasons outside the code under test; going on without a cluster would
  // only give misleading errors.
  ASSERT_EQ(std::system(("bash '" + script + "' start '" + dir + "'").c_str()), 0);
  // Stops the cluster on every way out, including a failed ASSERT. It is declared after tmp and
  // before pg and server, so they are destroyed first and the folder is removed last.
  struct Stop {
    std::string cmd;
    // The result is ignored because the cluster may already be stopped when a check fails halfway.
    ~Stop() { [[maybe_unused]] int rc = std::system(cmd.c_str()); }
  } stop{"bash '" + script + "' stop '" + dir + "'"};

  appserver::Database fixture(tmp.File("fixture.db"));
  appserver::Fixture fx(fixture);
  FillFixture(fx);
  PgDatabase pg(dir, fixture);
  OdbcAppServer server(pg.Settings());
  // Proves that the connection worked before the server is stopped, so the error below comes from
  // losing it.
  ASSERT_EQ(server.GetRecords("DtsPGnEmpre", "SELECT COD_EMPR FROM GN_EMPRE", {}).Rows.size(), 2u);

  ASSERT_EQ(std::system(stop.cmd.c_str()), 0);
  const std::string m = rtl::testing::ErrorText<rtl::EDatabaseError>(
      [&] { server.GetRecords("DtsPGnEmpre", "SELECT COD_EMPR FROM GN_EMPRE", {}); });
  EXPECT_NE(m.find("El proveedor 'DtsPGnEmpre'"), std::string::npos) << m;
  // Which message appears depends on where the loss is noticed: in the statement itself or in the
  // attempt to connect again.
  EXPECT_TRUE(m.find("se perdió la conexión con el origen de datos 'PostgreSQL Unicode'") !=
                  std::string::npos ||
              m.find("No se pudo conectar con el origen de datos 'PostgreSQL Unicode'") !=
                  std::string::npos)
      << m;
  Variant out;
  std::string error;
  // EjecutarSQL reports the lost connection through its answer, with 1 and the reason in error,
  // while the provider above and DiasTrabajados below throw.
  EXPECT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = :E"),
                                         Variant(1), Variant(), Variant(), Variant()}),
                        out, error),
            1);
  EXPECT_NE(error.find("'PostgreSQL Unicode'"), std::string::npos) << error;
  // Days not worked cannot be read: the call fails instead of answering as if there were none.
  EXPECT_THROW(server.Call("DiasTrabajados",
                           rtl::VarArrayOf({Variant(1), Variant(1010123456.0), Variant("C-001"),
                                            Variant(D(2026, 11, 1)), Variant(D(2026, 11, 30)),
                                            Variant("A"), Variant("N"), Variant("S")}),
                           out, error),
               rtl::EDatabaseError);

  // Starts the same cluster again on its folder, so the data from before the stop must still be
  // there.
  ASSERT_EQ(std::system(("bash '" + script + "' resume '" + dir + "'").c_str()), 0);
  // Back up: the next operation connects anew, and the rows are all there.
  EXPECT_EQ(server.GetRecords("DtsPGnEmpre", "SELECT COD_EMPR FROM GN_EMPRE", {}).Rows.size(), 2u);
  // All three log rows remain: the deletion refused while the server was down was not kept and
  // carried out later.
  EXPECT_EQ(pg.Count("GN_DLOGE"), 3);
}

}  // namespace
