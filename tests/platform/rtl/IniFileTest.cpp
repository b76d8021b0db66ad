/*
 * Checks the ini reader on files and on text in memory. Lookups ignore case in sections, keys and
 * file names, and fall back to the caller's default when a key is missing or does not parse as the
 * type asked for. Files in several encodings must give the same UTF-8 text.
 */
#include <gtest/gtest.h>

#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "tests/platform/rtl/TempDir.h"

namespace rtl {
namespace {

TEST(IniFile, ReadsKeysWithoutRegardToCase) {
  rtl::testing::TempDir dir;
  // Irregular on purpose: a repeated key, a line without '=', an empty value and a section without
  // keys.
  dir.Put("textos.ini",
          "; comentario\r\n"
          "[MONTO0]\r\n"
          "unidad = PESO\r\n"
          "Unidades=PESOS\r\n"
          "Centavos=\"CENTAVOS \"\r\n"
          "terminal=M/CTE.\r\n"
          "vacio=\r\n"
          "unidad=REPETIDA\r\n"
          "linea mala sin igual\r\n"
          "[VERSION]\r\n"
          "MSSQL=2019\r\n"
          "Hex=0x10\r\n"
          "Mala=abc\r\n"
          "[Vacia]\r\n"
          "[FormatoFechaServidor]\r\n"
          "Formato=yyyy-mm-dd\r\n");
  TIniFile ini(dir / "Textos.INI");
  EXPECT_TRUE(ini.Exists());
  EXPECT_EQ(ini.ReadString("monto0", "UNIDAD", "x"), "PESO");  // the first of repeated keys
  EXPECT_EQ(ini.ReadString("MONTO0", "unidades", "x"), "PESOS");
  EXPECT_EQ(ini.ReadString("MONTO0", "centavos", "x"), "CENTAVOS ");  // quotes removed
  EXPECT_EQ(ini.ReadString("MONTO0", "terminal", "x"), "M/CTE.");
  EXPECT_EQ(ini.ReadString("MONTO0", "vacio", "x"), "");  // present but empty: not the default
  EXPECT_EQ(ini.ReadString("MONTO0", "falta", "x"), "x");
  EXPECT_EQ(ini.ReadString("MONTO1", "unidad", "x"), "x");
  EXPECT_EQ(ini.ReadString("FormatoFechaServidor", "Formato", ""), "yyyy-mm-dd");
  EXPECT_EQ(ini.ReadInteger("VERSION", "MSSQL", 65), 2019);
  EXPECT_EQ(ini.ReadInteger("VERSION", "hex", 65), 16);
  // A value that is not a number gives the default, as a missing key does, without an error.
  EXPECT_EQ(ini.ReadInteger("VERSION", "Mala", 65), 65);
  EXPECT_EQ(ini.ReadInteger("VERSION", "none", 65), 65);
  // Any integer but zero counts as true, here 2019.
  EXPECT_TRUE(ini.ReadBool("VERSION", "MSSQL", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("VERSION", "MSSQL", 0), 2019.0);
  EXPECT_TRUE(ini.SectionExists("version"));
  EXPECT_FALSE(ini.SectionExists("Vacia"));  // no keys
  EXPECT_FALSE(ini.SectionExists("Otra"));
  EXPECT_TRUE(ini.ValueExists("Monto0", "VACIO"));
  EXPECT_FALSE(ini.ValueExists("Monto0", "falta"));
  // Names keep the spelling and order of the file. The repeated key is listed once and the line
  // without '=' not at all.
  EXPECT_EQ(ini.ReadSection("monto0"),
            (std::vector<std::string>{"unidad", "Unidades", "Centavos", "terminal", "vacio"}));
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"MONTO0", "VERSION", "FormatoFechaServidor"}));
}

TEST(IniFile, TextInMemory) {
  TIniFile ini = TIniFile::FromText("[A]\nk = v ; note\n  [B]\nx=1\n");
  EXPECT_EQ(ini.ReadString("a", "K", ""), "v");  // an inline "; " starts a comment
  EXPECT_EQ(ini.ReadInteger("b", "x", 0), 1);
  EXPECT_TRUE(ini.Exists());
}

TEST(IniFile, MissingFileReadsAsEmpty) {
  rtl::testing::TempDir dir;
  // A missing file is not an error; Reload picks it up once it exists.
  TIniFile ini(dir / "none.ini");
  EXPECT_FALSE(ini.Exists());
  EXPECT_EQ(ini.ReadString("VERSION", "MSSQL", "65"), "65");
  EXPECT_FALSE(ini.SectionExists("VERSION"));
  dir.Put("none.ini", "[VERSION]\nMSSQL=7\n");
  ini.Reload();
  EXPECT_EQ(ini.ReadInteger("VERSION", "MSSQL", 65), 7);
}

TEST(IniFile, EncodingsAndWindowsPaths) {
  rtl::testing::TempDir dir;
  // Maps drive C: onto the temporary folder, so the Windows path below, with its backslashes and
  // mixed case, reaches vespro/version/textos.ini there.
  SetDriveRoot('C', dir.Path());
  // Byte D1 would open a two-byte UTF-8 sequence, but the 'O' after it cannot continue one, so the
  // file is read as ANSI.
  dir.Put("vespro/version/textos.ini", "[MONTO0]\r\nunidad=A\xD1O\r\n");  // ANSI
  EXPECT_EQ(TIniFile("c:\\Vespro\\Version\\Textos.ini").ReadString("MONTO0", "unidad", ""), "AÑO");
  dir.Put("utf8.ini", "[S]\nk=A\xC3\x91O\n");  // UTF-8 without a mark
  EXPECT_EQ(TIniFile(dir / "utf8.ini").ReadString("s", "K", ""), "AÑO");
  dir.Put("bom.ini", "\xEF\xBB\xBF[S]\nk=\xC3\xB1\n");
  EXPECT_EQ(TIniFile(dir / "bom.ini").ReadString("S", "k", ""), "ñ");
  // The length is given because the text holds zero bytes, and the first would otherwise end it.
  // FF FE marks little-endian UTF-16.
  dir.Put("u16.ini", std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xF1\0", 16));
  EXPECT_EQ(TIniFile(dir / "u16.ini").ReadString("S", "k", ""), "ñ");
  SetDriveRoot('C', "");
}

}  // namespace
}  // namespace rtl
