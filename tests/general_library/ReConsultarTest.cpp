#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/rtl/Exception.h"
#include "tests/general_library/ServidorDePrueba.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using data::TFieldType;
using data::TParamType;
using V = rtl::Variant;

// A client dataset on the test server with three rows and the parameters of its text.
class ReConsultarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    data::RowSet filas;
    filas.Columns = {{"NUM", TFieldType::ftInteger, 0, false}};
    filas.Rows = {{V(1)}, {V(2)}, {V(3)}};
    servidor().Proveedores["DtsPPrueba"] = filas;
    data::RowSet vacio;
    vacio.Columns = filas.Columns;
    servidor().Proveedores["DtsPVacio"] = vacio;

    qry_ = new hostpkg::SClientDataSet(&duenio_);
    qry_->SetName("QryPrueba");
    qry_->ProviderName = "DtsPPrueba";
    qry_->SetRemoteServer(&conexion_);
    qry_->SetCommandText("SELECT NUM FROM T WHERE A = :PA AND B = :PB AND C = :PC");
    qry_->BeforeScroll = [this](data::TDataSet*) { ++movimientos_; };
  }

  prueba::ServidorDePrueba& servidor() { return conexion_.Servidor; }
  size_t consultas() { return servidor().Consultas.size(); }
  data::TParam& param(size_t i) { return qry_->Params()[i]; }

  std::unique_ptr<TDtmGnLibre> lib_;
  prueba::ConexionDePrueba conexion_;
  rtl::TComponent duenio_;
  hostpkg::SClientDataSet* qry_ = nullptr;
  int movimientos_ = 0;
};

TEST_F(ReConsultarTest, CerradoSiempreAbre) {
  param(0).SetValue(V(1));
  param(1).SetValue(V(2));
  param(2).SetValue(V(3));
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  EXPECT_TRUE(qry_->Active());
  EXPECT_EQ(consultas(), 1u);
  // What travelled is the bound values, in the order of the parameter list.
  const auto& enviados = servidor().Consultas.back().Parametros;
  ASSERT_EQ(enviados.size(), 3u);
  EXPECT_EQ(enviados[0].Name, "PA");
  EXPECT_EQ(enviados[2].Value, V(3));
}

TEST_F(ReConsultarTest, ValoresIgualesNoReabrenYVuelvenAlPrimero) {
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  qry_->Next();
  qry_->Next();
  ASSERT_EQ(qry_->RecNo(), 3);
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  EXPECT_EQ(consultas(), 1u);
  EXPECT_EQ(qry_->RecNo(), 1);
  // An integer for a parameter holding the same value as a real counts as equal.
  lib_->ReConsultar(qry_, {V(1.0), V(2), V(3.0)});
  EXPECT_EQ(consultas(), 1u);
  // A text and a number compare by conversion, as variants do.
  lib_->ReConsultar(qry_, {V("1"), V(2), V(3)});
  EXPECT_EQ(consultas(), 1u);
  // However often it is called, the unchanged call never reaches the server.
  for (int i = 0; i < 1000; ++i) lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  EXPECT_EQ(servidor().Viajes(), 1u);
}

TEST_F(ReConsultarTest, CasosQueReabren) {
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  ASSERT_EQ(consultas(), 1u);

  lib_->ReConsultar(qry_, {V(1), V(2), V(3)}, true);  // forced
  EXPECT_EQ(consultas(), 2u);

  lib_->ReConsultar(qry_, {V(1), V(2), V(4)});  // a changed value
  EXPECT_EQ(consultas(), 3u);
  EXPECT_EQ(param(2).Value(), V(4));

  lib_->ReConsultar(qry_, {});  // an empty list always re-opens, parameters as they were
  lib_->ReConsultar(qry_, {});
  EXPECT_EQ(consultas(), 5u);
  EXPECT_EQ(param(0).Value(), V(1));

  // A null value re-opens, leaves its parameter as it was and binds the others.
  lib_->ReConsultar(qry_, {V(9), V::Null(), V(8)});
  EXPECT_EQ(consultas(), 6u);
  EXPECT_EQ(param(0).Value(), V(9));
  EXPECT_EQ(param(1).Value(), V(2));
  EXPECT_EQ(param(2).Value(), V(8));
  lib_->ReConsultar(qry_, {V(9), V(), V(8)});  // unassigned is the same
  EXPECT_EQ(consultas(), 7u);

  // Fewer values than parameters: the rest keep their values.
  lib_->ReConsultar(qry_, {V(10)});
  EXPECT_EQ(consultas(), 8u);
  EXPECT_EQ(param(2).Value(), V(8));
}

TEST_F(ReConsultarTest, ParametroSinAsignarNombraElDataset) {
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { lib_->ReConsultar(qry_, {V(1)}); }),
            "No se ha asignado el parámetro 2 de la consulta QryPrueba")
      << "se esperaba el error del parámetro sin valor";
  EXPECT_FALSE(qry_->Active());
  EXPECT_EQ(servidor().Viajes(), 0u);

  // An output parameter without value is no error.
  param(1).SetValue(V(2));
  param(2).ParamType = TParamType::ptOutput;
  EXPECT_NO_THROW(lib_->ReConsultar(qry_, {V(1)}));
  EXPECT_TRUE(qry_->Active());
}

TEST_F(ReConsultarTest, ErroresDejanElDatasetCerrado) {
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  param(0).DataType = TFieldType::ftInteger;
  EXPECT_THROW(lib_->ReConsultar(qry_, {V("abc"), V(2), V(3)}), rtl::EVariantTypeCastError);
  EXPECT_FALSE(qry_->Active());
  EXPECT_THROW(lib_->ReConsultar(qry_, {V(1), V(2), V(3), V(4)}), rtl::EListError);
  EXPECT_EQ(consultas(), 1u);
}

TEST_F(ReConsultarTest, ResultadoVacioSinMoverAlPrimero) {
  qry_->ProviderName = "DtsPVacio";
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)});
  EXPECT_TRUE(qry_->Active());
  EXPECT_TRUE(qry_->IsEmpty());
  EXPECT_EQ(movimientos_, 0);
  qry_->ProviderName = "DtsPPrueba";
  lib_->ReConsultar(qry_, {V(1), V(2), V(3)}, true);
  EXPECT_EQ(movimientos_, 1);  // First() on the rows
}

TEST_F(ReConsultarTest, AsignacionPorTipoDeclarado) {
  struct Caso {
    TFieldType Declarado;
    V Valor;
    TFieldType Queda;
    V Esperado;
  };
  const Caso casos[] = {
      {TFieldType::ftString, V(12), TFieldType::ftString, V("12")},
      {TFieldType::ftSmallint, V(70000), TFieldType::ftSmallint, V(int16_t(4464))},
      {TFieldType::ftInteger, V(7.0), TFieldType::ftInteger, V(7)},
      {TFieldType::ftWord, V("42"), TFieldType::ftInteger, V(42)},
      {TFieldType::ftFloat, V("2.5"), TFieldType::ftFloat, V(2.5)},
      {TFieldType::ftCurrency, V(3), TFieldType::ftFloat, V(3.0)},
      {TFieldType::ftDateTime, V(rtl::TDateTime(45000.75)), TFieldType::ftDateTime,
       V(rtl::TDateTime(45000.75))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(data::FieldTypeName(c.Declarado));
    qry_->Close();
    param(0).DataType = c.Declarado;
    lib_->ReConsultar(qry_, {c.Valor, V(2), V(3)});
    EXPECT_EQ(param(0).DataType, c.Queda);
    EXPECT_EQ(param(0).Value(), c.Esperado);
  }
}

TEST_F(ReConsultarTest, AsignacionPorTipoDelValor) {
  struct Caso {
    V Valor;
    TFieldType Queda;
  };
  const Caso casos[] = {
      {V(int16_t(5)), TFieldType::ftSmallint},
      {V(int32_t(5)), TFieldType::ftInteger},
      {V(uint8_t(5)), TFieldType::ftInteger},
      {V(uint64_t(5)), TFieldType::ftInteger},  // unsigned 64-bit goes as a 32-bit integer
      {V(int64_t(5)), TFieldType::ftLargeint},  // signed 64-bit as the variant itself
      {V(2.5), TFieldType::ftFloat},
      {V(rtl::TDateTime(45000.5)), TFieldType::ftDateTime},
      {V("texto"), TFieldType::ftString},
      {V(true), TFieldType::ftBoolean},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Valor.ToStringOr());
    qry_->Close();
    param(0).DataType = TFieldType::ftUnknown;
    lib_->ReConsultar(qry_, {c.Valor, V(2), V(3)});
    EXPECT_EQ(param(0).DataType, c.Queda);
  }
  // A date for a date-time parameter keeps its time of day.
  qry_->Close();
  param(0).DataType = TFieldType::ftUnknown;
  lib_->ReConsultar(qry_, {V(rtl::TDateTime(45000.25)), V(2), V(3)});
  EXPECT_DOUBLE_EQ(param(0).Value().AsDouble(), 45000.25);
}

}  // namespace
