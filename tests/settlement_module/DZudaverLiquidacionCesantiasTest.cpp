// Severance and interest from the settlement register, and the footer and header: accrual and
// deduction lists, the net, the legal text, the cheque or consignment line and its warning.
#include <string>

#include "platform/appserver/DemoData.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaverLiquidacion.h"
#include "tests/settlement_module/DZudaverLiquidacionTest.h"

namespace liquidacion_test {
namespace {

struct TRegistro {
  int32_t rmt = 1;
  rtl::TDateTime cesa = F(2026, 11, 30);
  rtl::TDateTime desd = F(2026, 7, 1);
  rtl::TDateTime hast = F(2026, 11, 30);
  const char* tipo = "D";
  const char* regimen = "C";
  double pces = 0, sces = 0, pint = 0, sint = 0;
};

class Cesantias : public Liquidacion {
 protected:
  void Registro(const TRegistro& r, const std::string& cont = "C-1") {
    fx().Insert("NM_CESAN", {{"COD_EMPR", int16_t{1}},
                             {"RMT_CESA", r.rmt},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", cont},
                             {"FEC_CESA", r.cesa},
                             {"FEC_DESD", r.desd},
                             {"FEC_HAST", r.hast},
                             {"TIP_CESA", r.tipo},
                             {"TIP_REGI", r.regimen},
                             {"DIA_TRAB", 150.0},
                             {"DIA_NOTR", 0.0},
                             {"SUE_BASI", 3000000.0},
                             {"SAL_VARI", 500000.0},
                             {"BAS_LIQU", 3500000.0},
                             {"POR_INTE", 12.0},
                             {"VAL_CESA", r.pces + r.sces},
                             {"VAL_INTE", r.pint + r.sint},
                             {"VAL_PCES", r.pces},
                             {"VAL_SCES", r.sces},
                             {"VAL_PINT", r.pint},
                             {"VAL_SINT", r.sint},
                             {"NRO_RESO", "R-55"},
                             {"FEC_RESO", F(2026, 11, 20)},
                             {"NRO_AUTO", "A-77"},
                             {"FEC_AUTO", F(2026, 11, 21)},
                             {"COD_TERC", 800100.0}});
  }
  // Register rows 4, 5 and 6 on the payment date (paying 100, 200 and 300) after an earlier
  // row 2 of the year (1,000); the module loaded.
  void TresFilasDelDia() {
    Contrato({});
    TRegistro viejo;
    viejo.rmt = 2;
    viejo.cesa = F(2026, 3, 31);
    viejo.desd = F(2026, 1, 1);
    viejo.pces = 1000;
    Registro(viejo);
    for (int32_t rmt : {4, 5, 6}) {
      TRegistro r;
      r.rmt = rmt;
      r.pces = 100.0 * (rmt - 3);
      Registro(r);
    }
    Cargar();
  }
  TVCesanLide Calcular(const std::string& cont = "C-1") {
    Ubicar(1001, cont);
    return dm->ObtenerCesanlide(Opc());
  }
  // The movement list over the novelties (the frozen severance is one), as a definitive run
  // builds it.
  void AbrirNovedades() {
    dm->QryPrenoIngYEgr->Close();
    dm->QryPrenoIngYEgr->SetCommandText(
        "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO FEC_FINA,\n"
        "       A.FEC_PAGO, SUM(A.VAL_CUOT) VAL_ACUM, SUM(A.CAN_NOVE) CAN_ACUM\n"
        "  FROM NM_NOVED A, NM_CONCE B\n"
        " WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC\n"
        " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO\n");
    dm->QryPrenoIngYEgr->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
    dm->QryPrenoIngYEgr->Open();
  }
  void Congelada(const std::string& cont, double valor) {
    fx().Insert("NM_NOVED", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", cont},
                             {"COD_CONC", kCscg},
                             {"FEC_PAGO", F(2026, 11, 30)},
                             {"VAL_CUOT", valor}});
  }
};

TEST_F(Cesantias, AdvancesAreTheEarlierPaymentsOfTheYear) {
  Contrato({});
  TRegistro antes;
  antes.rmt = 1;
  antes.cesa = F(2026, 6, 30);
  antes.desd = F(2026, 1, 1);
  antes.hast = F(2026, 6, 30);
  antes.tipo = "P";
  antes.pces = 400000;
  antes.pint = 48000;
  Registro(antes);
  TRegistro hoy;
  hoy.rmt = 2;
  hoy.pces = 600000;
  hoy.sces = 50000;
  hoy.pint = 72000;
  hoy.sint = 6000;
  Registro(hoy);
  Cargar();
  const TVCesanLide c = Calcular();
  EXPECT_TRUE(dm->gBoVisible);
  EXPECT_FALSE(c.CesanParci);
  EXPECT_EQ(c.TipoCesant, "Definitiva");
  EXPECT_EQ(c.VCAnticipC, "$ 400,000.00");
  EXPECT_EQ(c.VIAnticipI, "$ 48,000.00");
  EXPECT_EQ(c.VCTotaCesa, "$ 650,000.00");
  EXPECT_EQ(c.VCCesanCau, "$ 1,050,000.00");
  EXPECT_EQ(c.VITotaInte, "$ 78,000.00");
  EXPECT_EQ(c.VIInterCau, "$ 126,000.00");
  EXPECT_EQ(c.VCCesaAPag, "$ 600,000.00");
  EXPECT_EQ(c.VIInteAPag, "$ 72,000.00");
  EXPECT_EQ(c.VCSaldoCes, "$ 50,000.00");
  EXPECT_EQ(c.VISaldoInt, "$ 6,000.00");
  EXPECT_EQ(c.SueldoBPro, "$ 3,000,000.00");
  EXPECT_EQ(c.BaseVariab, "$ 500,000.00");
  EXPECT_EQ(c.BaseLiquid, "$ 3,500,000.00");
  EXPECT_EQ(c.NomBasLiqu, "Base de Liquidación :");
  EXPECT_EQ(c.DiasTRabaj, "150");
  EXPECT_EQ(c.DiasNtraba, "0");
  EXPECT_EQ(c.PorcenInte, "12 %");
  EXPECT_EQ(c.FecCausaIn, "01/07/2026");
  EXPECT_EQ(c.FecCausaFn, "30/11/2026");
  // A definitive settlement leaves the fund, third party, resolution and frozen texts empty.
  for (const std::string* t :
       {&c.FondoCesan, &c.NumeroCuen, &c.NomTercero, &c.ResolNumer, &c.ResolFecha, &c.LblFondoCesan,
        &c.VCCesanCon, &c.VCCesanTot, &c.LblVCCesanCon, &c.VCTGerCesa})
    EXPECT_EQ(*t, "");
}

TEST_F(Cesantias, ReliquidationNumberChoosesTheRegisterRowAndBoundsTheAdvances) {
  TresFilasDelDia();
  struct Caso {
    int16_t reli;
    const char* aPagar;
    const char* anticipo;
  } casos[] = {{-1, "$ 300.00", "$ 1,300.00"},
               {1, "$ 200.00", "$ 1,100.00"},
               {0, "$ 100.00", "$ 1,000.00"},
               {7, "$ 300.00", "$ 1,300.00"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.reli);
    dm->gSmNroReli = k.reli;
    const TVCesanLide c = Calcular();
    EXPECT_EQ(c.VCCesaAPag, k.aPagar);
    EXPECT_EQ(c.VCAnticipC, k.anticipo);
    EXPECT_FALSE(dm->QryRegLiqu->Filtered());
    EXPECT_EQ(dm->QryRegLiqu->RecordCount(), 3);
  }
}

// A definitive computation of the returnable-implements report (kind 1) reads the first row of
// the payment date, whatever the reliquidation number, and sums no advances.
TEST_F(Cesantias, ReportKindOneTakesTheFirstRowOfTheDateWithoutAdvances) {
  TresFilasDelDia();
  struct Caso {
    int16_t tipo, reli;
    const char *aPagar, *anticipo, *causadas, *nombreBase;
  } casos[] = {
      // kind 0: row 6, advances 1,000 + 100 + 200 + 300 = 1,600 less its own 300 = 1,300;
      // caused 300 + 1,300
      {0, -1, "$ 300.00", "$ 1,300.00", "$ 1,600.00", "Base de Liquidación :"},
      // kind 1: row 4, no advance query (the zero text), caused its own 100
      {1, -1, "$ 100.00", "$ 0.00", "$ 100.00", ""},
      {1, 2, "$ 100.00", "$ 0.00", "$ 100.00", ""},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.tipo) + " " + std::to_string(k.reli));
    gSmTipoReporte = k.tipo;
    dm->gSmNroReli = k.reli;
    const TVCesanLide c = Calcular();
    EXPECT_EQ(c.VCCesaAPag, k.aPagar);
    EXPECT_EQ(c.VCAnticipC, k.anticipo);
    EXPECT_EQ(c.VCCesanCau, k.causadas);
    EXPECT_EQ(c.NomBasLiqu, k.nombreBase);
    EXPECT_FALSE(c.CesanParci);
    EXPECT_FALSE(dm->QryRegLiqu->Filtered());
  }
  gSmTipoReporte = 0;
}

TEST_F(Cesantias, MissingRegisterRowGivesTheZeroTexts) {
  Contrato({});
  // An earlier payment of the traditional regime: an advance, but no row on the payment date.
  TRegistro antes;
  antes.rmt = 1;
  antes.cesa = F(2025, 12, 31);
  antes.regimen = "T";
  antes.pces = 1000;
  Registro(antes);
  Cargar();
  const TVCesanLide c = Calcular();
  for (const std::string* t :
       {&c.SueldoBPro, &c.BaseVariab, &c.BaseLiquid, &c.VCCesaAPag, &c.VIInteAPag, &c.VCTotaCesa,
        &c.VITotaInte, &c.VCSaldoCes, &c.VISaldoInt, &c.VCCesanCau, &c.VIInterCau, &c.VIAnticipI})
    EXPECT_EQ(*t, "$ 0.00");
  EXPECT_EQ(c.VCAnticipC, "$ 1,000.00");
  EXPECT_EQ(c.NomBasLiqu, "Base de Liquidación :");
  EXPECT_EQ(c.DiasTRabaj, "0");
  EXPECT_EQ(c.DiasNtraba, "0");
  EXPECT_EQ(c.FecCausaIn, "");
  EXPECT_EQ(c.FecCausaFn, "");
  EXPECT_EQ(c.PorcenInte, "");
  EXPECT_EQ(c.TipoCesant, "");
}

TEST_F(Cesantias, AnAdvanceOfZeroIsACurrencyTextNotTheZeroText) {
  rtl::FormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  Contrato({});
  TRegistro r;
  r.pces = 600000;
  Registro(r);
  Cargar();
  rtl::SetCurrentFormatSettings(fs);
  const TVCesanLide c = Calcular();
  EXPECT_EQ(c.VCAnticipC, "$ 0,00");  // its own payment is the only one: advance 0
  EXPECT_EQ(c.VIAnticipI, "$ 0.00");  // no interest paid at all
  EXPECT_EQ(c.VCTotaCesa, "$ 600.000,00");
}

TEST_F(Cesantias, PartialSettlementShowsFundResolutionThirdPartyAndFrozenSeverance) {
  Contrato({});
  fx().Insert(
      "NM_CONTR",
      {{"COD_EMPR", int16_t{1}}, {"COD_EMPL", 1001.0}, {"NRO_CONT", "C-0"}, {"COD_GPRO", kCalC}});
  // The employee's only fund account belongs to the other contract.
  fx().Insert("NM_ENTID", {{"COD_EMPR", int16_t{1}},
                           {"TIP_ENTI", "AFC"},
                           {"COD_ENTI", int16_t{7}},
                           {"NOM_ENTI", "FONDO UNO"}});
  fx().Insert("NM_CUENT", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-0"},
                           {"TIP_ENTI", "AFC"},
                           {"COD_ENTI", int16_t{7}},
                           {"NRO_CUEN", "998877"}});
  fx().Insert("GN_TERCE", {{"COD_EMPR", int16_t{1}},
                           {"COD_TERC", 800100.0},
                           {"NOM_TERC", "FONDO "},
                           {"APE_TERC", "NACIONAL"}});
  TRegistro r;
  r.tipo = "P";
  r.pces = 300000;
  r.pint = 36000;
  Registro(r);
  Congelada("C-1", 250000);
  Cargar();
  TipoCesa(1);
  Ubicar(1001, "C-1");
  AbrirNovedades();
  dm->ObtenerDiasTrab(Opc());
  const TVCesanLide c = dm->ObtenerCesanlide(Opc());
  EXPECT_FALSE(dm->gBoVisible);
  EXPECT_EQ(c.TipoCesant, "Parcial");
  EXPECT_FALSE(c.CesanParci);  // only for definitive settlements
  EXPECT_EQ(c.NomBasLiqu, "");
  EXPECT_EQ(c.NumeroCuen, "No Tiene Cuenta en Fondos de Cesantías");
  EXPECT_EQ(c.FondoCesan, "");
  EXPECT_EQ(c.LblFondoCesan, "Fondo de Cesantías :");
  EXPECT_EQ(c.LblNombCuenta, "Nro. Cuenta");
  EXPECT_EQ(c.ResolNumer, "R-55");
  EXPECT_EQ(c.ResolFecha, "20/11/2026");
  EXPECT_EQ(c.NomTercero, "FONDO NACIONAL");
  EXPECT_EQ(c.LblResolNumer, "Nro. Resol.:");
  EXPECT_EQ(c.LblResolFecha, "Fecha Resol.:");
  EXPECT_EQ(c.LblNomTercero, "Tercero:");
  EXPECT_TRUE(dm->gBoParcoCodCscg);
  EXPECT_DOUBLE_EQ(static_cast<double>(dm->gExValCesCong), 250000);
  EXPECT_EQ(c.VCCesanCon, "250,000.00");
  EXPECT_EQ(c.VCCesanTot, "586,000.00");
  EXPECT_EQ(c.LblVCCesanCon, "(+) Cesantías Congeladas :");
  EXPECT_EQ(c.LblVCCesanTot, "Total Gral. de Cesantías :");
  EXPECT_EQ(dm->QryPrenoIngYEgr->Filter(), "cod_empl > 0");
}

TEST_F(Cesantias, FrozenSeveranceBelongsToItsOwnContractAndNeverToADefinitiveSettlement) {
  // Contract C-1 holds a frozen severance of 250,000; C-2 none. Both have a partial row paying
  // 300,000 of severance and 36,000 of interest.
  Contrato({});
  fx().Insert("NM_CONTR", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-2"},
                           {"COD_GPRO", kCalC},
                           {"COD_CENP", int16_t{1}},
                           {"SUS_PATR", "N"},
                           {"FEC_INGR", F(2026, 3, 1)},
                           {"FEC_DEJA", F(2026, 11, 30)}});
  for (const char* cont : {"C-1", "C-2"}) {
    TRegistro r;
    r.tipo = "P";
    r.pces = 300000;
    r.pint = 36000;
    r.rmt = cont == std::string("C-1") ? 1 : 2;
    Registro(r, cont);
  }
  Congelada("C-1", 250000);
  Cargar();
  TipoCesa(1);
  AbrirNovedades();
  TVCesanLide c = Calcular("C-1");
  ASSERT_TRUE(dm->gBoParcoCodCscg);
  EXPECT_DOUBLE_EQ(static_cast<double>(dm->gExValCesCong), 250000);
  EXPECT_EQ(c.VCCesanTot, "586,000.00");  // 250,000 + 300,000 + 36,000

  // The next contract has none: no flag, no amount (its net adds nothing frozen).
  c = Calcular("C-2");
  EXPECT_FALSE(dm->gBoParcoCodCscg);
  EXPECT_DOUBLE_EQ(static_cast<double>(dm->gExValCesCong), 0);
  EXPECT_EQ(c.VCCesanCon, "");
  EXPECT_EQ(c.LblVCCesanTot, "");

  // A definitive settlement of the contract that has the frozen row in the open movement list
  // prints no frozen severance and keeps nothing of the partial computation before it.
  Calcular("C-1");
  ASSERT_TRUE(dm->gBoParcoCodCscg);
  TipoCesa(0);
  AbrirNovedades();
  ASSERT_FALSE(dm->QryPrenoIngYEgr->IsEmpty());
  c = Calcular("C-1");
  EXPECT_FALSE(dm->gBoParcoCodCscg);
  EXPECT_DOUBLE_EQ(static_cast<double>(dm->gExValCesCong), 0);
  for (const std::string* t : {&c.VCCesanCon, &c.VCCesanTot, &c.LblVCCesanCon, &c.LblVCCesanTot})
    EXPECT_EQ(*t, "");
}

// The advances of a partial or consigned run: the payments of the regime-'C' rows of the
// payment year (FEC_DESD from 1 January to the payment date) whose accrued period ends by the
// payment date; the payment date bounds both conditions, the period end (30 September) neither.
TEST_F(Cesantias, PartialAdvancesAreThePaymentsOfTheYearEndedByThePaymentDate) {
  Contrato({});
  auto fila = [](int32_t rmt, rtl::TDateTime desd, rtl::TDateTime hast, rtl::TDateTime cesa,
                 const char* tipo, double pces, double pint) {
    TRegistro r;
    r.rmt = rmt;
    r.desd = desd;
    r.hast = hast;
    r.cesa = cesa;
    r.tipo = tipo;
    r.pces = pces;
    r.pint = pint;
    return r;
  };
  // counted: the withdrawal of April
  Registro(fila(1, F(2026, 1, 1), F(2026, 3, 31), F(2026, 4, 15), "P", 300000, 10000));
  // not counted: accrued in 2025
  Registro(fila(2, F(2025, 1, 1), F(2025, 12, 31), F(2026, 2, 14), "C", 900000, 90000));
  // not counted: its period ends on 30 September, after the payment date
  Registro(fila(3, F(2026, 1, 1), F(2026, 9, 30), F(2026, 9, 30), "P", 70000, 7000));
  // the row of the payment date, counted and then taken back out of the advances
  Registro(fila(4, F(2026, 1, 1), F(2026, 8, 31), F(2026, 9, 15), "P", 500000, 0));
  Cargar();
  gDtFecCorte = F(2026, 9, 15);
  gDtPerIni = F(2026, 9, 1);
  gDtPerFin = F(2026, 9, 30);
  for (int tipo : {1, 2}) {  // "&Parcial", "C&onsignadas"
    SCOPED_TRACE(tipo);
    TipoCesa(tipo);
    const TVCesanLide c = Calcular();
    // Sums 300,000 + 500,000 and 10,000 + 0, less the row's own 500,000 and 0.
    EXPECT_EQ(c.VCAnticipC, "$ 300,000.00");
    EXPECT_EQ(c.VIAnticipI, "$ 10,000.00");
    EXPECT_EQ(c.VCCesaAPag, "$ 500,000.00");
    EXPECT_EQ(c.VCCesanCau, "$ 800,000.00");
    auto* q = dm->QrySumCesanParc;
    ASSERT_TRUE(q->Active());
    EXPECT_DOUBLE_EQ(q->FieldByName("sum_pces").AsFloat(), 800000);
    // Both FECFINA parameters of the stream carry the payment date.
    int fecfina = 0;
    for (size_t i = 0; i < q->Params().Count(); ++i)
      if (q->Params()[i].Name == "FECFINA") {
        ++fecfina;
        EXPECT_EQ(q->Params()[i].AsDateTime().Val, F(2026, 9, 15).Val);
      }
    EXPECT_EQ(fecfina, 2);
  }
}

// ------------------------------------------------------------------ footer and header

class Final : public Liquidacion {
 protected:
  void SetUp() override {
    Liquidacion::SetUp();
    fx().Insert("GN_TEXPR", {{"COD_EMPR", int16_t{1}},
                             {"COD_PROG", "vzudaver"},
                             {"SEC_CUEN", int16_t{1}},
                             {"TEX_PROG", "Recibo a satisfacción el pago"}});
    // An earlier severance payment, so that the advance sums have a row.
    fx().Insert("NM_CESAN", {{"COD_EMPR", int16_t{1}},
                             {"RMT_CESA", 9},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", "C-1"},
                             {"FEC_CESA", F(2025, 12, 31)},
                             {"TIP_REGI", "T"},
                             {"VAL_CESA", 1000.0},
                             {"VAL_INTE", 120.0},
                             {"VAL_PCES", 1000.0},
                             {"VAL_PINT", 120.0}});
  }
  void Listas() {
    Ubicar(1001, "C-1");
    dm->ObtenerCesanlide(Opc());
    dm->ObtenerDevenlide();
    dm->ObtenerDeduclide();
  }
  void CuentaBancaria() {
    fx().Insert("NM_ENTID", {{"COD_EMPR", int16_t{1}},
                             {"TIP_ENTI", "BAN"},
                             {"COD_ENTI", int16_t{3}},
                             {"COD_SUCU", int16_t{0}},
                             {"NOM_ENTI", "BANCO UNO"}});
    fx().Insert("NM_CUENT", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", 1001.0},
                             {"NRO_CONT", "C-1"},
                             {"TIP_ENTI", "BAN"},
                             {"COD_ENTI", int16_t{3}},
                             {"NRO_CUEN", "123-45"}});
  }
};

TEST_F(Final, NetIsAccrualsLessDeductionsOfTheListsAsTheyAreOpen) {
  Contrato({});
  Movimiento(1001, "C-1", kSuel, 1500000);
  Movimiento(1001, "C-1", kOtro, 200000);
  Movimiento(1001, "C-1", kSalud, 150000);
  Cargar();
  Ubicar(1001, "C-1");
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).NetoAPag, "$ 0.00");  // the lists were never opened
  dm->ObtenerCesanlide(Opc());
  EXPECT_TRUE(dm->ObtenerDevenlide());
  EXPECT_TRUE(dm->ObtenerDeduclide());
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).NetoAPag, "$ 1,550,000.00");
  EXPECT_EQ(dm->QryDeven->RecNo(), 1);
}

TEST_F(Final, AccrualListHoldsTheDefinitiveRunOfThePeriodAndTheFrozenSeverance) {
  Contrato({});
  Movimiento(1001, "C-1", kSuel, 1500000);
  Movimiento(1001, "C-1", kSalud, 150000);
  auto otro = [&](const char* tipoNomi, rtl::TDateTime acum, const char* pro8) {
    appserver::FixtureRow fila = {
        {"COD_EMPR", int16_t{1}}, {"COD_EMPL", 1001.0}, {"NRO_CONT", "C-1"}, {"COD_CONC", kOtro},
        {"TIP_NOMI", tipoNomi},   {"FEC_ACUM", acum},   {"FEC_FINA", acum},  {"VAL_ACUM", 999.0}};
    if (pro8 != nullptr) fila.emplace_back("IND_PRO8", pro8);
    fx().Insert("NM_PRENO", fila);
  };
  otro("N", F(2026, 11, 30), nullptr);  // regular payroll
  otro("D", F(2026, 10, 31), nullptr);  // before the period
  otro("D", F(2026, 11, 30), "S");      // marked apart
  fx().Insert("NM_ACUMU", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"COD_CONC", kTran},
                           {"TIP_NOMI", "D"},
                           {"FEC_ACUM", F(2026, 11, 15)},
                           {"FEC_FINA", F(2026, 11, 15)},
                           {"VAL_ACUM", 200000.0}});
  fx().Insert("NM_NOVED", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"COD_CONC", kCscg},
                           {"FEC_PAGO", F(2025, 12, 31)},
                           {"VAL_CUOT", 250000.0}});
  Cargar();
  Listas();
  std::vector<int> conceptos;
  for (dm->QryDeven->First(); !dm->QryDeven->Eof(); dm->QryDeven->Next())
    conceptos.push_back(dm->QryDeven->FieldByName("COD_CONC").AsInteger());
  EXPECT_EQ(conceptos, (std::vector<int>{kSuel, kTran, kCscg}));
  ASSERT_EQ(dm->QryDeduc->RecordCount(), 1);
  EXPECT_EQ(dm->QryDeduc->FieldByName("NRO_CONT").AsString(), "C-1");
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).NetoAPag, "$ 1,800,000.00");
}

// Only the exact driver name "MSSQL" orders the two lists by the qualified concept column; the
// lists hold the same rows in the same order whatever the name.
TEST_F(Final, ListsOrderByTheQualifiedConceptOnlyForTheExactSqlServerName) {
  Contrato({});
  Movimiento(1001, "C-1", kOtro, 500000);
  Movimiento(1001, "C-1", kSuel, 1500000);
  Movimiento(1001, "C-1", kTran, 200000);
  Movimiento(1001, "C-1", 41, 90000);
  Movimiento(1001, "C-1", kSalud, 60000);
  Cargar();
  const std::string antes = hostpkg::gStDriver;
  struct Caso {
    const char* driver;
    const char* orden;
  } casos[] = {{"MSSQL", "A.COD_CONC"}, {"mssql", "COD_CONC"}, {"ORACLE", "COD_CONC"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.driver);
    hostpkg::gStDriver = c.driver;
    Listas();
    for (auto* q : {dm->QryDeven, dm->QryDeduc}) {
      const std::string sql = q->CommandText();
      EXPECT_EQ(rtl::Trim(sql.substr(sql.rfind("ORDER BY"))),
                std::string("ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, ") + c.orden +
                    (q == dm->QryDeven ? ", FEC_FINA, FEC_INIC, VAL_ACUM, CAN_ACUM"
                                       : ", FEC_FINA, VAL_ACUM, CAN_ACUM, VAL_TOTA"));
    }
    std::vector<int> devengados, deducciones;
    for (dm->QryDeven->First(); !dm->QryDeven->Eof(); dm->QryDeven->Next())
      devengados.push_back(dm->QryDeven->FieldByName("COD_CONC").AsInteger());
    for (dm->QryDeduc->First(); !dm->QryDeduc->Eof(); dm->QryDeduc->Next())
      deducciones.push_back(dm->QryDeduc->FieldByName("COD_CONC").AsInteger());
    EXPECT_EQ(devengados, (std::vector<int>{kSuel, kTran, kOtro}));
    EXPECT_EQ(deducciones, (std::vector<int>{kSalud, 41}));
    // 1,500,000 + 200,000 + 500,000 - 60,000 - 90,000
    EXPECT_EQ(dm->ObtenerFinallide(Opc()).NetoAPag, "$ 2,050,000.00");
  }
  hostpkg::gStDriver = antes;
}

TEST_F(Final, LegalTextWithTheClosingClause) {
  struct Caso {
    rtl::Variant deja;
    bool extingue;
    const char* literatura;
  } casos[] = {
      {F(2026, 11, 15), true,
       "Recibo a satisfacción el pago del Contrato de Trabajo que al 15/11/2026 queda extinguido."},
      {rtl::Variant::Null(), true,
       "Recibo a satisfacción el pago del Contrato de Trabajo que al 30/11/2026 queda extinguido."},
      {F(2026, 11, 15), false, "Recibo a satisfacción el pago"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.literatura);
    Reiniciar();
    TContrato k;
    k.deja = c.deja;
    Contrato(k);
    TFrmZudaver& f = Cargar();
    f.ChkExtCont->SetChecked(c.extingue);
    Ubicar(1001, "C-1");
    EXPECT_EQ(dm->ObtenerFinallide(Opc()).Literatu, c.literatura);
  }
}

TEST_F(Final, ChequeLineOrConsignmentLine) {
  Contrato({});
  CuentaBancaria();
  TFrmZudaver& f = Cargar();
  Listas();
  const TVFinallide cheque = dm->ObtenerFinallide(Opc());
  EXPECT_EQ(cheque.LineCheq.size(), 97u);
  EXPECT_EQ(cheque.LineCheq, zudaver::LineaCheque());
  EXPECT_EQ(cheque.LineCheq.substr(0, 21), "Pagada con Cheque No.");
  EXPECT_EQ(cheque.LineCheq.substr(42, 6), "Banco:");
  EXPECT_EQ(cheque.LineCheq.substr(65, 4), "C.P.");
  EXPECT_EQ(cheque.LineCheq.substr(71, 3), "No.");
  EXPECT_EQ(cheque.LineApro, "");
  f.ChkConsignacion->SetChecked(true);
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).LineCheq,
            "Suma consignada en su cuenta 123-45 de Ahorros  del Banco BANCO UNO");
  EXPECT_TRUE(ui_.Records().empty());
}

TEST_F(Final, ConsignmentWithoutBankAccountWarnsOncePerCallWhenTheReportAsks) {
  Contrato({});
  TFrmZudaver& f = Cargar();
  f.ChkConsignacion->SetChecked(true);
  Listas();
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).LineCheq, zudaver::LineaCheque());
  EXPECT_TRUE(ui_.Records().empty());  // gBoFrAlert not set: no message
  dm->gBoFrAlert = true;
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).LineCheq, zudaver::LineaCheque());
  dm->ObtenerFinallide(Opc());
  const auto avisos = ui_.Records(vcl::TUiRecord::Kind::MessageBox);
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_EQ(avisos[0].text,
            "El empleado 1001 - Contrato: C-1 no tiene cuentas bancarias registradas en VNmCuent");
  EXPECT_EQ(avisos[0].caption, "Reporte de Liquidación definitiva");
  EXPECT_EQ(avisos[0].flags & vcl::MB_TYPEMASK, vcl::MB_OK);
  EXPECT_EQ(avisos[0].flags & vcl::MB_ICONMASK, vcl::MB_ICONWARNING);
  EXPECT_NE(avisos[0].flags & vcl::MB_TOPMOST, 0u);
}

TEST_F(Final, PartialSettlementNetsTheRegisterRowAndCarriesTheApprovalLine) {
  Contrato({});
  fx().Insert("NM_CESAN", {{"COD_EMPR", int16_t{1}},
                           {"RMT_CESA", 1},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-1"},
                           {"FEC_CESA", F(2026, 11, 30)},
                           {"TIP_CESA", "P"},
                           {"VAL_PCES", 300000.0},
                           {"VAL_PINT", 36000.0},
                           {"NRO_AUTO", "A-77"},
                           {"FEC_AUTO", F(2026, 11, 21)}});
  Cargar();
  TipoCesa(1);
  Ubicar(1001, "C-1");
  dm->ObtenerCesanlide(Opc());
  const TVFinallide r = dm->ObtenerFinallide(Opc());
  EXPECT_EQ(r.NetoAPag, "$ 336,000.00");
  EXPECT_EQ(r.Literatu, "Recibo a satisfacción el pago");
  const std::string fijo = "APROBACION DEL MINISTERIO DE TRABAJO RESOLUCION NUMERO:     ";
  EXPECT_EQ(fijo.size(), 60u);
  EXPECT_EQ(r.LineApro, fijo + "A-77 de 21/11/2026");
  TipoCesa(2);  // consigned: no approval line
  EXPECT_EQ(dm->ObtenerFinallide(Opc()).LineApro, "");
}

TEST_F(Final, HeaderTextsOfTheAdditionalData) {
  Contrato({});
  fx().Insert("NM_CONTR", {{"COD_EMPR", int16_t{1}},
                           {"COD_EMPL", 1001.0},
                           {"NRO_CONT", "C-2"},
                           {"COD_GPRO", kCalC},
                           {"COD_CENP", int16_t{9}},
                           {"OBS_ERV2", "RUTA 9"}});
  fx().Insert("NM_CENTP",
              {{"COD_EMPR", int16_t{1}}, {"COD_CENP", int16_t{1}}, {"NOM_CENP", "PLANTA NORTE"}});
  TFrmZudaver& f = Cargar();
  Ubicar(1001, "C-1");
  const TVEncaLide vacio = dm->ObtenerEncablide(Opc());
  EXPECT_EQ(vacio.Observa, "");
  EXPECT_EQ(vacio.CentroT, "");
  EXPECT_FALSE(f.QryConsulta->Active());
  f.ChkDatAdic->SetChecked(true);
  const TVEncaLide e = dm->ObtenerEncablide(Opc());
  EXPECT_EQ(e.Observa, "Nro. Bus: ");
  EXPECT_EQ(e.CentroT, "Centro de Trabajo: PLANTA NORTE");
  Ubicar(1001, "C-2");  // payment centre 9 does not exist
  const TVEncaLide n = dm->ObtenerEncablide(Opc());
  EXPECT_EQ(n.Observa, "Nro. Bus: No Encontrado");
  EXPECT_EQ(n.CentroT, "Centro de Trabajo no Existe en la Base de Datos");
}

// ------------------------------------------------------------------ the demo payroll

class LiquidacionDemo : public Liquidacion {
 protected:
  LiquidacionDemo() : Liquidacion(TBase::Demo) {}
  void SetUp() override { UsarAjustes(rtl::FormatSettings{}); }
};

// The definitive settlement of each leaving employee of the demo payroll on 2026-11-30, worked
// out by hand from the demo's rows, with the default options ("Comerciales" days, bases printed,
// the definitive vacation concept COD_VACR 10).
TEST_F(LiquidacionDemo, EveryLeavingEmployeeGetsTheFiguresWorkedOutFromHisRows) {
  struct Caso {
    double empl;
    const char* cont;
    int16_t enEmpresa;
    double noTrabaja;
    double vacaciones, sueldoBasi, sueldoVari, primas, prima, primaV;
    const char *causadas, *anticipo, *total, *aPagar, *intereses, *anticipoInt, *neto;
    double devengado, deducido;  // the totals of the accrual and deduction lists
  } casos[] = {
      // C-001, from FEC_INGR 2022-03-01: 4 x 360 + 8 x 30 + 30 = 1,710 days; unpaid leave 4 to 9
      // May = 6. Bases: the salary row's stored bases 3,200,000, the vacation and bonus rows
      // computed on 3,200,000: nothing variable. Register row 3 (D): 3,200,000 x 324 / 360 =
      // 2,880,000 caused, 2,480,000 to pay; the sums of the year (rows 2 and 3) add the 400,000
      // withdrawn in July, so the advance is 2,880,000 - 2,480,000 = 400,000; interest
      // 2,880,000 x 324 x 12% / 360 = 311,040, no interest paid before: advance 0.
      // Net: 3,200,000 + 150,000 food aid + 3,573,333 vacation (33.5 days) + 1,333,333 bonus +
      // 2,480,000 + 311,040 = 11,047,706, less health 128,000, pension 128,000 and the loan
      // 500,000 = 10,291,706 (the overtime marked IND_PRO8 'S' is not the settlement's).
      {1010123456, "C-001", 1710, 6, 3200000, 3200000, 0, 3200000, 3200000, 0, "$ 2,880,000.00",
       "$ 400,000.00", "$ 2,480,000.00", "$ 2,480,000.00", "$ 311,040.00", "$ 0.00",
       "$ 10,291,706.00", 11047706, 756000},
      // C-002, employer substitution: from FEC_ANTI 2015-02-01, 11 x 360 + 9 x 30 + 30 = 4,260;
      // the suspension of 26 February to 3 March counts 8 days under 30/360 (February runs to
      // day 30). Vacation base 1,750,000 + night surcharge 58,333 = 1,808,333; bonus base
      // 1,750,000 + aid 200,000 + 58,333 = 2,008,333, variable 58,333. Register row 5 (regime
      // 'T'): 4,254 x 2,008,333 / 360 = 23,731,802 caused, 22,531,802 to pay; the 2023
      // withdrawal 1,200,000 is the advance; interest 195,210. Net: 875,000 + 100,000 + 58,333
      // + 1,054,861 + 836,805 + 22,531,802 + 195,210 = 25,652,011 less 2 x 37,333 (4% of
      // 933,333) = 25,577,345.
      {52345678, "C-002", 4260, 8, 1808333, 1750000, 58333, 2008333, 1750000, 58333,
       "$ 23,731,802.00", "$ 1,200,000.00", "$ 22,531,802.00", "$ 22,531,802.00", "$ 195,210.00",
       "$ 0.00", "$ 25,577,345.00", 25652011, 74666},
      // C-004, from 2024-07-01: 2 x 360 + 4 x 30 + 30 = 870 days, none missed. Bases 5,800,000.
      // Register row 9: 330 x 5,800,000 / 360 = 5,316,667, all of it to pay (the year's only
      // row: advance 0); interest 5,316,667 x 330 x 12% / 360 = 584,833. Net: 5,800,000 +
      // 4,108,333 + 2,416,667 + 5,316,667 + 584,833 + indemnity 5,800,000 (history) + frozen
      // severance 4,500,000 (novelty) = 28,526,500, less 2 x 232,000, solidarity fund 58,000 and
      // withholding 412,000 = 27,592,500.
      {79876543, "C-004", 870, 0, 5800000, 5800000, 0, 5800000, 5800000, 0, "$ 5,316,667.00",
       "$ 0.00", "$ 5,316,667.00", "$ 5,316,667.00", "$ 584,833.00", "$ 0.00", "$ 27,592,500.00",
       28526500, 934000},
      // C-006, from 2025-08-01: 360 + 3 x 30 + 30 = 480 days. Vacation base the salary
      // 1,300,000; bonus base 1,500,000 = salary + aid 200,000, nothing variable. Register row
      // 10: 330 x 1,500,000 / 360 = 1,375,000; interest 151,250. Net: 1,300,000 + 200,000 +
      // 216,667 + 625,000 + 1,375,000 + 151,250 = 3,867,917 less 2 x 52,000 = 3,763,917.
      {1098765432, "C-006", 480, 0, 1300000, 1300000, 0, 1500000, 1300000, 0, "$ 1,375,000.00",
       "$ 0.00", "$ 1,375,000.00", "$ 1,375,000.00", "$ 151,250.00", "$ 0.00", "$ 3,763,917.00",
       3867917, 104000},
  };
  TFrmZudaver& f = Cargar();
  f.RdoGrpDiasT->SetItemIndex(1);  // "Comerciales"
  AbrirMovimientos();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cont);
    Ubicar(c.empl, c.cont);
    const TVDiasTRab d = dm->ObtenerDiasTrab(Opc());
    EXPECT_EQ(d.EnEmpresa, c.enEmpresa);
    EXPECT_DOUBLE_EQ(d.NoTrabaja, c.noTrabaja);
    EXPECT_DOUBLE_EQ(d.Trabajado, c.enEmpresa - c.noTrabaja);
    const TVBaseLide b = dm->ObtenerBaseslide(Opc());
    EXPECT_TRUE(b.MostrBases);
    EXPECT_TRUE(b.MostrVacac);
    EXPECT_TRUE(b.MostrPrima);
    EXPECT_DOUBLE_EQ(b.Vacaciones, c.vacaciones);
    EXPECT_DOUBLE_EQ(b.SueldoBasi, c.sueldoBasi);
    EXPECT_DOUBLE_EQ(b.SueldoVari, c.sueldoVari);
    EXPECT_DOUBLE_EQ(b.Primas, c.primas);
    EXPECT_DOUBLE_EQ(b.Prima, c.prima);
    EXPECT_DOUBLE_EQ(b.PrimaV, c.primaV);
    const TVCesanLide ces = dm->ObtenerCesanlide(Opc());
    EXPECT_EQ(ces.VCCesanCau, c.causadas);
    EXPECT_EQ(ces.VCAnticipC, c.anticipo);
    EXPECT_EQ(ces.VCTotaCesa, c.total);
    EXPECT_EQ(ces.VCCesaAPag, c.aPagar);
    EXPECT_EQ(ces.VIInteAPag, c.intereses);
    EXPECT_EQ(ces.VIAnticipI, c.anticipoInt);
    // The printed totals are the lists' sums; the net alone would let an accrual and a
    // deduction err by the same amount.
    auto suma = [](hostpkg::SClientDataSet* q) {
      double s = 0;
      for (q->First(); !q->Eof(); q->Next()) s += q->FieldByName("val_acum").AsFloat();
      return s;
    };
    ASSERT_TRUE(dm->ObtenerDevenlide());
    EXPECT_NEAR(suma(dm->QryDeven), c.devengado, 0.005);
    ASSERT_TRUE(dm->ObtenerDeduclide());
    EXPECT_NEAR(suma(dm->QryDeduc), c.deducido, 0.005);
    const TVFinallide fin = dm->ObtenerFinallide(Opc());
    EXPECT_EQ(fin.NetoAPag, c.neto);
    EXPECT_EQ(fin.LineCheq, zudaver::LineaCheque());
  }
}

}  // namespace
}  // namespace liquidacion_test
