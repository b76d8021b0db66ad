// The Peru receipt's contribution lines come from the configured contributions company, a
// setting of the module (default 2), not from the current company.
#include "RZudaLixPeFixture.h"

namespace rzudalixpe_test {
namespace {

TEST_F(ReportePeru, OtraEmpresaDeAportesCambiaLasLineasDeAportes) {
  // Company 3 holds other providers: one active of each payment type and an inactive one.
  Ejecutar(
      "INSERT INTO NM_BEPRO (COD_EMPR, COD_PROV, NOM_PROV, IND_PROV, TIP_PAGO, POR_PROV) VALUES "
      "(3, 1, 'APORTE UNICO TRES', 'A', 'UNI', 4), "
      "(3, 2, 'APORTE EPS TRES', 'A', 'CCF', 5), "
      "(3, 3, 'APORTE RETIRADO TRES', 'I', 'UNI', 1)");
  Cargar();
  DtmZudaver->Ajustes.EmpresaAportes = 3;
  Correr(false);
  EXPECT_TRUE(Errores().empty());
  // Miguel ("UNI"): 4 % of his taxable income of 5,600.00 = 224.00; one provider, so the
  // second line is empty.
  EXPECT_EQ(Junto("APORTE UNICO TRES", 1), "224.00");
  // Rosa ("CCF"): 5 % of 12,273.33 = 613.6665 -> 613.67.
  EXPECT_EQ(Junto("APORTE EPS TRES", 3), "613.67");  // her signatures: the fourth sheet
  for (const char* otro :
       {"SEGURO SOCIAL DE SALUD", "APORTE DE CAPACITACION", "SEGURO SOCIAL - COBERTURA EPS",
        "CREDITO POR EPS", "APORTE RETIRADO TRES"})
    EXPECT_FALSE(Junto(otro).has_value()) << otro;
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLabel77")->Caption, "");
}

}  // namespace
}  // namespace rzudalixpe_test
