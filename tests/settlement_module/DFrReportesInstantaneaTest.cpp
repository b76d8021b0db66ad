// A definitive run reads one state of the payroll: a movement that another connection changes
// while the run is between two employees reaches neither employee's settlement, on the embedded
// database and, on the PostgreSQL cluster of the tests (VESPRO_PG_DIR), over ODBC. The run's own
// log deletions keep their effect, before the run and after it.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/appserver/Database.h"
#include "platform/appserver/Fixture.h"
#include "platform/host_packages/Ugnproce.h"
#include "tests/platform/appserver/PgDatabase.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

// Both employees of the run: C-001 and C-002, leaving on 30/11/2026.
constexpr const char* kDosEmpleados = "SQLA.COD_EMPL IN (1010123456, 52345678))";
// What another connection writes between the two employees: each one's November salary
// movement, paid on the payment date, a million more.
constexpr const char* kCambio =
    "UPDATE NM_PRENO SET VAL_ACUM = VAL_ACUM + 1000000 WHERE COD_EMPR = 1 AND COD_CONC = 1 "
    "AND COD_EMPL IN (1010123456, 52345678)";
// A row of the session's server error log, left by an earlier run: deleted before the run.
std::string LogDeLaSesion() {
  return "INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_ERRO, TXT_ERRO) "
         "VALUES (1, " +
         std::to_string(hostpkg::gInSessionID) + ", '" + hostpkg::gStCodiUsua +
         "', 'VZUDAVER', 1, 'de una corrida anterior')";
}
// The session's process registration row, as the server writes it while a run goes on: deleted
// after the run.
std::string RegistroDeLaSesion() {
  return "INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, COD_USUA, COD_PROG, NRO_REGI) "
         "VALUES (" +
         std::to_string(hostpkg::gInSessionID) + ", 1, 0, '" + hostpkg::gStCodiUsua +
         "', 'VZUDAVER', 1)";
}
std::wstring Ancho(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// An employee's settlement as printed on the first page of his block.
struct Cifras {
  double devengado = 0, deducido = 0, neto = 0;
};

class Instantanea : public ReportesFr {
 protected:
  // The printed totals of each employee, by employee code.
  std::map<std::string, Cifras> Impreso() const {
    std::map<std::string, Cifras> r;
    for (const auto& f : Textos()) {
      const std::string rotulo = "Identificación : ";
      if (f.text.rfind(rotulo, 0) != 0) continue;
      std::string codigo = f.text.substr(rotulo.size());
      codigo = codigo.substr(0, codigo.find(' '));
      r[codigo] = {Monto(Junto("Total Devengado:", f.page)),
                   Monto(Junto("Total Deducciones:", f.page)),
                   Monto(Junto("Neto a Pagar:", f.page))};
    }
    return r;
  }
  // A definitive run of both employees; `entre` runs once, after the report has computed the
  // first employee and before it computes the second.
  void CorrerConCambioEntreEmpleados(std::function<void()> entre) {
    report::TReportDataSet* empleados = DtmFrReportes->fDtsEmpleado;
    rtl::TNotifyEvent siguiente = empleados->OnNext;
    bool hecho = false;
    empleados->OnNext = [&](rtl::TComponent* s) {
      if (!hecho) entre();
      hecho = true;
      siguiente(s);
    };
    CorrerDefinitiva(0);
    empleados->OnNext = siguiente;
    EXPECT_TRUE(hecho) << "the run never moved to its second employee";
  }

  // The figures worked out by hand from the demo's movements of 30/11/2026 (NM_PRENO), as they
  // are before the change:
  //   C-001 accruals: salary 3,200,000 + vacation 3,573,333 + bonus 1,333,333 + severance
  //   2,480,000 + interest 311,040 + fixed concept 150,000 = 11,047,706 (the overtime marked
  //   IND_PRO8 'S' is the regular payroll's); deductions: health and pension 4% of 3,200,000 =
  //   2 x 128,000 + the loan's rest 500,000 = 756,000; net 10,291,706.
  //   C-002 accruals: salary 875,000 + transport aid 100,000 + vacation 1,054,861 + bonus 836,805
  //   + severance 22,531,802 + interest 195,210 + night surcharge 58,333 = 25,652,011;
  //   deductions: 4% of 933,333 twice = 2 x 37,333 = 74,666; net 25,577,345.
  // The change would make the accruals and the net a million larger.
  void EsperarCifrasDeAntes() {
    EXPECT_EQ(Errores(), std::vector<std::string>{});
    const std::map<std::string, Cifras> impreso = Impreso();
    ASSERT_EQ(impreso.size(), 2u);
    const struct {
      const char* codigo;
      double devengado, deducido, neto;
    } esperado[] = {{"1010123456", 11047706, 756000, 10291706},
                    {"52345678", 25652011, 74666, 25577345}};
    for (const auto& e : esperado) {
      ASSERT_EQ(impreso.count(e.codigo), 1u) << e.codigo;
      const Cifras& c = impreso.at(e.codigo);
      EXPECT_NEAR(c.devengado, e.devengado, 0.005) << e.codigo;
      EXPECT_NEAR(c.deducido, e.deducido, 0.005) << e.codigo;
      EXPECT_NEAR(c.neto, e.neto, 0.005) << e.codigo;
    }
  }
  // The next run reads the payroll as the change left it: the million on both.
  void EsperarCifrasDespues() {
    const std::map<std::string, Cifras> impreso = Impreso();
    ASSERT_EQ(impreso.size(), 2u);
    EXPECT_NEAR(impreso.at("1010123456").neto, 11291706, 0.005);
    EXPECT_NEAR(impreso.at("52345678").neto, 26577345, 0.005);
  }
};

TEST_F(Instantanea, AMovementChangedBetweenTwoEmployeesReachesNeitherOnTheEmbeddedDatabase) {
  Cargar(kDosEmpleados);
  Ejecutar(LogDeLaSesion());
  int64_t logDurante = -1;
  CorrerConCambioEntreEmpleados([&] {
    // A writer that would have to wait for the run fails at once instead.
    appserver::DatabaseOptions sinEspera;
    sinEspera.BusyTimeoutMs = 0;
    appserver::Database otra(base_, sinEspera);
    otra.Exec(kCambio);
    otra.Exec(RegistroDeLaSesion());
    // The log was deleted and committed before the run read anything.
    appserver::Fixture fx(otra);
    logDurante = fx.Count("GN_DLOGE");
  });
  EsperarCifrasDeAntes();
  EXPECT_EQ(logDurante, 0);
  {
    appserver::Database db(base_);
    appserver::Fixture fx(db);
    EXPECT_EQ(fx.Count("GN_RGPRO"), 0);
  }
  CorrerDefinitiva(0);
  EsperarCifrasDespues();
}

TEST_F(Instantanea, AMovementChangedBetweenTwoEmployeesReachesNeitherOverOdbc) {
  const char* cluster = std::getenv("VESPRO_PG_DIR");
  if (!cluster || !*cluster) {
    if (std::getenv("VESPRO_PG_REQUIRED"))
      FAIL() << "VESPRO_PG_DIR no indica el cluster PostgreSQL de las pruebas";
    GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
  }
  std::unique_ptr<appserver_test::PgDatabase> pg;
  {
    appserver::Database demo(base_);
    pg = std::make_unique<appserver_test::PgDatabase>(cluster, demo);
  }
  // The module's session names the data source and its login; the protocol ODBC takes it.
  const appserver::OdbcSettings s = pg->Settings();
  LineaDeComandos({"vespro", "1", "2", "3", kDosEmpleados});
  VOpLoadDll(0, L"ODBC", Ancho(s.Source), L"srv", Ancho(s.User), Ancho(s.Password),
             zudaver_test::kColombia, L"", L"20.1;2020-09-29");
  ui_.ClearRecords();
  ASSERT_NE(FrmZudaver, nullptr);
  FrmZudaver->EdtFecCesan->SetText("30/11/2026");
  pg->Exec(LogDeLaSesion());
  int64_t logDurante = -1;
  CorrerConCambioEntreEmpleados([&] {
    pg->Exec(kCambio);
    pg->Exec(RegistroDeLaSesion());
    logDurante = pg->Count("GN_DLOGE");
  });
  EsperarCifrasDeAntes();
  EXPECT_EQ(logDurante, 0);
  EXPECT_EQ(pg->Count("GN_RGPRO"), 0);
  CorrerDefinitiva(0);
  EsperarCifrasDespues();
}

}  // namespace
}  // namespace dfrreportes_test
