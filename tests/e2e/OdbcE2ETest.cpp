// The demo settlement on a client-server database: the demo payroll copied into a database of the
// PostgreSQL cluster that .ci/run starts (VESPRO_PG_DIR), the host run with the session's
// protocol ODBC and a data source of its own odbc.ini. The report's text must be the SQLite
// run's, line for line, but for the time it was printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/appserver/Database.h"
#include "platform/appserver/Odbc.h"
#include "platform/appserver/OdbcCopy.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Comillas;
using e2e::kVespro;
using e2e::Leer;

class VesproOdbc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pg = std::getenv("VESPRO_PG_DIR");
    if (!pg || !*pg) {
      if (std::getenv("VESPRO_PG_REQUIRED"))
        FAIL() << "VESPRO_PG_DIR no indica el cluster PostgreSQL de las pruebas";
      GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
    }
    pg_ = pg;
    fs::create_directories(dir_ / "datos");
    clave_ = Leer(fs::path(pg_) / "password");
    clave_ = clave_.substr(0, clave_.find('\n'));
    base_ = "vespro_e2e_" + std::to_string(::getpid());
    Admin("CREATE DATABASE " + base_);
    std::ofstream(dir_ / "clave") << clave_ << "\n";
    fs::permissions(dir_ / "clave", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(dir_ / "malaclave") << "no-es-la-clave\n";
    fs::permissions(dir_ / "malaclave", fs::perms::owner_read | fs::perms::owner_write);
    // The data source, as a site writes it in its odbc.ini.
    std::ofstream(dir_ / "odbc.ini")
        << "[nomina_e2e]\nDriver = PostgreSQL Unicode\nServername = " << pg_
        << "\nPort = 5432\nDatabase = " << base_ << "\n";
  }
  void TearDown() override {
    if (pg_.empty()) return;
    try {
      Admin("DROP DATABASE IF EXISTS " + base_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // the cluster goes away with its folder at the end of the run
    }
  }
  void Admin(const std::string& sql) {
    appserver::odbc::Connection c(
        appserver::odbc::ConnectionString(
            "Driver=PostgreSQL Unicode;Servername=" + pg_ + ";Port=5432;Database=vespro", "vespro",
            clave_),
        "prueba", 10);
    appserver::odbc::Statement st(c, 30);
    st.Prepare(sql);
    st.Execute();
  }
  int Ejecutar(const std::vector<std::string>& args, const std::string& salida) {
    std::string cmd = "cd " + Comillas(dir_.string()) +
                      " && XDG_DATA_HOME=" + Comillas((dir_ / "datos").string()) +
                      " ODBCINI=" + Comillas((dir_ / "odbc.ini").string()) +
                      " QT_QPA_PLATFORM=offscreen " + Comillas(kVespro);
    for (const auto& a : args) cmd += " " + Comillas(a);
    cmd += " >" + salida + ".out 2>" + salida + ".err";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  // The report's text with the time it was printed blanked out.
  std::string Texto(const std::string& carpeta) {
    const fs::path pdf = dir_ / carpeta / "001-frxReport.pdf";
    const fs::path txt = dir_ / (carpeta + ".txt");
    EXPECT_TRUE(fs::exists(pdf)) << Leer(dir_ / (carpeta + ".out"));
    EXPECT_EQ(
        std::system(
            ("pdftotext -layout " + Comillas(pdf.string()) + " " + Comillas(txt.string())).c_str()),
        0);
    static const std::regex hora(R"(Hora: \d\d:\d\d:\d\d)");
    return std::regex_replace(Leer(txt), hora, "Hora: --:--:--");
  }
  std::string pg_, clave_, base_;
  rtl::testing::TempDir tmp_{"vespro-e2e-odbc"};
  fs::path dir_{tmp_.Path()};
};

TEST_F(VesproOdbc, TheDemoSettlementReadsTheSameOnPostgresAsOnSqlite) {
  const std::string demo = (dir_ / "demo.db").string();
  ASSERT_EQ(Ejecutar({"--demo", "--database", demo, "--user", "vespro", "--previews", "sqlite"},
                     "sqlite"),
            0)
      << Leer(dir_ / "sqlite.err");
  // The same rows, copied table by table into the client-server database.
  appserver::DatabaseOptions solo;
  solo.CreateIfMissing = false;
  appserver::Database origen(demo, solo);
  appserver::OdbcSettings destino;
  destino.Source = "Driver=PostgreSQL Unicode;Servername=" + pg_ + ";Port=5432;Database=" + base_;
  destino.User = "vespro";
  destino.Password = clave_;
  const appserver::CopyCount n = appserver::CopyToPostgres(origen, destino);
  EXPECT_GT(n.Rows, 0);

  const std::vector<std::string> odbc = {"--demo", "--database",     demo,         "--protocol",
                                         "ODBC",   "--alias",        "nomina_e2e", "--user",
                                         "vespro", "--password-file"};
  std::vector<std::string> args = odbc;
  args.insert(args.end(), {(dir_ / "clave").string(), "--previews", "odbc"});
  ASSERT_EQ(Ejecutar(args, "odbc"), 0) << Leer(dir_ / "odbc.err");

  const std::string sqlite = Texto("sqlite");
  const std::string postgres = Texto("odbc");
  for (const char* visto : {"Liquidación Final del Contrato de Trabajo", "MANUFACTURAS CORDILLERA",
                            "CESANTIAS", "Neto a Pagar"})
    EXPECT_NE(postgres.find(visto), std::string::npos) << visto;
  EXPECT_EQ(postgres, sqlite);

  // The run did go to the data source: with a wrong password the session cannot start.
  args = odbc;
  args.insert(args.end(), {(dir_ / "malaclave").string(), "--previews", "mala"});
  EXPECT_NE(Ejecutar(args, "mala"), 0);
  const std::string err = Leer(dir_ / "mala.err") + Leer(dir_ / "mala.out");
  EXPECT_NE(err.find("El origen de datos 'nomina_e2e' rechazó el inicio de sesión"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("no-es-la-clave"), std::string::npos) << err;
}

}  // namespace
