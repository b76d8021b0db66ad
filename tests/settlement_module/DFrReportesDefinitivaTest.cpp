// The definitive settlement report, prepared through the main form's definitive run on the demo
// database: one settlement per employee-contract of the run, its layouts, sums and net.
#include <set>

#include "platform/rtl/Format.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

class Definitiva : public ReportesFr {
 protected:
  static double Monto(std::string s) {
    std::erase(s, '$');
    std::erase(s, ',');
    std::erase(s, ' ');
    return rtl::StrToFloat(s);
  }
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
