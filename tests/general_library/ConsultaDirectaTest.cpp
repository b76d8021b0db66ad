// The direct-query forms (the host's SQuery on the payroll database), the dataset and grid-column
// lookups, and the text-list property assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "general_library/MontoEscrito.h"
#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/DBGrids.h"
#include "tests/general_library/CarpetaDelProducto.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using V = rtl::Variant;

class ConsultaDirectaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    ruta_ = carpeta_.Raiz() / "nomina.db";
    db_ = new hostpkg::SDatabase(&duenio_);
    db_->DatabasePath = ruta_.string();
    db_->Open();
    appserver::Fixture fx(db_->Db());
    fx.Insert("GN_EMPRE", {{"COD_EMPR", 1}, {"NOM_EMPR", "Zeta"}});
    fx.Insert("GN_EMPRE", {{"COD_EMPR", 2}, {"NOM_EMPR", "Alfa"}});
    fx.Insert("GN_EMPRE", {{"COD_EMPR", 3}, {"NOM_EMPR", "Media"}});
    q_ = new hostpkg::SQuery(&duenio_);
    q_->SetName("QryEmpresas");
    q_->SetConnection(db_);
    q_->SetSQL(
        "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR >= :PSM_DESDE "
        "AND COD_EMPR <= :PSM_HASTA ORDER BY NOM_EMPR");
    q_->AfterOpen = [this](data::TDataSet*) { ++aperturas_; };
  }

  prueba::CarpetaDelProducto carpeta_;
  std::filesystem::path ruta_;
  std::unique_ptr<TDtmGnLibre> lib_;
  rtl::TComponent duenio_;
  hostpkg::SDatabase* db_ = nullptr;
  hostpkg::SQuery* q_ = nullptr;
  int aperturas_ = 0;
};

TEST_F(ConsultaDirectaTest, ReConsultarSobreLaBase) {
  lib_->ReConsultar(q_, {V(1), V(3)});
  EXPECT_EQ(aperturas_, 1);
  EXPECT_EQ(q_->RecordCount(), 3);
  q_->Last();
  lib_->ReConsultar(q_, {V(1), V(3)});
  EXPECT_EQ(aperturas_, 1);
  EXPECT_EQ(q_->RecNo(), 1);
  EXPECT_EQ(q_->FieldByName("NOM_EMPR").AsString(), "Alfa");
  lib_->ReConsultar(q_, {V(2), V(3)});
  EXPECT_EQ(aperturas_, 2);
  EXPECT_EQ(q_->RecordCount(), 2);
  lib_->ReConsultar(q_, {V(2), V(3)}, true);
  EXPECT_EQ(aperturas_, 3);

  hostpkg::SQuery sinValor(&duenio_);
  sinValor.SetName("QrySinValor");
  sinValor.SetConnection(db_);
  sinValor.SetSQL(q_->SQLText());
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { lib_->ReConsultar(&sinValor, {V(1)}); }),
            "No se ha asignado el parámetro 2 de la consulta QrySinValor");
  EXPECT_FALSE(sinValor.Active());
}

TEST_F(ConsultaDirectaTest, VerOrden) {
  lib_->ReConsultar(q_, {V(1), V(3)});
  TDtmGnLibre::VerOrden(q_, "COD_EMPR DESC");
  EXPECT_TRUE(q_->Active());
  EXPECT_EQ(q_->SQLText().find("NOM_EMPR\n"), std::string::npos);
  EXPECT_NE(q_->SQLText().find(" ORDER BY COD_EMPR DESC"), std::string::npos);
  EXPECT_EQ(q_->FieldByName("COD_EMPR").AsInteger(), 3);
  // The parameters keep their values across the change of text.
  EXPECT_EQ(q_->RecordCount(), 3);
  // A blank order leaves the text without any.
  TDtmGnLibre::VerOrden(q_, "   ");
  EXPECT_EQ(rtl::UpperCase(q_->SQLText()).find("ORDER BY"), std::string::npos);
  EXPECT_EQ(q_->RecordCount(), 3);
  // Case does not matter for the order already there.
  q_->Close();
  q_->SetSQL(
      "select cod_empr from gn_empre where cod_empr >= :PSM_DESDE and cod_empr <= "
      ":PSM_HASTA order by cod_empr");
  q_->Params()[0].SetAsSmallInt(1);
  q_->Params()[1].SetAsSmallInt(3);
  TDtmGnLibre::VerOrden(q_, "cod_empr desc");
  EXPECT_EQ(q_->FieldByName("COD_EMPR").AsInteger(), 3);
}

TEST_F(ConsultaDirectaTest, AsignarSQLYTextosDeLaEmpresaPorConsulta) {
  EXPECT_TRUE(MontoEscrito::AsignarSQL(q_, "sql", "SELECT 1 AS UNO FROM GN_EMPRE"));
  EXPECT_EQ(q_->SQLText().substr(0, 8), "SELECT 1");
  EXPECT_FALSE(MontoEscrito::AsignarSQL(q_, "Lineas", "SELECT 2"));
  hostpkg::SClientDataSet cds;
  EXPECT_TRUE(MontoEscrito::AsignarSQL(&cds, "SQL", "SELECT A FROM T WHERE B = :PB"));
  EXPECT_EQ(cds.Params().Count(), 1u);

  // The company's row through the direct query: its words, a null column giving the default
  // ('' is stored as NULL, as on Oracle).
  appserver::Fixture fx(db_->Db());
  fx.Insert("GN_EMPRE", {{"COD_EMPR", 9},
                         {"NOM_EMPR", "Perú"},
                         {"UNI_DADE", "SOL"},
                         {"UNI_DADS", "SOLES"},
                         {"TER_MINA", ""},
                         {"FOR_CTVO", "U/100"}});
  carpeta_.EscribirTextos("[MONTO0]\nunidades=DEL ARCHIVO\n");
  MontoEscrito::LiberarTextosMonto();
  MontoEscrito::CargarTextosMonto(9, q_);
  EXPECT_EQ(MontoEscrito::TextosMonto().Unidad, "SOL");
  EXPECT_EQ(MontoEscrito::TextosMonto().Unidades, "SOLES");
  EXPECT_EQ(MontoEscrito::TextosMonto().Centavos, "CENTAVOS");
  EXPECT_EQ(MontoEscrito::TextosMonto().Terminal, "MCTE");
  EXPECT_EQ(MontoEscrito::TextosMonto().FormatoCentavo, "U/100");
  // A query that cannot run (no connection) falls back to the file.
  hostpkg::SQuery suelta(&duenio_);
  MontoEscrito::CargarTextosMonto(9, &suelta);
  EXPECT_EQ(MontoEscrito::TextosMonto().Unidades, "DEL ARCHIVO");
  MontoEscrito::LiberarTextosMonto();
}

TEST(BuscarDataset, EnElComponenteDeLaAplicacion) {
  auto* global = new rtl::TComponent(&vcl::Application());
  global->SetName("Dtm_Datos");
  auto* delGlobal = new data::TClientDataSet(global);
  delGlobal->SetName("QryDatos");

  rtl::TComponent copia;
  copia.SetName("Dtm_Datos");
  auto* local = new data::TClientDataSet(&copia);
  local->SetName("QryDatos");
  EXPECT_EQ(TDtmGnLibre::BuscarDataset(local), delGlobal);

  rtl::TComponent sinGuion;
  sinGuion.SetName("DtmDatos");
  auto* propio = new data::TClientDataSet(&sinGuion);
  propio->SetName("QryDatos");
  EXPECT_EQ(TDtmGnLibre::BuscarDataset(propio), propio);

  auto* otro = new data::TClientDataSet(&copia);
  otro->SetName("QryOtro");
  EXPECT_THROW(TDtmGnLibre::BuscarDataset(otro), rtl::Exception);
  copia.SetName("Dtm_Ausente");
  EXPECT_THROW(TDtmGnLibre::BuscarDataset(local), rtl::Exception);
  delete global;
}

TEST(NumeroColumna, PrimeraColumnaDelCampo) {
  vcl::TDBGrid grilla;
  grilla.SetColumns({{"COD_EMPL", "Código", 64, true},
                     {"NOM_EMPL", "Nombre", 64, true},
                     {"NOM_EMPL", "Otra", 64, true}});
  EXPECT_EQ(TDtmGnLibre::NumeroColumna(&grilla, "COD_EMPL"), 0);
  EXPECT_EQ(TDtmGnLibre::NumeroColumna(&grilla, "NOM_EMPL"), 1);
  EXPECT_THROW(TDtmGnLibre::NumeroColumna(&grilla, "nom_empl"), rtl::EListError);
}

}  // namespace
