/*
 * Checks the conversion of amounts into Spanish words, from single digits to the complete text
 * with currency, cents and closing word. The currency words come from a section of a text file or
 * from a company row, and they remain in module state between calls, as does the section number in
 * gSmTextoMonto. The fixture therefore clears both around each test. Expected texts are compared
 * exactly, double blanks included, so a change in spacing counts as a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "general_library/MontoEscrito.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/Exception.h"
#include "tests/general_library/CarpetaDelProducto.h"
#include "tests/general_library/ServidorDePrueba.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using namespace MontoEscrito;
using V = rtl::Variant;

// Each test gets its own product folder with a "textos.ini" of its choosing.
class MontoEscritoTest : public ::testing::Test {
 protected:
  // Words loaded by an earlier test would hide a failed load here, so they are released first;
  // section number 0 selects [MONTO0].
  void SetUp() override {
    LiberarTextosMonto();
    gSmTextoMonto = 0;
  }
  void TearDown() override {
    LiberarTextosMonto();
    gSmTextoMonto = 0;
  }
  // A file whose sections name no key: every word takes its default.
  void TextosPorDefecto() { carpeta_.EscribirTextos("[OTRA]\nclave=valor\n"); }
  prueba::CarpetaDelProducto carpeta_;
};

// The two calls must run in this order. DescomponerDigitos splits the number and reports how many
// digits it has; only that count is passed on, so DigitosEnLetras takes the digits themselves from
// module state.
std::string Palabras(long double n) {
  int16_t cantidad = 0;
  DescomponerDigitos(cantidad, n);
  return DigitosEnLetras(cantidad);
}

TEST_F(MontoEscritoTest, MontosConLasPalabrasPorDefecto) {
  TextosPorDefecto();
  struct Caso {
    long double Monto;
    const char* Texto;
  };
  // Zero has its own short text without the asterisks. A zero whole part gives no number word, and
  // cents that round to zero drop the whole "CON" phrase, as in 12.004. "DE" appears when nothing
  // follows the millions or billions: 1000000 has it, 1250 does not. In 12.996 the cents round to
  // 100 and stay there.
  const Caso casos[] = {
      {0, "CERO PESOS MCTE"},
      {-5, "MENOS CINCO PESOS  MCTE *****"},
      {0.50L, "PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
      {100, "CIEN PESOS  MCTE *****"},
      {101, "CIENTO  UN PESOS  MCTE *****"},
      {115.99L, "CIENTO  QUINCE PESOS CON NOVENTA Y NUEVE CENTAVOS  MCTE *****"},
      {21.21L, "VEINTIUN PESOS CON VEINTIUN CENTAVOS  MCTE *****"},
      {1250.50L, "UN MIL DOSCIENTOS CINCUENTA PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
      {1250, "UN MIL DOSCIENTOS CINCUENTA PESOS  MCTE *****"},
      {1000000, "UN MILLON DE PESOS  MCTE *****"},
      {2000000, "DOS MILLONES DE PESOS  MCTE *****"},
      {12.996L, "DOCE PESOS CON CIEN CENTAVOS  MCTE *****"},  // no carry into the integer
      {12.004L, "DOCE PESOS  MCTE *****"},
      {-0.25L, "MENOS PESOS CON VEINTICINCO CENTAVOS  MCTE *****"},
      {1000000000000.0L, "UN BILLON DE PESOS  MCTE *****"},
  };
  for (const auto& c : casos) EXPECT_EQ(MontoEnLetras(c.Monto), c.Texto) << (double)c.Monto;
}

TEST_F(MontoEscritoTest, NumerosEnPalabras) {
  struct Caso {
    long double Numero;
    const char* Texto;
  };
  // Each text ends in a blank so that the next part can be joined to it, and zero gives no text at
  // all. Exactly 100 is "CIEN", any remainder turns it into "CIENTO". Groups of thousands repeat
  // inside the millions: 1001000000 is 1001 millions, read as "UN MIL UN MILLONES DE".
  const Caso casos[] = {
      {0, ""},
      {1, "UN "},
      {10, "DIEZ "},
      {16, "DIECISEIS "},
      {20, "VEINTE "},
      {25, "VEINTICINCO "},
      {31, "TREINTA Y UN "},
      {90, "NOVENTA "},
      {100, "CIEN "},
      {101, "CIENTO  UN "},
      {110, "CIENTO  DIEZ "},
      {200, "DOSCIENTOS "},
      {999, "NOVECIENTOS NOVENTA Y NUEVE "},
      {1000, "UN MIL "},
      {21000, "VEINTIUN MIL "},
      {100000, "CIEN MIL "},
      {1000001, "UN MILLON UN "},
      {1500000, "UN MILLON QUINIENTOS MIL "},
      {1000000000, "UN MIL MILLONES DE "},
      {1001000000, "UN MIL UN MILLONES DE "},
      {10000103571, "DIEZ MIL MILLONES CIENTO  TRES MIL QUINIENTOS SETENTA Y UN "},
      {1000001170700, "UN BILLON UN MILLON CIENTO  SETENTA MIL SETECIENTOS "},
      {2000000000000, "DOS BILLONES DE "},
      {9999999999999,
       "NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
  };
  // Palabras goes around MontoEnLetras, so nothing else would load the table. The null dataset
  // means that no company row is consulted.
  CargarTextosMonto(0, nullptr);  // the digit word table
  for (const auto& c : casos) EXPECT_EQ(Palabras(c.Numero), c.Texto) << (double)c.Numero;
}

TEST_F(MontoEscritoTest, Digitos) {
  // Starts at a value that is no valid count, so the check on zero proves that the call wrote its
  // result: zero has one digit.
  int16_t n = -1;
  DescomponerDigitos(n, 0);
  EXPECT_EQ(n, 1);
  DescomponerDigitos(n, 1234567890123456.0L);
  EXPECT_EQ(n, 16);
  DescomponerDigitos(n, 42.9L);  // the whole part
  EXPECT_EQ(n, 2);
  // Sixteen digits are the limit. 1e16 needs seventeen and is refused, and the same error comes
  // out of MontoEnLetras.
  EXPECT_THROW(DescomponerDigitos(n, 1e16L), rtl::EOverflow);
  EXPECT_THROW(MontoEnLetras(1e17L), rtl::EOverflow);
}

TEST_F(MontoEscritoTest, OnceADiecinueve) {
  EXPECT_EQ(TextoOnceADiecinueve("11"), "ONCE");
  EXPECT_EQ(TextoOnceADiecinueve("15"), "QUINCE");
  EXPECT_EQ(TextoOnceADiecinueve("19"), "DIECINUEVE");
  // Outside 11 to 19 the second argument comes back unchanged, so a caller can pass the text it
  // already has.
  EXPECT_EQ(TextoOnceADiecinueve("10", "previo"), "previo");
  EXPECT_EQ(TextoOnceADiecinueve("20", "previo"), "previo");
  EXPECT_EQ(TextoOnceADiecinueve("1", "previo"), "previo");
}

TEST_F(MontoEscritoTest, FormatosDeCentavos) {
  // The U is replaced by the cents without a leading zero: 1250.05 gives "5/100" and 3.5 gives
  // "50/100".
  carpeta_.EscribirTextos("[MONTO0]\nformato_centavo=U/100\n");
  const char* esperado = "UN MIL DOSCIENTOS CINCUENTA PESOS CON 5/100 CENTAVOS  MCTE *****";
  EXPECT_EQ(MontoEnLetras(1250.05L), esperado);
  EXPECT_EQ(MontoEnLetras(1250.05L), esperado);  // the configured format is not changed
  EXPECT_EQ(MontoEnLetras(3.5L), "TRES PESOS CON 50/100 CENTAVOS  MCTE *****");

  carpeta_.EscribirTextos("[MONTO0]\nformato_centavo=XX\n");
  // This mask gives the bare number, 7 and not 07. The new file counts at once because
  // MontoEnLetras loads the words on each call.
  EXPECT_EQ(MontoEnLetras(3.07L), "TRES PESOS CON 7 CENTAVOS  MCTE *****");
  // A percent sign is copied as it stands.
  carpeta_.EscribirTextos("[MONTO0]\nformato_centavo=U%\n");
  EXPECT_EQ(MontoEnLetras(3.07L), "TRES PESOS CON 7% CENTAVOS  MCTE *****");
}

TEST_F(MontoEscritoTest, PalabrasDelArchivoYSeccion) {
  // Three sections with different words show which one was read: number 0 takes [MONTO0], 1 takes
  // [MONTO] and 2 takes [MONTO2]. Keys missing from the chosen section take the default words, not
  // those of another section.
  carpeta_.EscribirTextos(
      "[MONTO]\nunidades=SOLES\nterminal=\n"
      "[MONTO0]\nunidad=NUEVO SOL\nunidades=NUEVOS SOLES\nCentavos=CENTIMOS\nterminal=S/.\n"
      "[MONTO2]\nunidades=DOLARES\n");
  EXPECT_EQ(MontoEnLetras(2.5L), "DOS NUEVOS SOLES CON CINCUENTA CENTIMOS  S/. *****");
  gSmTextoMonto = 1;
  EXPECT_EQ(MontoEnLetras(2), "DOS SOLES   *****");  // an empty key gives the empty text
  gSmTextoMonto = 2;
  // [MONTO2] has no terminal key, so the default "MCTE" returns, unlike the empty key in the
  // section before.
  EXPECT_EQ(MontoEnLetras(2), "DOS DOLARES  MCTE *****");
  // Each call reads the file again.
  carpeta_.EscribirTextos("[MONTO2]\nunidades=EUROS\n");
  EXPECT_EQ(MontoEnLetras(2), "DOS EUROS  MCTE *****");
  // A file removed after a load leaves the last words in force.
  carpeta_.BorrarTextos();
  EXPECT_EQ(MontoEnLetras(2), "DOS EUROS  MCTE *****");
}

TEST_F(MontoEscritoTest, SinArchivoNuncaCargado) {
  carpeta_.BorrarTextos();
  // With no file and no earlier load the currency words are empty, not the defaults. The number
  // words are still there, and the cents fall back to digits.
  EXPECT_EQ(MontoEnLetras(0), "CERO  ");
  EXPECT_EQ(MontoEnLetras(1250.5L), "UN MIL DOSCIENTOS CINCUENTA  CON 50    *****");
}

// The company's row: a client dataset on a provider; a failure of that road falls back to the
// file.
TEST_F(MontoEscritoTest, PalabrasDeLaEmpresa) {
  prueba::ConexionDePrueba con;
  data::RowSet fila;
  using data::TFieldType;
  fila.Columns = {{"UNI_DADE", TFieldType::ftString, 20, false},
                  {"UNI_DADS", TFieldType::ftString, 20, false},
                  {"CEN_TAVO", TFieldType::ftString, 20, false},
                  {"TER_MINA", TFieldType::ftString, 20, false},
                  {"FOR_CTVO", TFieldType::ftString, 20, false}};
  // Values follow the order of Columns. The third is null and the fourth empty, because the two
  // must be told apart below.
  fila.Rows = {{V("SOL"), V("SOLES"), V::Null(), V(""), V("U/100")}};
  con.Servidor.Proveedores["DtsPTextos"] = fila;
  // Owns the dataset created next and frees it when the test ends. It is declared after the
  // connection, so it is destroyed first and the dataset never outlives the server it points to.
  rtl::TComponent duenio;
  auto* cds = new hostpkg::SClientDataSet(&duenio);
  cds->SetName("QryTextos");
  // Must equal the key under which the row set was registered in the test server.
  cds->ProviderName = "DtsPTextos";
  cds->SetRemoteServer(&con);

  // The file holds a different word on purpose: "SOLES" can then only have come from the row, and
  // "DEL ARCHIVO" only from the file.
  carpeta_.EscribirTextos("[MONTO0]\nunidades=DEL ARCHIVO\n");
  CargarTextosMonto(7, cds);
  // Stops the test here if no query was sent, since the next line takes element 0.
  ASSERT_EQ(con.Servidor.Consultas.size(), 1u);
  const auto& consulta = con.Servidor.Consultas[0];
  EXPECT_NE(consulta.Texto.find("GN_EMPRE"), std::string::npos);
  ASSERT_EQ(consulta.Parametros.size(), 1u);
  EXPECT_EQ(consulta.Parametros[0].Value, V(7));  // bound, not written into the text
  EXPECT_EQ(consulta.Texto.find('7'), std::string::npos);
  // A null column gives its default, an empty one the empty text.
  EXPECT_EQ(TextosMonto().Unidad, "SOL");
  EXPECT_EQ(TextosMonto().Unidades, "SOLES");
  EXPECT_EQ(TextosMonto().Centavos, "CENTAVOS");
  EXPECT_EQ(TextosMonto().Terminal, "");
  EXPECT_EQ(TextosMonto().FormatoCentavo, "U/100");

  // A company without a row reads as nulls: the defaults.
  con.Servidor.Proveedores["DtsPTextos"].Rows.clear();
  // An empty result does not lead to the file: "PESOS" is the default word, while the file still
  // says "DEL ARCHIVO".
  CargarTextosMonto(8, cds);
  EXPECT_EQ(TextosMonto().Unidades, "PESOS");
  EXPECT_EQ(TextosMonto().Terminal, "MCTE");

  // Without the columns (a company table of another version) the file is read.
  data::RowSet otra;
  otra.Columns = {{"UNI_DADE", TFieldType::ftString, 20, false}};
  otra.Rows = {{V("SOL")}};
  con.Servidor.Proveedores["DtsPTextos"] = otra;
  CargarTextosMonto(7, cds);
  EXPECT_EQ(TextosMonto().Unidades, "DEL ARCHIVO");
  // So does a provider that fails.
  con.Servidor.Proveedores.clear();
  // The file gets a new word before the provider fails, because "DEL ARCHIVO" is already loaded
  // and would not prove a fresh read.
  carpeta_.EscribirTextos("[MONTO0]\nunidades=OTRA VEZ\n");
  CargarTextosMonto(7, cds);
  EXPECT_EQ(TextosMonto().Unidades, "OTRA VEZ");
}

TEST_F(MontoEscritoTest, LeerCampoTexto) {
  data::TClientDataSet ds;
  ds.FieldDefs().Add("NOMBRE", data::TFieldType::ftString, 20);
  ds.FieldDefs().Add("VACIO", data::TFieldType::ftString, 20);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("NOMBRE").SetAsString("Ana");
  ds.Post();
  EXPECT_EQ(LeerCampoTexto(&ds, "NOMBRE", "x"), "Ana");
  // VACIO was not assigned before Post, so the field is null and the caller's default is returned.
  EXPECT_EQ(LeerCampoTexto(&ds, "VACIO", "defecto"), "defecto");
  // A missing dataset and a missing field are errors with separate messages; the default does not
  // cover them.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { LeerCampoTexto(nullptr, "NOMBRE", ""); }),
            "DataSet No Asignado");
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { LeerCampoTexto(&ds, "OTRO", ""); }),
            "Campo No Asignado");
}

TEST_F(MontoEscritoTest, AsignarSQLNuncaFalla) {
  data::TClientDataSet ds;
  // Failure is reported by the result alone: a name the dataset does not have and a null dataset
  // both give false, with no exception reaching the caller.
  EXPECT_FALSE(AsignarSQL(&ds, "Inexistente", "SELECT 1"));
  EXPECT_FALSE(AsignarSQL(nullptr, "SQL", "SELECT 1"));
}

}  // namespace
