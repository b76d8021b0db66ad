// Worked days (the day-count rules, the February adjustment, absences through the application
// server) and the vacation and bonus settlement bases.
#include <memory>
#include <string>
#include <vector>

#include "platform/appserver/SqliteAppServer.h"
#include "settlement_module/DZudaverLiquidacion.h"
#include "tests/settlement_module/DZudaverLiquidacionTest.h"

namespace liquidacion_test {
namespace {

// The module's application server over the test's database, recording the calendar of each
// DiasTrabajados call and its answer. A refusing one answers 1 while leaving the counts of the
// real server in the output array. Registered for its lifetime; then the default server again.
class ServidorDeDias {
 public:
  explicit ServidorDeDias(bool rehusar = false) : estado_(std::make_shared<Estado>()) {
    estado_->rehusar = rehusar;
    auto estado = estado_;
    appserver::ServerRegistry::Instance().Register(
        appserver::kZudaverServerGuid, appserver::kZudaverServerName,
        [estado] { return std::make_unique<Servidor>(estado); });
  }
  ~ServidorDeDias() {
    appserver::ServerRegistry::Instance().Register(
        appserver::kZudaverServerGuid, appserver::kZudaverServerName,
        [] { return std::make_unique<appserver::SqliteAppServer>(appserver::DatabasePath()); });
  }
  ServidorDeDias(const ServidorDeDias&) = delete;
  ServidorDeDias& operator=(const ServidorDeDias&) = delete;
  const std::vector<std::string>& Calendarios() const { return estado_->calendarios; }
  const std::vector<int>& Respuestas() const { return estado_->respuestas; }

 private:
  struct Estado {
    bool rehusar = false;
    std::vector<std::string> calendarios;
    std::vector<int> respuestas;
  };
  class Servidor : public data::IAppServer {
   public:
    explicit Servidor(std::shared_ptr<Estado> e)
        : estado_(std::move(e)), real_(appserver::DatabasePath()) {}
    data::RowSet GetRecords(const std::string& proveedor, const std::string& texto,
                            const std::vector<data::ParamValue>& params) override {
      return real_.GetRecords(proveedor, texto, params);
    }
    int Call(const std::string& metodo, const rtl::Variant& entrada, rtl::Variant& salida,
             std::string& error) override {
      int r = real_.Call(metodo, entrada, salida, error);
      if (metodo != "DiasTrabajados") return r;
      estado_->calendarios.push_back(entrada[5].AsString());
      if (estado_->rehusar) {
        r = 1;
        error = "rehusado";
      }
      estado_->respuestas.push_back(r);
      return r;
    }
    std::string DriverName() const override { return real_.DriverName(); }

   private:
    std::shared_ptr<Estado> estado_;
    appserver::SqliteAppServer real_;
  };
  std::shared_ptr<Estado> estado_;
};

class DiasTrabajados : public Liquidacion {
 protected:
  void Ausencia(rtl::TDateTime ini, rtl::TDateTime fin, const char* remunerada, double empl = 1001,
                const std::string& cont = "C-1") {
    fx().Insert("NM_AUSEN", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", empl},
                             {"NRO_CONT", cont},
                             {"FEC_INIC", ini},
                             {"FEC_FINA", fin},
                             {"IND_REMU", remunerada}});
  }
  // Loads the module, picks the day-count rule and computes for 1001 "C-1".
  TVDiasTRab Calcular(const char* regla) {
    TFrmZudaver& f = Cargar();
    const auto& items = f.RdoGrpDiasT->Items();
    int i = -1;
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] == regla) i = static_cast<int>(k);
    f.RdoGrpDiasT->SetItemIndex(i);
    Ubicar(1001, "C-1");
    return dm->ObtenerDiasTrab(Opc());
  }
};

TEST_F(DiasTrabajados, ActualAndCommercialCountsLessTheUnpaidAbsences) {
  struct Caso {
    const char* regla;
    int16_t enEmpresa;
  } casos[] = {{"Julianos", 275}, {"Comerciales", 270}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.regla);
    Reiniciar();
    Contrato({});
    Ausencia(F(2026, 6, 1), F(2026, 6, 5), "N");  // suspension: not worked
    Ausencia(F(2026, 7, 1), F(2026, 7, 3), "S");  // paid leave: counts as worked
    const TVDiasTRab d = Calcular(c.regla);
    EXPECT_EQ(d.EnEmpresa, c.enEmpresa);
    EXPECT_EQ(d.NoTrabaja, 5);
    EXPECT_EQ(d.Trabajado, c.enEmpresa - 5);
  }
}

TEST_F(DiasTrabajados, StartOnTheLastDayOfFebruaryGainsTheMissingDaysUnderThe360Calendar) {
  struct Caso {
    const char* regla;
    int16_t gpro;
    rtl::TDateTime inicio;
    const char* calendario;  // of the plain count
    int ajuste;
  } casos[] = {
      {"Comerciales", kCalC, F(2026, 2, 28), "C", 2},  // common year
      {"Comerciales", kCalC, F(2024, 2, 29), "C", 1},  // leap year
      {"Comerciales", kCalC, F(2024, 2, 28), "C", 0},  // not the last day
      {"Julianos", kCalC, F(2026, 2, 28), "A", 0},
      {"Empleado", kCalC, F(2026, 2, 28), "C", 2},  // employee calendar "C"
      {"Empleado", kCalA, F(2026, 2, 28), "A", 0},  // employee calendar "A"
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.regla) + " " + c.calendario + " " + std::to_string(c.inicio.Val));
    Reiniciar();
    TContrato k;
    k.ingr = c.inicio;
    k.gpro = c.gpro;
    Contrato(k);
    const TVDiasTRab d = Calcular(c.regla);
    EXPECT_EQ(d.EnEmpresa,
              TDtmGnLibre::DiasEntre(c.inicio, F(2026, 11, 30), c.calendario) + c.ajuste);
    EXPECT_EQ(d.NoTrabaja, 0);
  }
}

TEST_F(DiasTrabajados, EmployeeRuleCountsToTheLeavingDateButAsksAboutTheSpanToPayment) {
  TContrato k;
  k.ingr = F(2026, 11, 1);
  k.deja = F(2026, 11, 15);
  k.gpro = kCalA;
  Contrato(k);
  Ausencia(F(2026, 11, 20), F(2026, 11, 22), "N");  // after leaving, before the payment date
  const TVDiasTRab d = Calcular("Empleado");
  EXPECT_EQ(d.EnEmpresa, 15);
  EXPECT_EQ(d.NoTrabaja, 3);
  EXPECT_EQ(d.Trabajado, 12);
}

TEST_F(DiasTrabajados, NoRuleSelectedAsksNothing) {
  Contrato({});
  Ausencia(F(2026, 6, 1), F(2026, 6, 5), "N");
  ServidorDeDias servidor;
  const TVDiasTRab d = Calcular("");
  EXPECT_EQ(d.EnEmpresa, 0);
  EXPECT_EQ(d.NoTrabaja, 0);
  EXPECT_EQ(d.Trabajado, 0);
  EXPECT_TRUE(servidor.Calendarios().empty());
}

// A refusal of the server leaves nothing not worked, even when its output array holds a count:
// the answer is read only on success.
TEST_F(DiasTrabajados, ServerRefusalLeavesNothingNotWorked) {
  Contrato({});
  Ausencia(F(2026, 6, 1), F(2026, 6, 5), "N");  // 5 days the server would count
  {
    ServidorDeDias servidor(/*rehusar=*/true);
    // 2026-03-01 to 2026-11-30 under 30/360: 8 x 30 + 30 = 270 days.
    const TVDiasTRab d = Calcular("Comerciales");
    EXPECT_EQ(servidor.Calendarios(), std::vector<std::string>{"C"});
    EXPECT_EQ(d.EnEmpresa, 270);
    EXPECT_EQ(d.NoTrabaja, 0);
    EXPECT_EQ(d.Trabajado, 270);
  }
  // The same contract with a calendar code the server does not know ("X"): the count of days
  // is 0, the server is asked with that code and refuses it.
  Reiniciar();
  TContrato k;
  k.gpro = kCalOtro;
  Contrato(k);
  Ausencia(F(2026, 6, 1), F(2026, 6, 5), "N");
  ServidorDeDias servidor;
  const TVDiasTRab d = Calcular("Empleado");
  EXPECT_EQ(servidor.Calendarios(), std::vector<std::string>{"X"});
  EXPECT_EQ(servidor.Respuestas(), std::vector<int>{1});
  EXPECT_EQ(d.EnEmpresa, 0);
  EXPECT_EQ(d.NoTrabaja, 0);
  EXPECT_EQ(d.Trabajado, 0);
}

TEST_F(DiasTrabajados, EmployerSubstitutionCountsFromSeniorityInDefinitiveSettlementsOnly) {
  TContrato k;
  k.ingr = F(2026, 3, 1);
  k.anti = F(2025, 3, 1);
  k.susPatr = "S";
  Contrato(k);
  EXPECT_EQ(Calcular("Julianos").EnEmpresa, 275 + 365);
  // A definitive run of the returnable-implements report counts no seniority either.
  gSmTipoReporte = 1;
  EXPECT_EQ(dm->ObtenerDiasTrab(Opc()).EnEmpresa, 275);
  gSmTipoReporte = 0;
  TipoCesa(1);  // "&Parcial"
  EXPECT_EQ(dm->ObtenerDiasTrab(Opc()).EnEmpresa, 275);
}

TEST_F(DiasTrabajados, EmployeeRuleWithoutCalendarFails) {
  TContrato k;
  k.gpro = kCalVacio;
  Contrato(k);
  try {
    Calcular("Empleado");
    FAIL() << "sin calendario";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(),
              "Empleado: 1001 - Contrato: C-1 - No tiene registrado un calendario valido.");
  }
}

TEST_F(DiasTrabajados, LeavesTheEmployeesFundAccountsOpen) {
  Contrato({});
  fx().Insert("NM_ENTID", {{"COD_EMPR", int16_t{1}},
                           {"TIP_ENTI", "AFC"},
                           {"COD_ENTI", int16_t{7}},
                           {"NOM_ENTI", "FONDO UNO"}});
  fx().Insert("NM_CUENT", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"TIP_ENTI", "AFC"},
                           {"COD_ENTI", int16_t{7}},
                           {"NRO_CUEN", "998877"}});
  Calcular("Julianos");
  ASSERT_TRUE(dm->QryFondos->Active());
  EXPECT_EQ(dm->QryFondos->RecordCount(), 1);
  EXPECT_EQ(dm->QryFondos->FieldByName("NRO_CUEN").AsString(), "998877");
}

// ------------------------------------------------------------------ bases

class Bases : public Liquidacion {
 protected:
  void Base(int16_t conc, const char* proceso, double valor,
            rtl::TDateTime fecha = F(2026, 11, 30)) {
    fx().Insert("NM_BASES", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", "C-1"},
                             {"FEC_LIQU", fecha},
                             {"COD_CONC", conc},
                             {"PRO_CESO", proceso},
                             {"VAL_BASE", valor}});
  }
  // Salary, transport, overtime, vacations (COD_VACD) and bonus, one health deduction, and the
  // bases the payroll stored for them.
  void Liquidacion1001(const char* rldLeba = "S") {
    Padef(rldLeba);
    Contrato({});
    Movimiento(1001, "C-1", kSuel, 3000000);
    Movimiento(1001, "C-1", kTran, 200000);
    Movimiento(1001, "C-1", kOtro, 500000);
    Movimiento(1001, "C-1", kVacd, 1000000, F(2026, 11, 30), 4200000);
    Movimiento(1001, "C-1", kPri1, 800000, F(2026, 11, 30), 3900000);
    Movimiento(1001, "C-1", kSalud, 120000);
    Base(kSuel, "V", 3000000);
    Base(kSuel, "P", 3000000);
    Base(kTran, "V", 200000);
    Base(kTran, "P", 200000);
    Base(kOtro, "V", 500000);
    Base(kOtro, "P", 400000);
    Base(kSalud, "V", 100000);
    Base(kSalud, "P", 50000);
  }
  TVBaseLide Calcular(bool conceptoDefinitivo = false) {
    TFrmZudaver& f = Cargar();
    f.ChkBvacD->SetChecked(conceptoDefinitivo);
    Ubicar(1001, "C-1");
    AbrirMovimientos();
    return dm->ObtenerBaseslide(Opc());
  }
};

TEST_F(Bases, StoredBasesByConceptAndTheBasesOfTheRun) {
  Liquidacion1001();
  const TVBaseLide b = Calcular();
  EXPECT_TRUE(b.MostrBases);
  EXPECT_DOUBLE_EQ(b.SueldoBasi, 3000000);
  EXPECT_DOUBLE_EQ(b.AuxTranspo, 200000);
  EXPECT_DOUBLE_EQ(b.Prima, 3000000);
  EXPECT_DOUBLE_EQ(b.PrimaT, 200000);
  // Vacation base of the run's vacation movement, less salary and transport.
  EXPECT_DOUBLE_EQ(b.Vacaciones, 4200000);
  EXPECT_DOUBLE_EQ(b.SueldoVari, 1000000);
  EXPECT_DOUBLE_EQ(b.SueldoProm, 4200000);
  EXPECT_DOUBLE_EQ(b.Primas, 3900000);
  EXPECT_DOUBLE_EQ(b.PrimaV, 700000);
  EXPECT_DOUBLE_EQ(b.PrimaP, 3900000);
  EXPECT_TRUE(b.MostrVacac && b.MostrSBasi && b.MostrATran && b.MostrSVari && b.MostrPrima);
  EXPECT_FALSE(b.MostrSProm);
  // The movement list stays narrowed to the employee-contract.
  EXPECT_EQ(dm->QryPrenoIngYEgr->RecordCount(), 6);
}

TEST_F(Bases, StoredBasesWithoutVacationOrBonusRowsKeepTheirSums) {
  Padef("S");
  Contrato({});
  Movimiento(1001, "C-1", kSuel, 3000000);
  Movimiento(1001, "C-1", kOtro, 500000);
  Movimiento(1001, "C-1", kSalud, 120000);
  Base(kSuel, "V", 3000000);
  Base(kOtro, "V", 500000);
  Base(kOtro, "P", 400000);
  Base(kSalud, "V", 100000);
  const TVBaseLide b = Calcular();
  EXPECT_FALSE(b.MostrBases);  // neither a vacation nor a bonus row
  EXPECT_DOUBLE_EQ(b.SueldoVari, 400000);
  EXPECT_DOUBLE_EQ(b.SueldoProm, 3400000);
  EXPECT_DOUBLE_EQ(b.PrimaV, 400000);
  EXPECT_DOUBLE_EQ(b.PrimaP, 400000);
}

TEST_F(Bases, WithoutStoredBasesOnlyTheVacationAndBonusLinesShow) {
  Liquidacion1001("N");
  const TVBaseLide b = Calcular();
  EXPECT_TRUE(b.MostrBases);
  EXPECT_TRUE(b.MostrVacac);
  EXPECT_TRUE(b.MostrPrima);
  EXPECT_FALSE(b.MostrSBasi || b.MostrATran || b.MostrSVari || b.MostrSProm);
  EXPECT_DOUBLE_EQ(b.SueldoBasi, 0);
  EXPECT_DOUBLE_EQ(b.SueldoVari, 4200000);
  EXPECT_DOUBLE_EQ(b.PrimaV, 3900000);
}

// The bonus base sums the rows of both bonus concepts: an accrual adds its VAL_TOTA, a concept of
// any other type (a deduction, a provision) subtracts it.
TEST_F(Bases, BonusBaseRowsOfAnotherTypeSubtract) {
  struct Caso {
    const char* tipoPri2;
    double primas;
  } casos[] = {
      {"I", 4500000},  // 3,900,000 + 600,000
      {"E", 3300000},  // 3,900,000 - 600,000
      {"P", 3300000},  // not "I": subtracted as well
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipoPri2);
    Reiniciar();
    Liquidacion1001("N");
    Movimiento(1001, "C-1", kPri2, 100000, F(2026, 11, 30), 600000);
    db_->Exec(std::string("UPDATE NM_CONCE SET TIP_CONC = '") + c.tipoPri2 +
              "' WHERE COD_CONC = " + std::to_string(kPri2));
    const TVBaseLide b = Calcular();
    EXPECT_DOUBLE_EQ(b.Primas, c.primas);
    EXPECT_DOUBLE_EQ(b.PrimaV, c.primas);  // no stored bases: all of it variable
    EXPECT_DOUBLE_EQ(b.Vacaciones, 4200000);
  }
}

TEST_F(Bases, PrintOptionsDecideTheBlock) {
  Liquidacion1001();
  TFrmZudaver& f = Cargar();
  f.Chkbases->SetChecked(false);
  Ubicar(1001, "C-1");
  AbrirMovimientos();
  EXPECT_FALSE(dm->ObtenerBaseslide(Opc()).MostrBases);
  // With the definitive-vacation concept (COD_VACR) the run has no vacation row.
  f.Chkbases->SetChecked(true);
  f.ChkBvacD->SetChecked(true);
  const TVBaseLide b = dm->ObtenerBaseslide(Opc());
  EXPECT_TRUE(b.MostrBases);
  EXPECT_FALSE(b.MostrVacac);
  EXPECT_DOUBLE_EQ(b.Vacaciones, 0);
  EXPECT_TRUE(b.MostrPrima);
}

TEST_F(Bases, SpecialCompanyTakesTheVacationBaseFromTheVacationBook) {
  Liquidacion1001();
  fx().Insert("NM_VACAC", {{"COD_EMPR", int16_t{1}},
                           {"RMT_VACA", 1},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"ULT_SUEL", 3100000.0},
                           {"PRO_VARI", 600000.0},
                           {"FEC_PAGO", F(2026, 11, 30)}});
  Cargar().ChkBvacD->SetChecked(false);
  gBoEmpresaNit = true;
  Ubicar(1001, "C-1");
  AbrirMovimientos();
  const TVBaseLide b = dm->ObtenerBaseslide(Opc());
  EXPECT_DOUBLE_EQ(b.Vacaciones, 3700000);
  EXPECT_DOUBLE_EQ(b.SueldoVari, 500000);
}

class BasesLibroPrimas : public Bases {
 protected:
  void Prima(int rmt, int16_t conc, const char* tipo, double base) {
    fx().Insert("NM_PRIMA", {{"COD_EMPR", int16_t{1}},
                             {"RMT_PRIM", rmt},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", "C-1"},
                             {"COD_CONC", conc},
                             {"TIP_LPRI", tipo},
                             {"FEC_PAGO", F(2026, 11, 30)},
                             {"BAS_LIQU", base}});
  }
  void SetUp() override {
    Bases::SetUp();
    Padef("N");
    Contrato({});
    // The bonus of the first half: its period ended in June, so the run holds no base for it.
    Movimiento(1001, "C-1", kPri2, 800000, F(2026, 6, 30));
  }
};

TEST_F(BasesLibroPrimas, OnlyTheFirstBonusConceptOfTheBookCounts) {
  Prima(1, kPri2, "D", 2500000);
  EXPECT_DOUBLE_EQ(Calcular().Primas, 0);
}

TEST_F(BasesLibroPrimas, BookRowsOfTheThreeSettlementKinds) {
  Prima(1, kPri1, "X", 9900000);  // another kind of bonus settlement
  Prima(2, kPri1, "S", 2500000);
  const TVBaseLide b = Calcular();
  EXPECT_DOUBLE_EQ(b.Primas, 2500000);
  EXPECT_DOUBLE_EQ(b.PrimaP, 2500000);
}

// The salary's stored bonus base (3,000,000) is the bonus base's salary part in a normal run;
// a reliquidation run prints its whole bonus base as variable.
TEST_F(Bases, ReliquidationReadsOnlyItsOwnHistoryRows) {
  Padef("S");
  Contrato({});
  Movimiento(1001, "C-1", kSuel, 3000000);
  Base(kSuel, "P", 3000000);
  Movimiento(1001, "C-1", kPri1, 800000);
  for (const auto& [obs, valor] :
       {std::pair<const char*, double>{"RELIQUIDACION DEFINITIVA 03", 1000000},
        {"RELIQUIDACION DEFINITIVA 12 AJUSTE", 5000000}})
    fx().Insert("NM_ACUMU", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", "C-1"},
                             {"COD_CONC", kPri1},
                             {"TIP_NOMI", "D"},
                             {"FEC_ACUM", F(2026, 11, 30)},
                             {"VAL_TOTA", valor},
                             {"OBS_ERVA", obs}});
  Cargar();
  Ubicar(1001, "C-1");
  AbrirMovimientos();
  // Bonus base: the history rows' VAL_TOTA of the bonus concept (the run's bonus row has none);
  // normal run both, 1,000,000 + 5,000,000. Salary part: 0 in a reliquidation, else 3,000,000.
  struct Caso {
    int16_t reli;
    double primas, prima, primaV;
  } casos[] = {{3, 1000000, 0, 1000000},
               {12, 5000000, 0, 5000000},
               {-1, 6000000, 3000000, 3000000},
               {3, 1000000, 0, 1000000}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.reli);
    dm->gSmNroReli = c.reli;
    const TVBaseLide b = dm->ObtenerBaseslide(Opc());
    EXPECT_DOUBLE_EQ(b.Primas, c.primas);
    EXPECT_DOUBLE_EQ(b.Prima, c.prima);
    EXPECT_DOUBLE_EQ(b.PrimaV, c.primaV);
  }
}

TEST_F(Bases, ReliquidationTakesTheVacationBookAndItsReliquidationSalary) {
  Liquidacion1001("N");
  fx().Insert("NM_VACAC", {{"COD_EMPR", int16_t{1}},
                           {"RMT_VACA", 1},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"ULT_SUEL", 3100000.0},
                           {"PRO_VARI", 600000.0},
                           {"AUT_MINT", "RELVAC"},
                           {"FEC_PAGO", F(2026, 11, 30)}});
  Cargar().ChkBvacD->SetChecked(false);
  dm->gSmNroReli = 1;
  Ubicar(1001, "C-1");
  AbrirMovimientos();
  const TVBaseLide b = dm->ObtenerBaseslide(Opc());
  EXPECT_DOUBLE_EQ(b.Vacaciones, 3700000);  // not the run's stored vacation base
  EXPECT_DOUBLE_EQ(b.SueldoBasi, 3100000);
  EXPECT_DOUBLE_EQ(b.SueldoVari, 600000);
  EXPECT_DOUBLE_EQ(b.SueldoProm, 3700000);
}

// An empty QryBaseVaca answers its computed BASE with no value to type it by: the float field
// must still take it, and the base is 0.
TEST_F(Bases, MissingBookRowsGiveZeroBases) {
  Liquidacion1001("N");
  Cargar().ChkBvacD->SetChecked(false);
  gBoEmpresaNit = true;  // the vacation book decides, and it has no row
  dm->gSmNroReli = 2;    // the reliquidation salary row is missing too
  Ubicar(1001, "C-1");
  AbrirMovimientos();
  const TVBaseLide b = dm->ObtenerBaseslide(Opc());
  EXPECT_DOUBLE_EQ(b.Vacaciones, 0);
  EXPECT_DOUBLE_EQ(b.SueldoBasi, 0);
  EXPECT_DOUBLE_EQ(b.SueldoVari, 0);
}

}  // namespace
}  // namespace liquidacion_test
