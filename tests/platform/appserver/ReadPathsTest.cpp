// The server prepares each file it opens for the settlement's keyed reads: the employee indexes
// of the movement tables exist, and the planner has statistics that match the file's size.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/appserver/Fixture.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/appserver/ServerTestSupport.h"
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

// Statistics are for the planner's choice between indexes, which the proportions of a file
// decide: taken when the file first holds rows, again once a table has grown past twice the rows
// they were taken on, and not at the other opens.
TEST(ReadPaths, StatisticsAreTakenWhenTheFileFirstHoldsRowsAndAgainOnceItHasOutgrownThem) {
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  { Database db(path); }
  EXPECT_EQ(AnalysedRowsOnOpening(path), -1) << "no rows: nothing to weigh yet";
  {
    Database db(path);
    FillHistory(db, 0, 100);  // 100 x 12 x 2 = 2,400 rows
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 2400);
  {
    Database db(path);
    FillHistory(db, 100, 50);  // 3,600 rows: 1.5 times, the proportions hold
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 2400);
  {
    appserver_test::RawDb raw(path);
    ASSERT_EQ(raw.Exec("UPDATE VS_SCHEMA SET ANALYZED = NULL"), SQLITE_OK);  // asked again
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 3600);
  {
    Database db(path);
    FillHistory(db, 150, 250);  // 9,600 rows: past twice 3,600
  }
  EXPECT_EQ(AnalysedRowsOnOpening(path), 9600);
}

// A file whose statistics were taken while it held a few employees, then loaded with a
// company: the highest severance register of one contract is read through the employee index,
// not by walking the company's register from its highest number down, contract after contract.
TEST(ReadPaths, AFileLoadedAfterItsFirstStatisticsIsReadByTheEmployee) {
  const char* const kHighestRegister =
      "SELECT MAX(RMT_CESA) MAXIMO FROM NM_CESAN WHERE COD_EMPR = ?1 AND COD_EMPL = ?2 AND "
      "NRO_CONT = ?3";
  // `per` registers (three at most) for each employee from `first` to `last` - 1 of `empr`.
  auto fill = [](Database& db, int empr, int first, int last, int per) {
    Fixture fx(db);
    fx.Begin();
    for (int e = first; e < last; ++e)
      for (int r = 0; r < per; ++r)
        fx.Insert("NM_CESAN", {{"COD_EMPR", Variant(int32_t{empr})},
                               {"RMT_CESA", Variant(int32_t{e * 3 + r + 1})},
                               {"COD_EMPL", Variant(1000000.0 + e)},
                               {"NRO_CONT", Variant(std::string("C-001"))}});
    fx.Commit();
  };
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  {
    Database db(path);
    fill(db, 1, 0, 3, 3);  // the demo: two companies of three employees, three registers each
    fill(db, 2, 0, 3, 3);
  }
  { Database db(path); }  // statistics on 18 rows
  {
    Database db(path);
    fill(db, 1, 3, 2000, 1);  // the company
  }
  Database db(path);
  const std::string plan = Plan(db, kHighestRegister);
  EXPECT_NE(plan.find("NM_CESAN_EMP"), std::string::npos) << plan;
}

// The bytes and the time of a file, to tell whether an open wrote it.
struct Huella {
  std::string bytes;
  std::filesystem::file_time_type hora;
  bool operator==(const Huella&) const = default;
};
Huella HuellaDe(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return {s.str(), std::filesystem::last_write_time(path)};
}

// Once a file was prepared, opening it writes nothing: not the statistics, not the triggers,
// not the notes. Cases: a new empty file, a filled one, one made before the notes.
TEST(ReadPaths, ASecondOpenOfAFileWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"nueva", [](const std::string& p) { Database db(p); }},
      {"llena",
       [](const std::string& p) {
         Database db(p);
         FillHistory(db, 0, 50);
       }},
      {"anterior a las notas",
       [](const std::string& p) {
         {
           Database db(p);
           FillHistory(db, 0, 50);
         }
         appserver_test::RawDb raw(p);
         ASSERT_EQ(raw.Exec("DROP TRIGGER VS_SCHEMA_ORACLE_UPD"), SQLITE_OK);
         ASSERT_EQ(raw.Exec("DROP TRIGGER VS_SCHEMA_ORACLE_INS"), SQLITE_OK);
         ASSERT_EQ(raw.Exec("ALTER TABLE VS_SCHEMA DROP COLUMN ANALYZED"), SQLITE_OK);
         ASSERT_EQ(raw.Exec("ALTER TABLE VS_SCHEMA DROP COLUMN NORMALIZED"), SQLITE_OK);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("payroll.db");
    c.make(path);
    int64_t rows = 0;
    { rows = AnalysedRowsOnOpening(path); }  // the one open that may prepare it
    EXPECT_EQ(rows, std::string(c.name) == "nueva" ? -1 : 1200);
    const Huella antes = HuellaDe(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a write would change the time
    {
      Database db(path);
      EXPECT_EQ(AnalysedRows(db), rows);
      EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VS_SCHEMA WHERE NORMALIZED IS NOT NULL"), 1);
      EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM NM_ACUMU"),
                std::string(c.name) == "nueva" ? 0 : 1200);
    }
    EXPECT_TRUE(HuellaDe(path) == antes);
  }
}

// A file the process may not write (a site's copy for reading, another user's file) is read as
// it is: its preparation waits for an open that may write, and the file is left unchanged.
TEST(ReadPaths, AFileItMayNotWriteIsReadAsItIsAndLeftUnchanged) {
  TempDir dir;
  namespace fs = std::filesystem;
  // The reader below may be another user: it must reach the folder.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_exec |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::others_read);
  const std::string path = dir.File("payroll.db");
  appserver_test::RollbackJournalFile(path);  // a site's file: no write-ahead log to create
  {
    Database db(path);
    FillHistory(db, 0, 50);  // no statistics yet
    appserver_test::RawDb raw(path);
    ASSERT_EQ(appserver_test::Unprepared(raw), SQLITE_OK);
    ASSERT_EQ(raw.Exec("DROP TRIGGER NM_PRENO_ORACLE_INS"), SQLITE_OK);  // normalisation due
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Huella antes = HuellaDe(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    // The superuser writes any file: the reader gives up its rights first.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
    try {
      DatabaseOptions solo;
      solo.CreateIfMissing = false;
      Database db(path, solo);
      ::_exit(Scalar(db, "SELECT COUNT(*) FROM NM_ACUMU") == 1200 ? 0 : 2);
    } catch (...) {
      ::_exit(3);
    }
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0) << "3: the open failed; 2: the rows were not read";
  EXPECT_TRUE(HuellaDe(path) == antes);
  // Once it may be written, the next open prepares it.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(AnalysedRowsOnOpening(path), 1200);
}

TEST(ReadPaths, AFileMadeBeforeTheEmployeeIndexesGetsThem) {
  TempDir dir;
  const std::string path = dir.File("payroll.db");
  {
    Database db(path);
    db.Exec("DROP INDEX NM_ACUMU_LIQ; DROP INDEX NM_PRENO_LIQ");
    appserver_test::RawDb raw(path);
    ASSERT_EQ(appserver_test::Unprepared(raw), SQLITE_OK);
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
