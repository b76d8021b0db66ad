#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
      for (const auto& v : row) line += (v.IsNull() ? std::string("<null>") : v.AsString()) + "|";
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    out += t[0].AsString() + "\n";
    for (const auto& l : lines) out += l + "\n";
  }
  return out;
}

class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    BuildDemoDatabase(dir_->File("demo.db"));
    server_ = new SqliteAppServer(dir_->File("demo.db"));
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  data::RowSet Open(const std::string& text, const std::vector<ParamValue>& params = {}) {
    return server_->GetRecords("DtsPTemporal", text, params);
  }
  static TempDir* dir_;
  static SqliteAppServer* server_;
};
TempDir* DemoDataTest::dir_ = nullptr;
SqliteAppServer* DemoDataTest::server_ = nullptr;

TEST_F(DemoDataTest, IsDeterministicAndRefusesAFilledFile) {
  TempDir other;
  BuildDemoDatabase(other.File("again.db"));
  SqliteAppServer again(other.File("again.db"));
  EXPECT_EQ(Dump(again), Dump(*server_));
  EXPECT_THROW(BuildDemoDatabase(other.File("again.db")), rtl::EDatabaseError);
  BuildDemoDatabase(other.File("again.db"), true);  // replacing is asked for
}

TEST_F(DemoDataTest, TheDefaultCompanyIsColombianAndThePeruvianHasCountrySix) {
  auto rs = Open(" SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ");
  ASSERT_EQ(rs.Rows.size(), 1u);
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), demo::kCompanyColombia);
  rs = Open("SELECT PAI_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR",
            {P("CODEMPR", demo::kCompanyPeru)});
  EXPECT_EQ(rs.Rows[0][0].AsInteger(), 6);
  EXPECT_DOUBLE_EQ(rs.Rows[0][2].AsDouble(), 20601234567.0);
  EXPECT_FALSE(rs.Rows[0][3].AsString().empty());
}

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
  EXPECT_EQ(emp.Columns[4].DataType, TFieldType::ftDateTime);
  EXPECT_EQ(emp.Columns[6].Size, 1);
  // the payroll period that holds the payment date
  auto per = Open(
      "SELECT FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = :P_COD_EMPR AND COD_PARE = "
      ":P_COD_PARE AND FEC_DESD <= :P_FEC_DESD AND FEC_HAST >= :P_FEC_HAST",
      {P("P_COD_EMPR", 1), P("P_COD_PARE", 1),
       P("P_FEC_DESD", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate),
       P("P_FEC_HAST", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate)});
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
  EXPECT_EQ(mov.Columns[6].Name, "FEC_PAGO");
  EXPECT_EQ(mov.Columns[6].DataType, TFieldType::ftDateTime);
  EXPECT_EQ(mov.Columns[7].DataType, TFieldType::ftFloat);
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

TEST_F(DemoDataTest, RegisterBooksAndAccountsAnswerForTheLeavingEmployees) {
  auto reg = Open(
      "SELECT * FROM NM_CESAN WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND "
      "NRO_CONT = :P_NRO_CONT AND FEC_CESA = :P_FEC_CESA AND TIP_CESA IN ('S', 'D', 'R') "
      "ORDER BY RMT_CESA",
      {P("P_COD_EMPR", 1), P("P_COD_EMPL", 1010123456.0), P("P_NRO_CONT", "C-001"),
       P("P_FEC_CESA", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDate)});
  ASSERT_EQ(reg.Rows.size(), 1u);
  EXPECT_EQ(reg.Columns.size(), 40u);
  auto types = Open("SELECT tip_regi, tip_cesa, COUNT(*) AS N FROM NM_CESAN GROUP BY 1, 2");
  std::set<std::string> seen;
  for (const auto& r : types.Rows) seen.insert(r[0].AsString() + r[1].AsString());
  for (const char* k : {"CC", "CD", "CP", "TD", "TP"}) EXPECT_TRUE(seen.count(k)) << k;
  auto base = Open(
      "SELECT DISTINCT (ULT_SUEL + PRO_VARI) AS BASE FROM NM_VACAC WHERE COD_EMPR = :CODEMPR AND "
      "COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT AND FEC_PAGO = :FECPAGO",
      {P("CODEMPR", 1), P("CODEMPL", 1010123456.0), P("NROCONT", "C-001"),
       P("FECPAGO", Variant(EncodeDate(2026, 11, 30)), TFieldType::ftDateTime)});
  ASSERT_EQ(base.Rows.size(), 1u);
  // C-001's pending periods carry the last salary and no variable average
  EXPECT_DOUBLE_EQ(base.Rows[0][0].AsDouble(), 3200000);
  // the second employee has no bank account; the others do
  auto banks = Open(
      "SELECT COUNT(*) AS N FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'BAN' "
      "AND COD_EMPL = :E",
      {P("E", 52345678.0)});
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
  ASSERT_EQ(server_->Call(
                "DiasTrabajados",
                rtl::VarArrayOf({Variant(1), Variant(1010123456.0), Variant("C-001"),
                                 Variant(EncodeDate(2022, 3, 1)), Variant(EncodeDate(2026, 11, 30)),
                                 Variant("C"), Variant("N"), Variant("S")}),
                out, error),
            0);
  EXPECT_DOUBLE_EQ(out[1].AsDouble(), 6);  // the unpaid leave of 4 to 9 May 2026
}

}  // namespace
}  // namespace appserver
