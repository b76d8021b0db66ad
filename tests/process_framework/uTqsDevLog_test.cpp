/*
 * Pins down the exact text, files and UI requests produced by a development log and its table of
 * errors. A common fixture freezes the time and supplies a private folder and a scripted back end;
 * two fixtures built on it add a client log with debug on, so expected lines can be written as
 * literals. Log tests chain calls, read the lines back, then go on to saved files, the one-shot
 * switch and the menu. Error tests add rows through the log, read them from its data set, and
 * follow them into packets and error files.
 */
#include "process_framework/uTqsDevLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Param.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"
#include "process_framework/uTqsUtils.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/process_framework/CarpetaTemporal.h"

namespace fs = std::filesystem;
using rtl::Variant;

namespace {

// Lives at namespace scope because the clock is installed as a plain function pointer, which
// cannot carry state. A test moves time on by assigning to it.
rtl::TDateTime gReloj;
rtl::TDateTime RelojFijo() {
  return gReloj;
}

// A fixed clock (7 March 2024, 09:05:00), the default regional settings, a scripted UI and a
// private data folder.
class ConReloj : public ::testing::Test {
 protected:
  // GoogleTest runs this after the fixture and its members are constructed, so the derived
  // constructors configure their log before the clock is frozen. The expected headers still read
  // 09:05:00, since the header is stamped when the first line goes in, not when the log is
  // created. Assigning gReloj here also undoes a time moved by an earlier test.
  void SetUp() override {
    gReloj = rtl::EncodeDateTime(2024, 3, 7, 9, 5, 0, 0);
    rtl::SetClock(&RelojFijo);
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
  }
  // Takes RelojFijo out again, so tests outside this fixture do not run on its frozen time.
  void TearDown() override { rtl::SetClock(nullptr); }
  // Binary mode keeps the CR LF pairs and any leading BOM as they are on disk, which lets tests
  // compare whole files byte by byte. A file that cannot be opened reads as an empty string.
  static std::string Leer(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The order of these members matters: usar refers to ui, so it must be built after it and
  // destroyed before it. A log declared in a derived fixture comes later still and is destroyed
  // first, while the back end is in place.
  CarpetaTemporal tmp;
  vcl::TScriptedBackend ui;
  vcl::ScopedBackend usar{ui};
};

// Log with debug on and the client environment. Its lines start with "[CLI 09:05:00] ", which is
// 15 characters long; the break tests count on that width.
class DevLog : public ConReloj {
 protected:
  DevLog() {
    log.SetEntorno(TTipoEntorno::teCliente);
    log.SetDebugMode(true);
  }
  TqsDevLog log{nullptr};
};

// Runs the writing calls with debug off and expects no lines, no text and no file. Even the null
// data set is accepted here, and GuardarLog leaves nothing on disk.
TEST_F(DevLog, NothingIsCollectedWithDebugOff) {
  log.SetDebugMode(false);
  log.Add("x").Add("x", Variant(1.5)).AddBreak(2).AddBreak("-", 3, true).AttachLog("bloque");
  log.AttachOleArrayToLog("arr", Variant(std::vector<Variant>{Variant(1)}));
  log.Entra("m").Sale("m").PrintCurrentRecord(nullptr);
  EXPECT_FALSE(log.HayLog());
  EXPECT_EQ(log.GetLog(), "");
  log.GuardarLog("VZudaver");
  EXPECT_FALSE(fs::exists(tmp.Datos() + "/QuenorSoft/Vespro/Wrk/VZudaver.log"));
}

// The first Add on an empty log writes two lines, a dated header and the stamped text, and the
// next Add writes one, hence three in total. Without a defined environment the tag disappears and
// so does the blank after the bracket: "[09:05:00]Inicio".
TEST_F(DevLog, StampsOfEachEnvironment) {
  struct Caso {
    TTipoEntorno entorno;
    const char* cabecera;
    const char* linea;
  } casos[] = {
      {TTipoEntorno::teCliente, "[CLI] 2024-03-07 09:05:00", "[CLI 09:05:00] Inicio"},
      {TTipoEntorno::teServidor, "[SRV] 2024-03-07 09:05:00", "[SRV 09:05:00] Inicio"},
      {TTipoEntorno::teNoDefinido, "2024-03-07 09:05:00", "[09:05:00]Inicio"},
  };
  for (const Caso& c : casos) {
    TqsDevLog l(nullptr);
    l.SetEntorno(c.entorno);
    l.SetDebugMode(true);
    l.Add("Inicio");
    gReloj = gReloj + 1.0 / 86400;  // one second later: only the line's stamp moves on
    l.Add("Inicio");
    ASSERT_EQ(l.Lineas().size(), 3u);
    EXPECT_EQ(l.Lineas()[0], c.cabecera);
    EXPECT_EQ(l.Lineas()[1], c.linea);
    // Compares where the seconds sit in both stamps: position 10 with a tag, 6 without one. The
    // literal has ":00]" in each case, so a line lacking ":01]" gives npos and fails.
    EXPECT_EQ(l.Lineas()[2].find(":01]"), std::string(c.linea).find(":00]"));
    // Back to 09:05:00, because the next case and the log.Add after the loop expect that time in
    // their literals.
    gReloj = rtl::EncodeDateTime(2024, 3, 7, 9, 5, 0, 0);
  }
  log.Add("a");
  EXPECT_EQ(log.GetLog(), "[CLI] 2024-03-07 09:05:00\r\n[CLI 09:05:00] a\r\n");
}

// The fill goes between the stamp and the text, two characters per level, so depth 2 gives four
// blanks or four dots. Changing the fill character affects later lines and leaves the depth alone.
TEST_F(DevLog, DepthIndentsTwoCharactersPerLevel) {
  log.SetProfundidad(2).Add("Inicio");
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00]     Inicio");
  log.SetCaracterProfundidad('.').Add("Inicio");
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] ....Inicio");
  EXPECT_EQ(log.getCarcaterProfundidad(), "....");
  // Depth never drops below zero here: 2 lowered by 5 gives 0, a direct -3 gives 0, and raising 0
  // by -1 stays at 0. The climb to 3 in between makes sure the second 0 comes from SetProfundidad
  // and is not left over.
  log.BajarProfundidad(5);
  EXPECT_EQ(log.Profundidad(), 0);
  log.SubirProfundidad(3).SetProfundidad(-3);
  EXPECT_EQ(log.Profundidad(), 0);
  log.SubirProfundidad(-1);
  EXPECT_EQ(log.Profundidad(), 0);
}

// Floating values get thousands separators and at most two decimals with trailing zeros dropped,
// so 1234.567 becomes "1,234.57" and 1234.0 becomes "1,234". Integers stay ungrouped, and a null
// leaves nothing after the equals sign. The separators come from the default settings installed in
// SetUp.
TEST_F(DevLog, ValueForms) {
  struct Caso {
    Variant valor;
    std::string esperado;
  } casos[] = {
      {Variant(1234.5), "Total = 1,234.5"},
      {Variant(1234.567), "Total = 1,234.57"},
      {Variant(1234.0), "Total = 1,234"},
      {Variant(rtl::EncodeDate(2024, 3, 7)),
       "Total = " + rtl::DateToStr(rtl::EncodeDate(2024, 3, 7))},
      {Variant(int32_t{1234}), "Total = 1234"},
      {Variant::Null(), "Total = "},
      {Variant("abc"), "Total = abc"},
  };
  for (const Caso& c : casos) {
    log.Add("Total", c.valor);
    EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] " + c.esperado);
  }
  // At two decimals -0.004 rounds to zero, and the expected text carries neither a minus sign nor
  // decimals.
  EXPECT_EQ(TqsDevLog::FmtValor(-0.004), "0");
  // A value with no text form at all reaches the caller.
  EXPECT_THROW(log.Add("arr", Variant(std::vector<Variant>{Variant(1)})), rtl::Exception);
}

// A length of 0 means "as long as the text of the last line", not counting its stamp. "Total"
// gives five dashes, shifted by the 15 characters of the stamp so that they sit under the text.
// Framing also inserts the same separator above that line, which makes four lines with the header.
TEST_F(DevLog, BreaksAndFraming) {
  log.Add("Total");
  log.AddBreak("-", 0, true);
  ASSERT_EQ(log.Lineas().size(), 4u);
  EXPECT_EQ(log.Lineas()[1], std::string(15, ' ') + "-----");
  EXPECT_EQ(log.Lineas()[2], "[CLI 09:05:00] Total");
  EXPECT_EQ(log.Lineas()[3], std::string(15, ' ') + "-----");

  TqsDevLog otro(nullptr);
  otro.SetDebugMode(true);
  otro.AddBreak("=", 0, true);  // empty log: one separator, nothing to frame
  EXPECT_EQ(otro.Lineas(), std::vector<std::string>{"="});
  // The last line is "=", of length 1, and the whole "ab" is expected: the length counts
  // repetitions of the pattern, not characters. Likewise "*" with length 3 gives "***", and an
  // empty pattern gives an empty line.
  otro.AddBreak("ab", 0, false);  // a last line without a stamp: its own length
  EXPECT_EQ(otro.Lineas().back(), "ab");
  otro.AddBreak("*", 3, true);
  EXPECT_EQ(otro.Lineas().back(), "***");
  otro.AddBreak("", 4, false);
  EXPECT_EQ(otro.Lineas().back(), "");
  const size_t antes = otro.Lineas().size();
  otro.AddBreak(2);
  EXPECT_EQ(otro.Lineas().size(), antes + 2);

  // One level of depth moves the separator too: 15 characters of stamp plus 2 of indentation make
  // 17 blanks, followed by four dashes for "Hola".
  log.Clear(false).SetProfundidad(1).Add("Hola");
  log.AddBreak("-", 0, false);
  EXPECT_EQ(log.Lineas().back(), std::string(17, ' ') + "----");
}

// With the level set to 1, entries of level 0 and 1 are kept and the one of level 2 is dropped, so
// the log holds the header and two lines. AddNearLvl follows the same rule, which is why " nunca"
// at level 9 leaves the last line unchanged.
TEST_F(DevLog, LevelsNearAndModules) {
  log.SetNivel(1).AddLvl("no", 2).AddLvl("si", 1).AddLvl("valor", 0, Variant(int32_t{5}));
  EXPECT_EQ(log.Lineas().size(), 3u);
  EXPECT_EQ(log.Lineas()[1], "[CLI 09:05:00] si");
  EXPECT_EQ(log.Lineas()[2], "[CLI 09:05:00] valor = 5");
  log.AddNear(" mas").AddNearLvl(" nunca", 9);
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] valor = 5 mas");
  log.SetDebugMode(false);
  log.AddNear(" tarde");  // the last line is extended whatever the debug mode
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] valor = 5 mas tarde");
  log.SetDebugMode(true);

  // Entering with an empty name prints empty brackets, while leaving with one prints a
  // placeholder. The expected lines carry no indentation, so entering a module does not raise the
  // depth by itself.
  log.Entra("").Entra("Calculo").Sale("").Sale("Calculo");
  const auto& l = log.Lineas();
  EXPECT_EQ(l[l.size() - 4], "[CLI 09:05:00] Entra a: []");
  EXPECT_EQ(l[l.size() - 3], "[CLI 09:05:00] Entra a: [Calculo]");
  EXPECT_EQ(l[l.size() - 2], "[CLI 09:05:00] Sale de: [<Módulo no Especificado>]");
  EXPECT_EQ(l[l.size() - 1], "[CLI 09:05:00] Sale de: [Calculo]");

  TqsDevLog vacio(nullptr);
  vacio.SetDebugMode(true);
  // Depth 1 puts two blanks in front of the appended text and two more in front of the new line,
  // four in all. This log was given no environment, so its stamp has no tag and no blank of its
  // own.
  vacio.SetProfundidad(1).AddNear("x");  // on an empty log: indentation from both sides
  EXPECT_EQ(vacio.Lineas().back(), "[09:05:00]    x");
}

// Attached text is split at CR LF or at a lone LF, gets no stamp, and is closed by an empty line.
// On a log that already has lines an empty line comes first as well, and only the first line of
// the block is indented. Add("x") writes no header here, because the header is only for a log with
// no lines.
TEST_F(DevLog, AttachedBlocksAndArrays) {
  log.AttachLog("uno\r\ndos");
  EXPECT_EQ(log.Lineas(), (std::vector<std::string>{"uno", "dos", ""}));
  log.Add("x").SetProfundidad(1).AttachLog("a\nb");
  const std::vector<std::string> esperado = {"uno", "dos", "",  "[CLI 09:05:00] x",
                                             "",    "  a", "b", ""};
  EXPECT_EQ(log.Lineas(), esperado);

  // An array becomes a line with its name and one "index = value" line per element, set in by
  // three blanks even at depth 0. A plain value fits on the name's own line, and a null writes
  // nothing at all. Clearing first brings the header back.
  log.Clear(false).SetProfundidad(0);
  log.AttachOleArrayToLog("arr", Variant(std::vector<Variant>{Variant(int32_t{1}), Variant("b")}));
  log.AttachOleArrayToLog("uno", Variant(int32_t{7}));
  log.AttachOleArrayToLog("nada", Variant::Null());
  const std::vector<std::string> arr = {"[CLI] 2024-03-07 09:05:00", "[CLI 09:05:00] arr",
                                        "[CLI 09:05:00]    0 = 1", "[CLI 09:05:00]    1 = b",
                                        "[CLI 09:05:00] uno = 7"};
  EXPECT_EQ(log.Lineas(), arr);

  // At depth 1 the title is indented by two blanks and the elements by four. A plain value is
  // printed as if it were element 0 of an array. Index 3, not compared below, is the title "Solo".
  log.Clear(false).SetProfundidad(1);
  log.PrintOleVariant(Variant(std::vector<Variant>{Variant("p")}), "Titulo");
  log.PrintOleVariant(Variant(int32_t{3}), "Solo");
  log.PrintOleVariant(Variant(std::vector<Variant>{Variant(std::vector<Variant>{})}), "Falla");
  const auto& l = log.Lineas();
  // Stops the test before the indexing below, which reaches element 5 and would run past the end
  // of a shorter log.
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[1], "[CLI 09:05:00]   Titulo");
  EXPECT_EQ(l[2], "[CLI 09:05:00]     0 = p");
  EXPECT_EQ(l[4], "[CLI 09:05:00]     0 = 3");
  EXPECT_EQ(l[5], "[CLI 09:05:00]   Falla");  // the element without text is swallowed
}

// Parameters are listed as name, blank and value, without an equals sign. The one never given a
// value keeps its trailing blank, and a null list adds no line, not even the "TParams:" title.
TEST_F(DevLog, ParametersAndRecords) {
  data::TParams params;
  params.CreateParam(data::TFieldType::ftInteger, "PSM_COD_EMPR", data::TParamType::ptInput)
      .SetAsInteger(3);
  params.CreateParam(data::TFieldType::ftString, "PST_COD_PROG", data::TParamType::ptInput);
  log.PrintParams(&params).PrintParams(nullptr);
  const std::vector<std::string> esperado = {
      "[CLI] 2024-03-07 09:05:00", "[CLI 09:05:00] TParams:", "[CLI 09:05:00] PSM_COD_EMPR 3",
      "[CLI 09:05:00] PST_COD_PROG "};
  EXPECT_EQ(log.Lineas(), esperado);

  data::TClientDataSet ds(nullptr);
  // The data set has no fields and is not open yet; it gets the same line as the open but empty
  // one further down.
  log.Clear(false).PrintCurrentRecord(&ds);
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00]  < DataSet sin registros >");
  ds.FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds.FieldDefs().Add("NOM_EMPL", data::TFieldType::ftString, 20);
  ds.CreateDataSet();
  log.PrintCurrentRecord(&ds);
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00]  < DataSet sin registros >");
  ds.Append();
  ds.FieldByName("COD_EMPL").SetAsFloat(1500.25);
  ds.FieldByName("NOM_EMPL").SetAsString("Ana");
  ds.Post();
  // The posted row is now the current one. It prints one line per field in definition order, and
  // the number takes the same form as in Add: 1500.25 gives "1,500.25".
  log.PrintCurrentRecord(&ds);
  const auto& l = log.Lineas();
  EXPECT_EQ(l[l.size() - 2], "[CLI 09:05:00] COD_EMPL = 1,500.25");
  EXPECT_EQ(l[l.size() - 1], "[CLI 09:05:00] NOM_EMPL = Ana");
}

// Walks one log through its life on disk: path, switch, saving, opening. The steps build on each
// other, since setRutaArchivo creates the Wrk folder that the switch file is then written into.
TEST_F(DevLog, FilePathSwitchAndSaving) {
  const std::string wrk = tmp.Datos() + "/QuenorSoft/Vespro/Wrk/";
  // The file name is built from the trimmed code, while CodPrograma hands the text back with its
  // blanks.
  log.setRutaArchivo("  VZudaver ");
  EXPECT_EQ(log.CodPrograma(), "  VZudaver ");
  EXPECT_EQ(log.Archivo(), wrk + "VZudaver.log");
  EXPECT_TRUE(fs::is_directory(wrk));

  // The one-shot switch: acts once, re-armed by creating the file again.
  log.SetDebugMode(false);
  // The temporary stream is closed at the end of the statement, so an empty file is already there
  // when the check runs. Its presence is enough; the content plays no part.
  std::ofstream(wrk + "VZudaver.bgr") << "";
  log.CheckDebugRequest();
  EXPECT_TRUE(log.DebugMode());
  EXPECT_FALSE(fs::exists(wrk + "VZudaver.bgr"));
  log.SetDebugMode(false);
  log.CheckDebugRequest();
  EXPECT_FALSE(log.DebugMode());

  // With no path set, the switch's name would shrink to the bare extension. A file called ".bgr"
  // in the data folder must not turn debug on.
  TqsDevLog sinRuta(nullptr);
  std::ofstream(tmp.Datos() + "/.bgr") << "";
  sinRuta.CheckDebugRequest();
  EXPECT_FALSE(sinRuta.DebugMode());

  // Debug was left off by the switch checks and has to be on again, or the following Add calls
  // would collect nothing. The saved file starts with the UTF-8 BOM, ends each line with CR LF and
  // stores "ñ" as two bytes.
  log.SetDebugMode(true);
  log.Add("Inicio").Add("Fin ñ");
  log.GuardarLog("VZudaver");
  EXPECT_TRUE(fs::equivalent(log.Archivo(), wrk + "VZudaver.log"));
  const std::string contenido =
      "\xEF\xBB\xBF[CLI] 2024-03-07 09:05:00\r\n[CLI 09:05:00] Inicio\r\n"
      "[CLI 09:05:00] Fin \xC3\xB1\r\n";
  EXPECT_EQ(Leer(wrk + "VZudaver.log"), contenido);
  // Saving again replaces the file; with no program code the stored path is used.
  log.Clear(false).Add("Otra");
  log.GuardarLog("");
  EXPECT_EQ(Leer(wrk + "VZudaver.log"),
            "\xEF\xBB\xBF[CLI] 2024-03-07 09:05:00\r\n[CLI 09:05:00] Otra\r\n");

  log.ShowLog();
  ASSERT_EQ(ui.Records(vcl::TUiRecord::Kind::OpenDocument).size(), 1u);
  EXPECT_EQ(ui.Records()[0].flags, 0u);  // its associated program, not the text editor
}

// Follows the two menu items from their creation to their effect on the log. The check mark of
// "Debug" and the log's debug mode change together on each click.
TEST_F(DevLog, DebugMenu) {
  vcl::TMainMenu menu(nullptr);
  log.SetDebugMode(false);
  log.ConfigurarMenuDebug(&menu);
  vcl::TMenuItem* opciones = menu.Items()->Find("Opciones");
  ASSERT_NE(opciones, nullptr);
  vcl::TMenuItem* debug = opciones->Find("Debug");
  vcl::TMenuItem* archivo = opciones->Find("Log File");
  ASSERT_NE(debug, nullptr);
  ASSERT_NE(archivo, nullptr);
  EXPECT_FALSE(debug->Checked());
  debug->Click();
  EXPECT_TRUE(debug->Checked());
  EXPECT_TRUE(log.DebugMode());
  debug->Click();
  EXPECT_FALSE(log.DebugMode());

  // Sets only the code, and no NADA.log exists yet, so the click raises an error that reaches the
  // caller. Once the file is written, the same click opens it.
  log.SetCodPrograma("NADA");
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { archivo->Click(); }),
            "No se ha definido nombre de archivo o no existe archivo en la ruta especificada")
      << "sin archivo de log";
  // The file named after the program code is found without Archivo.
  fs::create_directories(tmp.Datos() + "/QuenorSoft/Vespro/Wrk");
  std::ofstream(tmp.Datos() + "/QuenorSoft/Vespro/Wrk/NADA.log") << "x";
  archivo->Click();
  ASSERT_EQ(ui.Records(vcl::TUiRecord::Kind::OpenDocument).size(), 1u);
  EXPECT_EQ(ui.Records()[0].text, tmp.Datos() + "/QuenorSoft/Vespro/Wrk/NADA.log");

  // A sender that is not a menu item changes nothing.
  debug->OnClick(nullptr);
  archivo->OnClick(&menu);
  // Debug was off and one document had been opened before the two direct calls, so both values
  // must still be the same.
  EXPECT_FALSE(log.DebugMode());
  EXPECT_EQ(ui.Records().size(), 1u);

  log.ConfigurarMenuDebug(&menu);  // each call appends another "Opciones"
  EXPECT_EQ(menu.Items()->Count(), 2u);
}

// The first call finds no file and returns without a request or an error. The same path is then
// created and opened both ways; the second argument picks the text editor, recorded as flag 1, or
// the file's own program, recorded as 0.
TEST_F(DevLog, OpenFileAsksTheBackEndOnlyForExistingFiles) {
  const std::string ruta = tmp.Datos() + "/a.txt";
  AbrirArchivo(ruta, true);
  EXPECT_TRUE(ui.Records().empty());
  std::ofstream(ruta) << "x";
  AbrirArchivo(ruta, true);
  AbrirArchivo(ruta, false);
  const auto abiertos = ui.Records(vcl::TUiRecord::Kind::OpenDocument);
  ASSERT_EQ(abiertos.size(), 2u);
  EXPECT_EQ(abiertos[0].text, ruta);
  EXPECT_EQ(abiertos[0].flags, 1u);  // the text editor
  EXPECT_EQ(abiertos[1].flags, 0u);  // the file's own program
}

// ------------------------------------------------------------------------------ error table

class TablaErrores : public ConReloj {
 protected:
  TablaErrores() {
    log.SetEntorno(TTipoEntorno::teCliente);
    log.SetDebugMode(true);
  }
  TqsDevLog log{nullptr};
  // The error table belonging to the fixture's log, so rows added through log show up here.
  TqsLogErrores& tabla() { return *log.LogErrores(); }
};

// The short form is built from kind, module, key, message and parameters, in that order, and an
// empty part vanishes along with its brackets or its "PARAMS =" label. With nothing filled in,
// "WARNING: " remains, trailing blank included. Both forms describe the row just added, which is
// the current one.
TEST_F(TablaErrores, RowsAndTheirForms) {
  log.AddError("Sin datos", "123", "", "Calculo");
  data::TClientDataSet* t = tabla().Tabla();
  EXPECT_EQ(t->FieldByName("Tipo").AsString(), "ERROR");
  EXPECT_EQ(t->FieldByName("Entorno").AsString(), "CLI");
  EXPECT_EQ(t->FieldByName("Fecha").AsDateTime().Val, gReloj.Val);
  EXPECT_EQ(tabla().FormaCorta(), "ERROR: [Calculo] (123) Sin datos");
  EXPECT_EQ(tabla().FormaCompleta(),
            "[" + rtl::DateTimeToStr(gReloj) + "] [CLI] ERROR: [Calculo] (123) Sin datos");
  // Every row is echoed as a line of the linked log.
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] ERROR: [Calculo] (123) Sin datos");

  log.AddWarning("", "", "", "");
  EXPECT_EQ(tabla().FormaCorta(), "WARNING: ");
  log.AddWarning("m", "", "a=1", "");
  EXPECT_EQ(tabla().FormaCorta(), "WARNING: m PARAMS = a=1");
  // Texts longer than their column are stored cut.
  log.AddError(std::string(4100, 'x'), std::string(300, 'k'), "", "");
  EXPECT_EQ(t->FieldByName("Mensaje").AsString().size(), 4000u);
  EXPECT_EQ(t->FieldByName("Clave").AsString().size(), 250u);
}

// The column is filled from the linked log at the moment a row is added, so changing the
// environment affects later rows. A table without a log stores a null.
TEST_F(TablaErrores, EnvironmentColumn) {
  TqsLogErrores suelta(nullptr, nullptr);
  suelta.AddError("m", "", "", "");
  EXPECT_TRUE(suelta.Tabla()->FieldByName("Entorno").IsNull());
  log.SetEntorno(TTipoEntorno::teServidor);
  log.AddError("m", "", "", "");
  EXPECT_EQ(tabla().Tabla()->FieldByName("Entorno").AsString(), "SRV");
  log.SetEntorno(TTipoEntorno::teNoDefinido);
  log.AddError("m", "", "", "");
  EXPECT_EQ(tabla().Tabla()->FieldByName("Entorno").AsString(), "");
}

TEST_F(TablaErrores, ARowThatCannotBeStoredBecomesALogLine) {
  // Closing the data set makes storing the row fail. The error must not reach the caller, and its
  // text ends up in the log instead, there without the module name.
  tabla().Tabla()->Close();
  EXPECT_NO_THROW(log.AddError("Sin datos", "123", "p", "Calculo"));
  EXPECT_EQ(log.Lineas().back(), "[CLI 09:05:00] ERROR: (123) Sin datos PARAMS = p");
  log.ClearErrors();  // re-creates the closed table
  EXPECT_TRUE(tabla().Tabla()->Active());
  EXPECT_FALSE(log.HayErrorOAviso());
}

// Asks for the kinds present, then checks that asking left no filter on. RecordCount confirms it:
// with a filter still set for one kind, the mixed case would show 1 row, not 2.
TEST_F(TablaErrores, KindsPresentAndTheFilterSwitchedOff) {
  struct Caso {
    std::vector<const char*> tipos;
    bool errores, avisos, alguno;
  } casos[] = {
      {{}, false, false, false},
      {{"WARNING"}, false, true, true},
      {{"ERROR"}, true, false, true},
      {{"WARNING", "ERROR"}, true, true, true},
  };
  for (const Caso& c : casos) {
    log.ClearErrors();
    // The conversion to std::string compares characters; comparing the two pointers with == would
    // not.
    for (const char* tipo : c.tipos)
      std::string(tipo) == "ERROR" ? (void)log.AddError("e", "", "", "")
                                   : (void)log.AddWarning("w", "", "", "");
    EXPECT_EQ(log.HayErrores(), c.errores);
    EXPECT_EQ(log.HayWarnings(), c.avisos);
    EXPECT_EQ(log.HayErrorOAviso(), c.alguno);
    EXPECT_FALSE(tabla().Tabla()->Filtered());
    EXPECT_EQ(tabla().Tabla()->RecordCount(), static_cast<int>(c.tipos.size()));
  }
}

// An empty table gives an empty packet. Received rows go after those already there and keep their
// order and kind: "a", "b" plus three received rows gives five, and the warning "dos" is still
// found as one.
TEST_F(TablaErrores, PacketRoundTrip) {
  EXPECT_EQ(log.GetXMLErrors(), "");
  log.AddError("uno", "1", "", "M").AddWarning("dos", "2", "p", "M").AddError("tres", "3", "", "");
  const std::string xml = log.GetXMLErrors();
  ASSERT_FALSE(xml.empty());

  struct Caso {
    const char* nombre;
    std::vector<const char*> propias;
    std::vector<std::string> mensajes;
  } casos[] = {
      {"into an empty table", {}, {"uno", "dos", "tres"}},
      {"into a table with rows", {"a", "b"}, {"a", "b", "uno", "dos", "tres"}},
  };
  for (const Caso& c : casos) {
    TqsDevLog otro(nullptr);
    for (const char* m : c.propias) otro.AddError(m, "", "", "");
    otro.AppendErrors(xml);
    data::TClientDataSet* t = otro.LogErrores()->Tabla();
    std::vector<std::string> mensajes;
    for (t->First(); !t->Eof(); t->Next()) mensajes.push_back(t->FieldByName("Mensaje").AsString());
    EXPECT_EQ(mensajes, c.mensajes) << c.nombre;
    EXPECT_TRUE(otro.HayWarnings()) << c.nombre;
    // The loop above ended past the last row, so the cursor is taken back before its row number is
    // checked.
    t->First();
    EXPECT_EQ(t->RecNo(), 1) << c.nombre;
  }
}

// An empty text, the word "null" in mixed case and malformed XML are ignored without an error,
// whether or not the table has rows. The later AddError shows that the failed load left the table
// open and usable: 0 rows become 1, and 1 becomes 2.
TEST_F(TablaErrores, PacketsThatAddNothing) {
  struct Caso {
    const char* xml;
    bool conFilas;
  } casos[] = {
      {"", false},
      {"null", false},
      {"NULL", false},
      {"<no es un paquete", false},
      {"", true},
      {"Null", true},
      {"<no es un paquete", true},
  };
  for (const Caso& c : casos) {
    TqsDevLog otro(nullptr);
    if (c.conFilas) otro.AddError("propia", "", "", "");
    EXPECT_NO_THROW(otro.AppendErrors(c.xml));
    data::TClientDataSet* t = otro.LogErrores()->Tabla();
    EXPECT_TRUE(t->Active()) << c.xml;
    EXPECT_EQ(t->RecordCount(), c.conFilas ? 1 : 0) << c.xml;
    // The table still takes rows.
    otro.AddError("despues", "", "", "");
    EXPECT_EQ(t->RecordCount(), c.conFilas ? 2 : 1) << c.xml;
  }
}

TEST_F(TablaErrores, ShowErrorsFileNaming) {
  log.AddError("Sin datos", "123", "", "Calculo");
  // A kind that has no rows (matched trimmed and upper-cased) writes nothing.
  log.ShowErrors("", "warning ");
  EXPECT_TRUE(ui.Records().empty());
  EXPECT_FALSE(tabla().Tabla()->Filtered());
  // A quote in the kind is a value, not filter text.
  EXPECT_NO_THROW(log.ShowErrors("", "x' OR '1'='1"));
  EXPECT_TRUE(ui.Records().empty());

  // With neither a file name nor a log path, the name is made from the clock, 2024-03-07 09:05:00
  // giving 20240307090500, and the file goes to the Tmp folder. Its lines are the full form of
  // each row, with no BOM in front.
  log.ShowErrors("", "");
  const std::string tmpDir = tmp.Datos() + "/QuenorSoft/Vespro/Tmp/";
  const std::string esperado = tmpDir + "ERRORS_20240307090500.ERR";
  EXPECT_EQ(tabla().UltimoArchivo(), esperado);
  ASSERT_TRUE(fs::exists(esperado));
  EXPECT_EQ(Leer(esperado),
            "[" + rtl::DateTimeToStr(gReloj) + "] [CLI] ERROR: [Calculo] (123) Sin datos\r\n");
  ASSERT_EQ(ui.Records(vcl::TUiRecord::Kind::OpenDocument).size(), 1u);
  EXPECT_EQ(ui.Records()[0].text, esperado);
  EXPECT_EQ(ui.Records()[0].flags, 1u);  // the text editor
  EXPECT_FALSE(tabla().Tabla()->Filtered());

  // With a log file the name follows it; an explicit name wins over both.
  log.setRutaArchivo("VZudaver");
  log.ShowErrors("", "error");
  EXPECT_EQ(tabla().UltimoArchivo(), tmp.Datos() + "/QuenorSoft/Vespro/Wrk/VZudaver.ERR");
  const std::string propio = tmp.Datos() + "/propio/errores.txt";
  log.AddWarning("Acción ñ", "", "", "");
  // An empty kind selects both rows, so the warning just added is written too. The test does not
  // create the folder "propio"; the call has to.
  log.ShowErrors(propio, "");
  EXPECT_EQ(tabla().UltimoArchivo(), propio);
  // ANSI: "ñ" and "ó" are single bytes.
  EXPECT_NE(Leer(propio).find("Acci\xF3n \xF1"), std::string::npos);
  // A bare name (no folder part) lands in the Tmp folder, as bare names of saved texts do.
  log.ShowErrors("solo.ERR", "");
  EXPECT_EQ(tabla().UltimoArchivo(), tmpDir + "solo.ERR");
  EXPECT_TRUE(fs::exists(tmpDir + "solo.ERR"));
}

TEST_F(TablaErrores, ShowErrorsPassesOnFileErrorsWithTheFilterOff) {
  log.AddError("e", "", "", "");
  // A regular file stands where the path needs a folder, so "sub" cannot be created beneath it and
  // writing fails. The filter for "error" has to be removed on this way out too, or later reads of
  // the table would miss rows.
  const std::string bloqueo = tmp.Datos() + "/archivo";
  std::ofstream(bloqueo) << "x";
  EXPECT_THROW(log.ShowErrors(bloqueo + "/sub/e.ERR", "error"), rtl::EInOutError);
  EXPECT_FALSE(tabla().Tabla()->Filtered());
  EXPECT_TRUE(ui.Records().empty());
}

TEST_F(TablaErrores, ShowErrorsOnAnEmptyTableDoesNothing) {
  log.ShowErrors("", "");
  EXPECT_TRUE(ui.Records().empty());
  // The missing folder shows that the empty table is noticed before anything is prepared on disk.
  EXPECT_FALSE(fs::exists(tmp.Datos() + "/QuenorSoft/Vespro/Tmp"));
}

}  // namespace
