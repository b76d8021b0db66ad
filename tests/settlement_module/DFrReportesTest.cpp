// The report data module's severance and implements reports, prepared through the main form's
// runs on the demo database.
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

TEST_F(ReportesFr, DumpImplementos) {
  Cargar();
  CorrerDefinitiva(1);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(reporte_, "frxRptImpl");
  for (const auto& f : Textos()) std::cerr << f.page << " " << f.top << " " << f.left << " " << f.text << "\n";
}

TEST_F(ReportesFr, DumpCesantias) {
  Cargar();
  CorrerCesantias(1);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(reporte_, "frxRptCesantias");
  std::cerr << Todo();
}

TEST_F(ReportesFr, DumpDefinitiva) {
  Cargar();
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(reporte_, "frxReport");
  std::cerr << Todo();
}

}  // namespace
}  // namespace dfrreportes_test
