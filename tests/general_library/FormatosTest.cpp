/*
 * Checks the rounding, number formatting, text and file name functions of TDtmGnLibre. The first
 * fixture resets the process-wide format settings around each test, because several functions read
 * the decimal separator from them. The second maps drive C to a test folder, so a file is created
 * or locked through its host path and then examined through its Windows name. Locks are taken with
 * flock on a separate descriptor to imitate a file held by someone else.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/general_library/CarpetaDelProducto.h"

namespace {

using L = TDtmGnLibre;
using R = TTipoRedondeo;

// Default separators are restored both before and after each test, so a test that switches to the
// decimal comma cannot affect the next one, even when it fails midway.
class FormatosTest : public ::testing::Test {
 protected:
  void SetUp() override { rtl::SetCurrentFormatSettings(rtl::FormatSettings{}); }
  void TearDown() override { rtl::SetCurrentFormatSettings(rtl::FormatSettings{}); }
  // Both separators change together; changing only the decimal one would leave the comma with two
  // meanings.
  static void ConComaDecimal() {
    rtl::FormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    rtl::SetCurrentFormatSettings(fs);
  }
};

TEST_F(FormatosTest, RedondearValor) {
  struct Caso {
    long double Numero;
    int32_t Redondeo;
    R Modo;
    long double Esperado;
  };
  // The second number is the multiple to round to: 7 rounded up to a multiple of 5 is 10, and an
  // exact multiple such as 1200 stays as it is. In normal mode a half goes up, 1250 to 1300. The
  // negative rows come back unrounded in all three modes.
  const Caso casos[] = {
      {1234, 100, R::trNormal, 1200},      {1250, 100, R::trNormal, 1300},
      {1201, 100, R::trPorArriba, 1300},   {1299, 100, R::trPorAbajo, 1200},
      {1200, 100, R::trPorArriba, 1200},   {-1250, 100, R::trNormal, -1250},
      {-1250, 100, R::trPorArriba, -1250}, {-1250, 100, R::trPorAbajo, -1250},
      {1249.99L, 100, R::trNormal, 1200},  {7, 5, R::trPorArriba, 10},
  };
  for (const auto& c : casos)
    EXPECT_EQ(L::RedondearValor(c.Numero, c.Redondeo, c.Modo), c.Esperado)
        << static_cast<double>(c.Numero) << " / " << c.Redondeo;
  EXPECT_THROW(L::RedondearValor(10, 0, R::trNormal), rtl::EZeroDivide);
}

TEST_F(FormatosTest, RedondearFloat) {
  // The second argument is a power of ten: 2 rounds to hundreds, 0 to units and -2 to hundredths.
  EXPECT_EQ(L::RedondearFloat(1234.5678L, 2), 1200);
  EXPECT_EQ(L::RedondearFloat(1250, 2), 1300);
  // The result fits adding a half and cutting toward zero: -12.99 + 0.5 is -12.49, which gives -12
  // hundreds.
  EXPECT_EQ(L::RedondearFloat(-1299, 2), -1200);
  EXPECT_EQ(L::RedondearFloat(7.5L, 0), 8);
  // The power of ten is single precision: 10^-2 is 0.0099999998, and the result shows it.
  const long double centesimas = L::RedondearFloat(1.235L, -2);
  EXPECT_NEAR(static_cast<double>(centesimas), 1.24, 1e-7);
  EXPECT_NE(centesimas, 1.24L);
  // In single precision 10^-50 falls to zero and becomes a zero divisor, while 10^40 is beyond the
  // largest value and overflows.
  EXPECT_THROW(L::RedondearFloat(1, -50), rtl::EZeroDivide);
  EXPECT_THROW(L::RedondearFloat(1, 40), rtl::EOverflow);
}

TEST_F(FormatosTest, RedondearVenez) {
  struct Caso {
    long double Numero, Esperado;
  };
  // Rounding goes through the third decimal first: 2.1249 becomes 2.125 and then 2.13, whereas
  // 2.124 stays below the half and gives 2.12. Negative halves move away from zero.
  const Caso casos[] = {{2.1249L, 2.13L}, {2.124L, 2.12L}, {2.125L, 2.13L},
                        {2.5L, 2.5L},     {10.0L, 10.0L},  {-2.125L, -2.13L}};
  for (const auto& c : casos)
    EXPECT_NEAR(static_cast<double>(L::RedondearVenez(c.Numero)), static_cast<double>(c.Esperado),
                1e-12)
        << static_cast<double>(c.Numero);
}

TEST_F(FormatosTest, EsNumero) {
  EXPECT_TRUE(L::EsNumero(rtl::Variant(12)));
  EXPECT_TRUE(L::EsNumero(rtl::Variant("12.5")));
  EXPECT_TRUE(L::EsNumero(rtl::Variant()));  // unassigned converts to 0
  // Text must use the current decimal separator, so this answer and the one for "12.5" swap once
  // the comma is set.
  EXPECT_FALSE(L::EsNumero(rtl::Variant("12,5")));
  EXPECT_FALSE(L::EsNumero(rtl::Variant("abc")));
  EXPECT_FALSE(L::EsNumero(rtl::Variant::Null()));
  ConComaDecimal();
  EXPECT_TRUE(L::EsNumero(rtl::Variant("12,5")));
  EXPECT_FALSE(L::EsNumero(rtl::Variant("12.5")));
}

TEST_F(FormatosTest, FormatosDeNumeros) {
  EXPECT_EQ(L::FormatFloatDef("#,##0.00", rtl::Variant(1234.5), 0), "1,234.50");
  // The default replaces a value that does not convert and passes through the same mask, so 7
  // comes out as "7.00".
  EXPECT_EQ(L::FormatFloatDef("#,##0.00", rtl::Variant("abc"), 7), "7.00");
  EXPECT_EQ(L::FormatFloatDef("0", rtl::Variant::Null(), -1), "-1");
  // FormatearFloat returns a number: the value is written with the mask and the text is read back.
  EXPECT_DOUBLE_EQ(static_cast<double>(L::FormatearFloat("0.00", 2.675L)), 2.68);
  // The mask writes a thousands separator, and that text cannot be converted back to a number.
  EXPECT_THROW(L::FormatearFloat("#,##0.00", 1234.5L), rtl::EConvertError);
  EXPECT_EQ(L::FStFormatearFlotante(2.5L), "2.5");
  ConComaDecimal();
  // The point is kept even when the settings ask for a comma.
  EXPECT_EQ(L::FStFormatearFlotante(2.5L), "2.5");
  EXPECT_EQ(L::FStFormatearFlotante(-0.125L), "-0.125");
}

TEST_F(FormatosTest, FormatearFecha) {
  const rtl::TDateTime d = 45000.5;  // 2023-03-15 12:00
  // Upper case masks work like lower case ones; minutes are NN because MM is the month.
  EXPECT_EQ(L::FormatearFecha(d, "YYYY-MM-DD"), "2023-03-15");
  EXPECT_EQ(L::FormatearFecha(d, "DD/MM/YYYY HH:NN"), "15/03/2023 12:00");
}

TEST_F(FormatosTest, FormatearNumero) {
  EXPECT_EQ(L::FormatearNumero(1234.5L, ".", 2), "1234.50");
  // The decimals are still written when the separator is empty, so 1234.50 becomes "123450" and
  // the reader must know how many there are.
  EXPECT_EQ(L::FormatearNumero(1234.5L, "", 2), "123450");
  EXPECT_EQ(L::FormatearNumero(2.999L, ",", 2), "3,00");  // the carry reaches the integer part
  EXPECT_EQ(L::FormatearNumero(2.7L, ".", 0), "3");
  EXPECT_EQ(L::FormatearNumero(-3.456L, ".", 2), "-3.46");
  EXPECT_EQ(L::FormatearNumero(7, ".", 3), "7.000");
}

TEST_F(FormatosTest, CorregirLongitud) {
  struct Caso {
    int16_t Largo;
    std::string Texto;
    char Trunc, Relleno, Just;
    std::string Esperado;
  };
  // Truncating with 'D' drops characters from the right and with 'I' from the left. Justifying
  // with 'D' puts the filler before the text, with 'I' after it. A code is looked at only when it
  // is needed: "42" in length 2 passes with every code unknown, but an unknown code that is needed
  // gives an empty text. Lengths count characters, not bytes, so "añoño" cut to 3 is "año".
  const Caso casos[] = {
      {5, "42", 'D', '0', 'D', "00042"},   {5, "42", 'D', ' ', 'I', "42   "},
      {3, "12345", 'D', '0', 'D', "123"},  {3, "12345", 'I', '0', 'D', "345"},
      {5, "42", 'D', '0', 'X', ""},        {2, "42", 'X', 'X', 'X', "42"},
      {3, "12345", 'd', '0', 'D', ""},     {5, "42", 'D', '0', 'd', ""},
      {3, "añoño", 'D', ' ', 'D', "año"},  {3, "añoño", 'I', ' ', 'D', "oño"},
      {6, "año", 'D', '*', 'D', "***año"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(L::CorregirLongitud(c.Largo, c.Texto, c.Trunc, c.Relleno, c.Just), c.Esperado)
        << c.Largo << " '" << c.Texto << "' " << c.Trunc << c.Relleno << c.Just;
}

TEST_F(FormatosTest, SepararPalabras) {
  using V = std::vector<std::string>;
  EXPECT_EQ(L::SepararPalabras("  uno  dos tres "), (V{"uno", "dos", "tres"}));
  EXPECT_EQ(L::SepararPalabras(""), V{});
  EXPECT_EQ(L::SepararPalabras("     "), V{});
  // Only the blank divides; a tab stays inside its word, a word of tabs alone is dropped.
  EXPECT_EQ(L::SepararPalabras("a\tb \t c"), (V{"a\tb", "c"}));
  EXPECT_EQ(L::SepararPalabras("señor único"), (V{"señor", "único"}));
}

TEST_F(FormatosTest, SentenciaWhere) {
  hostpkg::SClientDataSet q;
  struct Caso {
    std::string Texto, Esperado;
  };
  // The result starts at WHERE, in either case, and ends before ORDER BY or, without one, before
  // GROUP BY. When both are present the cut falls at ORDER BY and the GROUP BY stays.
  const Caso casos[] = {
      {"SELECT A FROM T WHERE B = 1 ORDER BY A", "WHERE B = 1"},
      {"SELECT A FROM T", ""},
      {"select a from t where b = 1 group by a", "where b = 1"},
      {"SELECT A FROM T WHERE B = 1 GROUP BY A ORDER BY A", "WHERE B = 1 GROUP BY A"},
      {"SELECT A FROM T WHERE B = 1", "WHERE B = 1"},
  };
  for (const auto& c : casos) {
    q.SetCommandText(c.Texto);
    EXPECT_EQ(L::SentenciaWhere(&q), c.Esperado) << c.Texto;
  }
}

TEST_F(FormatosTest, VersionMSSQL) {
  prueba::CarpetaDelProducto carpeta;
  // 65 is the answer whenever no number can be read: no file, a value that is not numeric, or a
  // missing section.
  EXPECT_EQ(L::VersionMSSQL(), 65);  // no file
  carpeta.EscribirTextos("[VERSION]\nMSSQL=2019\n");
  EXPECT_EQ(L::VersionMSSQL(), 2019);
  carpeta.EscribirTextos("[VERSION]\nMSSQL=nueva\n");
  EXPECT_EQ(L::VersionMSSQL(), 65);
  carpeta.EscribirTextos("[OTRA]\nMSSQL=80\n");
  EXPECT_EQ(L::VersionMSSQL(), 65);
}

// Files of a test folder under drive C, named the Windows way.
class ArchivosTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the new file is not held open when
  // the functions examine it.
  void Crear(const std::string& nombre) { std::ofstream(carpeta_.Raiz() / "tmp" / nombre) << "x"; }
  // The folder must exist before Crear runs, because opening a stream does not create directories.
  void SetUp() override { std::filesystem::create_directories(carpeta_.Raiz() / "tmp"); }
  // Host path of the file that the functions under test know as C:\tmp\nombre, needed for the
  // direct system calls.
  std::string Ruta(const std::string& nombre) {
    return (carpeta_.Raiz() / "tmp" / nombre).string();
  }
  prueba::CarpetaDelProducto carpeta_;
};

TEST_F(ArchivosTest, ArchivoenUso) {
  EXPECT_FALSE(L::ArchivoenUso("C:\\tmp\\no_existe.txt"));
  Crear("libre.txt");
  EXPECT_FALSE(L::ArchivoenUso("C:\\tmp\\libre.txt"));
  EXPECT_FALSE(L::ArchivoenUso("C:\\TMP\\LIBRE.TXT"));  // names match without regard to case
  // Held by another open with an exclusive lock: in use until it is let go.
  const int fd = ::open(Ruta("libre.txt").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the open file description, so another open conflicts with it even
  // inside the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(L::ArchivoenUso("C:\\tmp\\libre.txt"));
  ::close(fd);
  EXPECT_FALSE(L::ArchivoenUso("C:\\tmp\\libre.txt"));
}

TEST_F(ArchivosTest, GenerarSecuenciaArchivo) {
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\log.txt", false), "C:\\tmp\\log_001.txt");
  Crear("log_001.txt");
  Crear("log_002.txt");
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\log.txt", false), "C:\\tmp\\log_003.txt");
  // With pBoUseExist an existing file that is free is taken again.
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\log.txt", true), "C:\\tmp\\log_001.txt");
  const int fd = ::open(Ruta("log_001.txt").c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Number 001 exists but is locked, so the search moves on to 002, which exists and is free.
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\log.txt", true), "C:\\tmp\\log_002.txt");
  ::close(fd);
  // More than three digits when needed; names without extension.
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\datos", false), "C:\\tmp\\datos_001");
  // The number goes before the last dot only; earlier dots are part of the name.
  EXPECT_EQ(L::GenerarSecuenciaArchivo("C:\\tmp\\a.b.c", false), "C:\\tmp\\a.b_001.c");
}

TEST_F(ArchivosTest, GenerarSecuenciaArchivoAlAzar) {
  std::string archivo;
  L::GenerarSecuenciaArchivo("C:\\tmp\\ERR", "ERR", archivo);
  ASSERT_EQ(archivo.size(), std::string("C:\\tmp\\ERR000.ERR").size());
  // The prefix is 10 characters long, so the three digits start at position 10. They are drawn
  // from 000 to 099.
  EXPECT_EQ(archivo.substr(0, 10), "C:\\tmp\\ERR");
  EXPECT_EQ(archivo.substr(archivo.size() - 4), ".ERR");
  const int n = std::stoi(archivo.substr(10, 3));
  EXPECT_GE(n, 0);
  EXPECT_LE(n, 99);
  // An existing file that can be written is returned as it is.
  for (int i = 0; i < 100; ++i) Crear(rtl::Format("ERR%.3d.ERR", i));
  L::GenerarSecuenciaArchivo("C:\\tmp\\ERR", "ERR", archivo);
  // Position 7 skips "C:\tmp\" and leaves the bare name. With all hundred files present, any
  // number drawn meets an existing one.
  EXPECT_TRUE(std::filesystem::exists(Ruta(archivo.substr(7))));
  // When no name of the hundred can be written the search ends with an error.
  for (int i = 0; i < 100; ++i)
    std::filesystem::permissions(Ruta(rtl::Format("ERR%.3d.ERR", i)),
                                 std::filesystem::perms::owner_read);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_THROW(L::GenerarSecuenciaArchivo("C:\\tmp\\ERR", "ERR", archivo), rtl::EInOutError);
  }
}

}  // namespace
