/*
 * Builds the demo database in temporary directories and checks it at two levels: raw SQLite
 * content reduced to digests, and the answers the application server gives to queries and a
 * procedure call. The server-based tests share one server over one file, built once for the suite,
 * so they must leave its data unchanged. Tests that need an untouched or disposable file build
 * their own. The last two tests skip the demo data and feed small YAML texts to a Fixture on an
 * empty database, checking how values are stored and how faults are reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/appserver/Database.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using appserver_test::P;
using data::ParamValue;
using data::TFieldType;
using rtl::EncodeDate;
using rtl::Variant;
using rtl::testing::TempDir;

// Every row of every table as text, in a fixed order.
std::string Dump(SqliteAppServer& server) {
  // Reads through the server, so tables that the server adds on opening are part of the text. Two
  // dumps are comparable when both come from an opened server.
  std::string out;
  auto tables = server.GetRecords(
      "DtsPTemporal",
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'VS_SCHEMA' ORDER BY name",
      {});
  for (const auto& t : tables.Rows) {
    auto rs = server.GetRecords("DtsPTemporal", "SELECT * FROM " + t[0].AsString(), {});
    std::vector<std::string> lines;
    for (const auto& row : rs.Rows) {
      std::string line;
      // NULL gets a marker of its own, otherwise it would read the same as an empty text.
      for (const auto& v : row) line += (v.IsNull() ? std::string("<null>") : v.AsString()) + "|";
      lines.push_back(line);
    }
    // The SELECT has no ORDER BY, so SQLite promises no row order; sorting the lines makes the
    // text depend on content alone.
    std::sort(lines.begin(), lines.end());
    out += t[0].AsString() + "\n";
    for (const auto& l : lines) out += l + "\n";
  }
  return out;
}

// The server and its directory are static: building the database once serves every test of the
// suite, at the price that a test which wrote to it would affect those that run later.
class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    BuildDemoDatabase(dir_->File("demo.db"));
    // The file must be built before the server opens it, because the server adds tables and the
    // builder refuses a file that is already filled.
    server_ = new SqliteAppServer(dir_->File("demo.db"));
  }
  static void TearDownTestSuite() {
    // The server goes before the directory, since the database file it works on lives there.
    delete server_;
    delete dir_;
  }
  // Runs a query on the shared server; a failed query surfaces as whatever the server throws, not
  // as an empty set.
  data::RowSet Open(const std::string& text, const std::vector<ParamValue>& params = {}) {
    return server_->GetRecords("DtsPTemporal", text, params);
  }
  static TempDir* dir_;
  static SqliteAppServer* server_;
};
TempDir* DemoDataTest::dir_ = nullptr;
SqliteAppServer* DemoDataTest::server_ = nullptr;

// Each table's rows, with their rowids and SQLite storage classes, as sorted lines
// "rowid|type:quoted value|...", digested (64-bit FNV-1a over the lines, each ending in '\n').
struct TableDigest {
  std::string Table;
  int64_t Rows;
  // A table without rows keeps the hash's starting value, 0xcbf29ce484222325, as GN_CORMT does in
  // the expected list.
  uint64_t Digest;
  // The matcher that compares the two lists needs this equality; it covers name, row count and
  // digest.
  bool operator==(const TableDigest&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which makes
// a changed digest readable in the same hexadecimal form as the expected list. The stream is set
// back to decimal so that later numbers print normally.
void PrintTo(const TableDigest& d, std::ostream* os) {
  *os << d.Table << " " << d.Rows << " rows, digest " << std::hex << d.Digest << std::dec;
}

// Opens the file directly instead of through the server, so the content is digested as the builder
// left it. Tables come out in name order, the order the expected list must follow.
std::vector<TableDigest> Digests(const std::string& path) {
  Database db(path);
  std::vector<TableDigest> out;
  auto text = [](sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  std::vector<std::string> tables;
  {
    // Leaves out SQLite's internal tables, whose names begin with "sqlite", along with VS_SCHEMA.
    Statement st(db,
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'VS_SCHEMA' "
                 "AND name NOT LIKE 'sqlite%' ORDER BY name");
    while (st.Step()) tables.push_back(text(st.Handle(), 0));
  }
  for (const auto& table : tables) {
    // Grows into one SQL expression that renders a whole row as text. A row with rowid 1, integer
    // 7 and text x becomes 1|integer:7|text:'x'. Every table must therefore have a rowid.
    std::string expr = "rowid";
    {
      Statement cols(db, "SELECT name FROM pragma_table_info('" + table + "')");
      while (cols.Step()) {
        std::string c = "\"" + text(cols.Handle(), 0) + "\"";
        // In SQLite, joining text with NULL gives NULL, which would wipe out the whole line;
        // quote() avoids that by turning NULL into the word NULL. typeof() tells integer 7 from
        // real 7.0.
        expr += " || '|' || typeof(" + c + ") || ':' || quote(" + c + ")";
      }
    }
    std::vector<std::string> lines;
    Statement rows(db, "SELECT " + expr + " FROM \"" + table + "\"");
    while (rows.Step()) lines.push_back(text(rows.Handle(), 0));
    // The order is by text, not by number: the line of rowid 10 comes before that of rowid 2. That
    // is harmless as long as it is the same each time, but changing it would change the digests.
    std::sort(lines.begin(), lines.end());
    // One hash runs across all lines of the table, so a moved, missing or altered row changes it.
    // The XOR comes before the multiplication, as FNV-1a requires, and the unsigned product wraps
    // modulo 2^64 by design. The bytes are taken as unsigned because a negative char would be
    // sign-extended and disturb the high bits, which matters for accented letters.
    uint64_t h = 0xcbf29ce484222325u;
    for (const auto& l : lines)
      for (unsigned char c : l + "\n") h = (h ^ c) * 0x100000001b3u;
    out.push_back({table, static_cast<int64_t>(lines.size()), h});
  }
  return out;
}

// The demo database is the one the builder wrote row by row in code before its rows moved to the
// data file: these digests were taken from a database built by that code, and every table, row,
// rowid, value and storage class (integer, real, text, blob, null) must come out the same.
TEST_F(DemoDataTest, IsTheDatabaseTheBuilderInCodeWrote) {
  // Sorted by table name and compared position by position, so a new table belongs at its
  // alphabetical place. An intended change to the demo rows means updating both the row count and
  // the digest of that table.
  const std::vector<TableDigest> expected = {
      {"BI_CARGO", 7, 0x9e9c6c477925eaabu},   {"BI_EMPLE", 9, 0x06c615a02b9a6ab0u},
      {"BI_ENTPR", 7, 0x2955cbedcc8f44cbu},   {"BI_PREND", 5, 0x8647917343192f93u},
      {"DUAL", 1, 0x010b19a2d3b12dc5u},       {"GN_ANIVE", 4, 0xa49127ab859495c3u},
      {"GN_CCOST", 5, 0x38e7eae828669962u},   {"GN_CORMT", 0, 0xcbf29ce484222325u},
      {"GN_DIVIP", 7, 0x7c3d6cec72e49d24u},   {"GN_DLOGE", 0, 0xcbf29ce484222325u},
      {"GN_DLOGF", 0, 0xcbf29ce484222325u},   {"GN_EMPRE", 3, 0x6e4c0e5f32d089efu},
      {"GN_INFSC", 4, 0xea9f482bf9a33425u},   {"GN_LOGPR", 0, 0xcbf29ce484222325u},
      {"GN_NIVEL", 6, 0x3c5a043eef9cf7fdu},   {"GN_PAISE", 2, 0x9d33ec16a067725fu},
      {"GN_PROGR", 1, 0xaa3a47a6ae6d7254u},   {"GN_RGPRO", 0, 0xcbf29ce484222325u},
      {"GN_TERCE", 3, 0x55bc64fc97eb8792u},   {"GN_TEXPR", 6, 0xefc920d1593c23a6u},
      {"NM_ACUMU", 391, 0xdcafd6fd8c6b12aau}, {"NM_AUSEN", 4, 0x7fbd6657429e22c2u},
      {"NM_BASES", 18, 0x9c186dbad1108f7du},  {"NM_BEPRO", 5, 0x95a5fdbdb8a0aed4u},
      {"NM_CAREL", 4, 0xf3e477ab7e7b76e7u},   {"NM_CENTP", 3, 0xb456158e98770fabu},
      {"NM_CESAN", 20, 0xf2d70cfcf2f6c294u},  {"NM_CONCE", 38, 0xacc1e266fcee26acu},
      {"NM_CONTR", 10, 0xa52b9ed2d38e8624u},  {"NM_CUENT", 21, 0xc53f1a07e1a470a3u},
      {"NM_DERAN", 9, 0x83c297bc7ba94e9au},   {"NM_ECSRI", 2, 0xbd40d5d5744f0839u},
      {"NM_ENTID", 10, 0x5620b759fa539989u},  {"NM_EPARD", 4, 0x344e5dbac55f5c6fu},
      {"NM_ESCAR", 6, 0xa95e2f736f483db5u},   {"NM_GPROT", 3, 0xe3fc4e99957deeabu},
      {"NM_MDEJA", 8, 0x07e89bff3ff90f41u},   {"NM_NOVED", 2, 0x101312b13c042abfu},
      {"NM_PADEF", 2, 0xc9e0747f010c55c4u},   {"NM_PARCO", 2, 0xd159a43358eed863u},
      {"NM_PARES", 3, 0x6f2f4f3a1d5dafdeu},   {"NM_PARSS", 2, 0xf49d96360cd666f0u},
      {"NM_PERIO", 52, 0x0ba1e6d669a4c1d6u},  {"NM_PESUN", 2, 0xfafb79fe86fc6d1eu},
      {"NM_PLIPR", 1, 0xd1f4586708e0a5fcu},   {"NM_PRENO", 67, 0x69c49c263b8a70ffu},
      {"NM_PRIMA", 10, 0xbe65091677a79adcu},  {"NM_PROLD", 1, 0x3422e2586ba0bbeeu},
      {"NM_PROTO", 9, 0xcd2c2fe556e59944u},   {"NM_RANGO", 2, 0x9e06539951ad1e16u},
      {"NM_SUSPG", 1, 0xb2d8ce85c9f612fdu},   {"NM_TPROT", 3, 0x5f0605755ebf4098u},
      {"NM_VACAC", 18, 0xf5144be57719f740u},
  };
  TempDir fresh;  // not opened by the server, which adds tables of its own
  BuildDemoDatabase(fresh.File("demo.db"));
  EXPECT_THAT(Digests(fresh.File("demo.db")), ::testing::ElementsAreArray(expected));
}

// Two separate builds must give equal content, and a second build into the same file must throw
// unless the replace flag is passed. The last call has no assertion around it: an exception there
// fails the test by itself.
TEST_F(DemoDataTest, IsDeterministicAndRefusesAFilledFile) {
  TempDir other;
  BuildDemoDatabase(other.File("again.db"));
  SqliteAppServer again(other.File("again.db"));
  // Both sides are read through a server, so the tables it adds appear in both dumps.
  EXPECT_EQ(Dump(again), Dump(*server_));
  EXPECT_THROW(BuildDemoDatabase(other.File("again.db")), rtl::EDatabaseError);
  BuildDemoDatabase(other.File("again.db"), true);  // replacing is asked for
}

TEST_F(DemoDataTest, TheDefaultCompanyIsColombianAndThePeruvianHasCountrySix) {
  auto rs = Open(" SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ");
  // Stops the test unless exactly one company is marked as default; with none, reading the first
  // row below would be out of bounds.
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), demo::kCompanyColombia);
  rs = Open("SELECT PAI_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR",
            {P("CODEMPR", demo::kCompanyPeru)});
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 6);
  // This number exceeds the 32-bit integer range, so it is read as a double, which holds integers
  // of this size exactly.
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 20601234567.0);
  EXPECT_FALSE(rs.Rows[0][3].AsString().empty());
}

// Three queries build on the same date, 30 November 2026: the employees whose contracts end then,
// the payroll period around it, and the movements of that month.
TEST_F(DemoDataTest, EmployeeListPeriodAndMovementsFitTheSettlementQueries) {
  // the employee list: contracts joined to prototype groups and specific parameters
  auto emp = Open(
      "SELECT A.COD_EMPR, A.COD_EMPL, A.NOM_EMPL, B.NRO_CONT, B.FEC_DEJA, D.COD_PARE, D.DIA_TOMA "
      "FROM BI_EMPLE A JOIN NM_CONTR B ON B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL "
      "JOIN NM_GPROT C ON C.COD_EMPR = B.COD_EMPR AND C.COD_GPRO = B.COD_GPRO "
      "JOIN NM_PARES D ON D.COD_EMPR = C.COD_EMPR AND D.COD_PARE = C.COD_PARE "
      "WHERE A.COD_EMPR = :P AND B.FEC_DEJA = :F ORDER BY A.COD_EMPL",
      {P("P", int16_t{1}, TFieldType::ftSmallint),
       P("F", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDateTime)});
  ASSERT_EQ(emp.Rows.size(), 4u);
  // SQLite has no date storage class, so the date type reported here has to be supplied by the
  // server. The same goes for the column checks on the movement list below.
  EXPECT_EQ(emp.Columns[4].DataType, TFieldType::ftDateTime);
  EXPECT_EQ(emp.Columns[6].Size, 1);
  // the payroll period that holds the payment date
  auto per = Open(
      "SELECT FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = :P_COD_EMPR AND COD_PARE = "
      ":P_COD_PARE AND FEC_DESD <= :P_FEC_DESD AND FEC_HAST >= :P_FEC_HAST",
      {P("P_COD_EMPR", 1), P("P_COD_PARE", 1),
       P("P_FEC_DESD", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate),
       P("P_FEC_HAST", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate)});
  // Exactly one period may enclose the date; overlapping periods would return two rows. The one
  // found starts on 1 November.
  ASSERT_EQ(per.Rows.size(), 1u);
  EXPECT_DOUBLE_EQ(per.Rows[0][0].AsDateTime().Val, EncodeDate(2026, 11, 1).Val);
  // the run's movement list: current run, frozen-severance novelties and history
  auto mov = Open(
      "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
      "A.FEC_ACUM AS FEC_PAGO, SUM(A.VAL_ACUM) AS VAL_ACUM, SUM(A.CAN_ACUM) AS CAN_ACUM "
      "FROM NM_PRENO A JOIN NM_CONCE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
      "WHERE A.COD_EMPR = :P_COD_EMPR AND A.TIP_NOMI IN (:T1, :T2) AND A.FEC_ACUM BETWEEN "
      ":P_FEC_INIC AND :P_FEC_FINA AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N') "
      "GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, A.FEC_ACUM "
      "UNION "
      "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO, A.FEC_PAGO, "
      "SUM(A.VAL_CUOT), SUM(A.CAN_NOVE) FROM NM_NOVED A JOIN NM_CONCE B ON B.COD_EMPR = "
      "A.COD_EMPR AND B.COD_CONC = A.COD_CONC JOIN NM_PARCO C ON C.COD_EMPR = A.COD_EMPR AND "
      "A.COD_CONC = C.COD_CSCG WHERE A.COD_EMPR = :P_COD_EMPR "
      "GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO "
      "UNION "
      "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
      "A.FEC_ACUM, SUM(A.VAL_ACUM), SUM(A.CAN_ACUM) "
      "FROM NM_ACUMU A JOIN NM_CONCE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
      "WHERE A.COD_EMPR = :P_COD_EMPR AND A.TIP_NOMI IN (:T1, :T2) AND A.FEC_ACUM BETWEEN "
      ":P_FEC_INIC AND :P_FEC_FINA AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N') "
      "GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, A.FEC_ACUM "
      "ORDER BY 1, 2, 3 DESC, 4",
      {P("P_COD_EMPR", int16_t{1}), P("T1", "D"), P("T2", "N"),
       P("P_FEC_INIC", Variant(EncodeDate(2026, 11, 1)), TFieldType::ftDateTime),
       P("P_FEC_FINA", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDateTime)});
  EXPECT_GT(mov.Rows.size(), 30u);
  // A UNION takes its column names from its first SELECT, so the alias given there to FEC_ACUM
  // names the seventh column for all three branches.
  EXPECT_EQ(mov.Columns[6].Name, "FEC_PAGO");
  EXPECT_EQ(mov.Columns[6].DataType, TFieldType::ftDateTime);
  EXPECT_EQ(mov.Columns[7].DataType, TFieldType::ftFloat);
  // Each flag follows one concept through the union: 34 stands for the novelties branch and 33 for
  // the accumulated history, both on contract C-004. Concept 3 must not appear: the filter on
  // IND_PRO8 admits NULL or 'N', and NULL needs its own test because comparing it with 'N' is
  // never true.
  bool frozen = false, history = false, excluded = false;
  for (const auto& r : mov.Rows) {
    if (r[3].AsInteger() == 34 && r[1].AsString() == "C-004") frozen = true;
    if (r[3].AsInteger() == 33 && r[1].AsString() == "C-004") history = true;
    if (r[3].AsInteger() == 3) excluded = true;  // IND_PRO8 'S'
  }
  EXPECT_TRUE(frozen);
  EXPECT_TRUE(history);
  EXPECT_FALSE(excluded);
}

// Follows employee 1010123456 and contract C-001 through several tables, using the same leaving
// date throughout, then checks the employee without a bank account.
TEST_F(DemoDataTest, RegisterBooksAndAccountsAnswerForTheLeavingEmployees) {
  auto reg = Open(
      "SELECT * FROM NM_CESAN WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND "
      "NRO_CONT = :P_NRO_CONT AND FEC_CESA = :P_FEC_CESA AND TIP_CESA IN ('S', 'D', 'R') "
      "ORDER BY RMT_CESA",
      {P("P_COD_EMPR", 1), P("P_COD_EMPL", 1010123456.0), P("P_NRO_CONT", "C-001"),
       P("P_FEC_CESA", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate)});
  ASSERT_EQ(reg.Rows.size(), 1u);
  // The query selects every column, so this pins the width of NM_CESAN: adding or dropping a
  // column there has to be reflected here.
  EXPECT_EQ(reg.Columns.size(), 40u);
  auto types = Open("SELECT tip_regi, tip_cesa, COUNT(*) AS N FROM NM_CESAN GROUP BY 1, 2");
  std::set<std::string> seen;
  // Joins tip_regi and tip_cesa into one key, so a row with C and D counts as "CD". The five keys
  // below must be present, while further combinations are tolerated.
  for (const auto& r : types.Rows) seen.insert(r[0].AsString() + r[1].AsString());
  for (const char* k : {"CC", "CD", "CP", "TD", "TP"}) EXPECT_TRUE(seen.count(k)) << k;
  auto base = Open(
      "SELECT DISTINCT (ULT_SUEL + PRO_VARI) AS BASE FROM NM_VACAC WHERE COD_EMPR = :CODEMPR AND "
      "COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT AND FEC_PAGO = :FECPAGO",
      {P("CODEMPR", 1), P("CODEMPL", 1010123456.0), P("NROCONT", "C-001"),
       P("FECPAGO", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDateTime)});
  // DISTINCT folds the periods into one row only if they share the same sum; two periods with
  // different bases would give two rows and stop the test here.
  ASSERT_EQ(base.Rows.size(), 1u);
  // C-001's pending periods carry the last salary and no variable average
  EXPECT_DOUBLE_EQ(base.Rows[0][0].AsDouble(), 3200000);
  // the second employee has no bank account; the others do
  auto banks = Open(
      "SELECT COUNT(*) AS N FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'BAN' "
      "AND COD_EMPL = :E",
      {P("E", 52345678.0)});
  // COUNT(*) without grouping returns one row even when nothing matches, so the first row can be
  // read without checking the size.
  EXPECT_EQ(banks.Rows[0][0].AsInteger(), 0);
  auto implements = Open(
      "SELECT A.COD_EMPL, A.COD_PREN, B.NOM_PREN FROM BI_ENTPR A JOIN BI_PREND B ON B.COD_EMPR = "
      "A.COD_EMPR AND B.COD_PREN = A.COD_PREN WHERE A.COD_EMPR = 1 AND A.COD_EMPL = :E AND "
      "A.EST_ENTR = 'S' AND A.PRE_DEVO = 'S'",
      {P("E", 1010123456.0)});
  EXPECT_EQ(implements.Rows.size(), 2u);
}

TEST_F(DemoDataTest, DaysNotWorkedComeFromTheAbsences) {
  Variant out;
  std::string error;
  // The arguments are positional: their order in the array is what the procedure goes by. Zero
  // means success, and the assertion stops the test before a result that was not filled in is
  // indexed.
  ASSERT_EQ(server_->Call(
                "DiasTrabajados",
                rtl::VarArrayOf({Variant(1), Variant(1010123456.0), Variant("C-001"),
                                 Variant(EncodeDate(2022, 3, 1)), Variant(EncodeDate(2026, 11, 30)),
                                 Variant("C"), Variant("N"), Variant("S")}),
                out, error),
            0);
  // Both ends count: 9 - 4 + 1 = 6 days.
  EXPECT_DOUBLE_EQ(out[1].AsDouble(), 6);  // the unpaid leave of 4 to 9 May 2026
}

// Rows from a data file: every value a YAML scalar read by its column's declared type.
TEST(FixtureRows, TextsAreReadByTheDeclaredTypeOfTheirColumn) {
  TempDir dir;
  Database db(dir.File("rows.db"));
  Fixture fx(db);
  // Mixes quoted and bare scalars on purpose: the column's type decides how a value is stored,
  // while quoting matters for telling the text "~" from a bare ~, which is NULL.
  fx.InsertRows(R"(
# a comment is no row
- GN_EMPRE: {COD_EMPR: 7, NOM_EMPR: "0012", INI_EMPR: 12.50, NIT_EMPR: 20601234567,
    DIG_VERI: ~, PAI_EMPR: "6", DIR_EMPR: null, TEL_EMPR: "", BMP_REPO: "89504e47",
    ACT_HORA: "2026-11-30 18:00:00", ACT_USUA: "~"}
- GN_EMPRE: {COD_EMPR: 8, NIT_EMPR: 0.75, ACT_HORA: 2026-02-28}
)",
                "prueba.yaml");
  Statement st(db,
               "SELECT typeof(NOM_EMPR), NOM_EMPR, INI_EMPR, typeof(NIT_EMPR), NIT_EMPR, "
               "typeof(DIG_VERI), typeof(PAI_EMPR), PAI_EMPR, typeof(DIR_EMPR), "
               "typeof(BMP_REPO), hex(BMP_REPO), ACT_HORA, ACT_USUA "
               "FROM GN_EMPRE ORDER BY COD_EMPR");
  // Reads the row the statement currently stands on, so the same index gives company 7 after the
  // first step and company 8 after the second.
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_column_text(st.Handle(), i);
    return std::string(t ? reinterpret_cast<const char*>(t) : "<null>");
  };
  ASSERT_TRUE(st.Step());
  // Texts stay texts, digits and all, trailing zeros kept; numbers are numbers.
  EXPECT_EQ(text(0), "text");
  // Read as a number, this would have come back as 12.
  EXPECT_EQ(text(1), "0012");
  EXPECT_EQ(text(2), "12.50");
  EXPECT_EQ(text(3), "real");
  // Exact comparison is sound here: the value is an integer well below 2^53, and 0.75 further down
  // is exactly three quarters in binary.
  EXPECT_EQ(sqlite3_column_double(st.Handle(), 4), 20601234567.0);
  EXPECT_EQ(text(5), "null");
  // The scalar was quoted in the YAML, yet the column is declared as an integer, so it is stored
  // as one.
  EXPECT_EQ(text(6), "integer");
  EXPECT_EQ(text(7), "6");
  EXPECT_EQ(text(8), "null");
  EXPECT_EQ(text(9), "blob");
  // Eight hexadecimal digits became four bytes; hex() writes them back in upper case, hence the
  // capital E.
  EXPECT_EQ(text(10), "89504E47");
  EXPECT_EQ(text(11), "2026-11-30 18:00:00");
  EXPECT_EQ(text(12), "~");  // quoted: a text, not NULL
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(sqlite3_column_double(st.Handle(), 4), 0.75);
  // A date given without a time is stored without one; no midnight is appended.
  EXPECT_EQ(text(11), "2026-02-28");
  // Two rows went in, so a third step finds nothing: the comment line in the YAML produced no row.
  EXPECT_FALSE(st.Step());
}

// The data file is built into the program, so a fault in it only has to be found at once: the
// error names the file, the row and its line, the table and the column.
TEST(FixtureRows, ABadRowIsNamedByTableRowAndColumn) {
  const struct {
    const char* yaml;
    const char* message;
  } cases[] = {
      {"- GN_PAISE: {COD_PAIS: 1}\n- GN_PAISE: {COD_PAIS: 1x}\n",
       "datos.yaml, fila 2 (línea 2): La columna GN_PAISE.COD_PAIS espera un número entero; '1x' "
       "no lo es"},
      {"- GN_PAISE: {COD_PAIS: 2.5}\n", "GN_PAISE.COD_PAIS espera un número entero; '2.5'"},
      {"- GN_EMPRE: {COD_EMPR: 1, NIT_EMPR: 9 000}\n",
       "GN_EMPRE.NIT_EMPR espera un número; '9 000' no lo es"},
      {"- GN_EMPRE: {COD_EMPR: 1, ACT_HORA: 2026-02-30}\n",
       "fila 1 (línea 1): La columna GN_EMPRE.ACT_HORA espera una fecha; '2026-02-30'"},
      {"- GN_EMPRE: {COD_EMPR: 1, BMP_REPO: 89504}\n",
       "GN_EMPRE.BMP_REPO espera dígitos hexadecimales; '89504'"},
      {"- GN_EMPRE: {COD_EMPR: 1, BMP_REPO: 8Z}\n", "espera dígitos hexadecimales; '8Z'"},
      {"- GN_EMPRE: {COD_EMPR: 1, NO_EXISTE: 1}\n",
       "fila 1 (línea 1): La tabla 'GN_EMPRE' no tiene la columna 'NO_EXISTE'"},
      {"- NO_EXISTE: {COD_EMPR: 1}\n", "fila 1 (línea 1): La tabla 'NO_EXISTE' no existe"},
      {"# nada\n\n- GN_PAISE: {COD_PAIS: [1, 2]}\n",
       "fila 1 (línea 3), tabla GN_PAISE: la columna 'COD_PAIS' no tiene un valor simple"},
      {"- GN_PAISE: {COD_PAIS: 1}\n  GN_DIVIP: {COD_PAIS: 1}\n",
       "fila 1 (línea 1): se espera una tabla con sus columnas"},
      {"- GN_PAISE\n", "fila 1 (línea 1): se espera una tabla con sus columnas"},
      {"GN_PAISE: {COD_PAIS: 1}\n", "datos.yaml: se espera una lista de filas"},
      {"- GN_PAISE: {COD_PAIS: 1\n", "datos.yaml: no se pudo leer"},
      // A row SQLite refuses (a repeated key) is named too.
      {"- GN_PAISE: {COD_PAIS: 99}\n- GN_PAISE: {COD_PAIS: 99}\n",
       "datos.yaml, fila 2 (línea 2): No se pudo insertar en GN_PAISE"},
  };
  TempDir dir;
  Database db(dir.File("rows.db"));
  // All cases share this database. Key 99 occurs in the repeated-key case alone, so the clash
  // arises at its second row, as its message expects, whatever earlier cases left behind.
  Fixture fx(db);
  for (const auto& c : cases) {
    // Adds the YAML text to any failure below, which tells the cases of the loop apart.
    SCOPED_TRACE(c.yaml);
    try {
      fx.InsertRows(c.yaml, "datos.yaml");
      // Reached when the insert accepted the faulty text. It records a failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const rtl::EDatabaseError& e) {
      // Only a fragment is compared, which lets a case leave out the file and row prefix or the
      // tail of the message.
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace appserver
