// Each employee's settlement on that employee's own pages: runs over the demo payroll with
// several employees, where one employee's data is missing or unusual, and the others still print.
#include <string>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

class PorEmpleado : public ReportesFr {
 protected:
  // Every identification line ("Identificación : <code>") of the report, in print order.
  std::vector<std::string> Identificaciones() const {
    std::vector<std::string> v;
    for (const auto& f : Textos())
      if (f.text.rfind("Identificación : ", 0) == 0) v.push_back(rtl::Trim(f.text.substr(17)));
    return v;
  }
  // Renames an employee in every table that carries employee codes.
  void CambiarCodigo(double de, double a) {
    appserver::Database db(base_);
    const data::RowSet tablas =
        appserver::RunQuery(db,
                            "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                            "WHERE m.type = 'table' AND upper(p.name) = 'COD_EMPL'",
                            {}, true, "prueba");
    for (const auto& fila : tablas.Rows)
      db.Exec("UPDATE " + fila[0].AsString() + " SET COD_EMPL = " + rtl::FloatToStr(a) +
              " WHERE COD_EMPL = " + rtl::FloatToStr(de));
  }
};

// ---------------------------------------------------------------- missing dates

TEST_F(PorEmpleado, AContractWithoutItsStartDateIsReportedAndLeftOutTheOthersPrint) {
  // C-002 counts from its seniority date (employer substitution); C-001's entry date is what a
  // partial settlement counts from.
  Ejecutar("UPDATE NM_CONTR SET FEC_ANTI = NULL WHERE COD_EMPL = 52345678");
  Cargar();
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{
                           "Empleado: 52345678 - Contrato: C-002 - No tiene registrada la Fecha "
                           "de Antiguedad (FEC_ANTI): no se liquida."});
  // The demo's other three leaving employee-contracts print, one settlement each.
  EXPECT_EQ(Identificaciones(), (std::vector<std::string>{"79876543", "1010123456", "1098765432"}));
  EXPECT_FALSE(HayParte("52345678"));
  VOpUnLoadDll();

  Ejecutar("UPDATE NM_CONTR SET FEC_INGR = NULL WHERE COD_EMPL = 1010123456");
  Cargar();
  CorrerCesantias(1);
  ASSERT_EQ(reporte_, "frxRptCesantias");
  EXPECT_EQ(Errores(), std::vector<std::string>{
                           "Empleado: 1010123456 - Contrato: C-001 - No tiene registrada la "
                           "Fecha de ingreso (FEC_INGR): no se liquida."});
  for (const auto& id : Identificaciones()) EXPECT_NE(id, "1010123456");
  EXPECT_FALSE(Identificaciones().empty());
}

TEST_F(PorEmpleado, WithoutALeavingDateTheEmployeeCalendarCountsToThePaymentDate) {
  // C-004 counts from its entry date; under "Empleado" its calendar runs to the leaving date.
  Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = NULL WHERE COD_EMPL = 79876543 AND NRO_CONT = 'C-004'");
  TFrmZudaver& f = Cargar("SQLA.COD_EMPL = 79876543)");
  f.RdoGrpDiasT->SetItemIndex(0);  // "Empleado"
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  appserver::Database db(base_);
  const data::RowSet r =
      appserver::RunQuery(db,
                          "SELECT C.FEC_INGR, P.DIA_TOMA FROM NM_CONTR C, NM_GPROT G, NM_PARES P "
                          "WHERE C.COD_EMPR = 1 AND C.COD_EMPL = 79876543 AND C.NRO_CONT = 'C-004' "
                          "AND G.COD_EMPR = 1 AND G.COD_GPRO = C.COD_GPRO AND P.COD_EMPR = 1 AND "
                          "P.COD_PARE = G.COD_PARE",
                          {}, true, "prueba");
  ASSERT_EQ(r.Rows.size(), 1u);
  const int16_t dias = TDtmGnLibre::DiasEntre(
      r.Rows[0][0].AsDateTime(), rtl::EncodeDate(2026, 11, 30), r.Rows[0][1].AsString());
  EXPECT_GT(dias, 0);
  EXPECT_EQ(DtmFrReportes->DiasTRab().EnEmpresa, dias);
}

// ---------------------------------------------------------------- wide employee codes

TEST_F(PorEmpleado, AnEmployeeCodeBeyond32BitsRunsAndPrintsItsFullCode) {
  CambiarCodigo(kEmpl1, 4294967296123.0);
  Cargar();
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(Identificaciones(),
            (std::vector<std::string>{"52345678", "79876543", "1098765432", "4294967296123"}));
}

TEST(CodigoProgreso, TheProgressDisplayTakesAClampedCode) {
  struct Caso {
    double codigo;
    int32_t mostrado;
  } casos[] = {{1010123456, 1010123456},
               {2147483647, 2147483647},
               {2147483648.0, 2147483647},
               {4294967296123.0, 2147483647},
               {-2147483649.0, -2147483647 - 1},
               {12.9, 12},
               {std::nan(""), 0}};
  for (const auto& c : casos)
    EXPECT_EQ(TDtmZudaver::CodigoProgreso(c.codigo), c.mostrado) << c.codigo;
}

}  // namespace
}  // namespace dfrreportes_test
