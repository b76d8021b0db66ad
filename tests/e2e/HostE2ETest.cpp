// The host program with the built module, run as a user runs it: a separate process on the
// offscreen platform, in a folder of its own, with its own data folder.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/E2ESupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Comillas;
using e2e::kVespro;
using e2e::Leer;

struct TSalida {
  int rc = -1;
  std::string out, err;
};

class Vespro : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "datos"); }
  // `prefijo` runs vespro through another program (setpriv, to run it as another user; env, to
  // take the display away).
  TSalida Ejecutar(const std::vector<std::string>& args, const std::string& prefijo = {}) {
    std::string cmd = "cd " + Comillas(dir_.string()) +
                      " && XDG_DATA_HOME=" + Comillas((dir_ / "datos").string()) +
                      " QT_QPA_PLATFORM=offscreen " + prefijo + Comillas(kVespro);
    for (const auto& a : args) cmd += " " + Comillas(a);
    cmd += " >out.txt 2>err.txt";
    const int st = std::system(cmd.c_str());
    TSalida s;
    s.rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    s.out = Leer(dir_ / "out.txt");
    s.err = Leer(dir_ / "err.txt");
    return s;
  }
  // Starts vespro without waiting, its output in out.txt and err.txt; the caller waits.
  pid_t Lanzar(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "datos").c_str(), 1);
    std::FILE* o = std::freopen("out.txt", "w", stdout);
    std::FILE* e = std::freopen("err.txt", "w", stderr);
    if (o == nullptr || e == nullptr) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(kVespro.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kVespro.c_str(), argv.data());
    ::_exit(127);
  }
  std::string Base() const { return (dir_ / "demo.db").string(); }
  rtl::testing::TempDir tmp_{"vespro-e2e"};
  fs::path dir_{tmp_.Path()};
};

TEST_F(Vespro, DemoLoadsReportsTheMainFormAndUnloads) {
  const TSalida s = Ejecutar({"--demo"});
  EXPECT_EQ(s.rc, 0) << s.out << s.err;
  const std::string base = (dir_ / "datos" / "vespro" / "demo.db").string();
  EXPECT_NE(s.out.find("Base de demostración creada: " + base), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Forma principal: FrmZudaver (TFrmZudaver) \"GESTION ADMON. DE REC. "
                       "HUMANOS - Nómina - Reporte de Liquidación Orvalia Marsa\", ventana 0x"),
            std::string::npos)
      << s.out;
  EXPECT_NE(s.out.find("Módulo descargado"), std::string::npos) << s.out;
  // The end-of-run message's two lines stay two lines in the echo, with no carriage return.
  EXPECT_NE(s.out.find("Proceso terminado Exitosamente\nTiempo de Ejecución: "), std::string::npos)
      << s.out;
  EXPECT_EQ(s.out.find('\r'), std::string::npos) << s.out;
  EXPECT_TRUE(fs::exists(base));
  // The demo's steps run a definitive settlement, previewed as a PDF a person can read.
  const fs::path pdf = dir_ / "vespro-vistas" / "001-frxReport.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << s.out;
  ASSERT_EQ(std::system(("pdftotext -layout " + Comillas(pdf.string()) + " " +
                         Comillas((dir_ / "liquidacion.txt").string()))
                            .c_str()),
            0);
  const std::string texto = Leer(dir_ / "liquidacion.txt");
  for (const char* visto : {"Liquidación Final del Contrato de Trabajo", "MANUFACTURAS CORDILLERA",
                            "CESANTIAS", "DEVENGADOS", "DEDUCCIONES", "Neto a Pagar"})
    EXPECT_NE(texto.find(visto), std::string::npos) << visto;
  // A second run finds the database and keeps it.
  const TSalida t = Ejecutar({"--demo", "--width", "800", "--height", "500"});
  EXPECT_EQ(t.rc, 0) << t.err;
  EXPECT_NE(t.out.find("Base de demostración: " + base), std::string::npos) << t.out;
  EXPECT_NE(t.out.find(", 800 x 500"), std::string::npos) << t.out;
}

TEST_F(Vespro, BatchStepsDriveTheFormByControlName) {
  std::ofstream(dir_ / "pasos.txt")
      << "# steps\nmodal FrmMenu: click BitBtn2\nmessagebox IDOK\nmessagebox IDOK\n"
         "expect BitBtnAcepta &Preliminar\n"
         "click BitBtnAcepta\n";
  const TSalida s = Ejecutar({"--demo", "--database", Base(), "--script", "pasos.txt"});
  EXPECT_EQ(s.rc, 0) << s.out << s.err;
  // The run's end-of-run message takes one answer; the second is left and reported.
  EXPECT_NE(s.out.find("Respuestas sin usar: 1"), std::string::npos) << s.out;
  // A value that differs fails the run.
  const TSalida u = Ejecutar({"--demo", "--database", Base(), "--expect", "BitBtnAcepta=&Aceptar"});
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.err.find("vespro: --expect: BitBtnAcepta vale '&Preliminar', se esperaba '&Aceptar'"),
            std::string::npos)
      << u.err;
  // A step that names no control stops the run with its place, and the module is unloaded.
  const TSalida t = Ejecutar({"--demo", "--database", Base(), "--set", "EdtNoExiste=1"});
  EXPECT_EQ(t.rc, 1) << t.out;
  EXPECT_NE(t.err.find("vespro: --set: "), std::string::npos) << t.err;
  EXPECT_NE(t.err.find("EdtNoExiste"), std::string::npos) << t.err;
  EXPECT_NE(t.out.find("Módulo descargado"), std::string::npos) << t.out;
}

TEST_F(Vespro, AMissingModuleOrOneWithoutTheExportsIsRefusedClearly) {
  const TSalida a = Ejecutar({"--demo", "--database", Base(), "--module", "/nonexistent/X.ovxl"});
  EXPECT_EQ(a.rc, 1);
  EXPECT_NE(a.err.find("vespro: No se pudo cargar el módulo /nonexistent/X.ovxl: "),
            std::string::npos)
      << a.err;
  const std::string sin = std::string(VESPRO_BINARY_DIR) + "/tests/host/sin_exportaciones.ovxl";
  const TSalida b = Ejecutar({"--demo", "--database", Base(), "--module", sin});
  EXPECT_EQ(b.rc, 1);
  EXPECT_NE(b.err.find("vespro: El módulo " + sin + " no exporta CambiarTamanoW"),
            std::string::npos)
      << b.err;
  EXPECT_EQ(b.out.find("Forma principal"), std::string::npos);
}

TEST_F(Vespro, AFailedLoadIsReportedAndStillUnloaded) {
  const TSalida s = Ejecutar({"--demo", "--database", Base(), "--company", "99"});
  EXPECT_EQ(s.rc, 1) << s.out;
  EXPECT_NE(s.err.find("vespro: La empresa 99 no está registrada en GN_EMPRE"), std::string::npos)
      << s.err;
  EXPECT_EQ(s.out.find("Forma principal"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Módulo descargado"), std::string::npos) << s.out;
}

TEST_F(Vespro, ThePasswordIsNeverEchoed) {
  const fs::path clave = dir_ / "clave";
  std::ofstream(clave) << "S3cr3t-Clave\n";
  ::chmod(clave.c_str(), 0600);
  const TSalida s = Ejecutar(
      {"--demo", "--database", Base(), "--password-file", clave.string(), "--company", "99"});
  EXPECT_EQ(s.rc, 1);
  EXPECT_EQ((s.out + s.err).find("S3cr3t"), std::string::npos) << s.out << s.err;
  // On the command line it is refused.
  const TSalida t = Ejecutar({"--demo", "--password", "S3cr3t-Clave"});
  EXPECT_EQ(t.rc, 2);
  EXPECT_EQ((t.out + t.err).find("S3cr3t"), std::string::npos) << t.err;
}

// The window mode on the offscreen platform: the host window opens with the form embedded, and a
// termination request closes it like the user would, so the module is still unloaded.
TEST_F(Vespro, WindowModeShowsTheFormAndUnloadsOnTermination) {
  const std::string base = Base();
  const pid_t pid =
      Lanzar({"--demo", "--gui", "--database", base, "--width", "900", "--height", "700"});
  ASSERT_GE(pid, 0);
  std::string out;
  for (int i = 0; i < 300 && out.find("Ventana del host abierta") == std::string::npos; ++i) {
    ::usleep(100 * 1000);
    out = Leer(dir_ / "out.txt");
  }
  EXPECT_NE(out.find("Ventana del host abierta"), std::string::npos)
      << out << Leer(dir_ / "err.txt");
  ::kill(pid, SIGTERM);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  out = Leer(dir_ / "out.txt");
  EXPECT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
  EXPECT_EQ(WEXITSTATUS(st), 0) << Leer(dir_ / "err.txt");
  EXPECT_NE(out.find("Forma principal: FrmZudaver (TFrmZudaver)"), std::string::npos) << out;
  EXPECT_NE(out.find(", 900 x 700"), std::string::npos) << out;
  EXPECT_NE(out.find("Módulo descargado"), std::string::npos) << out;
}

// A batch run ended at any moment never leaves a PDF that a reader refuses under a final name;
// SIGINT and SIGTERM also remove the temporaries and say why the run ended.
TEST_F(Vespro, ABatchRunKilledAtAnyMomentLeavesNoPartialFile) {
  ASSERT_EQ(Ejecutar({"--demo", "--database", Base()}).rc, 0);  // the database exists
  const fs::path vistas = dir_ / "vistas";
  const std::string base = Base();
  int terminados = 0;
  for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
    for (int espera_ms = 0; espera_ms <= 150; espera_ms += 25) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " after " + std::to_string(espera_ms) + " ms");
      const pid_t pid = Lanzar({"--demo", "--database", base, "--previews", vistas.string()});
      ASSERT_GE(pid, 0);
      ::usleep(static_cast<useconds_t>(espera_ms) * 1000);
      ::kill(pid, sig);
      int st = 0;
      ASSERT_EQ(::waitpid(pid, &st, 0), pid);
      if (WIFSIGNALED(st)) {
        EXPECT_EQ(WTERMSIG(st), sig);
        ++terminados;
      } else if (WEXITSTATUS(st) == 128 + sig) {
        EXPECT_NE(
            Leer(dir_ / "err.txt").find("Proceso interrumpido por la señal " + std::to_string(sig)),
            std::string::npos);
        ++terminados;
      } else {
        EXPECT_EQ(WEXITSTATUS(st), 0) << Leer(dir_ / "err.txt");  // it ended before the signal
      }
      if (!fs::exists(vistas)) continue;
      for (const auto& e : fs::directory_iterator(vistas)) {
        const std::string nombre = e.path().filename().string();
        if (nombre.front() == '.') {
          // only SIGKILL, which no process can handle, may leave a temporary behind
          EXPECT_EQ(sig, SIGKILL) << nombre;
          continue;
        }
        if (e.path().extension() != ".pdf") continue;
        EXPECT_EQ(
            std::system(("pdfinfo " + Comillas(e.path().string()) + " >/dev/null 2>&1").c_str()), 0)
            << nombre;
      }
    }
  }
  // The signals reached runs in progress, not only finished ones.
  EXPECT_GT(terminados, 0);
}

// The redraws of the progress line in a terminal's output: each "\r<text>\x1b[K" with a text.
std::vector<std::string> LineasDeProgreso(const std::string& salida) {
  std::vector<std::string> lineas;
  for (size_t fin = salida.find("\x1b[K"); fin != std::string::npos;
       fin = salida.find("\x1b[K", fin + 1)) {
    const size_t cr = salida.rfind('\r', fin);
    if (cr != std::string::npos && fin > cr + 1)
      lineas.push_back(salida.substr(cr + 1, fin - cr - 1));
  }
  return lineas;
}

// On a terminal a batch run keeps its progress on one line, redrawn as the run goes and erased
// before anything else is written; on a pipe or a file it writes none of it. Each preview is
// named as soon as it is whole, before the run's end message.
TEST_F(Vespro, ATerminalSeesTheProgressAndAPipeDoesNot) {
  ASSERT_EQ(Ejecutar({"--demo", "--database", Base()}).rc, 0);
  int maestro = -1;
  winsize ventana{};
  ventana.ws_col = 100;
  ventana.ws_row = 30;
  const pid_t pid = ::forkpty(&maestro, nullptr, nullptr, &ventana);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "datos").c_str(), 1);
    const std::string base = Base();
    ::execl(kVespro.c_str(), kVespro.c_str(), "--demo", "--database", base.c_str(), nullptr);
    ::_exit(127);
  }
  std::string salida;
  char buf[4096];
  for (ssize_t n; (n = ::read(maestro, buf, sizeof buf)) > 0;) salida.append(buf, size_t(n));
  ::close(maestro);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << salida;
  const auto lineas = LineasDeProgreso(salida);
  ASSERT_GE(lineas.size(), 2u) << salida;
  // The demo's run copies the 4 employees of company 1 who leave on the payment date 2026-11-30
  // (e1, e2, e3 and e5 of the demo data; e4 and e7 stay, e8 left on 2026-09-30): its first and
  // its last item are drawn.
  EXPECT_NE(lineas.front().find(" | 1 de 4 | "), std::string::npos) << lineas.front();
  EXPECT_NE(lineas.back().find(" | 4 de 4 | "), std::string::npos) << lineas.back();
  for (const auto& l : lineas) {
    EXPECT_NE(l.find("D:"), std::string::npos) << l;  // the elapsed time, "0D:0H:0M:0S"
    EXPECT_LT(l.size(), 100u * 2) << l;               // cut to the terminal's width
  }
  // Drawn while the run went on, erased before the next output, named files before the end.
  const size_t ultima = salida.rfind(lineas.back());
  const size_t borrado = salida.find("\r\x1b[K", ultima);
  const size_t vista = salida.find("Vista previa: vespro-vistas/", ultima);
  const size_t fin = salida.find("Proceso terminado Exitosamente");
  ASSERT_NE(borrado, std::string::npos) << salida;
  EXPECT_LT(borrado, vista);
  EXPECT_LT(vista, fin);
  EXPECT_LT(fin, salida.find("Módulo descargado"));

  // stderr to a file, stdout to a pipe: no progress at all.
  const std::string cmd = "cd " + Comillas(dir_.string()) +
                          " && XDG_DATA_HOME=" + Comillas((dir_ / "datos").string()) +
                          " QT_QPA_PLATFORM=offscreen " + Comillas(kVespro) +
                          " --demo --database " + Comillas(Base()) + " 2>err.txt | cat >out.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string todo = Leer(dir_ / "out.txt") + Leer(dir_ / "err.txt");
  EXPECT_EQ(todo.find("\x1b["), std::string::npos) << todo;
  EXPECT_EQ(todo.find(" de 4"), std::string::npos) << todo;
  EXPECT_NE(todo.find("Vista previa: vespro-vistas/"), std::string::npos) << todo;
}

// The demo's definitive run with the parts a case changes; the last step clicks `boton`.
std::vector<std::string> Corrida(const std::string& fecha, const std::string& filtro,
                                 bool responderMenu, const std::string& boton = "BitBtnAcepta") {
  std::vector<std::string> a = {
      "--set",    "EdtFecCesan=" + fecha,
      "--answer", "modal FrmVSDBQbe: set EdtCOD_EMPL \"" + filtro + "\"; click BtnAceptar",
      "--click",  "VSDBQbe1"};
  if (responderMenu) a.insert(a.end(), {"--answer", "modal FrmMenu: click BitBtn1"});
  a.insert(a.end(), {"--click", boton});
  return a;
}

// The exit code tells the truth: 0 only for a run that ended successfully with every dialog
// answered; 1 with the reason on stderr for everything else.
TEST_F(Vespro, TheExitCodeAndStderrSayHowTheRunEnded) {
  ASSERT_EQ(Ejecutar({"--demo", "--database", Base()}).rc, 0);
  std::ofstream(dir_ / "archivo") << "no es una carpeta";
  fs::create_directories(dir_ / "solo-lectura");
  // Root writes into any folder: the read-only case runs as an ordinary user.
  std::string otroUsuario;
  if (::geteuid() == 0) {
    ASSERT_EQ(std::system(("chown -R 65534:65534 " + Comillas(dir_.string())).c_str()), 0);
    otroUsuario = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  ::chmod((dir_ / "solo-lectura").c_str(), 0555);
  const std::string conErrores =
      "vespro: Proceso terminado con errores:\n  Error General del proceso: ";
  struct Caso {
    const char* nombre;
    std::vector<std::string> args;
    int rc;
    std::string err;  // what stderr holds
    std::string prefijo = {};
  };
  const std::vector<Caso> casos = {
      {"a clean run", Corrida("30/11/2026", "NOT NULL", true), 0, ""},
      {"a payment date with no movements", Corrida("31/10/2026", "NOT NULL", true), 1, conErrores},
      {"a filter that matches nobody", Corrida("30/11/2026", "= 0", true), 1, conErrores},
      {"a missing previews folder",
       [] {
         auto a = Corrida("30/11/2026", "NOT NULL", true);
         a.insert(a.end(), {"--previews", "archivo/vistas"});
         return a;
       }(),
       1, conErrores + "No se pudo crear la carpeta 'archivo/vistas': "},
      {"a read-only previews folder",
       [] {
         auto a = Corrida("30/11/2026", "NOT NULL", true);
         a.insert(a.end(), {"--previews", "solo-lectura"});
         return a;
       }(),
       1,
       conErrores + "No se pudo escribir el archivo 'solo-lectura/001-frxReport.vpr': " +
           std::strerror(EACCES),
       otroUsuario},
      {"printing to a full disk",
       [] {
         auto a = Corrida("30/11/2026", "NOT NULL", true, "BitBtnImprimir");
         a.insert(a.end(), {"--print-to-file", "/dev/full"});
         return a;
       }(),
       1, conErrores + "No se pudo escribir el archivo '/dev/full': " + std::strerror(ENOSPC)},
      {"the report-choice dialog left unanswered", Corrida("30/11/2026", "NOT NULL", false), 1,
       "vespro: el diálogo FrmMenu no tuvo respuesta en el guion\n"},
      {"a payment date the form refuses", Corrida("xx", "NOT NULL", true), 1,
       "vespro: --click: La Fecha de Liquidación de Cesantías no tiene un formato válido de "
       "fecha\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<std::string> args = {"--demo", "--database", Base()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TSalida s = Ejecutar(args, c.prefijo);
    EXPECT_EQ(s.rc, c.rc) << s.out << s.err;
    if (c.err.empty())
      EXPECT_EQ(s.err.find("vespro:"), std::string::npos) << s.err;
    else
      EXPECT_NE(s.err.find(c.err), std::string::npos) << s.err;
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "solo-lectura"));
}

// A mistyped or empty database is refused, never created or filled silently.
// A mistyped VESPRO_REGIONAL_SETTINGS or a broken line in the file stops the run before the
// module starts, instead of printing every figure with the defaults.
TEST_F(Vespro, AMissingOrBrokenRegionalFileIsRefused) {
  const fs::path mal = dir_ / "regionl.ini";
  std::ofstream(dir_ / "roto.ini") << "[Regional]\nDecimalSeparator=,\nThousandSeparator .\n";
  const struct {
    fs::path archivo;
    std::string error;
  } casos[] = {
      {mal, "vespro: No existe el archivo de configuración regional " + mal.string() + "\n"},
      {dir_ / "roto.ini", "vespro: El archivo de configuración regional " +
                              (dir_ / "roto.ini").string() + " tiene un error en la línea 3\n"},
  };
  for (const auto& c : casos) {
    const TSalida s = Ejecutar({"--batch", "--demo", "--database", Base()},
                               "VESPRO_REGIONAL_SETTINGS=" + Comillas(c.archivo.string()) + " ");
    EXPECT_EQ(s.rc, 1) << c.archivo;
    EXPECT_EQ(s.err, c.error);
    EXPECT_EQ(s.out.find("Forma principal"), std::string::npos) << s.out;  // no module loaded
  }
}

TEST_F(Vespro, AMissingOrEmptyDatabaseIsRefused) {
  const fs::path mal = dir_ / "nomina" / "nomna.db";
  const TSalida a = Ejecutar({"--batch", "--database", mal.string()});
  EXPECT_EQ(a.rc, 1);
  EXPECT_NE(a.err.find("vespro: No existe la base de datos '" + mal.string() + "'"),
            std::string::npos)
      << a.err;
  EXPECT_FALSE(fs::exists(dir_ / "nomina"));
  // Without --database, the default file is looked for in the data folder, and not made there.
  const TSalida b = Ejecutar({"--batch"});
  EXPECT_EQ(b.rc, 1);
  EXPECT_NE(b.err.find("vespro: No existe la base de datos '" +
                       (dir_ / "datos" / "vespro" / "vespro.db").string() + "'"),
            std::string::npos)
      << b.err;
  EXPECT_FALSE(fs::exists(dir_ / "datos" / "vespro"));

  std::ofstream(dir_ / "vacia.db").close();
  const TSalida c = Ejecutar({"--batch", "--database", "vacia.db"});
  EXPECT_EQ(c.rc, 1);
  EXPECT_NE(c.err.find("vespro: La base de datos 'vacia.db' está vacía"), std::string::npos)
      << c.err;
  EXPECT_EQ(fs::file_size(dir_ / "vacia.db"), 0u);
}

// Creating a database is a run of its own: on a machine with no display, it writes the file with
// the schema, says so, loads nothing and ends successfully; a database already there is refused
// and left as it was.
TEST_F(Vespro, CreatingTheDatabaseNeedsNoDisplayAndRunsNothingElse) {
  const std::string sinPantalla = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  const fs::path nueva = dir_ / "nomina" / "nomina.db";
  const TSalida a = Ejecutar({"--create-database", "--database", nueva.string()}, sinPantalla);
  EXPECT_EQ(a.rc, 0) << a.out << a.err;
  EXPECT_EQ(a.out, "Base de datos creada (vacía): " + nueva.string() + "\n");
  EXPECT_EQ(a.err, "");
  ASSERT_GT(fs::file_size(nueva), 0u);
  for (const auto& e : fs::directory_iterator(nueva.parent_path()))
    EXPECT_EQ(e.path().filename(), "nomina.db");  // no temporary or journal left beside it
  // The file holds the payroll schema: a run on it loads the module, which finds no company.
  const TSalida b = Ejecutar({"--batch", "--database", nueva.string()});
  EXPECT_EQ(b.rc, 1);
  EXPECT_NE(b.err.find("vespro: No hay empresas registradas en GN_EMPRE"), std::string::npos)
      << b.err;

  // A file that is there is not touched, whether a database or anything else.
  std::ofstream(dir_ / "otro.db") << "no es una base";
  for (const fs::path& existente : {nueva, dir_ / "otro.db"}) {
    const std::string antes = Leer(existente);
    const auto hora = fs::last_write_time(existente);
    const TSalida c =
        Ejecutar({"--create-database", "--database", existente.string()}, sinPantalla);
    EXPECT_EQ(c.rc, 1) << c.out;
    EXPECT_EQ(c.err, "vespro: La base de datos '" + existente.string() +
                         "' ya existe; --create-database no cambia una base existente\n");
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(Leer(existente), antes);
    EXPECT_EQ(fs::last_write_time(existente), hora);
  }
  // An empty file is no database yet: the schema goes into it.
  std::ofstream(dir_ / "vacia.db").close();
  EXPECT_EQ(Ejecutar({"--create-database", "--database", "vacia.db"}, sinPantalla).rc, 0);
  EXPECT_GT(fs::file_size(dir_ / "vacia.db"), 0u);
}

// What cannot run as given is refused before anything starts: no database is made, no module
// loaded, no window opened.
TEST_F(Vespro, ContradictingOptionsAndAMisplacedFilterAreRefused) {
  struct {
    std::vector<std::string> args;
    std::string err;
  } casos[] = {
      {{"--batch", "--demo", "--gui"},
       "vespro: Las opciones --batch y --gui se contradicen: --batch corre sin ventana y --gui "
       "abre una; use una de las dos\n"},
      {{"--create-database", "--demo"},
       "vespro: Las opciones --create-database y --demo se contradicen: "},
      {{"--demo", "SQL A.COD_EMPL = 1010", "--click", "BitBtnAcepta"},
       "vespro: El argumento 1 'SQL A.COD_EMPL = 1010' es un filtro de empleados, y el módulo lo "
       "lee solo en la posición 4: ponga antes tres argumentos que ocupen su lugar, por ejemplo: "
       "- - - \"SQL A.COD_EMPL = 1010\"\n"},
      {{"--demo", "-", "-", "-", "SQL A.COD_EMPL = 1010", "sobra"},
       "vespro: Nadie lee el argumento 5 'sobra': "},
      // Over ODBC the payroll is the data source's: a local file named beside it is a mistake.
      {{"--batch", "--protocol", "ODBC", "--alias", "NOMINA", "--database", "otra/otra.db"},
       "vespro: Las opciones --protocol ODBC y --database se contradicen: con el protocolo ODBC "
       "la nómina es la del origen de datos 'NOMINA', y no se busca, abre ni crea una base "
       "SQLite\n"},
      {{"--create-database", "--database", "otra/otra.db", "--protocol", "odbc", "--alias", "X"},
       "vespro: Las opciones --protocol ODBC y --create-database se contradicen: "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args[1]);
    const TSalida s = Ejecutar(c.args);
    EXPECT_EQ(s.rc, 2);
    EXPECT_EQ(s.err.rfind(c.err, 0), 0u) << s.err;
    EXPECT_EQ(s.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "datos" / "vespro"));
  EXPECT_FALSE(fs::exists(dir_ / "otra"));
  const TSalida ayuda = Ejecutar({"--help"});
  EXPECT_NE(ayuda.out.find("  4                        filtro de empleados del módulo"),
            std::string::npos)
      << ayuda.out;
}

TEST_F(Vespro, UsageErrorsAndHelp) {
  const TSalida a = Ejecutar({"--bogus"});
  EXPECT_EQ(a.rc, 2);
  EXPECT_NE(a.err.find("vespro: Opción desconocida: --bogus"), std::string::npos) << a.err;
  // The window mode without any screen says so instead of failing inside the toolkit.
  const std::string sinPantalla = "cd " + Comillas(dir_.string()) +
                                  " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                  Comillas(kVespro) + " --gui >out.txt 2>err.txt";
  const int st = std::system(sinPantalla.c_str());
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
  EXPECT_NE(Leer(dir_ / "err.txt").find("vespro: no hay pantalla para la ventana"),
            std::string::npos);
  const TSalida b = Ejecutar({"--help"});
  EXPECT_EQ(b.rc, 0);
  EXPECT_NE(b.out.find("Uso: vespro"), std::string::npos);
}

}  // namespace
