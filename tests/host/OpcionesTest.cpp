/*
 * Checks how the host turns its command line, an INI file, the environment and a script of steps
 * into one set of options. The INI file supplies values that command-line options replace, and
 * steps from options and scripts join one list in the order given. Contradictions, arguments
 * nobody would read and malformed values are refused while reading, with a message that names the
 * option or the place. The tests pass in their own environment function, so the real environment
 * does not affect them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Opciones.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// An environment without any variable, the default for Leer.
const char* SinEntorno(const char*) {
  return nullptr;
}
// Knows just the one variable, so a password can come from it and from nowhere else in the
// environment.
const char* ConClave(const char* n) {
  return std::string(n) == "VESPRO_PASSWORD" ? "de-entorno" : nullptr;
}

class OpcionesTest : public ::testing::Test {
 protected:
  // The file is private unless the test says otherwise, because a password is accepted only from a
  // file closed to others. The mode is set with chmod after writing, so the process's umask cannot
  // alter it.
  std::string Archivo(const std::string& nombre, const std::string& texto, mode_t modo = 0600) {
    const std::string p = (dir_ / nombre).string();
    std::ofstream(p) << texto;
    ::chmod(p.c_str(), modo);
    return p;
  }
  static TOpciones Leer(std::vector<std::string> args,
                        const char* (*env)(const char*) = SinEntorno) {
    return LeerOpciones(args, env);
  }
  // Only EOpcionInvalida is expected: another kind of exception is not a valid refusal.
  static std::string Error(std::vector<std::string> args) {
    return rtl::testing::ErrorText<EOpcionInvalida>([&] { Leer(std::move(args)); });
  }
  rtl::testing::TempDir tmp_{"vespro-opc"};
  // Initialized from tmp_, which must therefore be declared before it.
  fs::path dir_{tmp_.Path()};
};

TEST_F(OpcionesTest, SessionFromOptions) {
  const auto o = Leer({"--protocol", "TCP", "--alias", "demo.db", "--server", "srv", "--user",
                       "ADMIN", "--company", "1", "--params", "P1 \"AND x = 1\"", "--version",
                       "20.1;2020-09-29", "--width", "800", "--height", "600"});
  EXPECT_EQ(o.Sesion.Protocolo, "TCP");
  EXPECT_EQ(o.Sesion.Alias, "demo.db");
  EXPECT_EQ(o.Sesion.Servidor, "srv");
  EXPECT_EQ(o.Sesion.Usuario, "ADMIN");
  EXPECT_EQ(o.Sesion.Empresa, "1");
  EXPECT_EQ(o.Sesion.Parametros, "P1 \"AND x = 1\"");
  EXPECT_EQ(o.Sesion.Version, "20.1;2020-09-29");
  EXPECT_EQ(o.Ancho, 800);
  EXPECT_EQ(o.Alto, 600);
  // With neither a mode, a step nor the demo asked for, the host opens a window.
  EXPECT_EQ(o.ModoEfectivo(), TModo::Ventana);
}

TEST_F(OpcionesTest, IniFirstThenOptionsWin) {
  const std::string ini = Archivo("v.ini",
                                  "[Sesion]\nProtocolo=INI\nAlias=a.db\nUsuario=DESDE_INI\n"
                                  "Clave=secreta\nVersion=1;2\n[Host]\nModo=lote\nAncho=640\n"
                                  "Vistas=/tmp/v\n");
  // The option stands before --ini on purpose: it wins by being an option, not by coming later.
  // Values without an option, such as the alias, stay as the INI file gives them.
  const auto o = Leer({"--user", "OPCION", "--ini", ini});
  EXPECT_EQ(o.Sesion.Protocolo, "INI");
  EXPECT_EQ(o.Sesion.Usuario, "OPCION");
  EXPECT_EQ(o.Sesion.Clave, "secreta");
  EXPECT_EQ(o.Sesion.Version, "1;2");
  EXPECT_EQ(o.Ancho, 640);
  EXPECT_EQ(o.Vistas, "/tmp/v");
  EXPECT_EQ(o.ModoEfectivo(), TModo::Lote);
}

TEST_F(OpcionesTest, PasswordSources) {
  // Never as an option's value.
  EXPECT_NE(Error({"--password", "x"}).find("--password-file"), std::string::npos);
  // Both spellings are refused, and the message points to the ways that do work, the file and the
  // environment variable.
  EXPECT_NE(Error({"--password=x"}).find("VESPRO_PASSWORD"), std::string::npos);
  // From a private file, from the environment; the file wins over the environment.
  const std::string clave = Archivo("clave", "de-archivo\nresto\n");
  // Only the first line of the file is the password: "resto" is ignored, and so is the line's end.
  EXPECT_EQ(Leer({"--password-file", clave}).Sesion.Clave, "de-archivo");
  EXPECT_EQ(Leer({}, ConClave).Sesion.Clave, "de-entorno");
  EXPECT_EQ(Leer({"--password-file", clave}, ConClave).Sesion.Clave, "de-archivo");
  // Files others may read are refused, and the message does not show the password.
  const std::string abierta = Archivo("abierta", "visible\n", 0644);
  // Mode 0644 lets the group and others read the file. The refusal says how to close it, and the
  // content must not leak into the message.
  const std::string e1 = Error({"--password-file", abierta});
  EXPECT_NE(e1.find("chmod 600"), std::string::npos) << e1;
  EXPECT_EQ(e1.find("visible"), std::string::npos) << e1;
  const std::string ini = Archivo("abierto.ini", "[Sesion]\nClave=visible\n", 0644);
  const std::string e2 = Error({"--ini", ini});
  EXPECT_NE(e2.find("chmod 600"), std::string::npos) << e2;
  EXPECT_EQ(e2.find("visible"), std::string::npos) << e2;
  // An INI file without the password may be readable by everyone.
  const std::string publico = Archivo("publico.ini", "[Sesion]\nUsuario=U\n", 0644);
  EXPECT_EQ(Leer({"--ini", publico}).Sesion.Usuario, "U");
}

TEST_F(OpcionesTest, BatchStepsFromOptionsAndScriptInOrder) {
  const std::string guion =
      Archivo("pasos.txt",
              "# comment\n\nset EdtFecCesan \"30/09/2020\"\n"
              "  click BitBtnAcepta  \ninputbox \"Cesionario S.A.\"\n"
              "expect EdtSubtitulo \"Liquidación Final\"\nexpect EdtNroReli\n");
  const auto o =
      Leer({"--set", "EdtNroReli=3", "--script", guion, "--answer", "messagebox IDOK", "--click",
            "btnErrores", "--previews", "/tmp/p", "--print-to-file", "/tmp/i.pdf"});
  // The script's steps take the place of --script among the options: the --set before it is step
  // 0, its five lines are steps 1 to 5, and --answer and --click follow as 6 and 7.
  ASSERT_EQ(o.Pasos.size(), 8u);
  EXPECT_EQ(o.Pasos[0].Accion, TAccion::Fijar);
  EXPECT_EQ(o.Pasos[0].Control, "EdtNroReli");
  EXPECT_EQ(o.Pasos[0].Valor, "3");
  EXPECT_EQ(o.Pasos[1].Control, "EdtFecCesan");
  EXPECT_EQ(o.Pasos[1].Valor, "30/09/2020");
  EXPECT_EQ(o.Pasos[1].Origen, guion + ":3");
  EXPECT_EQ(o.Pasos[2].Accion, TAccion::Pulsar);
  EXPECT_EQ(o.Pasos[2].Control, "BitBtnAcepta");
  EXPECT_EQ(o.Pasos[3].Accion, TAccion::Responder);
  // An answer in a script is the whole line, with its kind and quotes, just as --answer would be
  // given it.
  EXPECT_EQ(o.Pasos[3].Valor, "inputbox \"Cesionario S.A.\"");
  EXPECT_EQ(o.Pasos[4].Accion, TAccion::Comprobar);
  EXPECT_EQ(o.Pasos[4].Control, "EdtSubtitulo");
  EXPECT_EQ(o.Pasos[4].Valor, "Liquidación Final");
  EXPECT_EQ(o.Pasos[5].Control, "EdtNroReli");
  // An expect without a value is valid in a script and checks that the control is empty.
  EXPECT_EQ(o.Pasos[5].Valor, "");
  EXPECT_EQ(o.Pasos[6].Valor, "messagebox IDOK");
  EXPECT_EQ(o.Pasos[6].Origen, "--answer");
  EXPECT_EQ(o.Pasos[7].Control, "btnErrores");
  EXPECT_EQ(o.ModoEfectivo(), TModo::Lote);  // steps imply batch
  EXPECT_EQ(o.Vistas, "/tmp/p");
  EXPECT_EQ(o.Impresion, "/tmp/i.pdf");
}

// Formats are checked before the run: a typo stops it with the list of those there are.
TEST_F(OpcionesTest, ExportFormatsAreCheckedAndListed) {
  // Names are trimmed and put in lower case, empty ones are skipped and a repeated one is kept
  // once in its first place: "PDF, ods,,pdf,xlsx" gives pdf, ods, xlsx.
  EXPECT_EQ(Leer({"--export", "PDF, ods,,pdf,xlsx"}).Exportar,
            (std::vector<std::string>{"pdf", "ods", "xlsx"}));
  const std::string ini = Archivo("x.ini", "[Host]\nExportar=rtf,dbf\n");
  EXPECT_EQ(Leer({"--ini", ini}).Exportar, (std::vector<std::string>{"rtf", "dbf"}));
  // The option replaces the INI file's list and does not add to it: rtf and dbf are gone.
  EXPECT_EQ(Leer({"--ini", ini, "--export", "gif"}).Exportar, (std::vector<std::string>{"gif"}));
  EXPECT_EQ(Error({"--export", "pdf,xls"}),
            "--export: formato de exportación desconocido 'xls' (formatos: pdf, txt, csv, html, "
            "png, jpg, bmp, tif, gif, ods, odt, xlsx, xml, rtf, dbf)");
  // A list made only of separators names no format, and that is an error rather than an export of
  // nothing.
  EXPECT_NE(Error({"--export", " , "}).find("--export espera uno o más formatos"),
            std::string::npos);
  const std::string malo = Archivo("malo.ini", "[Host]\nExportar=doc\n");
  // An error from the INI file names the file, the section and the key, where one from an option
  // names the option.
  EXPECT_NE(Error({"--ini", malo})
                .find(malo + " [Host] Exportar: formato de exportación "
                             "desconocido 'doc'"),
            std::string::npos);
}

TEST_F(OpcionesTest, PositionalArgumentsAreKeptForTheModule) {
  // --demo takes no value, so "b" after it is still an argument. The three before the filter are
  // accepted because they hold their places.
  const auto o = Leer({"a", "--demo", "b", "c", "SQL AND A.COD_EMPL = 5"});
  EXPECT_TRUE(o.Demo);
  EXPECT_EQ(o.ModoEfectivo(), TModo::Lote);
  EXPECT_EQ(o.Posicionales, (std::vector<std::string>{"a", "b", "c", "SQL AND A.COD_EMPL = 5"}));
  // The demo runs in batch by default, but an explicit --gui has the last word.
  EXPECT_EQ(Leer({"--demo", "--gui"}).ModoEfectivo(), TModo::Ventana);
  EXPECT_TRUE(Leer({"--demo"}).Posicionales.empty());
}

// The module reads the fourth argument only, and only when it is a filter: whatever else is given
// would be dropped without a word, so it is refused with where it goes.
TEST_F(OpcionesTest, AFilterOutOfPlaceOrAnArgumentNobodyReadsIsRefused) {
  // Positions count only the arguments left once the options are taken out: in the first case the
  // filter follows --demo and is argument 1. A creation never loads the module, so there even
  // arguments in a valid layout are refused, starting with the first.
  struct {
    std::vector<std::string> args;
    std::string error;
  } casos[] = {
      {{"--demo", "SQL A.COD_EMPL = 1010"},
       "El argumento 1 'SQL A.COD_EMPL = 1010' es un filtro de empleados, y el módulo lo lee solo "
       "en la posición 4: ponga antes tres argumentos que ocupen su lugar, por ejemplo: - - - "
       "\"SQL A.COD_EMPL = 1010\""},
      {{"--demo", "-", "-", "SQL x"}, "El argumento 3 'SQL x' es un filtro de empleados"},
      {{"--demo", "informe"},
       "Nadie lee el argumento 1 'informe': los argumentos 1 a 3 solo ocupan su lugar antes del "
       "filtro de empleados, el argumento 4"},
      {{"--demo", "-", "-", "-", "A.COD_EMPL = 1010"},
       "El argumento 4 'A.COD_EMPL = 1010' no es un filtro de empleados: en la posición 4 el "
       "módulo lee un filtro que empieza por SQL"},
      {{"--demo", "-", "-", "-", "SQL x", "y"},
       "Nadie lee el argumento 5 'y': el módulo lee solo el argumento 4"},
      {{"--create-database", "--database", "n.db", "-", "-", "-", "SQL x"},
       "Nadie lee el argumento '-': --create-database crea la base y termina sin cargar el "
       "módulo"},
  };
  for (const auto& c : casos)
    EXPECT_THAT(Error(c.args), ::testing::StartsWith(c.error)) << c.args[1];
}

TEST_F(OpcionesTest, OptionsThatContradictEachOtherAreRefused) {
  // The script exists and is valid, so the only thing that can be refused below is its combination
  // with --gui.
  const std::string guion = Archivo("g.txt", "click BitBtnAcepta\n");
  // The order of the options does not matter: --gui before --batch gives the same message as after
  // it. Steps count as one group, whichever option brought them.
  struct {
    std::vector<std::string> args;
    std::string error;
  } casos[] = {
      {{"--batch", "--demo", "--gui"},
       "Las opciones --batch y --gui se contradicen: --batch corre sin ventana y --gui abre una"},
      {{"--gui", "--batch"}, "Las opciones --batch y --gui se contradicen"},
      {{"--gui", "--click", "BitBtnAcepta"},
       "Las opciones --gui y los pasos de lote (--script, --set, --click, --expect, --answer) se "
       "contradicen: los pasos se ejecutan solo en lote"},
      {{"--script", guion, "--gui"}, "Las opciones --gui y los pasos de lote"},
      {{"--create-database", "--demo"},
       "Las opciones --create-database y --demo se contradicen: --create-database crea la base y "
       "termina sin cargar el módulo; --demo prepara su propia base"},
      {{"--create-database", "--gui"}, "Las opciones --create-database y --gui se contradicen"},
      {{"--create-database", "--set", "EdtNroReli=1"},
       "Las opciones --create-database y los pasos de lote"},
  };
  for (const auto& c : casos)
    EXPECT_THAT(Error(c.args), ::testing::HasSubstr(c.error)) << c.args[0] << " " << c.args[1];
  // Not contradictions: the INI file's mode gives way to the option, and a creation may say
  // --batch (it needs no display either way).
  const std::string ini = Archivo("v.ini", "[Host]\nModo=ventana\n");
  // The file asks for a window and the option for batch. Only two options can contradict each
  // other; a file's value is simply replaced.
  EXPECT_EQ(Leer({"--ini", ini, "--batch"}).ModoEfectivo(), TModo::Lote);
  EXPECT_TRUE(Leer({"--batch", "--create-database"}).CrearBase);
}

TEST_F(OpcionesTest, BadInputIsNamed) {
  // An unknown option is named whether or not a value follows it. Zero is refused as a size along
  // with text, because a window needs a positive one. On the command line, --expect without "=" is
  // an error, while a script may leave the value out.
  struct {
    std::vector<std::string> args;
    std::string parte;
  } casos[] = {
      {{"--bogus", "1"}, "Opción desconocida: --bogus"},
      {{"--bogus"}, "Opción desconocida: --bogus"},
      {{"--alias"}, "La opción --alias espera un valor"},
      {{"--width", "ancho"}, "--width: 'ancho' no es un número entero positivo"},
      {{"--height", "0"}, "--height: '0' no es un número entero positivo"},
      {{"--set", "=3"}, "--set espera CONTROL=VALOR"},
      {{"--set", "EdtNroReli"}, "--set espera CONTROL=VALOR"},
      {{"--expect", "EdtNroReli"}, "--expect espera CONTROL=VALOR"},
      {{"--click", " "}, "--click espera el nombre de un control"},
      {{"--answer", "ok"}, "--answer: respuesta no válida 'ok'"},
      {{"--ini", "/nonexistent/v.ini"}, "No se puede leer el archivo /nonexistent/v.ini"},
      {{"--script", "/nonexistent/s"}, "No se puede leer el guion /nonexistent/s"},
      {{"--password-file", "/nonexistent/k"}, "No se puede leer el archivo de clave"},
  };
  for (const auto& c : casos) {
    const std::string e = Error(c.args);
    EXPECT_NE(e.find(c.parte), std::string::npos) << c.args[0] << ": " << e;
  }
  const std::string malo = Archivo("malo.ini", "[Host]\nModo=rapido\n");
  // A wrong value and a malformed line are told apart: the first quotes the value, the second
  // gives the line's number.
  EXPECT_NE(Error({"--ini", malo}).find("modo 'rapido' desconocido"), std::string::npos);
  const std::string roto = Archivo("roto.ini", "[Sesion\nAlias=x\n");
  EXPECT_NE(Error({"--ini", roto}).find("error en la línea 1"), std::string::npos);
}

TEST(LeerGuion, RefusesMalformedLinesWithTheirPlace) {
  struct {
    std::string texto, error;
  } casos[] = {
      {"set EdtFecCesan\n", "s:1: set espera un control y un valor"},
      {"\nclick\n", "s:2: click espera el nombre de un control"},
      {"click a b\n", "s:1: click espera el nombre de un control"},
      {"expect\n", "s:1: expect espera un control y un valor"},
      {"messagebox maybe\n", "s:1: respuesta no válida 'messagebox maybe'"},
      {"modal FrmMenu: press BitBtn1\n", "s:1: respuesta no válida"},
      {"press BitBtnAcepta\n", "s:1: orden 'press' desconocida"},
  };
  // Each case gets a stream of its own, so the line numbers start again at 1.
  for (const auto& c : casos) {
    std::istringstream in(c.texto);
    EXPECT_THAT(rtl::testing::ErrorText<EOpcionInvalida>([&] { LeerGuion(in, "s"); }),
                ::testing::HasSubstr(c.error))
        << "accepted: " << c.texto;
  }
}

}  // namespace
}  // namespace host
