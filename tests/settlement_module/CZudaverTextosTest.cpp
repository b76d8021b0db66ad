#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/appserver/ServerRegistry.h"
#include "platform/rtl/Exception.h"
#include "settlement_module/CZudaverTextos.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace zudaver {
namespace {

struct CasoParametros {
  const char* nombre;
  std::string entrada;
  std::vector<std::string> lista;
  std::string condicion;
};

void PrintTo(const CasoParametros& c, std::ostream* os) {
  *os << c.nombre;
}

class SepararParametrosTest : public ::testing::TestWithParam<CasoParametros> {};

TEST_P(SepararParametrosTest, SplitsTokensAndTakesTheAndCondition) {
  const auto& c = GetParam();
  std::string hpv = c.entrada;
  std::vector<std::string> lista = {"left from an earlier load"};
  SepararParametros(hpv, lista);
  EXPECT_EQ(lista, c.lista);
  EXPECT_EQ(hpv, c.condicion);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SepararParametrosTest,
    ::testing::Values(
        CasoParametros{
            "QuotedCondition", "P1 \"AND A.COD_EMPL = 5\" P2", {"P1", "P2"}, "AND A.COD_EMPL = 5"},
        CasoParametros{"UnquotedConditionSplitsAtBlanks", "AND x=1", {"x=1"}, "AND"},
        CasoParametros{
            "FrontMostAndWinsAnyCase", "P1 \"and b=2\" \"AnD c=3\" P2", {"P1", "P2"}, "and b=2"},
        CasoParametros{"AndesCountsAsAnd", "ANDES P1", {"P1"}, "ANDES"},
        CasoParametros{"MissingClosingQuote", "P1 \"abc def", {"P1", "", "abc", "def"}, ""},
        CasoParametros{"QuotedTokenIsTrimmed", "\"  x y  \"   z", {"x y", "z"}, ""},
        CasoParametros{"NoAndEmptiesTheText", "P1 P2", {"P1", "P2"}, ""},
        CasoParametros{"LeadingBlankGivesEmptyToken", " P1", {"", "P1"}, ""},
        CasoParametros{"EmptyQuotes", "\"\" P1", {"", "P1"}, ""},
        CasoParametros{
            "UnicodeKept", "Año \"AND NOM_EMPL = 'Peña'\"", {"Año"}, "AND NOM_EMPL = 'Peña'"}),
    [](const auto& info) { return info.param.nombre; });

TEST(SepararParametros, ScansTextsOfAnyLength) {
  std::string hpv;
  for (int i = 0; i < 5000; ++i) hpv += "T" + std::to_string(i) + " ";
  hpv += "\"AND fin = 1\"";
  std::vector<std::string> lista;
  SepararParametros(hpv, lista);
  ASSERT_EQ(lista.size(), 5000u);
  EXPECT_EQ(lista.back(), "T4999");
  EXPECT_EQ(hpv, "AND fin = 1");
}

TEST(SepararVersion, Table) {
  struct {
    std::string texto, version, fecha;
  } casos[] = {
      {"20.1;2020-09-29;x", "20.1", "2020-09-29"},
      {"20.1;2020-09-29", "20.1", "2020-09-29"},
      {"20.1", "20.1", ""},
      {";2020-09-29", "", "2020-09-29"},
      {"", "", ""},
      {"20.1;", "20.1", ""},
      {";;", "", ""},
  };
  for (const auto& c : casos) {
    const auto r = SepararVersion(c.texto);
    EXPECT_EQ(r.Version, c.version) << c.texto;
    EXPECT_EQ(r.Fecha, c.fecha) << c.texto;
  }
}

TEST(TextoAncho, ConvertsBothWaysAndReplacesNonCharacters) {
  const std::wstring w = L"Liquidación \u20AC \U0001F600";
  EXPECT_EQ(WideToUtf8(w), "Liquidación € 😀");
  EXPECT_EQ(Utf8ToWide("Liquidación € 😀"), w);
  EXPECT_EQ(WidePtrToUtf8(nullptr), "");
  const wchar_t malos[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(WidePtrToUtf8(malos), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  // A cut sequence and a stray continuation byte become one replacement each.
  EXPECT_EQ(Utf8ToWide("x\xC3"), L"x\uFFFD");
  EXPECT_EQ(Utf8ToWide("\x80y"), L"\uFFFDy");
}

TEST(FormaIdentidad, GuidAndToken) {
  EXPECT_TRUE(EsGuidRegistro("{5B8C1E2A-7D43-4F6B-9A21-3C0E8D4F7B16}"));
  EXPECT_FALSE(EsGuidRegistro("5B8C1E2A-7D43-4F6B-9A21-3C0E8D4F7B16"));
  EXPECT_FALSE(EsGuidRegistro("{5B8C1E2A-7D43-4F6B-9A21-3C0E8D4F7B1G}"));
  EXPECT_FALSE(EsGuidRegistro("{5B8C1E2A7D43-4F6B-9A21-3C0E8D4F7B16-}"));
  EXPECT_TRUE(EsTokenClavePublica("3f9a1c7e5b2d8046"));
  EXPECT_FALSE(EsTokenClavePublica("3F9A1C7E5B2D8046"));
  EXPECT_FALSE(EsTokenClavePublica("3f9a1c7e5b2d804"));
  const auto id = IdentidadPorOmision();
  EXPECT_TRUE(EsGuidRegistro(id.ServerGUID));
  EXPECT_TRUE(EsGuidRegistro(id.ServerGUIDNet));
  EXPECT_TRUE(EsTokenClavePublica(id.PublicKeyToken));
  EXPECT_EQ(id.ServerName, "VZudaver.VZudaverDmr");
  // The application server has the module's server object under that GUID.
  EXPECT_TRUE(appserver::ServerRegistry::Instance().IsRegistered(id.ServerGUID, ""));
  EXPECT_EQ(id.ServerNameNet, "VZudaverBD.VZudaver");
}

class IdentidadIniTest : public ::testing::Test {
 protected:
  std::string Escribir(const std::string& texto) {
    std::ofstream(path_) << texto;
    return path_;
  }
  rtl::testing::TempDir carpeta_{"czudaver-ini"};
  std::string path_ = carpeta_ / "CZudaver.ini";
};

TEST_F(IdentidadIniTest, MissingFileGivesTheDefaults) {
  const auto id = LeerIdentidadServidor(path_);
  EXPECT_EQ(id.ServerGUID, IdentidadPorOmision().ServerGUID);
  EXPECT_EQ(id.PublicKeyToken, IdentidadPorOmision().PublicKeyToken);
}

TEST_F(IdentidadIniTest, FileReplacesTheGivenKeysOnly) {
  const auto id = LeerIdentidadServidor(
      Escribir("[Servidor]\nServerGUIDNet = {00000000-1111-2222-3333-444444444444}\n"
               "PublicKeyToken=0123456789abcdef\n"));
  EXPECT_EQ(id.ServerGUIDNet, "{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(id.PublicKeyToken, "0123456789abcdef");
  EXPECT_EQ(id.ServerGUID, IdentidadPorOmision().ServerGUID);
}

TEST_F(IdentidadIniTest, MalformedValuesAreRefusedByName) {
  // A malformed GUID is refused, naming the setting and the value.
  const std::string guid = rtl::testing::ErrorText<rtl::EConvertError>(
      [&] { LeerIdentidadServidor(Escribir("[Servidor]\nServerGUID=not-a-guid\n")); });
  EXPECT_THAT(guid, ::testing::HasSubstr("ServerGUID"));
  EXPECT_THAT(guid, ::testing::HasSubstr("not-a-guid"));
  EXPECT_THROW(LeerIdentidadServidor(Escribir("[Servidor]\nPublicKeyToken=ABCDEF0123456789\n")),
               rtl::EConvertError);
  EXPECT_THROW(LeerIdentidadServidor(Escribir("[Servidor\nServerGUID=x\n")), rtl::EConvertError);
}

}  // namespace
}  // namespace zudaver
