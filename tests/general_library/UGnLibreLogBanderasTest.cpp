// The flag log with its text file, the key counter of GN_CORMT on the module's own connection,
// and the political-division lookups through the application server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/data/ClientDataSet.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Forms.h"
#include "tests/general_library/CarpetaDelProducto.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using V = rtl::Variant;

// Keeps two database objects on one file: the library's own DBGnLibre, which SetUp gives a path
// but does not open, and otra_, through which the tests seed rows and read back what the library
// wrote.
class BanderasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    ruta_ = (carpeta_.Raiz() / "nomina.db").string();
    lib_->DBGnLibre->DatabasePath = ruta_;
    otra_ = new hostpkg::SDatabase(&duenio_);
    otra_->DatabasePath = ruta_;
    fx_ = std::make_unique<appserver::Fixture>(otra_->Db());
  }

  // RMT_MAXI of the counter row, -1 when there is none, -2 when it is null.
  int Contador(int empresa, const std::string& tabla) {
    hostpkg::SQuery q;
    q.SetConnection(otra_);
    q.SetSQL("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = :E AND NOM_TABL = :T");
    q.ParamByName("E").SetAsInteger(empresa);
    q.ParamByName("T").SetAsString(tabla);
    q.Open();
    if (q.IsEmpty()) return -1;
    return q.FieldByName("RMT_MAXI").IsNull() ? -2 : q.FieldByName("RMT_MAXI").AsInteger();
  }

  // Inserts a flag row with a chosen key and leaves GN_CORMT alone, so a test can put the column's
  // largest key ahead of the stored counter.
  void Bandera(int empresa, int clave) {
    fx_->Insert("GN_DLOGF", {{"COD_EMPR", empresa}, {"RMT_FLAG", clave}, {"TXT_FLAG", "x"}});
  }

  // Members are destroyed in reverse order, so the folder object outlives everything opened inside
  // it, and fx_ goes before duenio_ frees otra_, whose database the fixture was built on.
  prueba::CarpetaDelProducto carpeta_;
  std::string ruta_;
  std::unique_ptr<TDtmGnLibre> lib_;
  rtl::TComponent duenio_;
  hostpkg::SDatabase* otra_ = nullptr;
  std::unique_ptr<appserver::Fixture> fx_;
};

TEST_F(BanderasTest, ConexionPropiaSinConectar) {
  EXPECT_FALSE(lib_->DBGnLibre->Connected());
  EXPECT_EQ(lib_->DBGnLibre->DriverName, "MSSQL");
  EXPECT_FALSE(lib_->DBGnLibre->LoginPrompt);
  // Only checks that a handler is assigned. The loop below makes it run, since each pass opens the
  // connection again under another driver name, including one in lower case.
  EXPECT_TRUE(static_cast<bool>(lib_->DBGnLibre->AfterConnect));
  // The session statements of each driver are accepted when the connection opens.
  for (const char* driver : {"MSSQL", "mssql", "ORA", "SQLITE"}) {
    lib_->DBGnLibre->DriverName = driver;
    EXPECT_NO_THROW(lib_->DBGnLibre->Open()) << driver;
    EXPECT_TRUE(lib_->DBGnLibre->Connected());
    lib_->DBGnLibre->Close();
  }
}

// The key handed out is one more than the larger of the stored counter and the column's highest
// key for that company. A missing or null counter and an empty column count as 0.
TEST_F(BanderasTest, GenerarRMT) {
  struct Caso {
    const char* nombre;
    int maximoGuardado;  // -1: no counter row; -2: a row without a value
    std::vector<int> claves;
    int esperado;
  };
  // Counter 10 with key 15 gives 16, counter 20 with key 15 gives 21, and a null counter with key
  // 3 gives 4. No counter and no keys gives 1.
  const Caso casos[] = {
      {"sin contador y tabla vacía", -1, {}, 1},
      {"sin contador, la columna llega a 7", -1, {3, 7}, 8},
      {"el contador queda atrás de la columna", 10, {15}, 16},
      {"el contador va delante", 20, {15}, 21},
      {"contador sin valor", -2, {3}, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Both tables are emptied before each case rather than after it, so the rows of the last case
    // survive the loop and the call below it can build on them.
    otra_->ExecSQL("DELETE FROM GN_CORMT");
    otra_->ExecSQL("DELETE FROM GN_DLOGF");
    Bandera(2, 99);  // another company's keys do not count
    if (c.maximoGuardado != -1)
      fx_->Insert("GN_CORMT",
                  {{"COD_EMPR", 1},
                   {"NOM_TABL", "GN_DLOGF"},
                   {"RMT_MAXI", c.maximoGuardado == -2 ? V::Null() : V(c.maximoGuardado)}});
    for (int k : c.claves) Bandera(1, k);
    EXPECT_EQ(lib_->GenerarRMT(rtl::VarArrayOf({V(int16_t{1}), "gn_dlogf", "RMT_FLAG"})),
              c.esperado);
    // The call passed the table name in lower case, yet the counter is found under the upper-case
    // name. Together with the single row counted next, this shows that the existing row was
    // updated and no second one was added for the other spelling.
    EXPECT_EQ(Contador(1, "GN_DLOGF"), c.esperado);
    EXPECT_EQ(fx_->Count("GN_CORMT"), 1);
  }
  // The next call counts on from the stored value.
  EXPECT_EQ(lib_->GenerarRMT(rtl::VarArrayOf({V(1), "GN_DLOGF", "RMT_FLAG"})), 5);
}

// Table and column names must be plain identifiers. The pairs try a second statement, a
// parenthesis that closes early followed by a comment mark, and an empty name; each must raise the
// library's own message, not a database error.
TEST_F(BanderasTest, GenerarRMTSoloConNombresSencillos) {
  for (const auto& [tabla, columna] : std::vector<std::pair<std::string, std::string>>{
           {"GN_DLOGF; DROP TABLE GN_CORMT", "RMT_FLAG"},
           {"GN_DLOGF", "RMT_FLAG) FROM GN_EMPRE --"},
           {"", "RMT_FLAG"}}) {
    try {
      lib_->GenerarRMT(rtl::VarArrayOf({V(1), tabla, columna}));
      // FAIL returns from the test body, so the first name wrongly accepted ends the test and the
      // remaining pairs are not tried.
      FAIL() << tabla << " / " << columna;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_TRUE(
          std::string(e.what()).starts_with("GenerarRMT: nombre de tabla o columna no válido"))
          << e.what();
    }
  }
  EXPECT_EQ(fx_->Count("GN_CORMT"), 0);  // the table is still there
  // A column the table does not have fails with the database's own error.
  EXPECT_THROW(lib_->GenerarRMT(rtl::VarArrayOf({V(1), "GN_DLOGF", "NO_COLU"})),
               rtl::EDatabaseError);
}

// Follows the flag log through its required order: InicBanderas prepares the query and the key
// arguments, the program opens the text file, GenerarBandera writes each flag to both file and
// table, and CerrarBanderas releases everything.
TEST_F(BanderasTest, BanderasEnArchivoYTabla) {
  const std::string archivo = (carpeta_.Raiz() / "banderas" / "hoy" / "flags.txt").string();
  hostpkg::SDatabase log(&duenio_);
  log.DatabasePath = ruta_;

  // Not started yet: no query to write with.
  EXPECT_THROW(lib_->GenerarBandera("antes"), rtl::EDatabaseError);

  struct Programa {
    // The initializer runs before the constructor body, so it captures the old name before it is
    // replaced. The destructor restores it even when an ASSERT leaves the test early, which keeps
    // the global application object unchanged for other tests.
    std::string antes = vcl::Application().ExeName();
    Programa() { vcl::Application().SetExeName("/opt/vespro/Banderas.exe"); }
    ~Programa() { vcl::Application().SetExeName(antes); }
  } programa;
  lib_->gSmCodigoEmpresa = 3;
  lib_->gInRmtLogP = 41;
  lib_->InicBanderas(archivo, &log, "usr", rtl::EncodeDate(2026, 11, 30));
  EXPECT_TRUE(std::filesystem::is_directory(carpeta_.Raiz() / "banderas" / "hoy"));
  EXPECT_EQ(lib_->gStCodProg, "Banderas");
  EXPECT_EQ(lib_->gStCodUsua, "usr");
  ASSERT_NE(lib_->gQrTemporalB, nullptr);
  // The two queries use different connections: the one for flags runs on the library's own, while
  // the server log count runs on the one passed to InicBanderas.
  EXPECT_EQ(lib_->gQrTemporalB->Connection(), lib_->DBGnLibre);
  EXPECT_EQ(lib_->QryGnDlogeCount->Connection(), &log);
  // These three values have the layout GenerarRMT takes: company, table, key column. The company
  // must stay a small integer inside the variant, so its type is checked as well as its value.
  ASSERT_EQ(lib_->gDataIB.ArrayLength(), 3u);
  EXPECT_EQ(lib_->gDataIB[0].Type(), rtl::VarType::SmallInt);
  EXPECT_EQ(lib_->gDataIB[0].AsInteger(), 3);
  EXPECT_EQ(lib_->gDataIB[1].AsString(), "GN_DLOGF");
  EXPECT_EQ(lib_->gDataIB[2].AsString(), "RMT_FLAG");

  // Nothing opens the file but the program.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EInOutError>([&] { lib_->GenerarBandera("sin archivo"); }),
            "I/O error 103")
      << "el archivo no está abierto";
  lib_->gTxArcBand.AssignFile(archivo);
  lib_->gTxArcBand.Rewrite();
  // The program sets this mark itself after Rewrite; CerrarBanderas clears it, closes the file and
  // drops the query.
  lib_->gBoBanderasAbierto = true;
  lib_->GenerarBandera("bandera uno");
  lib_->GenerarBandera("bandera dos");
  lib_->CerrarBanderas(rtl::Now(), rtl::Now());
  EXPECT_FALSE(lib_->gBoBanderasAbierto);
  EXPECT_FALSE(lib_->gTxArcBand.Abierto());
  EXPECT_EQ(lib_->gQrTemporalB, nullptr);
  // Comparing raw bytes also fixes the line ends: CR LF after each flag, the last one included.
  // The two times given to CerrarBanderas leave no text in the file.
  EXPECT_EQ(rtl::ReadFileBytes(archivo), "bandera uno\r\nbandera dos\r\n");

  hostpkg::SQuery q;
  q.SetConnection(otra_);
  q.SetSQL(
      "SELECT ACT_USUA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_FLAG, "
      "TXT_FLAG FROM GN_DLOGF ORDER BY RMT_FLAG");
  q.Open();
  // GenerarBandera was called four times, but the call before InicBanderas and the one with the
  // file closed must leave no row and use up no key. That is why the keys are 1 and 2 and the
  // counter ends at 2.
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("ACT_USUA").AsString(), "usr");
  EXPECT_EQ(q.FieldByName("ACT_ESTA").AsString(), "A");
  EXPECT_EQ(q.FieldByName("COD_EMPR").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("RMT_LOGP").AsInteger(), 41);
  EXPECT_EQ(q.FieldByName("COD_USUA").AsString(), "usr");
  EXPECT_EQ(q.FieldByName("COD_PROG").AsString(), "Banderas");
  EXPECT_EQ(q.FieldByName("FEC_PROC").AsDateTime(), rtl::EncodeDate(2026, 11, 30));
  EXPECT_EQ(q.FieldByName("RMT_FLAG").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("TXT_FLAG").AsString(), "bandera uno");
  q.Next();
  EXPECT_EQ(q.FieldByName("RMT_FLAG").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("TXT_FLAG").AsString(), "bandera dos");
  EXPECT_EQ(Contador(3, "GN_DLOGF"), 2);
}

// The real server on SQLite behind a connection.
class ConexionSqlite : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit ConexionSqlite(const std::string& ruta) : servidor(ruta) {}
  appserver::SqliteAppServer servidor;
  data::IAppServer& AppServer() override { return servidor; }
  bool Connected() const override { return true; }
};

// Loads a small tree of places in which zeros mark the level: 5/0/0 is a department, 5/1/0 a
// municipality in it and 5/1/3 a locality in that. The name is in nom_mpio at every level.
class DivisionesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    con_ = std::make_unique<ConexionSqlite>((carpeta_.Raiz() / "nomina.db").string());
    appserver::Fixture fx(con_->servidor.Db());
    fx.Insert("GN_PAISE", {{"cod_pais", 0}, {"nom_pais", "NINGUNO"}});
    fx.Insert("GN_PAISE", {{"cod_pais", 1}, {"nom_pais", "COLOMBIA"}});
    auto divip = [&](int d, int m, int l, const char* nombre) {
      fx.Insert("GN_DIVIP", {{"cod_pais", 1},
                             {"cod_dpto", d},
                             {"cod_mpio", m},
                             {"cod_loca", l},
                             {"nom_mpio", nombre}});
    };
    divip(5, 0, 0, "ANTIOQUIA");
    divip(5, 1, 0, "MEDELLIN");
    divip(5, 1, 3, "EL POBLADO");
    divip(5, 2, 0, "ABEJORRAL");
  }

  prueba::CarpetaDelProducto carpeta_;
  std::unique_ptr<TDtmGnLibre> lib_;
  std::unique_ptr<ConexionSqlite> con_;
};

TEST_F(DivisionesTest, LocalQuerys) {
  struct Caso {
    V pais, dpto, mpio, loca;
    const char *nomPais, *nomDpto, *nomMpio, *nomLoca;
  };
  // Each level is looked up by its full path, so an unknown parent also makes the levels below it
  // unknown: department 5 exists in country 1 but not in country 9. Only the locality may be left
  // out, with 0 or null giving an empty name.
  const Caso casos[] = {
      {V(1), V(5), V(1), V(3), "COLOMBIA", "ANTIOQUIA", "MEDELLIN", "EL POBLADO"},
      {V(1), V(5), V(2), V(0), "COLOMBIA", "ANTIOQUIA", "ABEJORRAL", ""},  // locality 0: none
      {V(1), V(5), V(2), V(7), "COLOMBIA", "ANTIOQUIA", "ABEJORRAL", "NO EXISTE"},
      {V(1), V(5), V(1), V::Null(), "COLOMBIA", "ANTIOQUIA", "MEDELLIN", ""},
      {V(9), V(5), V(1), V::Null(), "NO EXISTE", "NO EXISTE", "NO EXISTE", ""},
      // Code 0 is filtered out of the lists even when the table has it.
      {V(0), V(0), V(0), V(0), "NO EXISTE", "NO EXISTE", "NO EXISTE", ""},
      {V(1), V(5), V(9), V(3), "COLOMBIA", "ANTIOQUIA", "NO EXISTE", "NO EXISTE"},
  };
  for (const Caso& c : casos) {
    // The question marks make sure that LocalQuerys assigns all four outputs: an expected empty
    // name would otherwise pass on a string that was never touched.
    std::string pais = "?", dpto = "?", mpio = "?", loca = "?";
    lib_->LocalQuerys(con_.get(), c.pais, c.dpto, c.mpio, c.loca, pais, dpto, mpio, loca);
    SCOPED_TRACE(c.pais.ToStringOr() + "/" + c.dpto.ToStringOr() + "/" + c.mpio.ToStringOr() + "/" +
                 c.loca.ToStringOr());
    EXPECT_EQ(pais, c.nomPais);
    EXPECT_EQ(dpto, c.nomDpto);
    EXPECT_EQ(mpio, c.nomMpio);
    EXPECT_EQ(loca, c.nomLoca);
  }
  for (hostpkg::SClientDataSet* q : {lib_->QryPais, lib_->QryDpto, lib_->QryMpio, lib_->QryLoca}) {
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->ProviderName, "DtsPTemporal");
  }
  // Once open, the lists are not read again.
  appserver::Fixture fx(con_->servidor.Db());
  // The new country is added after the lists were loaded, so the lookup of code 2 still fails
  // although the table now has it.
  fx.Insert("GN_PAISE", {{"cod_pais", 2}, {"nom_pais", "PERU"}});
  std::string pais, dpto, mpio, loca;
  lib_->LocalQuerys(con_.get(), V(2), V(0), V(0), V::Null(), pais, dpto, mpio, loca);
  EXPECT_EQ(pais, "NO EXISTE");
}

// Countries come from a different table and are opened first, so that list stays open when the
// department list fails. The database error reaches the caller instead of turning into a NO EXISTE
// answer.
TEST_F(DivisionesTest, LocalQuerysSinTablaFalla) {
  con_->servidor.Db().Exec("DROP TABLE GN_DIVIP");
  std::string pais, dpto, mpio, loca;
  EXPECT_THROW(lib_->LocalQuerys(con_.get(), V(1), V(5), V(1), V(3), pais, dpto, mpio, loca),
               rtl::EDatabaseError);
  EXPECT_TRUE(lib_->QryPais->Active());
  EXPECT_FALSE(lib_->QryDpto->Active());
}

TEST_F(DivisionesTest, DiviPol) {
  data::TClientDataSet ds;
  for (const char* campo : {"NOM_PAIS", "NOM_DPTO", "NOM_MPIO"})
    ds.FieldDefs().Add(campo, data::TFieldType::ftString, 40);
  ds.CreateDataSet();
  // The new record is left unposted, so the dataset is in insert state and its fields can be
  // written when DiviPol fills them.
  ds.Append();
  lib_->DiviPol(con_.get(), &ds, {V(1), V(5), V::Null()}, {"NOM_PAIS", "NOM_DPTO", "NOM_MPIO"});
  EXPECT_EQ(ds.FieldByName("NOM_PAIS").AsString(), "COLOMBIA");
  EXPECT_EQ(ds.FieldByName("NOM_DPTO").AsString(), "ANTIOQUIA");
  EXPECT_EQ(ds.FieldByName("NOM_MPIO").AsString(), "");  // null went as 0

  // Fewer names than answers: only those fields change.
  ds.FieldByName("NOM_DPTO").SetAsString("sin tocar");
  lib_->DiviPol(con_.get(), &ds, {V(1), V(5), V(1)}, {"NOM_MPIO"});
  // Answers are matched to field names by position, not by meaning. With a single name given, it
  // receives the first answer, the country, even though the field is the one for the municipality.
  EXPECT_EQ(ds.FieldByName("NOM_MPIO").AsString(), "COLOMBIA");
  EXPECT_EQ(ds.FieldByName("NOM_DPTO").AsString(), "sin tocar");

  // Unlike LocalQuerys, which answers NO EXISTE, DiviPol raises an error for an unknown code,
  // naming the level, the code and its parent.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] {
              lib_->DiviPol(con_.get(), &ds, {V(1), V(99)}, {"NOM_PAIS"});
            }),
            "No existe el departamento 99 del país 1")
      << "el departamento no existe";
}

}  // namespace
