// The demo settlement on a client-server database: the demo payroll copied into a database of the
// PostgreSQL cluster that .ci/run starts (VESPRO_PG_DIR), the host run with the session's
// protocol ODBC and a data source of its own odbc.ini. The report's text must be the SQLite
// run's, line for line, but for the time it was printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // A statement of the cluster's owner, on the cluster's first database or on another.
  void Admin(const std::string& sql, const std::string& base = "vespro") {
    appserver::odbc::Connection c(
        appserver::odbc::ConnectionString(
            "Driver=PostgreSQL Unicode;Servername=" + pg_ + ";Port=5432;Database=" + base, "vespro",
            clave_),
        "prueba", 10);
    appserver::odbc::Statement st(c, 30);
    st.Prepare(sql);
    st.Execute();
  }
  // The demo run on SQLite (previews in "sqlite"), and its rows copied table by table into the
  // test's client-server database.
  appserver::CopyCount DemoEnPostgres() {
    const std::string demo = (dir_ / "demo.db").string();
    EXPECT_EQ(Ejecutar({"--demo", "--database", demo, "--user", "vespro", "--previews", "sqlite"},
                       "sqlite"),
              0)
        << Leer(dir_ / "sqlite.err");
    appserver::DatabaseOptions solo;
    solo.CreateIfMissing = false;
    appserver::Database origen(demo, solo);
    appserver::OdbcSettings destino;
    destino.Source = "Driver=PostgreSQL Unicode;Servername=" + pg_ + ";Port=5432;Database=" + base_;
    destino.User = "vespro";
    destino.Password = clave_;
    return appserver::CopyToPostgres(origen, destino);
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
  EXPECT_GT(DemoEnPostgres().Rows, 0);

  // The demo over ODBC names no local file: the payroll is the data source's.
  const std::vector<std::string> odbc = {"--demo",     "--protocol", "ODBC",   "--alias",
                                         "nomina_e2e", "--user",     "vespro", "--password-file"};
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

// The README's section on the site's own database, followed as a new user follows it: a home
// folder of their own, the data source in ~/.odbc.ini, the session in sitio.ini, the password in
// ~/.vespro-clave, a login holding exactly the rights the README lists, and the command it gives.
class VesproOdbcSitio : public VesproOdbc {
 protected:
  void SetUp() override {
    VesproOdbc::SetUp();
    if (IsSkipped() || HasFailure()) return;
    const std::string readme = Leer(fs::path(VESPRO_TEST_SOURCE_DIR) / "../../README.md");
    const size_t desde = readme.find("## The site's own payroll database (ODBC)");
    ASSERT_NE(desde, std::string::npos);
    seccion_ = readme.substr(desde, readme.find("\n## ", desde + 1) - desde);
    // The demo payroll stands for the site's, loaded into the site's database.
    DemoEnPostgres();
    tablas_ = TablasDelPaso("5. The login's rights:");
    ASSERT_GT(tablas_.size(), 40u) << seccion_;
  }
  void TearDown() override {
    VesproOdbc::TearDown();  // the database goes first: the logins' rights went with it
    for (const auto& l : logins_) {
      try {
        Admin("DROP ROLE IF EXISTS \"" + l + "\"");
      } catch (const std::exception&) {
      }
    }
  }
  // The table names written in backticks in the README's step that starts with `paso`.
  std::vector<std::string> TablasDelPaso(const std::string& paso) {
    const size_t desde = seccion_.find(paso);
    if (desde == std::string::npos) return {};
    const std::string texto = seccion_.substr(desde, seccion_.find("\n\n", desde) - desde);
    static const std::regex nombre("`((GN|NM|BI)_[A-Z]{5})`");
    std::vector<std::string> t;
    for (std::sregex_iterator i(texto.begin(), texto.end(), nombre), e; i != e; ++i)
      if (std::find(t.begin(), t.end(), (*i)[1].str()) == t.end()) t.push_back((*i)[1].str());
    return t;
  }
  // The ```ini block of the section that holds `marca`.
  std::string BloqueIni(const std::string& marca) {
    for (size_t i = seccion_.find("```ini"); i != std::string::npos;
         i = seccion_.find("```ini", i + 1)) {
      const size_t b = seccion_.find('\n', i) + 1;
      std::string bloque = seccion_.substr(b, seccion_.find("```", b) - b);
      if (bloque.find(marca) == std::string::npos) continue;
      std::string limpio, linea;
      std::istringstream in(bloque);
      while (std::getline(in, linea)) {
        const size_t b = linea.find_first_not_of(' ');
        limpio += (b == std::string::npos ? std::string() : linea.substr(b)) + "\n";
      }
      return limpio;
    }
    ADD_FAILURE() << "el README no tiene un bloque ini con " << marca;
    return {};
  }
  std::string Valor(const std::string& ini, const std::string& clave) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(ini, m, std::regex(clave + R"( = (\S+))"))) << ini;
    return m[1].str();
  }
  // A login of the cluster with the rights given: each pair is a right and the tables it is on.
  void CrearLogin(const std::string& login,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& derechos) {
    logins_.push_back(login);
    Admin("DROP ROLE IF EXISTS \"" + login + "\"");
    Admin("CREATE ROLE \"" + login + "\" LOGIN PASSWORD '" + clave_ + "'");
    for (const auto& [derecho, tablas] : derechos) {
      std::string lista;
      for (const auto& t : tablas) lista += (lista.empty() ? "" : ", ") + t;
      Admin("GRANT " + derecho + " ON " + lista + " TO \"" + login + "\"", base_);
    }
  }
  // A new user's account: an empty home, nothing of ours in the environment, the README's files.
  int EjecutarComoSitio(const fs::path& casa, const std::string& sesion,
                        const std::string& salida) {
    fs::create_directories(casa);
    const fs::path trabajo = casa / "trabajo";
    fs::create_directories(trabajo);
    const std::string odbcIni = BloqueIni("Driver =");
    const size_t abre = odbcIni.find('[');
    const std::string dsn = odbcIni.substr(abre + 1, odbcIni.find(']') - abre - 1);
    std::ofstream(casa / ".odbc.ini")
        << "[" << dsn << "]\nDriver = PostgreSQL Unicode\n"
        << "Servername = " << pg_ << "\nPort = 5432\nDatabase = " << base_ << "\n";
    std::ofstream(trabajo / "sitio.ini") << sesion;
    std::ofstream(casa / ".vespro-clave") << clave_ << "\n";
    fs::permissions(casa / ".vespro-clave", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(trabajo / "liquidacion.txt")
        << Leer(fs::path(VESPRO_TEST_SOURCE_DIR) / "../../host/demo.txt");
    std::string entorno =
        "env -i PATH=" + Comillas(std::getenv("PATH") ? std::getenv("PATH") : "") +
        " HOME=" + Comillas(casa.string()) +
        // unixODBC finds ~/.odbc.ini through the password database, not HOME:
        // the README's third way names the same file.
        " ODBCINI=" + Comillas((casa / ".odbc.ini").string());
    for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* x = std::getenv(v)) entorno += std::string(" ") + v + "=" + Comillas(x);
    // The README's command, with the built host in place of "vespro".
    static const std::regex orden(R"(`vespro (--ini sitio\.ini [^`]*--script liquidacion\.txt)`)");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(seccion_, m, orden)) << seccion_;
    std::string argumentos = m[1].str();
    const size_t tilde = argumentos.find("~/");
    if (tilde != std::string::npos) argumentos.replace(tilde, 1, Comillas(casa.string()));
    const std::string cmd = "cd " + Comillas(trabajo.string()) + " && " + entorno + " " +
                            Comillas(kVespro) + " " + argumentos + " >" +
                            Comillas((dir_ / (salida + ".out")).string()) + " 2>" +
                            Comillas((dir_ / (salida + ".err")).string());
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  // The SQLite files under a folder: none may appear for a run over ODBC.
  static std::vector<std::string> BasesSqlite(const fs::path& carpeta) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
      if (!e.is_regular_file()) continue;
      char cabecera[16] = {};
      std::ifstream(e.path(), std::ios::binary).read(cabecera, sizeof cabecera);
      if (std::string(cabecera, sizeof cabecera) == std::string("SQLite format 3\0", 16))
        out.push_back(e.path().string());
    }
    return out;
  }
  std::string seccion_;
  std::vector<std::string> tablas_;
  std::vector<std::string> logins_;
};

TEST_F(VesproOdbcSitio, TheReadmesStepsOnAFreshAccountPrintTheSettlementAndMakeNoPayrollFile) {
  const std::string sesion = BloqueIni("[Sesion]");
  const std::string login = Valor(sesion, "Usuario");
  // Exactly the README's rights: SELECT on what it lists, DELETE on the three log tables.
  const std::vector<std::string> borrado = TablasDelPaso("DELETE` on");
  ASSERT_EQ(borrado, (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  CrearLogin(login, {{"SELECT", tablas_}, {"DELETE", borrado}});

  const fs::path casa = dir_ / "casa";
  ASSERT_EQ(EjecutarComoSitio(casa, sesion, "sitio"), 0)
      << Leer(dir_ / "sitio.err") << Leer(dir_ / "sitio.out");
  const fs::path pdf = casa / "trabajo" / "vespro-vistas" / "001-frxReport.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Leer(dir_ / "sitio.out");
  ASSERT_EQ(std::system(("pdftotext -layout " + Comillas(pdf.string()) + " " +
                         Comillas((dir_ / "sitio.txt").string()))
                            .c_str()),
            0);
  const std::string texto = Leer(dir_ / "sitio.txt");
  for (const char* visto : {"Liquidación Final del Contrato de Trabajo", "MANUFACTURAS CORDILLERA",
                            "CESANTIAS", "Neto a Pagar"})
    EXPECT_NE(texto.find(visto), std::string::npos) << visto;
  EXPECT_EQ(BasesSqlite(casa), std::vector<std::string>{});
}

// A login that may only read cannot clear the session's log rows: the run does not start, and the
// message says which table and which right.
TEST_F(VesproOdbcSitio, AReadOnlyLoginIsToldWhichRightItLacksOnWhichTable) {
  CrearLogin("LECTOR01", {{"SELECT", tablas_}});
  std::string sesion = BloqueIni("[Sesion]");
  sesion = std::regex_replace(sesion, std::regex(R"(Usuario = \S+)"), "Usuario = LECTOR01");

  const fs::path casa = dir_ / "lector";
  EXPECT_EQ(EjecutarComoSitio(casa, sesion, "lector"), 1) << Leer(dir_ / "lector.out");
  const std::string err = Leer(dir_ / "lector.err");
  EXPECT_NE(err.find("Error al Borrar el Detalle del Log de Errores: Falta el permiso DELETE sobre "
                     "la tabla GN_DLOGE: el usuario 'LECTOR01'"),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(casa / "trabajo" / "vespro-vistas" / "001-frxReport.pdf"));
  EXPECT_EQ(BasesSqlite(casa), std::vector<std::string>{});
}

// A server lost in the middle of a definitive run: the cluster is the test's own, since it is
// stopped. The bank accounts of the third leaving employee are read through a view that stops
// the server at that moment, as a crash or a cut network would. The run records where it was,
// and the error report, which the lost server cannot feed any more, is printed from the client's
// list alone.
TEST(VesproOdbcPerdido, AServerStoppedMidRunIsReportedWithTheDatasetAndTheEmployeeContract) {
  if (!std::getenv("VESPRO_PG_DIR")) {
    if (std::getenv("VESPRO_PG_REQUIRED")) FAIL() << "sin cluster PostgreSQL";
    GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
  }
  rtl::testing::TempDir tmp{"vespro-e2e-perdido"};
  const fs::path dir = tmp.Path();
  // The server may run as another user (PostgreSQL refuses root): it must reach its folder.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string script = std::string(VESPRO_TEST_SOURCE_DIR) + "/../../scripts/pg-cluster.sh";
  const std::string pg = (dir / "pg").string();
  ASSERT_EQ(std::system(("bash " + Comillas(script) + " start " + Comillas(pg)).c_str()), 0);
  struct Parar {
    std::string cmd;
    ~Parar() { [[maybe_unused]] int rc = std::system(cmd.c_str()); }
  } parar{"bash " + Comillas(script) + " stop " + Comillas(pg) + " >/dev/null 2>&1"};
  std::string clave = Leer(fs::path(pg) / "password");
  clave = clave.substr(0, clave.find('\n'));
  std::ofstream(dir / "clave") << clave << "\n";
  fs::permissions(dir / "clave", fs::perms::owner_read | fs::perms::owner_write);
  auto ejecutar = [&](const std::vector<std::string>& args, const std::string& salida) {
    std::string cmd = "cd " + Comillas(dir.string()) +
                      " && XDG_DATA_HOME=" + Comillas((dir / "datos").string()) +
                      " ODBCINI=" + Comillas(pg + "/odbc.ini") + " " + Comillas(kVespro);
    for (const auto& a : args) cmd += " " + Comillas(a);
    cmd += " >" + salida + ".out 2>" + salida + ".err";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  };
  const std::string demo = (dir / "demo.db").string();
  ASSERT_EQ(ejecutar({"--demo", "--database", demo, "--previews", "sqlite"}, "sqlite"), 0)
      << Leer(dir / "sqlite.err");
  appserver::DatabaseOptions solo;
  solo.CreateIfMissing = false;
  appserver::Database origen(demo, solo);
  appserver::OdbcSettings destino;
  destino.Source = "Driver=PostgreSQL Unicode;Servername=" + pg + ";Port=5432;Database=vespro";
  destino.User = "vespro";
  destino.Password = clave;
  appserver::CopyToPostgres(origen, destino);
  {
    appserver::odbc::Connection c(
        appserver::odbc::ConnectionString(destino.Source, destino.User, destino.Password), "prueba",
        10);
    auto sql = [&](const std::string& texto) {
      appserver::odbc::Statement st(c, 30);
      st.Prepare(texto);
      st.Execute();
    };
    // An immediate shutdown of the whole server, from inside the statement that reads the row
    // (which waits for it: the signal takes a moment to arrive).
    const std::string pid = pg + "/data/postmaster.pid";
    sql("ALTER TABLE nm_cuent RENAME TO nm_cuent_datos");
    sql("CREATE FUNCTION parar_servidor(e float, c varchar) RETURNS boolean LANGUAGE plpgsql "
        "VOLATILE AS $$ BEGIN IF e = 79876543 AND c = 'C-004' THEN EXECUTE 'COPY (SELECT 1) TO "
        "PROGRAM ''cat >/dev/null; kill -QUIT $(head -1 " +
        pid + ")'''; PERFORM pg_sleep(10); END IF; RETURN true; END $$");
    sql("CREATE VIEW nm_cuent AS SELECT * FROM nm_cuent_datos WHERE parar_servidor(cod_empl, "
        "nro_cont)");
  }

  EXPECT_EQ(ejecutar({"--demo", "--protocol", "ODBC", "--alias", "vespro_pg", "--user", "vespro",
                      "--password-file", (dir / "clave").string(), "--previews", "odbc"},
                     "odbc"),
            1);
  const std::string err = Leer(dir / "odbc.err");
  const size_t lista = err.find("vespro: Proceso terminado con errores:\n");
  ASSERT_NE(lista, std::string::npos) << err << Leer(dir / "odbc.out");
  const std::string lineas = err.substr(lista);
  EXPECT_NE(lineas.find("Error General del proceso: El proveedor 'DtsP"), std::string::npos)
      << lineas;
  EXPECT_NE(lineas.find("el origen de datos 'vespro_pg'"), std::string::npos) << lineas;
  EXPECT_NE(lineas.find("(empleado 79876543, contrato C-004)"), std::string::npos) << lineas;
}

}  // namespace
