// The server prepares each file it opens for the settlement's keyed reads: the employee indexes
// of the movement tables exist, and the planner has statistics that match the file's size.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/appserver/Fixture.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using rtl::Variant;
using rtl::testing::TempDir;

// One employee-contract's definitive-run history of a period, as the settlement reads it.
const char* const kKeyedRead =
    "SELECT A.COD_CONC, SUM(A.VAL_ACUM) FROM NM_ACUMU A WHERE A.COD_EMPR = ?1 "
    "AND A.TIP_NOMI = 'D' AND A.FEC_ACUM >= ?2 AND A.FEC_ACUM <= ?3 AND A.COD_EMPL = ?4 "
    "AND A.NRO_CONT = ?5 GROUP BY A.COD_CONC";

std::string Plan(Database& db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db.Handle(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr);
  std::string plan;
  while (sqlite3_step(st) == SQLITE_ROW)
    plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
  sqlite3_finalize(st);
  return plan;
}

int64_t Scalar(Database& db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st, nullptr);
  const int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return v;
}

// The rows the statistics of NM_ACUMU were taken on; -1 when it has none.
int64_t AnalysedRows(Database& db) {
  if (Scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'") == 0) return -1;
  return Scalar(db, "SELECT stat FROM sqlite_stat1 WHERE tbl = 'NM_ACUMU' LIMIT 1");
}

int64_t AnalysedRowsOnOpening(const std::string& path) {
  Database db(path);
  return AnalysedRows(db);
}

// `employees` employees of company 1 from code `first`, each with two concepts over twelve
// months of regular and definitive runs: one month of a company's history is many employees'.
void FillHistory(Database& db, int first, int employees) {
  Fixture fx(db);
  fx.Begin();
  for (int e = first; e < first + employees; ++e)
    for (int m = 1; m <= 12; ++m)
      for (int c : {1, 2})
        fx.Insert("NM_ACUMU", {{"COD_EMPR", Variant(int32_t{1})},
                               {"COD_EMPL", Variant(1000000.0 + e)},
                               {"NRO_CONT", Variant("C-1")},
                               {"COD_CONC", Variant(int32_t{c})},
                               {"TIP_NOMI", Variant(m == 12 ? "D" : "N")},
                               {"FEC_ACUM", Variant(rtl::EncodeDate(2026, m, 28))},
                               {"VAL_ACUM", Variant(100.0)}});
  fx.Commit();
}

TEST(ReadPaths, AFilledFileIsAnalysedOnOpeningAndReadByTheEmployee) {
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  {
    Database db(path);
    FillHistory(db, 0, 200);  // 200 x 12 x 2 = 4,800 rows
    EXPECT_EQ(AnalysedRows(db), -1) << "filled after it was opened: no statistics yet";
  }
  Database db(path);
  EXPECT_EQ(AnalysedRows(db), 4800);
  const std::string plan = Plan(db, kKeyedRead);
  EXPECT_NE(plan.find("COD_EMPL=?"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("NM_ACUMU_FEC"), std::string::npos) << plan;
}

TEST(ReadPaths, StatisticsAreTakenAgainOnlyWhenTheRowsDoubledOrHalved) {
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  {
    Database db(path);
    FillHistory(db, 0, 100);  // 2,400 rows
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 2400);
  {
    Database db(path);
    FillHistory(db, 100, 50);  // 3,600 rows: not yet twice as many
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 2400);
  {
    Database db(path);
    FillHistory(db, 150, 60);  // 5,040 rows: more than twice 2,400
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 5040);
  {
    Database db(path);
    db.Exec("DELETE FROM NM_ACUMU WHERE COD_EMPL >= 1000020");  // 480 rows left
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 480);
}

TEST(ReadPaths, AFileMadeBeforeTheEmployeeIndexesGetsThem) {
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  {
    Database db(path);
    db.Exec("DROP INDEX NM_ACUMU_LIQ; DROP INDEX NM_PRENO_LIQ");
  }
  Database db(path);
  EXPECT_EQ(Scalar(db,
                   "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                   "('NM_ACUMU_LIQ', 'NM_PRENO_LIQ')"),
            2);
  // Without statistics (an empty file) the planner still reads one employee's rows.
  EXPECT_EQ(AnalysedRows(db), -1);
  EXPECT_NE(Plan(db, kKeyedRead).find("NM_ACUMU_LIQ (COD_EMPR=? AND COD_EMPL=?"), std::string::npos)
      << Plan(db, kKeyedRead);
}

}  // namespace
}  // namespace appserver
