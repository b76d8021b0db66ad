#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "tests/general_library/ServidorDePrueba.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

using V = rtl::Variant;

class ErroresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    lib_->InicLog();
  }
  std::vector<std::string> Entradas() {
    std::vector<std::string> r;
    auto* cds = lib_->CdsRptErrores;
    for (cds->First(); !cds->Eof(); cds->Next())
      r.push_back(cds->FieldByName("TXT_ERRO").AsString());
    return r;
  }
  std::string Ultima() {
    auto e = Entradas();
    return e.empty() ? std::string("<vacía>") : e.back();
  }
  std::unique_ptr<TDtmGnLibre> lib_;
};

TEST_F(ErroresTest, LimpiezaDePrefijosDelControlador) {
  struct Caso {
    std::string Mensaje, Registrado;
  };
  const Caso casos[] = {
      {"[ODBC][Microsoft][SQL Server Native Client 11.0][SQL Server]Violación de la restricción",
       "Violación de la restricción"},
      {"[phys]Tabla bloqueada", "Tabla bloqueada"},
      {"[FIREDAC][Phys]Sin conexión", "Sin conexión"},
      {"Objeto dbo.NM_CESAN no válido", "Objeto NM_CESAN no válido"},
      {"DBO.nm_cesan", "nm_cesan"},
      {"[SQL Server Native Client 13.0]Error", "[SQL Server Native Client 13.0]Error"},
      {"[SQL Server Native Client 10.0][SQL Server Native Client 12.0]x", "x"},
      // Each removal works on the result of the one before.
      {"[OD[Phys]BC]Error", "Error"},
      {"[Ph[ODBC]ys]Error", "[Phys]Error"},
      {"  [ODBC] con blancos  ", "con blancos"},
  };
  for (const auto& c : casos) {
    lib_->GrabarLogQ2Cli(c.Mensaje);
    EXPECT_EQ(Ultima(), c.Registrado) << c.Mensaje;
  }
  EXPECT_TRUE(lib_->gBoIndErro);
  EXPECT_EQ(Entradas().size(), std::size(casos));
}

TEST_F(ErroresTest, MensajeLargoSeCorta) {
  const std::string largo = "  " + std::string(2000, 'a') + std::string(1000, 'b');
  lib_->GrabarLogQ2Cli(largo);
  const std::string e = Ultima();
  EXPECT_EQ(rtl::Length(e), 1024u);
  EXPECT_EQ(e, std::string(1024, 'a'));
  // The cut counts characters, not bytes.
  std::string acentos;
  for (int i = 0; i < 1500; ++i) acentos += "ñ";
  lib_->GrabarLogQ2Cli(acentos);
  EXPECT_EQ(rtl::Length(Ultima()), 1024u);
  EXPECT_TRUE(rtl::IsValidUtf8(Ultima()));
}

TEST_F(ErroresTest, GrabarLogCliConCodigo) {
  struct Caso {
    V Codigo;
    std::string Mensaje, Registrado;
  };
  const Caso casos[] = {
      {V(7), " falta el dato ", "<b>7:</b>  falta el dato"},
      {V(2.5), "x", "<b>3:</b>  x"},
      {V("E-01"), "x", "<b>E-01:</b>  x"},
      {V::Null(), "sin código", "<b>:</b>  sin código"},
      {V("12"), "[ODBC]texto", "<b>12:</b>  texto"},
  };
  for (const auto& c : casos) {
    lib_->GrabarLogCli(c.Codigo, c.Mensaje);
    EXPECT_EQ(Ultima(), c.Registrado);
  }
  EXPECT_TRUE(lib_->gBoIndErro);
  lib_->GrabarLogCli(V(1), std::string(3000, 'z'));
  EXPECT_EQ(rtl::Length(Ultima()), 1024u);
  EXPECT_EQ(Ultima().substr(0, 12), "<b>1:</b>  z");
}

TEST_F(ErroresTest, InicLogCreaYVacia) {
  std::unique_ptr<TDtmGnLibre> otra(vcl::Create<TDtmGnLibre>(nullptr));
  EXPECT_FALSE(otra->CdsRptErrores->Active());
  otra->InicLog();
  EXPECT_TRUE(otra->CdsRptErrores->Active());
  EXPECT_TRUE(otra->CdsRptErrores->IsEmpty());
  otra->GrabarLogQ2Cli("uno");
  otra->GrabarLogQ2Cli("dos");
  EXPECT_EQ(otra->CdsRptErrores->RecordCount(), 2);
  // The instances share nothing.
  EXPECT_TRUE(lib_->CdsRptErrores->IsEmpty());
  EXPECT_FALSE(lib_->gBoIndErro);
  otra->gBoCacheLogErrores = true;
  otra->InicLog();
  EXPECT_TRUE(otra->CdsRptErrores->IsEmpty());
  EXPECT_FALSE(otra->gBoIndErro);
  EXPECT_FALSE(otra->gBoCacheLogErrores);
}

TEST_F(ErroresTest, CopiarErroresDesdeUnPaquete) {
  data::RowSet tabla;
  tabla.Columns = {{"TIPO", data::TFieldType::ftString, 10, false},
                   {"TEX_EROR", data::TFieldType::ftMemo, 0, false}};
  tabla.Rows = {{V("ERROR"), V("primero")}, {V("AVISO"), V(std::string(1500, 'q'))}};
  lib_->GrabarLogQ2Cli("antes");
  lib_->gBoIndErro = false;
  lib_->CopiarErrores(data::WriteDataPacket(tabla));
  const auto e = Entradas();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], "antes");
  EXPECT_EQ(e[1], "primero");
  EXPECT_EQ(e[2], std::string(1024, 'q'));
  EXPECT_FALSE(lib_->gBoIndErro);
  EXPECT_THROW(lib_->CopiarErrores("<no es un paquete/>"), rtl::EDatabaseError);
}

TEST_F(ErroresTest, VariablesDelReporte) {
  lib_->gStCodUsua = "ADM";
  lib_->gStCodProg = "VZUDAVER";
  lib_->gStRptDefinicion = "Definición";
  auto valor = [&](const std::string& nombre) {
    V v;
    lib_->RptErroresGetValue(nombre, v);
    return v;
  };
  EXPECT_EQ(valor("gStCodUsua"), V("ADM"));
  EXPECT_EQ(valor("gStNomProg"), V("VZUDAVER"));
  EXPECT_EQ(valor("gStRptDefinicion"), V("Definición"));
  struct Caso {
    std::string Titulo, Impreso;
  };
  for (const Caso& c : {Caso{"", ""}, Caso{" ", "Reporte Errores"},
                        Caso{"Reporte de Errores", "Reporte de Errores"}, Caso{"  ", "  "}}) {
    lib_->gStTituloRpt = c.Titulo;
    EXPECT_EQ(valor("gStTituloReporte"), V(c.Impreso)) << "'" << c.Titulo << "'";
  }
  // Names compare exactly; the template's other variables get no answer.
  EXPECT_TRUE(valor("gstcodusua").IsEmpty());
  EXPECT_TRUE(valor("gStDateFormat").IsEmpty());
  EXPECT_TRUE(valor("gSmCodEmpr").IsEmpty());
}

// ---------------------------------------------------------------- deletions on the server

TEST_F(ErroresTest, LimpiarLogErroresEnviaLosDatos) {
  prueba::ConexionDePrueba con;
  lib_->LimpiarLogErrores(&con, 3, 77, " adm ", " vzudaver");
  const auto& ll = con.Servidor.Llamadas;
  ASSERT_EQ(ll.size(), 2u);
  for (const auto& l : ll) {
    EXPECT_EQ(l.Metodo, "EjecutarSQL");
    ASSERT_EQ(l.Entrada.ArrayLength(), 5u);
    EXPECT_EQ(l.Entrada[1].Type(), rtl::VarType::SmallInt);
    EXPECT_EQ(l.Entrada[1], V(3));
    EXPECT_EQ(l.Entrada[2].Type(), rtl::VarType::Integer);
    EXPECT_EQ(l.Entrada[2], V(77));
    EXPECT_EQ(l.Entrada[3], V("ADM"));
    EXPECT_EQ(l.Entrada[4], V("VZUDAVER"));
  }
  EXPECT_NE(ll[0].Entrada[0].AsString().find("GN_DLOGE"), std::string::npos);
  EXPECT_NE(ll[1].Entrada[0].AsString().find("GN_LOGPR"), std::string::npos);

  lib_->LimpiarRegistroProc(&con, 3, 77, " adm ", " vzudaver");
  ASSERT_EQ(ll.size(), 3u);
  EXPECT_NE(ll[2].Entrada[0].AsString().find("GN_RGPRO"), std::string::npos);
  EXPECT_EQ(ll[2].Entrada[3], V(" adm "));
  EXPECT_EQ(ll[2].Entrada[4], V(" vzudaver"));
}

TEST_F(ErroresTest, SoloElResultadoUnoEsFalla) {
  struct Caso {
    std::vector<prueba::ServidorDePrueba::Respuesta> Respuestas;
    std::string Mensaje;  // empty: success
    size_t Llamadas;
  };
  const Caso casos[] = {
      {{{0, ""}, {2, "ignorado"}}, "", 2},
      {{{1, "ORA-00942"}}, "Error al Borrar el Detalle del Log de Errores: ORA-00942", 1},
      {{{0, ""}, {1, "bloqueo"}}, "Error al Borrar el Log de Errores: bloqueo", 2},
  };
  for (const auto& c : casos) {
    prueba::ConexionDePrueba con;
    con.Servidor.Respuestas = c.Respuestas;
    if (c.Mensaje.empty()) {
      EXPECT_NO_THROW(lib_->LimpiarLogErrores(&con, 1, 1, "U", "P"));
    } else {
      EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>(
                    [&] { lib_->LimpiarLogErrores(&con, 1, 1, "U", "P"); }),
                c.Mensaje)
          << "se esperaba: " << c.Mensaje;
    }
    // A failure of the detail leaves the process log untouched.
    EXPECT_EQ(con.Servidor.Llamadas.size(), c.Llamadas);
  }
  prueba::ConexionDePrueba con;
  con.Servidor.Respuestas = {{1, "sin permiso"}};
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>(
                [&] { lib_->LimpiarRegistroProc(&con, 1, 1, "U", "P"); }),
            "Error al Borrar el Registro del Proceso: sin permiso");
  con.Servidor.Respuestas = {{2, ""}};
  EXPECT_NO_THROW(lib_->LimpiarRegistroProc(&con, 1, 1, "U", "P"));
}

// The real server on SQLite: only the rows of the company, session, user and program go.
class ConexionSqlite : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit ConexionSqlite(const std::string& ruta) : servidor(ruta) {}
  appserver::SqliteAppServer servidor;
  data::IAppServer& AppServer() override { return servidor; }
  bool Connected() const override { return true; }
};

TEST_F(ErroresTest, BorradoEnElServidorDeAplicaciones) {
  const rtl::testing::TempDir tmp("gnlibre_borrado");
  {
    ConexionSqlite con(tmp / "borrado.db");
    appserver::Fixture fx(con.servidor.Db());
    auto log = [&](const char* tabla, int empr, int sesion, const char* usua, const char* prog) {
      fx.Insert(tabla,
                {{"COD_EMPR", empr}, {"RMT_LOGP", sesion}, {"COD_USUA", usua}, {"COD_PROG", prog}});
    };
    for (const char* t : {"GN_DLOGE", "GN_LOGPR"}) {
      log(t, 1, 5, "ADM", "VZUDAVER");
      log(t, 1, 5, "adm     ", "vzudaver");
      log(t, 1, 6, "ADM", "VZUDAVER");   // another session
      log(t, 2, 5, "ADM", "VZUDAVER");   // another company
      log(t, 1, 5, "OTRO", "VZUDAVER");  // another user
    }
    fx.Insert("GN_RGPRO",
              {{"RMT_IPRO", 5}, {"COD_EMPR", 1}, {"COD_USUA", "adm"}, {"COD_PROG", "VZUDAVER"}});
    fx.Insert("GN_RGPRO",
              {{"RMT_IPRO", 5}, {"COD_EMPR", 1}, {"COD_USUA", "OTRO"}, {"COD_PROG", "VZUDAVER"}});

    lib_->LimpiarLogErrores(&con, 1, 5, " adm ", "VZUDAVER");
    EXPECT_EQ(fx.Count("GN_DLOGE"), 3);
    EXPECT_EQ(fx.Count("GN_LOGPR"), 3);
    lib_->LimpiarRegistroProc(&con, 1, 5, "ADM", "vzudaver");
    EXPECT_EQ(fx.Count("GN_RGPRO"), 1);
  }
}

}  // namespace
