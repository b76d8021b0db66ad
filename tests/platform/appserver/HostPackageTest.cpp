// The host package's connections over the SQLite server: the remote connection and the direct
// database connection with its query.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/appserver/DemoData.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "tests/platform/rtl/TempDir.h"

namespace hostpkg {
namespace {

using rtl::Variant;
using rtl::testing::TempDir;
using ::testing::HasSubstr;

// Gives each test a freshly built demo database and points the server's path setting at it. The
// connections under test name a server or a driver and never a file, so this setting is what leads
// them to the data. Because SetUp builds the file anew, rows written by one test are not seen by
// the next.
class HostPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appserver::BuildDemoDatabase(dir_.File("demo.db"));
    appserver::SetDatabasePath(dir_.File("demo.db"));
  }
  void TearDown() override { appserver::SetDatabasePath(""); }
  TempDir dir_;
};

// Climbs the precedence one step at a time: the XDG data folder, then VESPRO_DB, then a path set
// in code. The path is worked out again at each call, so a change of the environment counts at
// once. The checks are EXPECTs, not ASSERTs, so a failed one does not leave before the environment
// is restored.
TEST(DatabaseSetting, DefaultsUnderTheUsersDataFolderAndTheEnvironmentOverrides) {
  const char* savedDb = std::getenv("VESPRO_DB");
  // Copied because setenv and unsetenv may invalidate the pointer getenv returned. Afterwards the
  // pointer serves just to tell a variable that was unset from one that was set.
  std::string saved = savedDb ? savedDb : "";
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  std::string xdg = savedXdg ? savedXdg : "";
  // With VESPRO_DB still set in the caller's environment, the default folder would not be reached.
  unsetenv("VESPRO_DB");
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(appserver::DatabasePath(), "/tmp/xdg-test/vespro/vespro.db");
  setenv("VESPRO_DB", "/tmp/other.db", 1);
  EXPECT_EQ(appserver::DatabasePath(), "/tmp/other.db");
  appserver::SetDatabasePath("/tmp/explicit.db");
  EXPECT_EQ(appserver::DatabasePath(), "/tmp/explicit.db");
  appserver::SetDatabasePath("");
  if (savedDb)
    setenv("VESPRO_DB", saved.c_str(), 1);
  else
    unsetenv("VESPRO_DB");
  if (savedXdg)
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(HostPackageTest, ConnectionFindsTheServerByGuidOrName) {
  SDCOMConnection byGuid;
  byGuid.ServerGUID = "{6e1b8c42-3f5d-4a97-b2e0-9c7d15a4f3b8}";  // any letter case
  EXPECT_FALSE(byGuid.Connected());
  // AppServer() opens the connection on first use, which is why Connected() is false before this
  // line and true after it without a call to Open().
  auto rs = byGuid.AppServer().GetRecords(
      "DtsPTemporal", " SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ", {});
  EXPECT_TRUE(byGuid.Connected());
  EXPECT_EQ(rs.Rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(byGuid.AppServer().DriverName(), "ORACLE");
  byGuid.Close();
  EXPECT_FALSE(byGuid.Connected());

  SDCOMConnection byName;
  byName.ServerName = "VZudaver.VZudaverDmr";
  Variant out;
  std::string error;
  // Call answers 0 for success and leaves its result in out; this method takes no arguments, hence
  // the empty Variant.
  EXPECT_EQ(byName.AppServer().Call("BuscarFechaServidor", Variant(), out, error), 0);
  EXPECT_EQ(out.Type(), rtl::VarType::Date);

  SDCOMConnection unknown;
  unknown.ServerGUID = "{00000000-0000-0000-0000-000000000000}";
  try {
    unknown.Open();
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    // The message has to carry the GUID that was asked for, so that a wrong setting can be found
    // from the error alone.
    EXPECT_THAT(e.what(), HasSubstr("{00000000-0000-0000-0000-000000000000}"));
  }
  SDCOMConnection nameless;
  // With neither a GUID nor a name there is nothing to look up, and the implicit open throws just
  // as an explicit one does.
  EXPECT_THROW(nameless.AppServer(), rtl::EDatabaseError);
}

TEST_F(HostPackageTest, ConnectionLoadsFromAStreamAndConnectsWhenAsked) {
  rtl::TComponent root;
  root.SetName("FrmPrueba");
  // The loader fills the root from text: it creates the child by its class name and sets its
  // properties. Connected is one of them, so the connection is already up when Load returns, with
  // no call to Open() here.
  rtl::StreamLoader::Load(&root, R"(
components:
  - class: SDCOMConnection
    name: DCOMCnction
    ServerGUID: "{6E1B8C42-3F5D-4A97-B2E0-9C7D15A4F3B8}"
    ServerName: VZudaver.VZudaverDmr
    Connected: true
)",
                          "FrmPrueba");
  auto* conn = root.Find<SDCOMConnection>("DCOMCnction");
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(conn->ServerName, "VZudaver.VZudaverDmr");
  EXPECT_TRUE(conn->Connected());
  // Datasets see the connection through this interface, which must report the same state as the
  // component.
  data::IRemoteConnection* remote = conn;
  EXPECT_TRUE(remote->Connected());
}

TEST_F(HostPackageTest, DirectConnectionRunsQueriesAndCommandsWithParameters) {
  SDatabase db;
  // The driver name is kept and reported, but the statements still run on the demo database; the
  // same holds for the server and database named in Params.
  db.DriverName = "MSSQL";
  db.Params = {"Server=srv-nomina", "Database=VESPRO", "User_Name=adm"};  // data only
  int connects = 0;
  // The handler runs statements on the connection that is announcing itself, so the connection
  // must already count as open when the event fires. If ExecSQL opened it again from here, the
  // event would fire again and the count below would pass 1.
  db.AfterConnect = [&](rtl::TComponent*) {
    ++connects;
    // the other drivers' session statements are accepted
    db.ExecSQL("SET NOCOUNT OFF");
    db.ExecSQL("set  dateformat dmy");
    db.ExecSQL("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
  };
  db.Open();
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(db.DriverName, "MSSQL");

  SQuery q;
  q.SetConnection(&db);
  q.SQLAdd("SELECT COD_PROG FROM GN_PROGR");
  // SQLAdd has to keep the two pieces apart, or the table name and WHERE would run into one word.
  // Parameters are found in the joined text, so PSTCODPROG exists as soon as this piece is added.
  q.SQLAdd("WHERE UPPER(COD_PROG) = UPPER(:PSTCODPROG)");
  ASSERT_EQ(q.Params().Count(), 1u);
  // Given in lower case on purpose: UPPER on both sides of the comparison finds the row stored as
  // VZUDAVER.
  q.ParamByName("PSTCODPROG").SetAsString("vzudaver");
  q.Open();
  ASSERT_FALSE(q.IsEmpty());
  EXPECT_EQ(q.FieldByName("COD_PROG").AsString(), "VZUDAVER");
  q.Close();

  // a command: insert a flag row, then count it
  SQuery ins;
  ins.SetConnection(&db);
  ins.SetSQL(
      "INSERT INTO GN_DLOGF (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_FLAG, "
      "TXT_FLAG) VALUES (:PSMCOD_EMPR, :PINRMT_LOGP, :PSTCOD_USUA, :PSTCOD_PROG, :PDTFEC_PROC, "
      ":PINRMT_FLAG, :PSTTXT_FLAG)");
  ASSERT_EQ(ins.Params().Count(), 7u);
  ins.ParamByName("PSMCOD_EMPR").SetAsSmallInt(1);
  ins.ParamByName("PINRMT_LOGP").SetAsInteger(77);
  ins.ParamByName("PSTCOD_USUA").SetAsString("ADM");
  ins.ParamByName("PSTCOD_PROG").SetAsString("VZUDAVER");
  ins.ParamByName("PDTFEC_PROC").SetAsDate(rtl::EncodeDate(2026, 11, 30));
  ins.ParamByName("PINRMT_FLAG").SetAsInteger(1);
  ins.ParamByName("PSTTXT_FLAG").SetAsString("bandera");
  // ExecSQL is for statements without a result; RowsAffected then tells how many rows were
  // written.
  ins.ExecSQL();
  EXPECT_EQ(ins.RowsAffected(), 1);
  // changing the text keeps the values of the names it still has
  ins.SetSQL("SELECT TXT_FLAG, FEC_PROC FROM GN_DLOGF WHERE RMT_LOGP = :PINRMT_LOGP");
  ASSERT_EQ(ins.Params().Count(), 1u);
  // Opens without setting a parameter again: PINRMT_LOGP still holds the 77 given for the insert,
  // and that value finds the new row.
  ins.Open();
  EXPECT_EQ(ins.FieldByName("TXT_FLAG").AsString(), "bandera");
  EXPECT_DOUBLE_EQ(ins.FieldByName("FEC_PROC").AsDateTime().Val, rtl::EncodeDate(2026, 11, 30).Val);

  // Parameter names are matched without regard to case: "database" finds "Database=VESPRO".
  EXPECT_EQ(db.ParamValue("database"), "VESPRO");
  // The database name must not be taken for a file, which SQLite would create in the working
  // folder.
  EXPECT_FALSE(std::filesystem::exists("VESPRO"));

  SQuery orphan;
  orphan.SetSQL("SELECT 1 FROM DUAL");
  // A query without a connection accepts its text and fails when it is opened.
  EXPECT_THROW(orphan.Open(), rtl::EDatabaseError);
}

TEST_F(HostPackageTest, CachedRowsReachTheTableWhenApplied) {
  SDatabase db;
  SQuery cache;
  cache.SetConnection(&db);
  cache.CachedUpdates = true;
  // Names the column that the rows below leave unset, for the database to fill in as they are
  // inserted.
  cache.AutoGenerate = {"RMT_ERRO"};
  // The condition 1 = 0 fetches no rows but still brings the columns, which Append and FieldByName
  // need.
  cache.SetSQL(
      "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
      "RMT_ERRO, RMT_THRD, TXT_ERRO FROM GN_DLOGE WHERE 1 = 0");
  // The database is not opened explicitly in this test; opening a query connected to it is enough.
  cache.Open();
  EXPECT_TRUE(cache.IsEmpty());
  for (int i = 1; i <= 3; ++i) {
    cache.Append();
    cache.FieldByName("COD_EMPR").SetValue(Variant(int16_t{1}));
    cache.FieldByName("RMT_LOGP").SetValue(Variant(9));
    cache.FieldByName("COD_USUA").SetValue(Variant("ADM"));
    cache.FieldByName("COD_PROG").SetValue(Variant("VZUDAVER"));
    cache.FieldByName("TXT_ERRO").SetValue(Variant("error " + std::to_string(i)));
    cache.Post();
  }
  EXPECT_EQ(cache.ChangeCount(), 3);
  // The answer matches the number of rows left pending: 0 here, where the three rows went in, and
  // 2 further down, where none did.
  EXPECT_EQ(cache.ApplyUpdates(), 0);
  EXPECT_EQ(cache.ChangeCount(), 0);
  // A second query reads the table itself, since the cache would show its own rows whether or not
  // they had been written.
  SQuery check;
  check.SetConnection(&db);
  check.SetSQL("SELECT RMT_ERRO, TXT_ERRO FROM GN_DLOGE WHERE RMT_LOGP = 9 ORDER BY RMT_ERRO");
  check.Open();
  EXPECT_EQ(check.RecordCount(), 3);
  EXPECT_GT(check.FieldByName("RMT_ERRO").AsInteger(), 0);  // numbered by the database

  // a row the table refuses (a key given twice) keeps every pending row pending
  SQuery flags;
  flags.SetConnection(&db);
  flags.CachedUpdates = true;
  flags.SetSQL("SELECT COD_EMPR, RMT_FLAG, TXT_FLAG FROM GN_DLOGF WHERE 1 = 0");
  flags.Open();
  // Both rows have company 1 and flag 5, and the table refuses the second. The first must be
  // undone with it: both stay pending and the table count at the end is 0.
  for (const char* text : {"primera", "repetida"}) {
    flags.Append();
    flags.FieldByName("COD_EMPR").SetValue(Variant(int16_t{1}));
    flags.FieldByName("RMT_FLAG").SetValue(Variant(5));
    flags.FieldByName("TXT_FLAG").SetValue(Variant(text));
    flags.Post();
  }
  EXPECT_EQ(flags.ApplyUpdates(), 2);
  EXPECT_EQ(flags.ChangeCount(), 2);
  // Closed before its text is replaced, so that the next Open runs the new statement.
  check.Close();
  check.SetSQL("SELECT COUNT(*) AS N FROM GN_DLOGF");
  check.Open();
  EXPECT_EQ(check.FieldByName("N").AsInteger(), 0);
}

}  // namespace
}  // namespace hostpkg

namespace hostpkg {
namespace {

// A client dataset of the host package opened through the connection: the round trip the
// module's datasets make, with the field types the schema declares.
TEST_F(HostPackageTest, ClientDatasetsOpenThroughTheConnectionWithTypedFields) {
  SDCOMConnection conn;
  conn.ServerName = appserver::kZudaverServerName;
  SClientDataSet reg;
  reg.ProviderName = "DtsPRegLiqu";
  // The dataset keeps a pointer to the connection, so conn is declared first and outlives it.
  reg.SetRemoteServer(&conn);
  reg.SetCommandText(
      "SELECT * FROM NM_CESAN WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND "
      "NRO_CONT = :P_NRO_CONT AND FEC_CESA = :P_FEC_CESA ORDER BY RMT_CESA");
  // The parameters are set by position below, in the order their names first appear in the text,
  // so a wrong count must stop the test here.
  ASSERT_EQ(reg.Params().Count(), 4u);
  reg.Params()[0].SetAsSmallInt(1);
  reg.Params()[1].SetAsFloat(1010123456.0);
  reg.Params()[2].SetAsString("C-001");
  reg.Params()[3].SetAsDate(rtl::EncodeDate(2026, 11, 30));
  reg.Open();
  ASSERT_EQ(reg.RecordCount(), 1);
  // The types come from the schema's declarations and not from the values fetched: RMT_CESA is an
  // integer and COD_EMPR a small one although both hold whole numbers. The lower-case names also
  // show that fields are found in any case.
  EXPECT_EQ(reg.FieldByName("cod_empr").DataType(), data::TFieldType::ftSmallint);
  EXPECT_EQ(reg.FieldByName("rmt_cesa").DataType(), data::TFieldType::ftInteger);
  EXPECT_EQ(reg.FieldByName("nro_cont").DataType(), data::TFieldType::ftString);
  // The length the schema declares, not that of the five characters in "C-001".
  EXPECT_EQ(reg.FieldByName("nro_cont").Size, 12);
  EXPECT_EQ(reg.FieldByName("fec_cesa").DataType(), data::TFieldType::ftDateTime);
  EXPECT_DOUBLE_EQ(reg.FieldByName("fec_cesa").AsDateTime().Val, rtl::EncodeDate(2026, 11, 30).Val);
  EXPECT_EQ(reg.FieldByName("tip_cesa").AsString(), "D");
  // 3,200,000 x 324 / 360 = 2,880,000 caused, less the 400,000 withdrawn in July
  EXPECT_DOUBLE_EQ(reg.FieldByName("val_pces").AsFloat(), 2480000);
  // a provider the server does not have fails the open, naming it
  SClientDataSet bad;
  bad.ProviderName = "DtsPNada";
  bad.SetRemoteServer(&conn);
  bad.SetCommandText("SELECT 1 FROM DUAL");
  try {
    // The provider name is not checked when it is assigned; the error comes with the first request
    // to the server.
    bad.Open();
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'DtsPNada'"));
  }
}

}  // namespace
}  // namespace hostpkg
