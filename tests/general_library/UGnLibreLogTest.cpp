// The database log on a direct connection: the start of a log (program code, connections, the
// texts of the update and the insert for each dialect), the entries written straight into
// GN_DLOGE or collected in the cache, their failures, and the error text file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Forms.h"
#include "tests/general_library/CarpetaDelProducto.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using V = rtl::Variant;

// Filas() fills this by position, so the member order must follow the order of the braces there;
// swapping two members of the same type would still compile and mix up the columns.
struct FilaLog {
  std::string ActUsua, ActEsta, CodUsua, CodProg, Texto;
  int CodEmpr = 0, Sesion = 0, Hilo = 0, RmtErro = 0;
  rtl::TDateTime FecProc;
};

// Puts the application's program path back as it was.
class ProgramaDelHost {
 public:
  // The old name is saved in the initializer list, before the body sets the new one.
  explicit ProgramaDelHost(const std::string& ruta) : antes_(vcl::Application().ExeName()) {
    vcl::Application().SetExeName(ruta);
  }
  ~ProgramaDelHost() { vcl::Application().SetExeName(antes_); }

 private:
  std::string antes_;
};

// Gives each test its own folder, database file and module. Members go in reverse order of
// declaration, so duenio_, the owner given to db_, goes first, then the module, and the folder
// last, once nobody needs the file in it.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    db_ = new hostpkg::SDatabase(&duenio_);
    // The path and the driver are set before Open. The driver name here only chooses the dialect
    // of the log's texts: tests change it on the open connection, and the next start of the log
    // picks it up.
    db_->DatabasePath = (carpeta_.Raiz() / "nomina.db").string();
    db_->DriverName = "ORA";
    db_->Open();
    appserver::Fixture fx(db_->Db());
    // The codes are stored in capitals while the tests ask for "vzudaver", so a match also shows
    // whose spelling is kept. HOST serves the cases where the code comes from the executable's
    // name.
    fx.Insert("GN_PROGR", {{"COD_PROG", "VZUDAVER"}, {"NOM_PROG", "Liquidaciones"}});
    fx.Insert("GN_PROGR", {{"COD_PROG", "HOST"}, {"NOM_PROG", "El programa anfitrión"}});
  }

  // Starts the log for company 1, session 77. The blank at the end of "adm " is deliberate: the
  // tests check that the user is stored untrimmed. The thread is a parameter because another
  // thread means another row.
  void Iniciar(const std::string& programa = "vzudaver", int32_t hilo = 3) {
    lib_->InicLog(programa, 1, 77, db_, "adm ", kFecha, "", hilo);
  }

  // Reads the whole table through a query of its own on the same connection. Ordering by RMT_ERRO
  // gives the order of insertion, because the numbers grow with each new row; tests rely on this
  // when they index the result.
  std::vector<FilaLog> Filas() {
    hostpkg::SQuery q;
    q.SetConnection(db_);
    q.SetSQL(
        "SELECT ACT_USUA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, "
        "RMT_THRD, TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO");
    q.Open();
    std::vector<FilaLog> r;
    for (q.First(); !q.Eof(); q.Next())
      r.push_back({q.FieldByName("ACT_USUA").AsString(), q.FieldByName("ACT_ESTA").AsString(),
                   q.FieldByName("COD_USUA").AsString(), q.FieldByName("COD_PROG").AsString(),
                   q.FieldByName("TXT_ERRO").AsString(), q.FieldByName("COD_EMPR").AsInteger(),
                   q.FieldByName("RMT_LOGP").AsInteger(), q.FieldByName("RMT_THRD").AsInteger(),
                   q.FieldByName("RMT_ERRO").AsInteger(), q.FieldByName("FEC_PROC").AsDateTime()});
    return r;
  }

  int64_t FilasEnLaBase() {
    appserver::Fixture fx(db_->Db());
    return fx.Count("GN_DLOGE");
  }

  const rtl::TDateTime kFecha = rtl::EncodeDate(2026, 11, 30);
  prueba::CarpetaDelProducto carpeta_;
  std::unique_ptr<TDtmGnLibre> lib_;
  rtl::TComponent duenio_;
  hostpkg::SDatabase* db_ = nullptr;
};

// The log is first left dirty, with an entry from an earlier start and the cache flag on, so that
// the empty list and the false flag checked afterwards prove that a start resets them.
TEST_F(LogTest, InicLogTomaLaSesionYLasConexiones) {
  lib_->InicLog();
  lib_->GrabarLogQ2Cli("una entrada anterior");
  lib_->gBoCacheLogErrores = true;
  Iniciar();
  EXPECT_EQ(lib_->gStCodProg, "VZUDAVER");  // as the program master spells it
  EXPECT_EQ(lib_->gStCodUsua, "adm ");
  EXPECT_EQ(lib_->gSmCodigoEmpresa, 1);
  EXPECT_EQ(lib_->gInRmtLogP, 77);
  EXPECT_EQ(lib_->gInRmtThrd, 3);
  EXPECT_EQ(lib_->gDtFecProc, kFecha);
  EXPECT_FALSE(lib_->gBoIndErro);
  EXPECT_FALSE(lib_->gBoCacheLogErrores);
  EXPECT_TRUE(lib_->CdsRptErrores->Active());
  EXPECT_TRUE(lib_->CdsRptErrores->IsEmpty());
  EXPECT_FALSE(lib_->QryGnProgr->Active());
  // The cache's insert is in the list although this start is without the cache: a start binds each
  // of these queries to the caller's connection, whichever way the entries will be written.
  for (hostpkg::SQuery* q : {lib_->QryGnProgr, lib_->QryGnDlogeCount, lib_->QryUpdGnDloge,
                             lib_->QryGnDlogeIns, lib_->QryInsGnDloge, lib_->QryInsGnDlogeCache})
    EXPECT_EQ(q->Connection(), db_) << q->Name();
  // The module's own connection is not touched.
  EXPECT_FALSE(lib_->DBGnLibre->Connected());

  // A user set earlier is kept.
  lib_->gStCodUsua = "OTRO";
  Iniciar();
  EXPECT_EQ(lib_->gStCodUsua, "OTRO");
}

TEST_F(LogTest, CodigoDelPrograma) {
  struct Caso {
    const char* programa;
    const char* ejecutable;
    const char* esperado;
  };
  // With a code given, the executable plays no part. Without one, "C:\Vespro\HOST.EXE" loses its
  // folder, leaving HOST.EXE, then its extension, leaving HOST, which the master knows. Both kinds
  // of path separator and any case of the extension must work.
  const Caso casos[] = {
      {"vzudaver", "/opt/vespro/host", "VZUDAVER"},
      {"NOEXISTE", "/opt/vespro/host", ""},    // not in the master: empty, no error
      {"", "C:\\Vespro\\HOST.EXE", "HOST"},    // the executable's name without ".exe"
      {"  ", "/opt/vespro/Host.Exe", "HOST"},  // a blank name counts as none
      {"", "/opt/vespro/host", "HOST"},        // nothing to remove
  };
  for (const Caso& c : casos) {
    ProgramaDelHost host(c.ejecutable);
    // A value left from before makes the NOEXISTE case meaningful: the field has to be emptied,
    // not just left alone.
    lib_->gStCodProg = "ANTERIOR";
    Iniciar(c.programa);
    EXPECT_EQ(lib_->gStCodProg, c.esperado) << "'" << c.programa << "' " << c.ejecutable;
  }

  // A file called just ".EXE" leaves nothing once the extension is removed. Having no code at all
  // is an error, unlike a code that the master does not know, which gives an empty one.
  ProgramaDelHost sinNombre("/opt/vespro/.EXE");
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { Iniciar(""); }),
            "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en "
            "el maestro de programas.")
      << "sin código de programa";
}

// A failing lookup must surface as a database error and not pass for a program that is not in the
// master. The query has to end closed on this path too.
TEST_F(LogTest, FalloDeLaBaseAlBuscarElPrograma) {
  db_->ExecSQL("DROP TABLE GN_PROGR");
  EXPECT_THROW(Iniciar(), rtl::EDatabaseError);
  EXPECT_FALSE(lib_->QryGnProgr->Active());
}

// The two texts depend on different drivers: the update changes form only for "MSSQL" and the
// insert only for "ORA". The comparison is case-sensitive, so "mssql" and "ora" both get the
// update with || and the insert without RMT_ERRO.
TEST_F(LogTest, TextosSegunElDialecto) {
  struct Caso {
    const char* driver;
    bool mssql;  // the update in the Microsoft SQL Server form
    bool ora;    // the insert gives RMT_ERRO
  };
  for (const Caso& c : {Caso{"MSSQL", true, false}, Caso{"ORA", false, true},
                        Caso{"mssql", false, false}, Caso{"ora", false, false}}) {
    // The texts are chosen when the log starts, so a new driver name has no effect on them until
    // Iniciar runs again.
    db_->DriverName = c.driver;
    Iniciar();
    const std::string upd = lib_->QryUpdGnDloge->SQLText();
    const std::string ins = lib_->QryGnDlogeIns->SQLText();
    SCOPED_TRACE(c.driver);
    EXPECT_EQ(rtl::ContainsStr(upd,
                               "\n TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + "
                               "CHAR(10) + :PST_TXT_ERRO \n"),
              c.mssql);
    EXPECT_EQ(
        rtl::ContainsStr(upd, "\n TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO \n"),
        !c.mssql);
    // The order matters as well as the names: the new text first, then company, session, user,
    // program and thread.
    std::vector<std::string> nombres;
    for (size_t i = 0; i < lib_->QryUpdGnDloge->Params().Count(); ++i)
      nombres.push_back(lib_->QryUpdGnDloge->Params()[i].Name);
    EXPECT_EQ(nombres, (std::vector<std::string>{"PST_TXT_ERRO", "PSM_COD_EMPR", "PIN_RMT_LOGP",
                                                 "PST_COD_USUA", "PST_COD_PROG", "PIN_RMT_THRD"}));
    EXPECT_EQ(rtl::ContainsStr(ins, "TXT_ERRO, RMT_ERRO)"), c.ora);
    EXPECT_EQ(lib_->QryGnDlogeIns->Params().FindParam("PIN_RMT_ERRO") != nullptr, c.ora);
    // RMT_ERRO is the one parameter of difference between the dialects, 11 with it and 10 without.
    EXPECT_EQ(lib_->QryGnDlogeIns->Params().Count(), c.ora ? 11u : 10u);
    EXPECT_EQ(lib_->QryGnDlogeIns->Params()[0].Name, "PST_ACT_USUA");
  }
}

// The first entry of a session inserts the row and the following ones append to its text, each
// after a CR LF.
TEST_F(LogTest, EntradasDeUnaSesionEnUnaFila) {
  Iniciar();
  lib_->GrabarLog(V(7), "[ODBC]primero");
  lib_->GrabarLog(V("E-01"), "segundo ");
  lib_->GrabarLogQ2("[SQL Server]tercero");
  EXPECT_TRUE(lib_->gBoIndErro);
  auto filas = Filas();
  ASSERT_EQ(filas.size(), 1u);
  const FilaLog& f = filas[0];
  // Traced: code 7 becomes "<b>7:</b>" and two blanks, and the tag "[ODBC]" is dropped from the
  // message. The code may also be text, as E-01, and the blank after "segundo" survives.
  // GrabarLogQ2 takes no code, so "tercero" has no bold part, but it loses its tag too.
  EXPECT_EQ(f.Texto, "<b>7:</b>  primero\r\n<b>E-01:</b>  segundo \r\ntercero");
  EXPECT_EQ(f.ActUsua, "adm ");  // the user and program as stored
  EXPECT_EQ(f.CodUsua, "adm ");
  EXPECT_EQ(f.CodProg, "VZUDAVER");
  EXPECT_EQ(f.ActEsta, "A");
  EXPECT_EQ(f.CodEmpr, 1);
  EXPECT_EQ(f.Sesion, 77);
  EXPECT_EQ(f.Hilo, 3);
  EXPECT_EQ(f.FecProc, kFecha);
  EXPECT_GT(f.RmtErro, 0);  // numbered by the server
  // The client error list is not involved.
  EXPECT_TRUE(lib_->CdsRptErrores->IsEmpty());

  // Another thread of the same session has its own row.
  Iniciar("vzudaver", 4);
  lib_->GrabarLog(V(2.5), "otro hilo");
  filas = Filas();
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[1].Hilo, 4);
  // A fractional code is rounded to a whole number, and the half goes up: 2.5 is written as 3, not
  // as the even neighbour 2.
  EXPECT_EQ(filas[1].Texto, "<b>3:</b>  otro hilo");
}

// The limit of 1024 covers the whole entry with its code. "<b>1:</b>  " takes 11 characters, so
// 1013 of the 3000 x remain. Only the insert cuts: the second entry is appended whole, and the
// text grows to 1024 + 2 + 3011 = 4037 characters.
TEST_F(LogTest, EntradaLargaCortadaAlInsertarEnteraAlAgregar) {
  const std::string largo(3000, 'x');
  Iniciar();
  lib_->GrabarLog(V(1), largo);
  ASSERT_EQ(Filas().size(), 1u);
  EXPECT_EQ(Filas()[0].Texto, ("<b>1:</b>  " + largo).substr(0, 1024));
  lib_->GrabarLog(V(2), largo);
  EXPECT_EQ(Filas()[0].Texto, ("<b>1:</b>  " + largo).substr(0, 1024) + "\r\n<b>2:</b>  " + largo);

  // Without a code the entry is never cut, not even when inserted.
  Iniciar("vzudaver", 9);
  // Thread 9 has no row yet, so this entry is inserted rather than appended, which is the path
  // that cuts entries with a code.
  lib_->GrabarLogQ2(largo);
  EXPECT_EQ(Filas()[1].Texto, largo);
}

TEST_F(LogTest, FallosDeLaBaseConElPrefijo) {
  // The Microsoft SQL Server form of the update does not run on this database: the first entry
  // inserts, the second one fails in the update.
  db_->DriverName = "MSSQL";
  Iniciar();
  lib_->GrabarLog(V(1), "primero");
  try {
    lib_->GrabarLog(V(2), "segundo");
    FAIL() << "la actualización debía fallar";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_TRUE(rtl::StartsStr("Error GrabarLog: ", e.what())) << e.what();
  }
  // The failed update leaves the row as the first entry wrote it.
  EXPECT_EQ(Filas()[0].Texto, "<b>1:</b>  primero");

  db_->DriverName = "ORA";
  Iniciar();
  db_->ExecSQL("DROP TABLE GN_DLOGE");
  // Both ways of writing an entry must add the prefix, and add it just once even if the error
  // passes through more than one level on its way out.
  for (bool conCodigo : {true, false}) {
    try {
      conCodigo ? lib_->GrabarLog(V(1), "x") : lib_->GrabarLogQ2("x");
      FAIL() << "sin tabla";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_TRUE(rtl::StartsStr("Error GrabarLog: ", e.what())) << e.what();
      EXPECT_FALSE(rtl::StartsStr("Error GrabarLog: Error GrabarLog: ", e.what()));
    }
    EXPECT_FALSE(lib_->QryGnDlogeCount->Active());
  }
}

// Entries wait in the cache until there are fifty. Traced: after 49 the table has 0 rows and the
// cache 49 changes; the 50th writes all and leaves 0 changes; the 51st waits until AplicarLogCache
// is called. A caller must therefore end with that call, or the last entries stay unwritten.
TEST_F(LogTest, CacheEscritaCadaCincuentaEntradas) {
  for (const char* driver : {"ORA", "MSSQL"}) {
    SCOPED_TRACE(driver);
    // Both dialects run on the same database, so the second round would otherwise start its counts
    // with the 51 rows of the first.
    db_->ExecSQL("DELETE FROM GN_DLOGE");
    db_->DriverName = driver;
    lib_->InicLogCache("vzudaver", 1, 77, db_, "adm", kFecha, "", 3);
    EXPECT_TRUE(lib_->gBoCacheLogErrores);
    // The field is writable only for ORA, the dialect whose insert names RMT_ERRO.
    EXPECT_EQ(lib_->QryInsGnDlogeCache->FieldByName("RMT_ERRO").ReadOnly,
              std::string(driver) != "ORA");
    for (int i = 1; i <= 49; ++i) lib_->GrabarLog(V(i), "entrada " + std::to_string(i));
    EXPECT_EQ(FilasEnLaBase(), 0);
    EXPECT_EQ(lib_->QryInsGnDlogeCache->ChangeCount(), 49);
    // An entry without a code counts towards the fifty like the others, and loses its tag as in
    // direct writing.
    lib_->GrabarLogQ2("[Phys]la quincuagésima");
    EXPECT_EQ(FilasEnLaBase(), 50);
    EXPECT_EQ(lib_->QryInsGnDlogeCache->ChangeCount(), 0);
    lib_->GrabarLog(V(51), "pendiente");
    EXPECT_EQ(FilasEnLaBase(), 50);
    lib_->AplicarLogCache();
    EXPECT_EQ(FilasEnLaBase(), 51);
    lib_->AplicarLogCache();  // nothing pending: nothing written
    EXPECT_EQ(FilasEnLaBase(), 51);

    // One row per entry, each numbered by the server.
    auto filas = Filas();
    ASSERT_EQ(filas.size(), 51u);
    EXPECT_EQ(filas[0].Texto, "<b>1:</b>  entrada 1");
    EXPECT_EQ(filas[49].Texto, "la quincuagésima");
    EXPECT_EQ(filas[50].CodProg, "VZUDAVER");
    EXPECT_EQ(filas[50].CodUsua, "adm");
    EXPECT_EQ(filas[50].ActEsta, "A");
    EXPECT_EQ(filas[50].Sesion, 77);
    EXPECT_EQ(filas[50].Hilo, 3);
    EXPECT_EQ(filas[50].FecProc, kFecha);
    // Only the growth is checked, not the values: the second round runs on a table emptied with
    // DELETE, and its numbers need not begin again at 1.
    for (size_t i = 1; i < filas.size(); ++i) EXPECT_GT(filas[i].RmtErro, filas[i - 1].RmtErro);
  }
}

// The cache cuts by the same rule as the direct insert: 1024 characters with a code, whole without
// one.
TEST_F(LogTest, CacheCortaConCodigoYGuardaLoPendienteSiFalla) {
  const std::string largo(2000, 'y');
  lib_->InicLogCache("vzudaver", 1, 77, db_, "adm", kFecha, "", 3);
  lib_->GrabarLog(V(1), largo);
  lib_->GrabarLogQ2(largo);
  lib_->GrabarLog(V(3), "tercera");

  // Renaming the table makes the write fail while keeping the table for the second attempt. Unlike
  // a direct entry, AplicarLogCache does not throw: the three entries stay pending, none is
  // written, and the next call writes them in their order.
  db_->ExecSQL("ALTER TABLE GN_DLOGE RENAME TO GN_DLOGX");
  EXPECT_NO_THROW(lib_->AplicarLogCache());
  EXPECT_EQ(lib_->QryInsGnDlogeCache->ChangeCount(), 3);
  db_->ExecSQL("ALTER TABLE GN_DLOGX RENAME TO GN_DLOGE");
  EXPECT_EQ(FilasEnLaBase(), 0);

  lib_->AplicarLogCache();
  EXPECT_EQ(lib_->QryInsGnDlogeCache->ChangeCount(), 0);
  auto filas = Filas();
  ASSERT_EQ(filas.size(), 3u);
  EXPECT_EQ(filas[0].Texto, ("<b>1:</b>  " + largo).substr(0, 1024));
  EXPECT_EQ(filas[1].Texto, largo);
  EXPECT_EQ(filas[2].Texto, "<b>3:</b>  tercera");
}

TEST_F(LogTest, ArchivoDeErroresYFinDelLog) {
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EInOutError>([&] { lib_->GrabarTitulo("sin abrir"); }),
            "I/O error 103")
      << "el archivo no está abierto";

  const std::string ruta = (carpeta_.Raiz() / "errores.txt").string();
  lib_->gTxArcErro.AssignFile(ruta);
  lib_->gTxArcErro.Rewrite();
  lib_->GrabarTitulo("Título");
  lib_->GrabarTitulo("Segundo");
  lib_->gTxArcErro.CloseFile();
  // The ANSI code page, each line with a blank added and ending CR LF.
  EXPECT_EQ(rtl::ReadFileBytes(ruta), "T\xEDtulo \r\nSegundo \r\n");
  lib_->gTxArcErro.Append();
  lib_->GrabarTitulo("Tercero");
  lib_->gTxArcErro.CloseFile();
  // Append keeps what the file had, whereas Rewrite starts it anew. The letter í is the single
  // byte ED here, not the two bytes it takes in UTF-8.
  EXPECT_EQ(rtl::ReadFileBytes(ruta), "T\xEDtulo \r\nSegundo \r\nTercero \r\n");
  // Closing a file that is already closed is an error and not a silent no-op, so each opening
  // needs exactly one close.
  EXPECT_THROW(lib_->gTxArcErro.CloseFile(), rtl::EInOutError);

  // Opening: a name is needed, and the folder must exist.
  TArchivoTexto sinNombre;
  EXPECT_THROW(sinNombre.Rewrite(), rtl::EInOutError);
  // Rewrite does not create folders on the way. After the failure the file must count as not open,
  // so nobody tries to write to it or close it.
  lib_->gTxArcErro.AssignFile((carpeta_.Raiz() / "no" / "hay" / "errores.txt").string());
  try {
    lib_->gTxArcErro.Rewrite();
    FAIL() << "la carpeta no existe";
  } catch (const rtl::EInOutError& e) {
    EXPECT_TRUE(rtl::StartsStr("Cannot create file \"", e.what())) << e.what();
  }
  EXPECT_FALSE(lib_->gTxArcErro.Abierto());

  const rtl::TDateTime antes = rtl::Now();
  rtl::TDateTime fin;
  // The end time comes back through the second argument. The exact instant cannot be known, so it
  // is bracketed between two readings of the clock.
  lib_->CerrarLog(antes, fin);
  EXPECT_GE(fin, antes);
  EXPECT_LE(fin, rtl::Now());
}

}  // namespace
