// The severance runs of the demo payroll (partial withdrawals and consignments to the fund), its
// reliquidation and its contract assignment, prepared through the main form's runs: each figure
// worked out by hand from the demo's register rows, payroll movements, books, fund accounts and
// program texts.
#include <string>

#include "platform/rtl/Format.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

class CesantiasDemo : public ReportesFr {
 protected:
  // A partial (1) or consigned (2) run on the date, "Comerciales" days, for the employees the
  // host's condition selects.
  void Correr(int tipo, const std::string& fecha, const std::string& condicion) {
    VOpUnLoadDll();
    Cargar(condicion);
    FrmZudaver->EdtFecCesan->SetText(fecha);
    FrmZudaver->RdoGrpDiasT->SetItemIndex(1);
    CorrerCesantias(tipo);
  }
  // The vacation base with its salary and variable parts, then the bonus base with its own.
  static void Bases(double vacaciones, double sueldo, double variable, double primas, double prima,
                    double primaV) {
    const TVBaseLide& b = DtmFrReportes->BasesLide();
    EXPECT_DOUBLE_EQ(b.Vacaciones, vacaciones);
    EXPECT_DOUBLE_EQ(b.SueldoBasi, sueldo);
    EXPECT_DOUBLE_EQ(b.SueldoVari, variable);
    EXPECT_DOUBLE_EQ(b.Primas, primas);
    EXPECT_DOUBLE_EQ(b.Prima, prima);
    EXPECT_DOUBLE_EQ(b.PrimaV, primaV);
  }
  static std::string Valor(const std::string& nombre) {
    rtl::Variant v;
    DtmFrReportes->frxRptCesantiasGetValue(nombre, v);
    return v.AsString();
  }
};

TEST_F(CesantiasDemo, PartialAndConsignedRunsWorkedOutFromTheRegister) {
  struct Caso {
    int tipo;
    const char *fecha, *condicion, *cont;
    int16_t enEmpresa;
    const char *tipoCes, *sueldo, *variable, *base, *desde, *hasta, *dias;
    const char *causadas, *anticipo, *total, *aPagar, *saldo;
    const char *intCausados, *intTotal, *intAPagar, *intSaldo;
    const char *fondo, *cuenta, *resol, *fechaResol, *neto, *texto;
    const char* tercero = "FONDO DE CESANTIAS CORDILLERA";  // third party 860011153
  } casos[] = {
      // C-007, partial withdrawal of 15/09/2026 (register row 13): from FEC_INGR 2023-02-01 under
      // 30/360, 3 x 360 + 7 x 30 + 15 = 1,305 days, no absences. Caused 3,000,000 x 240 / 360 =
      // 2,000,000; the advances of the year are the rows of 2026 whose period ended by 15/09
      // (rows 12 and 13: 300,000 + 500,000) less the row's own 500,000 = 300,000. Total 500,000
      // paid + 1,200,000 left = 1,700,000. Interest 2,000,000 x 240 x 12% / 360 = 160,000, none
      // paid. Net: 500,000 + 0.
      {1,
       "15/09/2026",
       "SQLA.COD_EMPL = 1030567890)",
       "C-007",
       1305,
       "Parcial",
       "$ 3,000,000.00",
       "$ 0.00",
       "$ 3,000,000.00",
       "01/01/2026",
       "31/08/2026",
       "240",
       "$ 2,000,000.00",
       "$ 300,000.00",
       "$ 1,700,000.00",
       "$ 500,000.00",
       "$ 1,200,000.00",
       "$ 160,000.00",
       "$ 160,000.00",
       "$ 0.00",
       "$ 160,000.00",
       "FONDO DE CESANTIAS CORDILLERA",
       "FC-803344",
       "R-0874",
       "07/09/2026",
       "$ 500,000.00",
       "Recibi a satisfaccion."},
      // C-007, the April withdrawal (row 12): 3 x 360 + 2 x 30 + 15 = 1,155 days. Row 13 starts
      // in 2026 too, but its period ends after 15/04: the advance is 300,000 - 300,000 = 0.
      // Caused 750,000 = 300,000 paid + 450,000 left; interest 22,500 left.
      {1,
       "15/04/2026",
       "SQLA.COD_EMPL = 1030567890)",
       "C-007",
       1155,
       "Parcial",
       "$ 3,000,000.00",
       "$ 0.00",
       "$ 3,000,000.00",
       "01/01/2026",
       "31/03/2026",
       "90",
       "$ 750,000.00",
       "$ 0.00",
       "$ 750,000.00",
       "$ 300,000.00",
       "$ 450,000.00",
       "$ 22,500.00",
       "$ 22,500.00",
       "$ 0.00",
       "$ 22,500.00",
       "FONDO DE CESANTIAS CORDILLERA",
       "FC-803344",
       "R-0311",
       "06/04/2026",
       "$ 300,000.00",
       "Recibi a satisfaccion."},
      // C-001, consignment of 2025 paid 14/02/2026 (row 1, type "C", which has no display
      // name): 4 x 360 - 30 + 14 = 1,424 days from 2022-03-01. 3,000,000 x 360 / 360 caused and
      // consigned, interest 360,000 paid. Rows 2 and 3 start in 2026 but end after 14/02: no
      // advance. Net 3,000,000 + 360,000.
      {2,
       "14/02/2026",
       "SQLA.COD_EMPL = 1010123456)",
       "C-001",
       1424,
       "",
       "$ 3,000,000.00",
       "$ 0.00",
       "$ 3,000,000.00",
       "01/01/2025",
       "31/12/2025",
       "360",
       "$ 3,000,000.00",
       "$ 0.00",
       "$ 3,000,000.00",
       "$ 3,000,000.00",
       "$ 0.00",
       "$ 360,000.00",
       "$ 360,000.00",
       "$ 360,000.00",
       "$ 0.00",
       "FONDO DE CESANTIAS CORDILLERA",
       "FC-778812",
       "",
       "",
       "$ 3,360,000.00",
       "Las cesantias liquidadas se consignaron en el fondo de cesantias elegido por el "
       "trabajador."},
      // C-004, consignment of 2025 (row 8) on 5,200,000: from 2024-07-01, 2 x 360 - 5 x 30 + 14
      // = 584 days; 5,200,000 caused and consigned, interest 624,000. C-003 has no row that day.
      {2,
       "14/02/2026",
       "SQLA.COD_EMPL = 79876543)",
       "C-004",
       584,
       "",
       "$ 5,200,000.00",
       "$ 0.00",
       "$ 5,200,000.00",
       "01/01/2025",
       "31/12/2025",
       "360",
       "$ 5,200,000.00",
       "$ 0.00",
       "$ 5,200,000.00",
       "$ 5,200,000.00",
       "$ 0.00",
       "$ 624,000.00",
       "$ 624,000.00",
       "$ 624,000.00",
       "$ 0.00",
       "FONDO DE CESANTIAS CORDILLERA",
       "FC-991203",
       "",
       "",
       "$ 5,824,000.00",
       "Las cesantias liquidadas se consignaron en el fondo de cesantias elegido por el "
       "trabajador."},
      // C-008, consignment of 2025 (row 15) on that year's 3,600,000: from 2024-02-01, 2 x 360
      // + 14 = 734 days; 3,600,000 caused and consigned to its fund (entity 2, third party
      // 800229739), interest 432,000. Row 16 starts in 2026 but ends on 30/09: no advance.
      {2,
       "14/02/2026",
       "SQLA.COD_EMPL = 1045678123)",
       "C-008",
       734,
       "",
       "$ 3,600,000.00",
       "$ 0.00",
       "$ 3,600,000.00",
       "01/01/2025",
       "31/12/2025",
       "360",
       "$ 3,600,000.00",
       "$ 0.00",
       "$ 3,600,000.00",
       "$ 3,600,000.00",
       "$ 0.00",
       "$ 432,000.00",
       "$ 432,000.00",
       "$ 432,000.00",
       "$ 0.00",
       "FONDO DE CESANTIAS HORIZONTE DEL SUR",
       "HS-415520",
       "",
       "",
       "$ 4,032,000.00",
       "Las cesantias liquidadas se consignaron en el fondo de cesantias elegido por el "
       "trabajador.",
       "FONDO DE CESANTIAS HORIZONTE DEL SUR"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cont) + " " + c.fecha);
    Correr(c.tipo, c.fecha, c.condicion);
    EXPECT_EQ(Errores(), std::vector<std::string>{});
    ASSERT_EQ(reporte_, "frxRptCesantias");
    ASSERT_EQ(DtmZudaver->QryLocal->RecordCount(), 1);
    EXPECT_EQ(DtmZudaver->QryLocal->FieldByName("NRO_CONT").AsString(), c.cont);
    const TVDiasTRab& d = DtmFrReportes->DiasTRab();
    EXPECT_EQ(d.EnEmpresa, c.enEmpresa);
    EXPECT_DOUBLE_EQ(d.NoTrabaja, 0);
    EXPECT_DOUBLE_EQ(d.Trabajado, c.enEmpresa);
    const TVCesanLide& s = DtmFrReportes->CesanLide();
    EXPECT_EQ(s.TipoCesant, c.tipoCes);
    EXPECT_EQ(s.SueldoBPro, c.sueldo);
    EXPECT_EQ(s.BaseVariab, c.variable);
    EXPECT_EQ(s.BaseLiquid, c.base);
    EXPECT_EQ(s.FecCausaIn, c.desde);
    EXPECT_EQ(s.FecCausaFn, c.hasta);
    EXPECT_EQ(s.DiasTRabaj, c.dias);
    EXPECT_EQ(s.DiasNtraba, "0");
    EXPECT_EQ(s.PorcenInte, "12 %");
    EXPECT_EQ(s.VCCesanCau, c.causadas);
    EXPECT_EQ(s.VCAnticipC, c.anticipo);
    EXPECT_EQ(s.VCTotaCesa, c.total);
    EXPECT_EQ(s.VCCesaAPag, c.aPagar);
    EXPECT_EQ(s.VCSaldoCes, c.saldo);
    EXPECT_EQ(s.VIInterCau, c.intCausados);
    EXPECT_EQ(s.VIAnticipI, "$ 0.00");
    EXPECT_EQ(s.VITotaInte, c.intTotal);
    EXPECT_EQ(s.VIInteAPag, c.intAPagar);
    EXPECT_EQ(s.VISaldoInt, c.intSaldo);
    EXPECT_EQ(s.FondoCesan, c.fondo);
    EXPECT_EQ(s.NumeroCuen, c.cuenta);
    EXPECT_EQ(s.NomTercero, c.tercero);
    EXPECT_EQ(s.ResolNumer, c.resol);
    EXPECT_EQ(s.ResolFecha, c.fechaResol);
    EXPECT_EQ(Valor("gStValNetoPagar"), c.neto);
    EXPECT_EQ(Valor("gStLiteratura"), c.texto);
    // The block prints these figures, and no amount is negative.
    for (const char* t : {c.causadas, c.total, c.aPagar, c.intCausados, c.neto})
      EXPECT_TRUE(Hay(t)) << t << "\n" << Todo();
    for (const auto& f : Textos()) {
      if (f.text.find('$') != std::string::npos) {
        EXPECT_EQ(f.text.find_first_of("-("), std::string::npos) << f.text;
      }
    }
  }
}

// The reliquidation of C-002 paid 15/12/2026 (number 01): the raise to 1,800,000 backdated to
// the start of the year.
TEST_F(CesantiasDemo, ReliquidationRunPaysTheDifferencesOfTheRaise) {
  VOpUnLoadDll();
  Cargar("SQLA.COD_EMPL = 52345678)");
  FrmZudaver->EdtFecCesan->SetText("15/12/2026");
  FrmZudaver->EdtNroReli->SetText("1");
  FrmZudaver->RdoGrpDiasT->SetItemIndex(1);
  CorrerDefinitiva();
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  ASSERT_EQ(DtmZudaver->QryLocal->RecordCount(), 1);
  // Employer substitution: from FEC_ANTI 2015-02-01, 11 x 360 + 10 x 30 + 15 = 4,275 days; the
  // suspension of 26 February to 3 March counts 8 under 30/360.
  const TVDiasTRab& d = DtmFrReportes->DiasTRab();
  EXPECT_EQ(d.EnEmpresa, 4275);
  EXPECT_DOUBLE_EQ(d.NoTrabaja, 8);
  EXPECT_DOUBLE_EQ(d.Trabajado, 4267);
  // Vacation base from the book's reliquidation row: 1,800,000 + 58,333 variable. Bonus base
  // the VAL_TOTA of the reliquidation's bonus row, 2,058,333, all of it variable in a
  // reliquidation.
  Bases(1858333, 1800000, 58333, 2058333, 0, 2058333);
  // Register row 11 (type "R", no display name), the one row of the day: 590,833 and 4,860
  // paid. Advances: regime 'T' rows up to sequence 11 paid by the period end: 1,200,000 +
  // 22,531,802 + 590,833 = 24,322,635, less the row's own = 23,731,802; interest 195,210 +
  // 4,860 - 4,860 = 195,210. Caused: 590,833 + 23,731,802 = 24,322,635, the new total.
  const TVCesanLide& s = DtmFrReportes->CesanLide();
  EXPECT_EQ(s.TipoCesant, "");
  EXPECT_EQ(s.SueldoBPro, "$ 1,800,000.00");
  EXPECT_EQ(s.BaseVariab, "$ 258,333.00");
  EXPECT_EQ(s.BaseLiquid, "$ 2,058,333.00");
  EXPECT_EQ(s.VCCesanCau, "$ 24,322,635.00");
  EXPECT_EQ(s.VCAnticipC, "$ 23,731,802.00");
  EXPECT_EQ(s.VCTotaCesa, "$ 590,833.00");
  EXPECT_EQ(s.VCCesaAPag, "$ 590,833.00");
  EXPECT_EQ(s.VIInterCau, "$ 200,070.00");
  EXPECT_EQ(s.VIAnticipI, "$ 195,210.00");
  EXPECT_EQ(s.VITotaInte, "$ 4,860.00");
  EXPECT_EQ(s.VIInteAPag, "$ 4,860.00");
  // Accruals: the four differences 29,167 + 20,833 + 590,833 + 4,860; no deductions.
  rtl::Variant neto;
  DtmFrReportes->frxReportGetValue("NET_APAG", neto);
  EXPECT_EQ(neto.AsString(), "$ 645,693.00");
  bool impreso = false;
  for (const auto& f : Textos())
    if (f.text.rfind("Neto a Pagar : ", 0) == 0)
      impreso = impreso || f.text.find("645,693.00") != std::string::npos;
  EXPECT_TRUE(impreso) << Todo();
}

// The definitive runs of the demo: the same runs of the main form.
class DefinitivaDemo : public CesantiasDemo {};

// C-008 leaves on 30/09/2026 by the assignment of its contract to TEXTILES DEL CAUCA LTDA.: the
// definitive report in its assignment wording, everything the assignee takes over.
TEST_F(DefinitivaDemo, AssignmentRunCedesEveryObligationToTheAssignee) {
  VOpUnLoadDll();
  Cargar("SQLA.COD_EMPL = 1045678123)");
  FrmZudaver->EdtFecCesan->SetText("30/09/2026");
  ui_.AnswerInputBox("TEXTILES DEL CAUCA LTDA.");
  CorrerDefinitiva(0, [](TFrmMenu& m) { m.chkCesion->SetChecked(true); });
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  ASSERT_TRUE(DtmFrReportes->gBoRptCesion);
  ASSERT_EQ(DtmZudaver->QryLocal->RecordCount(), 1);
  EXPECT_EQ(DtmZudaver->QryLocal->FieldByName("NRO_CONT").AsString(), "C-008");
  // The employee's calendar 'C' from FEC_INGR 2024-02-01 to FEC_DEJA 2026-09-30: 2 x 360 + 8
  // x 30 (February to September) = 960 days; no absences.
  const TVDiasTRab& d = DtmFrReportes->DiasTRab();
  EXPECT_EQ(d.EnEmpresa, 960);
  EXPECT_DOUBLE_EQ(d.NoTrabaja, 0);
  EXPECT_DOUBLE_EQ(d.Trabajado, 960);
  // Bases stored by concept: the September salary's 4,000,000 for vacations and bonus, nothing
  // variable. The vacation base is the VAL_TOTA of the run's vacation row (concept 10), the
  // bonus base that of its bonus row (concept 20): 4,000,000 each.
  Bases(4000000, 4000000, 0, 4000000, 4000000, 0);
  // Register row 16 (type "D", 1 January to 30 September, 270 days on 4,000,000): 4,000,000 x
  // 270 / 360 = 3,000,000 and 3,000,000 x 270 x 12% / 360 = 270,000. Advances: the regime 'C'
  // rows from 1 January are row 16 alone (rows 14 and 15 are the years before), less its own
  // payment = 0.
  const TVCesanLide& s = DtmFrReportes->CesanLide();
  EXPECT_EQ(s.TipoCesant, "Definitiva");
  EXPECT_EQ(s.SueldoBPro, "$ 4,000,000.00");
  EXPECT_EQ(s.BaseVariab, "$ 0.00");
  EXPECT_EQ(s.BaseLiquid, "$ 4,000,000.00");
  EXPECT_EQ(s.FecCausaIn, "01/01/2026");
  EXPECT_EQ(s.FecCausaFn, "30/09/2026");
  EXPECT_EQ(s.DiasTRabaj, "270");
  EXPECT_EQ(s.VCCesanCau, "$ 3,000,000.00");
  EXPECT_EQ(s.VCAnticipC, "$ 0.00");
  EXPECT_EQ(s.VCTotaCesa, "$ 3,000,000.00");
  EXPECT_EQ(s.VCCesaAPag, "$ 3,000,000.00");
  EXPECT_EQ(s.VCSaldoCes, "$ 0.00");
  EXPECT_EQ(s.VIInterCau, "$ 270,000.00");
  EXPECT_EQ(s.VIAnticipI, "$ 0.00");
  EXPECT_EQ(s.VITotaInte, "$ 270,000.00");
  EXPECT_EQ(s.VIInteAPag, "$ 270,000.00");
  // Ceded: the September salary 4,000,000; vacation 25 days x 4,000,000 / 30 = 3,333,333 (15
  // days of the period from 2025-02-01 and 10 of the 240 days since 2026-02-01); bonus 90 days
  // x 4,000,000 / 360 = 1,000,000; severance 3,000,000; interest 270,000: 11,603,333. Less
  // health and pension, 4% of 4,000,000 each: 320,000. Net to cede 11,283,333.
  rtl::Variant neto;
  DtmFrReportes->frxReportGetValue("NET_APAG", neto);
  EXPECT_EQ(neto.AsString(), "$ 11,283,333.00");
  const int p = PaginaDe("OBLIGACIONES CEDIDAS");
  ASSERT_GE(p, 0) << Todo();
  for (const char* t : {"4,000,000.00", "3,333,333.00", "1,000,000.00", "3,000,000.00",
                        "270,000.00", "11,603,333.00", "320,000.00"})
    EXPECT_TRUE(HayParte(t)) << t << "\n" << Todo();
  EXPECT_EQ(Veces("$ 160,000.00"), 2) << Todo();
  EXPECT_EQ(Junto("Neto a Ceder:", p), "11283333") << Todo();  // the total prints unformatted
  EXPECT_EQ(Junto("Fecha de Cesión :", PaginaDe("Fecha de Cesión :")), "30/09/2026") << Todo();
  EXPECT_TRUE(HayParte("CESIONARIO : TEXTILES DEL CAUCA LTDA.")) << Todo();
  // Nothing is paid to the employee: no net to pay, no severance to pay, no fund rows.
  for (const char* t :
       {"Neto a Pagar", "(-) Cesantias a pagar:", "Fondo de Cesantias:", "Motivo del Retiro :"})
    EXPECT_FALSE(HayParte(t)) << t;
}

// The returnable implements of 79876543, who holds C-003 (ended 2024-06-30) and C-004 (leaving
// on 30/11/2026): the list is the employee's, printed once.
TEST_F(DefinitivaDemo, ImplementsOfAnEmployeeWithTwoContracts) {
  VOpUnLoadDll();
  Cargar("SQLA.COD_EMPL = 79876543)");
  CorrerDefinitiva(1);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxRptImpl");
  // BI_ENTPR of 79876543: the helmet (BI_PREND 2, 85,000) and the identity card (3, 15,000),
  // one of each delivered on 2024-07-01 with C-004 and both pending (EST_ENTR 'S') and
  // returnable (PRE_DEVO 'S'); C-003 had none of its own. One heading, then code, name,
  // quantity, delivery date and value of each, in implement order.
  const std::vector<std::string> esperadas = {"Empleado: 79876543 JORGE ELIECER PATIÑO RUIZ",
                                              "2",
                                              "CASCO DE SEGURIDAD",
                                              "1",
                                              "01/07/2024",
                                              "85000",
                                              "3",
                                              "CARNET DE IDENTIFICACION",
                                              "1",
                                              "01/07/2024",
                                              "15000",
                                              "Vespro: VZudaver"};
  std::vector<std::string> lineas;
  bool dentro = false;
  for (const auto& f : Textos()) {
    dentro = dentro || f.text.rfind("Empleado: ", 0) == 0;
    if (dentro) lineas.push_back(f.text);
    if (f.text == "Vespro: VZudaver") break;
  }
  EXPECT_EQ(lineas, esperadas) << Todo();
  EXPECT_EQ(Paginas(), 1);
}

}  // namespace
}  // namespace dfrreportes_test
