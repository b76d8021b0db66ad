// The definitive settlement report, prepared through the main form's definitive run on the demo
// database: one settlement per employee-contract of the run, its layouts, sums and net.
#include <set>

#include "platform/rtl/Format.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

class Definitiva : public ReportesFr {
 protected:
  // The first page of each employee-contract (the page of its data block).
  std::vector<int> PrimerasPaginas() const {
    std::vector<int> v;
    for (const auto& f : Textos())
      if (f.text.rfind("Identificación : ", 0) == 0) v.push_back(f.page);
    return v;
  }
};

TEST_F(Definitiva, OneSettlementPerEmployeeContractWithItsOwnPagesAndNet) {
  Cargar();
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  const int contratos = DtmZudaver->QryLocal->RecordCount();
  ASSERT_EQ(contratos, 4);
  const std::vector<int> primeras = PrimerasPaginas();
  ASSERT_EQ(primeras.size(), 4u);
  for (const char* t : {"Nit: 900456789 - 3", "NOMINA", "Liquidación Final del Contrato de Trabajo",
                        "Vespro: VZudaver", "Usuario: ADMIN", "Vespro By Tarsela     Quenor Soft"})
    EXPECT_EQ(Veces(t), Paginas()) << t;
  EXPECT_EQ(Veces(" MANUFACTURAS CORDILLERA S.A.S."), Paginas());
  // The preview and the PDF are titled as the page header prints it.
  EXPECT_EQ(DtmFrReportes->frxReport->Prepared().Title, "NOMINA");

  for (size_t i = 0; i < primeras.size(); ++i) {
    const int p = primeras[i];
    // Page numbers restart with each employee-contract.
    EXPECT_EQ(Junto("Página:", p), "1") << p;
    EXPECT_EQ(Junto("Página:", p + 1), "2") << p;
    // The net is the accruals minus the deductions, in the totals band and on the later pages.
    const double deven = Monto(Junto("Total Devengado:", p));
    const double deduc = Monto(Junto("Total Deducciones:", p));
    EXPECT_GT(deven, 0);
    EXPECT_NEAR(Monto(Junto("Neto a Pagar:", p)), deven - deduc, 0.005) << p;
    bool neto = false;
    for (const auto& t : Pagina(p + 1))
      if (t.rfind("Neto a Pagar : ", 0) == 0) {
        neto = true;
        EXPECT_NEAR(Monto(t.substr(15)), deven - deduc, 0.005) << t;
      }
    EXPECT_TRUE(neto) << p;
    for (const auto& t : Pagina(p)) EXPECT_NE(t.rfind("Neto a Pagar : ", 0), 0u) << p;
  }
  // Only the report's first page lacks the identification line of the page header.
  std::set<int> conLinea;
  for (const auto& f : Textos())
    if (f.text.rfind("Identificación: ", 0) == 0) conLinea.insert(f.page);
  EXPECT_EQ(conLinea.count(0), 0u);
  EXPECT_EQ(static_cast<int>(conLinea.size()), Paginas() - 1);

  // The full layout: bases, severance block and full signatures, nothing of the summary.
  EXPECT_EQ(Veces("BASES"), contratos);
  EXPECT_EQ(Veces("       Sueldo Básico:"), contratos);
  EXPECT_EQ(Veces("Valor de Cesantias"), contratos);
  EXPECT_EQ(Veces("Preparo"), contratos);
  EXPECT_EQ(Veces("Segunda Copia: Empleado"), contratos);
  EXPECT_FALSE(Hay("Elaboró"));
  EXPECT_FALSE(Hay("Valor del saldo"));
  EXPECT_TRUE(Hay("CESANTIAS  REGIMEN TRADICIONAL"));
  EXPECT_TRUE(Hay("CESANTIAS  LEY 50"));
  // The fixed concepts only when asked for.
  EXPECT_FALSE(Hay("SUELDO Y CONCEPTOS FIJOS"));
}

TEST_F(Definitiva, SummaryLayoutWithFixedConceptsAndSecuritySocialBase) {
  TFrmZudaver& f = Cargar("SQLA.COD_EMPL = 52345678)");
  f.ChkResumen->SetChecked(true);
  f.ChkImprimirConceptoFijo->SetChecked(true);
  f.chkBaseSeguridad->SetChecked(true);
  f.RdgVisualizar->SetItemIndex(1);
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  for (const char* t :
       {"Fecha de causación:", "Dias Trab.", "Dias NTrab.", "Causadas", "Anticipo", "Valor total",
        "Valor del saldo", "% Interés", "Elaboró", "El Trabajador C.C. Nro.",
        "SUELDO Y CONCEPTOS FIJOS", "TOTAL SUELDO Y CONCEPTOS FIJOS", "IBC", "Estado"})
    EXPECT_TRUE(HayParte(t)) << t;
  for (const char* t : {"BASES", "Valor de Cesantias", "Preparo", "Testigo"})
    EXPECT_FALSE(Hay(t)) << t;
}

TEST_F(Definitiva, SeveranceSectionFollowsTheRegimeAndTheSignatureImageReplacesTheBlocks) {
  Ejecutar("UPDATE NM_CONTR SET REG_CESA = 'O' WHERE COD_EMPL = 52345678");
  const fs::path firmas = dir_ / "C" / "Firmas";
  fs::create_directories(firmas);
  // A 1x1 PNG.
  const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0xE9, 0xFA, 0xDC, 0xD8,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  std::ofstream(firmas / "firma.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png), sizeof(png));
  Ejecutar(
      "UPDATE GN_TEXPR SET FIR_DIGI = 'S', DIR_IMAG = 'C:\\Firmas\\firma.png', "
      "SEC_FIRM = 'N' WHERE COD_EMPR = 1 AND SEC_CUEN = 1");
  Cargar("SQLA.COD_EMPL = 52345678)");
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(DtmFrReportes->Cesantias(), "N");
  EXPECT_FALSE(Hay("CESANTIAS  REGIMEN TRADICIONAL"));
  EXPECT_FALSE(Hay("Valor de Cesantias"));
  EXPECT_EQ(DtmFrReportes->Firma(), "C:\\Firmas\\firma.png");
  EXPECT_FALSE(Hay("Preparo"));
  EXPECT_FALSE(Hay("Elaboró"));
  EXPECT_FALSE(DtmFrReportes->frxReport->Find<report::TReportPicture>("PicFirma")->Empty());
}

TEST_F(Definitiva, WithoutTheBasesOptionTheBasesListStaysEmptyAndARunClearsTheDesignSwitch) {
  TFrmZudaver& f = Cargar("SQLA.COD_EMPL = 52345678)");
  f.Chkbases->SetChecked(false);
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_FALSE(DtmFrReportes->BasesLide().MostrBases);
  EXPECT_TRUE(DtmFrReportes->cDsBases->IsEmpty());
  EXPECT_FALSE(Hay("       Sueldo Básico:"));

  // The design switch set before a run does not keep the definitive run from printing.
  previews_ = 0;
  f.Chkbases->SetChecked(true);
  DtmFrReportes->SetDisenarReporte(true);
  CorrerDefinitiva(0);
  EXPECT_EQ(previews_, 1);  // the main form clears the switch before the definitive run
}

TEST_F(Definitiva, AssignmentWordingAndTheNextRunShowsThePaidRowsAgain) {
  Cargar("SQLA.COD_EMPL = 52345678)");
  ui_.AnswerInputBox("CONFECCIONES DEL VALLE S.A.S.");
  CorrerDefinitiva(0, [](TFrmMenu& m) { m.chkCesion->SetChecked(true); });
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  ASSERT_TRUE(DtmFrReportes->gBoRptCesion);
  EXPECT_EQ(DtmFrReportes->frxReport->Prepared().Title, "CESIÓN CONTRATO LABORAL");
  for (const char* t : {"CESIÓN CONTRATO LABORAL", "OBLIGACIONES CEDIDAS", "Total Cedido:",
                        "Neto a Ceder:", "Fecha de Cesión :", "El Empleador Cedente",
                        "Segunda Copia: Cesionario", "CONFECCIONES DEL VALLE S.A.S."})
    EXPECT_TRUE(HayParte(t)) << t;
  for (const char* t : {"(-) Cesantias a pagar:", "Saldo de Intereses:", "Fecha de Vencimiento :",
                        "Neto a Pagar : ", "Tipo de Nómina:"})
    EXPECT_FALSE(HayParte(t)) << t;

  CorrerDefinitiva(0, [](TFrmMenu& m) { m.chkCesion->SetChecked(false); });
  ASSERT_FALSE(DtmFrReportes->gBoRptCesion);
  for (const char* t : {"NOMINA", "DEVENGADOS", "Neto a Pagar:", "(-) Cesantias a pagar:",
                        "Saldo de Intereses:", "Fecha de Retiro :", "Segunda Copia: Empleado"})
    EXPECT_TRUE(HayParte(t)) << t;
  EXPECT_FALSE(HayParte("Cedente"));
}

TEST_F(Definitiva, LaterEmployeesSignWithTheFileOfTheirLevel) {
  fs::create_directories(dir_ / "C" / "Firmas");
  Ejecutar(
      "UPDATE GN_TEXPR SET FIR_DIGI = 'S', DIR_IMAG = 'C:\\Firmas', SEC_FIRM = 'N' "
      "WHERE COD_EMPR = 1 AND SEC_CUEN = 1");
  Cargar();
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  // The first employee's path names the folder alone: the image block prints without a
  // picture, and the later employees reuse it.
  EXPECT_EQ(DtmFrReportes->Firma(), "C:\\Firmas\\DIRECTOR DE OPERACIONES");
  EXPECT_TRUE(DtmFrReportes->frxReport->Find<report::TReportPicture>("PicFirma")->Empty());
  EXPECT_FALSE(Hay("Preparo"));
}

TEST_F(Definitiva, ALongListKeepsItsHeadingWithItsFirstRowAndRepeatsItsColumnTitles) {
  // Luz Marina (C-002) with more concepts in the payment date's run, each a row of its own
  // list: concept base + k, named "<name> k", of 1,000.00 x k, for k = 1..rows.
  auto conceptos = [&](int base, int filas, const std::string& nombre, const std::string& tipo) {
    const std::string n =
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
        std::to_string(filas) + ") ";
    const std::string cod = std::to_string(base) + " + k";
    Ejecutar(n + "INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) SELECT 1, " + cod +
             ", '" + nombre + " ' || k, '" + tipo + "' FROM n");
    Ejecutar(n +
             "INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, FEC_ACUM, "
             "FEC_INIC, FEC_FINA, CAN_ACUM, VAL_ACUM, VAL_TOTA, NUM_DIAS, IND_PRO8, COD_CCOS) "
             "SELECT COD_EMPR, COD_EMPL, NRO_CONT, " +
             cod +
             ", TIP_NOMI, FEC_ACUM, FEC_INIC, FEC_FINA, 1, 1000 * k, 1000 * k, 0, IND_PRO8, "
             "COD_CCOS FROM NM_PRENO, n WHERE COD_EMPL = 52345678 AND COD_CONC = 41");
  };
  conceptos(2000, 50, "PRESTAMO", "E");
  TFrmZudaver& f = Cargar("SQLA.COD_EMPL = 52345678)");
  f.chkBaseSeguridad->SetChecked(true);  // the IBC column
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  // Page geometry: 10.00125 mm margins on 279.00047917 mm, a page header of 136 and a footer of
  // 20 px; headings and rows print their texts 2 and 1 px below their band's top.
  constexpr double kMm = 96.0 / 25.4;
  const double cuerpo = 10.00125 * kMm + 136;
  const double fondo = (279.00047917 - 10.00125) * kMm - 20;
  const auto deduc = report::testing::TextsStarting(paginas_, "DEDUCCIONES");
  ASSERT_FALSE(deduc.empty());
  ASSERT_EQ(deduc[0].page, 0);
  // As many accrual rows of 18 px as bring the DEDUCCIONES heading (22 high) down to where it
  // still fits on the first page but its first row (18) does not.
  const int mas = static_cast<int>(std::floor((fondo - 22 - (deduc[0].top - 2)) / 18));
  ASSERT_GT(mas, 0);
  conceptos(3000, mas, "BONIFICACION", "I");
  CorrerDefinitiva(0);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");

  // The first page ends with the accruals' total and room for the heading alone.
  EXPECT_FALSE(Hay("DEDUCCIONES", 0));
  const auto total = report::testing::TextsStarting(paginas_, "Total Devengado:");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(total[0].page, 0);
  const double libre = fondo - (total[0].top - 2 + 22);
  EXPECT_GE(libre, 22);
  EXPECT_LT(libre, 22 + 18);
  for (const auto& t : Textos()) {
    if (t.page == 0 && t.top < fondo) {
      EXPECT_LE(t.top, total[0].top + 0.01) << t.text;
    }
  }

  // The heading opens the second page with its column titles and the first row under it; the
  // rows that do not fit go on to the third page under the heading and column titles again.
  for (int p : {1, 2}) {
    for (const char* titulo : {"DEDUCCIONES", "Cantidad", "Valor", "IBC"}) {
      double arriba = -1;
      for (const auto& t : Textos())
        if (t.page == p && t.text == titulo) arriba = t.top;
      EXPECT_NEAR(arriba, cuerpo + (std::string(titulo) == "DEDUCCIONES" ? 2 : 4), 0.01)
          << titulo << " p" << p;
    }
    double primera = 0;
    for (const auto& t : Textos())
      if (t.page == p && (t.text.rfind("APORTE", 0) == 0 || t.text.rfind("PRESTAMO", 0) == 0) &&
          (primera == 0 || t.top < primera))
        primera = t.top;
    EXPECT_NEAR(primera, cuerpo + 22 + 1, 0.01) << p;
  }
  EXPECT_FALSE(Hay("DEVENGADOS", 1));  // its rows all printed on the first page
  // Every deduction once: the two of the demo and the 50 added; the total is 37,333.00 twice
  // plus 1,000.00 x (1 + ... + 50) = 74,666.00 + 1,275,000.00.
  EXPECT_EQ(report::testing::TextsStarting(paginas_, "PRESTAMO ").size(), 50u);
  for (int k : {1, 2, 49, 50}) EXPECT_EQ(Veces("PRESTAMO " + std::to_string(k)), 1) << k;
  EXPECT_EQ(Veces("APORTE SALUD - EPS SALUD ANDINA"), 1);
  const int p = PaginaDe("Total Deducciones:");
  EXPECT_EQ(p, 2);
  EXPECT_EQ(Junto("Total Deducciones:", p), "$ 1,349,666.00");
}

TEST_F(Definitiva, BasicSalaryOfPayrollTypesFiveAndSixIsADailyWage) {
  struct Caso {
    int tnom;
    const char* sueldo;
  };
  for (const Caso& c : {Caso{1, "1,750,000.00"}, Caso{5, "58,333.33"}, Caso{6, "58,333.33"}}) {
    SCOPED_TRACE(c.tnom);
    Ejecutar("UPDATE NM_CONTR SET COD_TNOM = " + std::to_string(c.tnom) +
             " WHERE COD_EMPL = 52345678");
    Cargar("SQLA.COD_EMPL = 52345678)");
    CorrerDefinitiva(0);
    ASSERT_EQ(reporte_, "frxReport");
    EXPECT_EQ(Junto("Sueldo Básico:", PaginaDe("Sueldo Básico:")), c.sueldo);
    VOpUnLoadDll();
  }
}

}  // namespace
}  // namespace dfrreportes_test
