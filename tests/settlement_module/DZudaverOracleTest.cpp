// The movement list of a run on the SQLite server gives the rows the payroll's Oracle database
// gives: the reliquidation's observation compares case, and a flag stored as '' is NULL.
#include <gmock/gmock.h>

#include "tests/settlement_module/DZudaverTest.h"

namespace dzudaver_test {
namespace {

using ::testing::ElementsAre;
using Fila = std::pair<double, int>;  // employee, concept

// The employee and concept of every row of the movement list.
std::vector<Fila> Filas(data::TDataSet* ds) {
  std::vector<Fila> r;
  for (ds->First(); !ds->Eof(); ds->Next())
    r.emplace_back(ds->FieldByName("COD_EMPL").AsFloat(), ds->FieldByName("COD_CONC").AsInteger());
  return r;
}

class DZudaverOracleTest : public DZudaverTest {
 protected:
  void Movimiento(const char* tabla, double empl, const char* cont, int conc, rtl::TDateTime fecha,
                  rtl::Variant ind8, rtl::Variant obs) {
    Insertar(tabla, {{"COD_EMPR", int16_t{1}},
                     {"COD_EMPL", empl},
                     {"NRO_CONT", cont},
                     {"COD_CONC", static_cast<int16_t>(conc)},
                     {"TIP_NOMI", "D"},
                     {"FEC_ACUM", fecha},
                     {"FEC_INIC", fecha},
                     {"FEC_FINA", fecha},
                     {"CAN_ACUM", 1.0},
                     {"VAL_ACUM", 1000.0},
                     {"IND_PRO8", std::move(ind8)},
                     {"OBS_ERVA", std::move(obs)}});
  }
};

TEST_F(DZudaverOracleTest, LaReliquidacionSoloTomaLaObservacionEnMayusculas) {
  const rtl::TDateTime reli = rtl::EncodeDate(2026, 12, 15);
  // Reliquidation 01 rows of the first employee (who has none in the demo): the observation in
  // capitals, in lower case and in mixed case.
  Movimiento("NM_ACUMU", kEmpl1, "C-001", 10, reli, rtl::Variant::Null(),
             "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE VACACIONES");
  Movimiento("NM_ACUMU", kEmpl1, "C-001", 20, reli, rtl::Variant::Null(),
             "reliquidacion definitiva 01 - ajuste de prima");
  Movimiento("NM_PRENO", kEmpl1, "C-001", 21, reli, rtl::Variant::Null(),
             "Reliquidacion Definitiva 01 - Ajuste de prima extralegal");
  dm->gSmNroReli = 1;
  gDtPerIni = rtl::EncodeDate(2026, 12, 1);
  gDtPerFin = rtl::EncodeDate(2026, 12, 31);
  dm->ReConsultarQryPreno();
  std::vector<int> conceptos;
  for (const Fila& f : Filas(dm->QryPrenoIngYEgr))
    if (f.first == kEmpl1) conceptos.push_back(f.second);
  EXPECT_THAT(conceptos, ElementsAre(10));
}

TEST_F(DZudaverOracleTest, UnIndicadorVacioCuentaComoNuloYUnaSNo) {
  const rtl::TDateTime pago = rtl::EncodeDate(2026, 11, 30);
  // The second employee has neither concept 3 nor 21 in the demo's run.
  Movimiento("NM_PRENO", kEmpl2, "C-002", 3, pago, "", rtl::Variant::Null());
  Movimiento("NM_PRENO", kEmpl2, "C-002", 21, pago, "S", rtl::Variant::Null());
  dm->ReConsultarQryPreno();
  std::vector<int> conceptos;
  for (const Fila& f : Filas(dm->QryPrenoIngYEgr))
    if (f.first == kEmpl2) conceptos.push_back(f.second);
  EXPECT_THAT(conceptos, ::testing::Contains(3));
  EXPECT_THAT(conceptos, ::testing::Not(::testing::Contains(21)));
}

}  // namespace
}  // namespace dzudaver_test
