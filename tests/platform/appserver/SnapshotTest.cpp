// A run's snapshot on the embedded database: one state of the file for every read while other
// connections write without waiting, the run's own deletions committed at once beside it, and a
// rollback-journal file, which cannot give one without making its writers wait, read as before.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

using appserver_test::RawDb;
using rtl::Variant;

// The companies' names in code order, "|" between them, as a server reads them.
std::string Nombres(SqliteAppServer& server) {
  data::RowSet rs =
      server.GetRecords("DtsPTemporal", "SELECT NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR", {});
  std::string s;
  for (const auto& row : rs.Rows) s += (s.empty() ? "" : "|") + row[0].AsString();
  return s;
}

int64_t Filas(SqliteAppServer& server, const std::string& table) {
  return server.GetRecords("DtsPTemporal", "SELECT COUNT(*) FROM " + table, {})
      .Rows.at(0)
      .at(0)
      .AsInt64();
}

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<SqliteAppServer>(path_);
    Fixture fx(server_->Db());
    fx.Insert("GN_EMPRE", {{"COD_EMPR", 1}, {"NOM_EMPR", "ANTES"}});
  }
  rtl::testing::TempDir dir_;
  std::string path_ = dir_.File("payroll.db");
  std::unique_ptr<SqliteAppServer> server_;
};

TEST_F(Snapshot, ReadsOneStateWhileAnotherConnectionWritesWithoutWaiting) {
  EXPECT_EQ(server_->Db().JournalMode(), "WAL");  // a file of the server's own making
  ASSERT_TRUE(server_->BeginSnapshot());
  // Without a busy timeout: a write that had to wait for the snapshot would fail at once.
  RawDb other(path_);
  EXPECT_EQ(other.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'DESPUES' WHERE COD_EMPR = 1"), SQLITE_OK);
  EXPECT_EQ(other.Exec("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (2, 'NUEVA')"), SQLITE_OK);
  EXPECT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(other.Exec("DELETE FROM GN_EMPRE WHERE COD_EMPR = 2"), SQLITE_OK);
  EXPECT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(Nombres(*server_), "ANTES");
  // A pair inside the first one keeps the first one's state.
  EXPECT_TRUE(server_->BeginSnapshot());
  server_->EndSnapshot();
  EXPECT_EQ(Nombres(*server_), "ANTES");
  server_->EndSnapshot();
  EXPECT_EQ(Nombres(*server_), "DESPUES|NUEVA");
  server_->EndSnapshot();  // an end without its start changes nothing
  EXPECT_EQ(other.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'OTRA' WHERE COD_EMPR = 2"), SQLITE_OK);
  EXPECT_EQ(Nombres(*server_), "DESPUES|OTRA");
}

TEST_F(Snapshot, EjecutarSqlInsideItIsCommittedAtOnceOnAConnectionOfItsOwn) {
  {
    Fixture fx(server_->Db());
    for (int session : {7, 7, 8})
      fx.Insert("GN_RGPRO", {{"RMT_IPRO", session},
                             {"COD_EMPR", 1},
                             {"COD_USUA", "ADMIN"},
                             {"COD_PROG", "VZUDAVER"}});
  }
  ASSERT_TRUE(server_->BeginSnapshot());
  // Once another connection has written, the snapshot's own connection could not write at all.
  RawDb other(path_);
  ASSERT_EQ(other.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'DESPUES'"), SQLITE_OK);
  Variant out;
  std::string error;
  EXPECT_EQ(server_->Call("EjecutarSQL",
                          rtl::VarArrayOf({Variant("DELETE FROM GN_RGPRO WHERE COD_EMPR = "
                                                   ":PSM_COD_EMPR AND RMT_IPRO = :PIN_RMT_IPRO"),
                                           Variant(int16_t{1}), Variant(7), Variant(), Variant()}),
                          out, error),
            0)
      << error;
  EXPECT_EQ(out.AsInteger(), 2);
  SqliteAppServer another(path_);
  EXPECT_EQ(Filas(another, "GN_RGPRO"), 1);   // committed: the others see it now
  EXPECT_EQ(Filas(*server_, "GN_RGPRO"), 3);  // the snapshot's state
  server_->EndSnapshot();
  EXPECT_EQ(Filas(*server_, "GN_RGPRO"), 1);
  EXPECT_EQ(Nombres(*server_), "DESPUES");
}

TEST(SnapshotOnARollbackJournal, IsNotTakenAndWritersDoNotWait) {
  rtl::testing::TempDir dir;
  const std::string path = dir.File("site.db");
  appserver_test::RollbackJournalFile(path);
  SqliteAppServer server(path);
  EXPECT_EQ(server.Db().JournalMode(), "DELETE");  // the site's file keeps its mode
  {
    Fixture fx(server.Db());
    fx.Insert("GN_EMPRE", {{"COD_EMPR", 1}, {"NOM_EMPR", "ANTES"}});
    fx.Insert("GN_RGPRO",
              {{"RMT_IPRO", 7}, {"COD_EMPR", 1}, {"COD_USUA", "ADMIN"}, {"COD_PROG", "VZUDAVER"}});
  }
  EXPECT_FALSE(server.BeginSnapshot());
  EXPECT_EQ(Nombres(server), "ANTES");
  // No read lock is held between statements, so a writer takes the whole file at once.
  RawDb other(path);
  EXPECT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(other.Exec("UPDATE GN_EMPRE SET NOM_EMPR = 'DESPUES'"), SQLITE_OK);
  EXPECT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  // and each statement reads the file as it is then
  EXPECT_EQ(Nombres(server), "DESPUES");
  Variant out;
  std::string error;
  EXPECT_EQ(server.Call("EjecutarSQL",
                        rtl::VarArrayOf({Variant("DELETE FROM GN_RGPRO WHERE COD_EMPR = :A"),
                                         Variant(1), Variant(), Variant(), Variant()}),
                        out, error),
            0)
      << error;
  server.EndSnapshot();
  EXPECT_EQ(Filas(server, "GN_RGPRO"), 0);
}

}  // namespace
}  // namespace appserver
