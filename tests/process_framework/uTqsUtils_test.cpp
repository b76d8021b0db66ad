/*
 * Checks helper functions for times, text, variants, paths, text files and dataset copies, largely
 * through tables of inputs and expected results run in a loop. The file tests work under a
 * temporary folder that takes the place of the user's local data folder, and compare the bytes on
 * disk. The dataset tests build small tables in memory with Tabla and Fila, copy between them, and
 * then look at the values as well as at what the copy leaves behind: record position, edit state
 * and disabled controls.
 */
#include "process_framework/uTqsUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "process_framework/uTqsHelpers_System.h"
#include "tests/process_framework/CarpetaTemporal.h"

namespace fs = std::filesystem;
using rtl::EncodeDateTime;
using rtl::Variant;

namespace {

TEST(FechaHoraATexto, FlagsChooseTheParts) {
  // The 250 milliseconds appear in none of the results: the text ends at whole seconds.
  const rtl::TDateTime d = EncodeDateTime(2024, 3, 7, 9, 5, 0, 250);
  struct Caso {
    bool sep, fecha, hora;
    const char* esperado;
  } casos[] = {
      {true, true, true, "2024-03-07 09:05:00"},
      {false, true, true, "20240307090500"},
      {true, false, true, "09:05:00"},
      {false, false, true, "090500"},
      {true, true, false, "2024-03-07"},
      {false, true, false, "20240307"},
      {true, false, false, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(FechaHoraATexto(d, c.sep, c.fecha, c.hora), c.esperado);
  // Month and day are filled up to two digits, but the year is written as it is, so 987 gives
  // "987-01-02" and not "0987-01-02".
  EXPECT_EQ(FechaHoraATexto(EncodeDateTime(987, 1, 2, 0, 0, 0, 0), true, true, false), "987-01-02");
}

TEST(TiempoTranscurrido, HoursMinutesSecondsOfTheMagnitude) {
  const rtl::TDateTime base = EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
  // A TDateTime counts days, so each unit is a fraction of one day.
  const double hora = 1.0 / 24, minuto = hora / 60, segundo = minuto / 60, ms = segundo / 1000;
  // The sign is lost, so one hour back reads "1:00:00", and whole days are dropped: 26 hours give
  // "2:00:00". Milliseconds have at least two digits, 5 as "05" and 123 as "123". Equal times give
  // an empty text, not "0:00:00".
  struct Caso {
    double dif;
    bool conMs;
    const char* esperado;
  } casos[] = {
      {0, false, ""},
      {0, true, ""},
      {hora + 2 * minuto + 3 * segundo, false, "1:02:03"},
      {-hora, false, "1:00:00"},
      {26 * hora, false, "2:00:00"},
      {25 * hora + 30 * minuto, false, "1:30:00"},
      {3 * segundo + 5 * ms, true, "0:00:03:05"},
      {3 * segundo + 123 * ms, true, "0:00:03:123"},
      {3 * segundo + 123 * ms, false, "0:00:03"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TiempoTranscurrido(base, c.conMs, base + c.dif), c.esperado) << c.dif;

  // Starting at 9, a value the function fails to write cannot pass for a correct one.
  uint16_t h = 9, m = 9, s = 9, mil = 9;
  EXPECT_EQ(
      DiferenciaTiempo(base, h, m, s, mil, true, base + hora + 2 * minuto + 3 * segundo + 4 * ms),
      "1:02:03:04");
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(mil, 4);
  DiferenciaTiempo(base, h, m, s, mil, false, base);
  // The values are unsigned, so their sum is 0 only when each of them is 0. Equal times must reset
  // the outputs, not leave the 1, 2 and 3 of the call before.
  EXPECT_EQ(h + m + s, 0);
}

TEST(TextPadding, ZerosLeftPaddingAndTruncation) {
  // RellenarCeros only lengthens: "123" with width 2 stays whole, where RellenarIzquierda would
  // cut it.
  EXPECT_EQ(RellenarCeros("7", 2), "07");
  EXPECT_EQ(RellenarCeros("123", 2), "123");
  EXPECT_EQ(RellenarCeros("", 3), "000");

  // The result has exactly the width asked for. Longer text loses its left end, so "12345" at 3
  // gives "345", and a width of 0 or less gives an empty text. Width counts characters, not bytes:
  // "ñáé" at 2 keeps "áé", which is four bytes in UTF-8.
  struct Relleno {
    const char* texto;
    int ancho;
    char c;
    const char* esperado;
  } rellenos[] = {
      {"7", 3, '0', "007"},   {"12345", 3, '0', "345"}, {"abc", 0, '*', ""},
      {"ñá", 4, ' ', "  ñá"}, {"ñáé", 2, ' ', "áé"},    {"x", -1, ' ', ""},
  };
  for (const Relleno& r : rellenos) EXPECT_EQ(RellenarIzquierda(r.texto, r.ancho, r.c), r.esperado);

  // The dots count towards the maximum: at 5, two letters and three dots remain. Below 3 only as
  // many dots as fit are left. Text of exactly the maximum length is untouched, as 4000 against
  // 4001 shows.
  struct Corte {
    std::string texto;
    int max;
    std::string esperado;
  } cortes[] = {
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 5, "ab..."},
      {"abcdefghij", 3, "..."},
      {"abcdefghij", 2, ".."},
      {"abcdefghij", 0, ""},
      {"ñandúñandú", 6, "ñan..."},
      {std::string(4001, 'x'), 4000, std::string(3997, 'x') + "..."},
      {std::string(4000, 'x'), 4000, std::string(4000, 'x')},
  };
  for (const Corte& c : cortes) EXPECT_EQ(TruncarTexto(c.texto, c.max), c.esperado) << c.max;
}

TEST(VariantTests, CountsAndEmptiness) {
  const Variant arr(std::vector<Variant>{Variant(int32_t{1}), Variant()});
  // Having no elements and being empty are different things. Plain values and an array of length 0
  // both count 0 elements, yet EsVacio is true only for the unset and the null variant. An unset
  // element inside an array still counts, so arr has 2.
  struct Caso {
    Variant v;
    int cantidad;
    bool vacio;
  } casos[] = {
      {Variant(), 0, true},
      {Variant::Null(), 0, true},
      {Variant("abc"), 0, false},
      {Variant(int32_t{0}), 0, false},
      {Variant(std::vector<Variant>{}), 0, false},
      {arr, 2, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(CantidadElementos(c.v), c.cantidad);
    EXPECT_EQ(TieneElementos(c.v), c.cantidad > 0);
    EXPECT_EQ(EsVacio(c.v), c.vacio);
  }
}

TEST(NormalizarRuta, CollapsesPairsInTheFolderPart) {
  // In these literals each backslash is written twice, so four in the source are a pair in the
  // path. One pass turns each pair into one separator, so a run of three leaves two. The pair that
  // opens a network path is kept, and leading blanks are removed.
  struct Caso {
    const char* ruta;
    const char* esperado;
  } casos[] = {
      {"C:\\a\\\\b\\c.txt", "C:\\a\\b\\c.txt"},
      {"\\\\server\\share\\\\x\\f.txt", "\\\\server\\share\\x\\f.txt"},
      {"C:\\a\\\\\\b\\f", "C:\\a\\\\b\\f"},
      {"  C:\\a\\f.txt", "C:\\a\\f.txt"},
      {"C:\\a\\b\\", "C:\\a\\b\\"},
      {"/home/u//x/f.log", "/home/u/x/f.log"},
      {"/home/u/x//", "/home/u/x/"},
      {"f.txt", "f.txt"},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(NormalizarRuta(c.ruta), c.esperado) << c.ruta;
}

class ArchivosProducto : public ::testing::Test {
 protected:
  CarpetaTemporal tmp;
  // Reads in binary mode so that line ends and the byte-order mark are compared exactly as they
  // lie on disk.
  std::string Leer(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ArchivosProducto, SpecialAndProductFolders) {
  EXPECT_EQ(CarpetaEspecial(CSIDL_LOCAL_APPDATA, false), tmp.Datos());
  // An unknown folder number gives an empty path and no exception.
  EXPECT_EQ(CarpetaEspecial(12345, false), "");
  const std::string producto = tmp.Datos() + "/QuenorSoft/Vespro/";
  // The second argument decides whether the folder is created. With false only the path is
  // computed, which the next check confirms on disk.
  EXPECT_EQ(RutaAplicacion("", false), producto);
  EXPECT_FALSE(fs::exists(producto));
  // The backslashes of the argument become the platform's separator, and its leading one does not
  // double the separator that already ends the product folder.
  EXPECT_EQ(RutaAplicacion("\\Wrk\\", true), producto + "Wrk/");
  EXPECT_TRUE(fs::is_directory(producto + "Wrk"));
  EXPECT_EQ(RutaCarpetaEspecial(CSIDL_LOCAL_APPDATA, "", false), tmp.Datos());
}

TEST_F(ArchivosProducto, SavesABareNameIntoTheTmpFolder) {
  const std::string ruta = GuardarArchivoTexto("hola\nmundo", "nota.txt", false, true, false);
  EXPECT_EQ(ruta, tmp.Datos() + "/QuenorSoft/Vespro/Tmp/nota.txt");
  // The UTF-8 flag puts a byte-order mark in front. Each "\n" becomes "\r\n", and the last line
  // gets an ending even though the text had none.
  EXPECT_EQ(Leer(ruta), "\xEF\xBB\xBFhola\r\nmundo\r\n");
  const std::string enProducto = GuardarArchivoTexto("x", "\\Wrk\\VZudaver.log", false, true, true);
  // The product folder's separator and the name's own leading one make a run of three, of
  // which the pair rule leaves two: the same file all the same.
  EXPECT_TRUE(fs::equivalent(enProducto, tmp.Datos() + "/QuenorSoft/Vespro/Wrk/VZudaver.log"));
  const std::string conCarpeta = tmp.Datos() + "/otra/sub/f.txt";
  // A name that brings its own folder is used as given, and the missing folders "otra" and "sub"
  // are created on the way.
  EXPECT_EQ(GuardarArchivoTexto("x", conCarpeta, false, true, false), conCarpeta);
}

TEST_F(ArchivosProducto, AppendFollowsTheOldLinesAfterOneEmptyLine) {
  // The old text is rewritten line by line: "a\nb" plus "x\ny" gives four lines ending in "\r\n"
  // with one empty line in the middle. A file that did not exist gets no empty line at the start.
  struct Caso {
    const char* nombre;
    std::string viejo;  // bytes on disk; empty = no file
    bool utf8;
    std::string nuevo;
    std::string esperado;
  } casos[] = {
      {"ansi.txt", "a\r\n", false, "x", "a\r\n\r\nx\r\n"},
      {"sin_archivo.txt", "", false, "x", "x\r\n"},
      {"lf.txt", "a\nb", false, "x\ny", "a\r\nb\r\n\r\nx\r\ny\r\n"},
      {"utf8.txt", "\xEF\xBB\xBF\xC3\xB1\r\n", true, "x", "\xEF\xBB\xBF\xC3\xB1\r\n\r\nx\r\n"},
      // The ANSI file keeps its code page: "ñ" is one byte, before and after.
      {"ansi_enie.txt", "\xF1\r\n", false, "\xC3\xB1", "\xF1\r\n\r\n\xF1\r\n"},
      // A file with a byte-order mark keeps its encoding when appended without the UTF-8 flag.
      {"bom.txt",
       "\xEF\xBB\xBF"
       "a\r\n",
       false, "\xE2\x82\xAC",
       "\xEF\xBB\xBF"
       "a\r\n\r\n\xE2\x82\xAC\r\n"},
      // Characters the ANSI code page lacks become "?", those it has keep their byte.
      {"euro.txt", "", false, "\xE2\x82\xAC \xE4\xB8\xAD", "\x80 ?\r\n"},
  };
  for (const Caso& c : casos) {
    const std::string ruta = tmp.Datos() + "/append/" + c.nombre;
    // Without old bytes no file is written, so the append meets a missing file and not one of
    // length 0.
    if (!c.viejo.empty()) {
      fs::create_directories(tmp.Datos() + "/append");
      std::ofstream(ruta, std::ios::binary) << c.viejo;
    }
    EXPECT_EQ(GuardarArchivoTexto(c.nuevo, ruta, true, c.utf8, false), ruta);
    EXPECT_EQ(Leer(ruta), c.esperado) << c.nombre;
  }
  // Without the append flag the file is replaced.
  const std::string ruta = tmp.Datos() + "/append/ansi.txt";
  GuardarArchivoTexto("z", ruta, false, false, false);
  EXPECT_EQ(Leer(ruta), "z\r\n");
}

TEST_F(ArchivosProducto, AFolderThatCannotBeCreatedRaises) {
  const std::string bloqueo = tmp.Datos() + "/archivo";
  // A regular file where a folder is needed makes the creation fail whatever rights the user
  // running the tests has.
  std::ofstream(bloqueo) << "x";
  EXPECT_THROW(GuardarArchivoTexto("x", bloqueo + "/sub/f.txt", false, true, false),
               rtl::EInOutError);
  // RutaCarpetaEspecial swallows the same failure.
  setenv("XDG_DATA_HOME", bloqueo.c_str(), 1);
  // The local data folder now points at that regular file, so Wrk cannot be created below it. The
  // path function carries on without it, whereas GuardarArchivoTexto raises.
  EXPECT_NO_THROW(RutaAplicacion("\\Wrk\\", true));
}

}  // namespace

// ------------------------------------------------------------------------------ dataset copies

namespace copias {

// The notes field can be left out so that source and destination may differ in their fields. The
// table comes back open and empty, and has no owner other than the returned pointer.
std::unique_ptr<data::TClientDataSet> Tabla(bool conNotas = true) {
  auto ds = std::make_unique<data::TClientDataSet>(nullptr);
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NOM_EMPL", data::TFieldType::ftString, 20);
  if (conNotas) ds->FieldDefs().Add("NOTAS", data::TFieldType::ftMemo);
  ds->CreateDataSet();
  return ds;
}

void Fila(data::TClientDataSet& ds, double cod, const std::string& nom) {
  ds.Append();
  ds.FieldByName("COD_EMPL").SetAsFloat(cod);
  ds.FieldByName("NOM_EMPL").SetAsString(nom);
  // FindField returns null for a missing field where FieldByName raises, so the same helper serves
  // tables with and without notes.
  if (ds.FindField("NOTAS")) ds.FieldByName("NOTAS").SetAsString("notas de " + nom);
  ds.Post();
}

// Leaves the cursor at the end of the dataset, so a caller that depends on the position has to set
// it again.
std::vector<std::string> Nombres(data::TDataSet& ds) {
  std::vector<std::string> r;
  for (ds.First(); !ds.Eof(); ds.Next()) r.push_back(ds.FieldByName("NOM_EMPL").AsString());
  return r;
}

TEST(CopiarRegistro, CopiesByNameSkippingExcludedAndMissingFields) {
  auto origen = Tabla(false);
  Fila(*origen, 7, "Ana");
  auto destino = Tabla(true);
  Fila(*destino, 1, "Luis");  // NOTAS has no source field: it keeps its value
  // Excluded names are compared without regard to case or surrounding blanks: "  cod_empl "
  // protects COD_EMPL, which keeps its 1 while the name becomes "Ana".
  CopiarRegistro(destino.get(), origen.get(), {"  cod_empl "});
  EXPECT_EQ(destino->State(), data::TDataSetState::dsEdit);  // posting is the caller's
  destino->Post();
  EXPECT_EQ(destino->FieldByName("COD_EMPL").AsFloat(), 1);
  EXPECT_EQ(destino->FieldByName("NOM_EMPL").AsString(), "Ana");
  EXPECT_EQ(destino->FieldByName("NOTAS").AsString(), "notas de Luis");

  // An empty destination gets a new record; equal values leave the record unmodified.
  auto vacio = Tabla(false);
  CopiarRegistro(vacio.get(), origen.get(), {});
  EXPECT_EQ(vacio->State(), data::TDataSetState::dsInsert);
  vacio->Post();
  vacio->Edit();
  // The record is already in edit and holds the same values, so the copy assigns none of them and
  // Modified stays false.
  CopiarRegistro(vacio.get(), origen.get(), {});
  EXPECT_FALSE(vacio->Modified());
  vacio->Cancel();

  // Blobs travel as bytes.
  auto conNotas = Tabla(true);
  Fila(*conNotas, 9, "Eva");
  auto otro = Tabla(true);
  CopiarRegistro(otro.get(), conNotas.get(), {});
  otro->Post();
  EXPECT_EQ(otro->FieldByName("NOTAS").AsString(), "notas de Eva");
}

TEST(CopiarDataSet, AppendsEveryRecordAndRestoresTheSourcePosition) {
  auto origen = Tabla();
  Fila(*origen, 1, "a");
  Fila(*origen, 2, "b");
  Fila(*origen, 3, "c");
  origen->First();
  // The middle record tells a restored position apart from a cursor left at the first or the last
  // one.
  origen->Next();  // on "b"
  auto destino = Tabla();
  Fila(*destino, 9, "propio");
  CopiarDataSet(destino.get(), origen.get(), {"NOTAS"});
  EXPECT_EQ(Nombres(*destino), (std::vector<std::string>{"propio", "a", "b", "c"}));
  // Nombres left the cursor at the end. The second record is "a", the first one copied; "propio"
  // comes before it and has notes of its own.
  destino->First();
  destino->Next();
  EXPECT_EQ(destino->FieldByName("NOTAS").AsString(), "");  // excluded
  EXPECT_EQ(origen->FieldByName("NOM_EMPL").AsString(), "b");
  EXPECT_FALSE(origen->ControlsDisabled());
  EXPECT_FALSE(destino->ControlsDisabled());
}

TEST(CopiarDataSet, AnEmptyOrClosedSourceLeavesTheDestinationAlone) {
  auto destino = Tabla();
  // A record left pending shows any touch: moving or appending in the destination would end this
  // insert, and the state and text below would no longer match.
  destino->Append();
  destino->FieldByName("NOM_EMPL").SetAsString("pendiente");
  auto vacio = Tabla();
  CopiarDataSet(destino.get(), vacio.get());
  data::TClientDataSet cerrado(nullptr);
  CopiarDataSet(destino.get(), &cerrado);
  EXPECT_EQ(destino->State(), data::TDataSetState::dsInsert);
  EXPECT_EQ(destino->FieldByName("NOM_EMPL").AsString(), "pendiente");
}

TEST(CopiarDataSet, AFailureReachesTheCallerAfterTheCleanup) {
  auto origen = Tabla(false);
  Fila(*origen, 1, "a");
  Fila(*origen, 2, "b");
  origen->First();
  data::TClientDataSet destino(nullptr);
  // The field has the source's name but another type, so the copy fails on the first value, after
  // both datasets have had their controls disabled.
  destino.FieldDefs().Add("NOM_EMPL", data::TFieldType::ftInteger);  // "a" is no number
  destino.CreateDataSet();
  EXPECT_THROW(CopiarDataSet(&destino, origen.get()), rtl::Exception);
  EXPECT_EQ(origen->FieldByName("NOM_EMPL").AsString(), "a");
  // Controls left disabled would keep bound views frozen, so they must be enabled again on both
  // sides before the exception arrives here.
  EXPECT_FALSE(origen->ControlsDisabled());
  EXPECT_FALSE(destino.ControlsDisabled());
}

}  // namespace copias
