// The report data module: its value callbacks and print entry, and the severance and
// returnable-implements reports prepared through the main form's runs on the demo database.
#include <typeinfo>

#include "platform/data/SClientDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

// The definitive report's callback, for the employee-contract made current in the list, with the
// options a run would take from the main form as it stands now.
rtl::Variant Valor(const std::string& nombre) {
  DtmZudaver->Opciones = FrmZudaver->Opciones();
  rtl::Variant v;
  DtmFrReportes->frxReportGetValue(nombre, v);
  return v;
}

void Posicionar(double codEmpl) {
  ASSERT_TRUE(DtmZudaver->QryEmpleado->Locate("COD_EMPL", rtl::Variant(codEmpl)));
}

// ---------------------------------------------------------------- value callbacks

TEST_F(ReportesFr, CallbackLeavesUnknownNamesUnassignedAndComparesCase) {
  TFrmZudaver& f = Cargar();
  Posicionar(kEmpl2);
  for (const char* n : {"PRF_LIQU", "NOM_EMPR", "baseseguridad", "BASESEGURIDAD", "rpt_sust"})
    EXPECT_TRUE(Valor(n).IsEmpty()) << n;

  f.chkBaseSeguridad->SetChecked(true);
  EXPECT_EQ(Valor("BaseSeguridad").Type(), rtl::VarType::Byte);
  EXPECT_EQ(Valor("BaseSeguridad").AsInteger(), 1);
  f.chkBaseSeguridad->SetChecked(false);
  EXPECT_EQ(Valor("BaseSeguridad").AsInteger(), 0);

  DtmFrReportes->SetRptSusticion(true);
  DtmFrReportes->gBoRptCesion = false;
  EXPECT_EQ(Valor("RPT_SUST").AsString(), "S");
  EXPECT_EQ(Valor("RPT_CESI").AsString(), "N");
  DtmFrReportes->SetRptSusticion(false);
  DtmFrReportes->gBoRptCesion = true;
  EXPECT_EQ(Valor("RPT_SUST").AsString(), "N");
  EXPECT_EQ(Valor("RPT_CESI").AsString(), "S");

  EXPECT_EQ(Valor("NOM_PROG").AsString(), "VZudaver");
  EXPECT_EQ(Valor("USU_PROG").AsString(), "ADMIN");
  EXPECT_EQ(Valor("COD_EMPR").AsInteger(), 1);
  EXPECT_EQ(Valor("NOM_CCOS").AsString(), "PRODUCCION");
  EXPECT_EQ(Valor("NOM_NIVE").AsString(), "DIRECCION DE OPERACIONES");
}

TEST_F(ReportesFr, RegimeAndFlagsByEmployee) {
  Ejecutar("UPDATE NM_CONTR SET REG_CESA = 'A' WHERE COD_EMPL = 1098765432");
  TFrmZudaver& f = Cargar();
  struct Caso {
    double empl;
    const char* regimen;  // nullptr: unassigned
  };
  for (const Caso& c :
       {Caso{kEmpl2, "REGIMEN TRADICIONAL"}, Caso{kEmpl1, "LEY 50"}, Caso{kEmpl6, nullptr}}) {
    Posicionar(c.empl);
    const rtl::Variant v = Valor("TIP_REGI");
    if (c.regimen == nullptr)
      EXPECT_TRUE(v.IsEmpty()) << c.empl;
    else
      EXPECT_EQ(v.AsString(), c.regimen) << c.empl;
  }
  // The boxes of the main form answer 1 or 0.
  f.ChkResumen->SetChecked(true);
  f.RdgVisualizar->SetItemIndex(1);
  f.RdgMuestraPerfilLiquidacion->SetItemIndex(0);
  EXPECT_EQ(Valor("REP_RESU").AsInteger(), 1);
  EXPECT_EQ(Valor("MOS_TIPO").AsInteger(), 0);
  EXPECT_EQ(Valor("MOS_PRFL").AsInteger(), 1);
}

TEST_F(ReportesFr, BasicSalaryLocatesTheSalaryRowAndLeavesTheFirstRow) {
  Cargar();
  Posicionar(kEmpl1);
  auto* sueldo = DtmZudaver->QrySueldo;
  sueldo->Close();
  sueldo->Open();
  ASSERT_FALSE(sueldo->IsEmpty());
  sueldo->Last();
  const rtl::Variant v = Valor("SUE_BASI");
  ASSERT_FALSE(v.IsEmpty());
  EXPECT_GT(rtl::StrToFloat(v.AsString()), 0);
  EXPECT_TRUE(sueldo->Bof());

  // Without a row of indicator 0 the variable stays unassigned; the list still ends on its first.
  sueldo->SetFilter("IND_CONC <> 0");
  if (!sueldo->IsEmpty()) sueldo->Last();
  EXPECT_TRUE(Valor("SUE_BASI").IsEmpty());
  EXPECT_TRUE(sueldo->Bof());
  sueldo->SetFiltered(false);
}

TEST_F(ReportesFr, ImplementsCallbackAnswersOnlyProgramAndUser) {
  TFrmZudaver& f = Cargar();
  DtmZudaver->Opciones = f.Opciones();
  rtl::Variant v;
  DtmFrReportes->frxRptImplGetValue("gStNomProg", v);
  EXPECT_EQ(v.AsString(), "VZudaver");
  v = rtl::Variant();
  DtmFrReportes->frxRptImplGetValue("gStCodUsua", v);
  EXPECT_EQ(v.AsString(), "ADMIN");
  for (const char* n : {"gSmCodEmpr", "gStDateFormat", "gstnomprog"}) {
    v = rtl::Variant();
    DtmFrReportes->frxRptImplGetValue(n, v);
    EXPECT_TRUE(v.IsEmpty()) << n;
  }
}

// ---------------------------------------------------------------- Imprimir

TEST_F(ReportesFr, DesignModePrintsNothingButTheDefinitiveEntryStillAnswersTrue) {
  TFrmZudaver& f = Cargar();
  f.EdtSubtitulo->SetText("Liquidación de prueba");
  DtmZudaver->Opciones = f.Opciones();
  // The report prints the subtitle the run took, not what the edit shows afterwards.
  f.EdtSubtitulo->SetText("Otro subtítulo");
  DtmFrReportes->SetDisenarReporte(true);
  DtmFrReportes->gBoRptCesion = false;
  DtmFrReportes->SetRptSusticion(false);
  EXPECT_FALSE(DtmFrReportes->Imprimir(TVAccionRep::VarVistaPrevia, true));
  EXPECT_FALSE(DtmFrReportes->Imprimir(DtmFrReportes->frxRptImpl, TVAccionRep::VarImprimir, true));
  EXPECT_TRUE(DtmFrReportes->reporteDefinitivo(TVAccionRep::VarVistaPrevia));
  EXPECT_EQ(previews_, 0);
  EXPECT_EQ(DtmFrReportes->ReporteTitulo(), "NOMINA");
  EXPECT_EQ(DtmFrReportes->ReporteSubtitulo(), "Liquidación de prueba");
  EXPECT_EQ(DtmFrReportes->RptTitEmpr(), "");

  DtmFrReportes->gBoRptCesion = true;
  EXPECT_TRUE(DtmFrReportes->reporteDefinitivo(TVAccionRep::VarImprimir));
  EXPECT_EQ(DtmFrReportes->ReporteTitulo(), "CESIÓN CONTRATO LABORAL");
}

TEST_F(ReportesFr, SubstitutionTitleNamesTheSubstituteCompanyOfTheFirstEmployee) {
  Cargar();
  DtmFrReportes->SetDisenarReporte(true);
  DtmFrReportes->SetRptSusticion(true);
  Posicionar(kEmpl2);
  EXPECT_TRUE(DtmFrReportes->reporteDefinitivo(TVAccionRep::VarVistaPrevia));
  EXPECT_EQ(DtmFrReportes->ReporteTitulo().rfind("EMPRESA SUSTITUTA: ", 0), 0u)
      << DtmFrReportes->ReporteTitulo();
  EXPECT_NE(DtmFrReportes->ReporteTitulo().find("\tNit: "), std::string::npos);
  EXPECT_EQ(DtmFrReportes->RptTitEmpr(), "EMPRESA SUSTITUIDA: ");

  // Without a substitute-company row the name and the identifier are empty.
  Posicionar(kEmpl1);
  EXPECT_TRUE(DtmFrReportes->reporteDefinitivo(TVAccionRep::VarVistaPrevia));
  EXPECT_EQ(DtmFrReportes->ReporteTitulo(), "EMPRESA SUSTITUTA: \tNit: ");
}

TEST_F(ReportesFr, PreviewFailuresBecomePlainExceptionsPrintFailuresPassUnchanged) {
  Cargar();
  DtmFrReportes->SetDisenarReporte(false);
  gSmTipoReporte = 1;
  auto* rep = DtmFrReportes->frxRptImpl;
  rep->Find<report::TReportMemo>("MemTitulo2")->Text = "[NO_DECLARADA]";
  std::string mensaje;
  try {
    DtmFrReportes->Imprimir(rep, TVAccionRep::VarImprimir, true);
    ADD_FAILURE() << "no exception";
  } catch (const report::EReportError& e) {
    mensaje = e.what();
  }
  ASSERT_FALSE(mensaje.empty());
  try {
    DtmFrReportes->Imprimir(rep, TVAccionRep::VarVistaPrevia, true);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(typeid(e), typeid(rtl::Exception));
    EXPECT_EQ(std::string(e.what()), mensaje);
  }
  EXPECT_EQ(previews_, 0);
}

// ---------------------------------------------------------------- returnable implements

TEST_F(ReportesFr, ImplementsListEveryEmployeeWithTheirPendingImplements) {
  Cargar();
  CorrerDefinitiva(1);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxRptImpl");
  for (const char* t :
       {"MANUFACTURAS CORDILLERA S.A.S.", "NIT: 900456789",
        "NOMINA - Reporte de Liquidación Definitiva", "Implementos Devolutivos.", "Página: 1",
        "Implementos de Trabajo Devolutivos", "Pendientes", "Cod. Prenda", "Nombre", "Valor",
        "Vespro: VZudaver", "Usuario: ADMIN", "Vespro by Tarsela", "Quenor Soft"})
    EXPECT_TRUE(Hay(t)) << t;

  // Each employee of the list once, in list order; one without implements has no lines below.
  std::vector<std::string> lineas;
  for (const auto& f : Textos())
    if (f.text.rfind("Empleado: ", 0) == 0 || f.text == "COMPUTADOR PORTATIL" ||
        f.text == "CASCO DE SEGURIDAD" || f.text == "CARNET DE IDENTIFICACION")
      lineas.push_back(f.text);
  const std::vector<std::string> esperadas = {
      "Empleado: 52345678 LUZ MARINA OSPINA VELEZ", "Empleado: 79876543 JORGE ELIECER PATIÑO RUIZ",
      // two contracts of the employee in the list: its implements once
      "CASCO DE SEGURIDAD", "CARNET DE IDENTIFICACION",
      "Empleado: 1010123456 CARLOS ANDRES RAMIREZ GOMEZ", "CARNET DE IDENTIFICACION",
      "COMPUTADOR PORTATIL", "Empleado: 1023456789 ANA SOFIA MEJIA TORRES",
      "Empleado: 1030567890 DIANA PATRICIA SALAZAR RINCON",  // active, no implements
      // the helmet delivered on entering, 2024-02-01, still to return
      "Empleado: 1045678123 JULIAN ANDRES BETANCUR LOPEZ", "CASCO DE SEGURIDAD",
      "Empleado: 1098765432 MARIA DE LOS ANGELES DEL PILAR CASTAÑEDA DE LA ROSA"};
  EXPECT_EQ(lineas, esperadas);
  EXPECT_TRUE(Hay("3500000"));
  EXPECT_TRUE(Hay("10/01/2023"));
}

// ---------------------------------------------------------------- severance

TEST_F(ReportesFr, PartialSeveranceOnePagePerListRowEachWithItsBlockThenTheCount) {
  Cargar();
  CorrerCesantias(1);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxRptCesantias");
  const int filas = DtmZudaver->QryLocal->RecordCount();
  ASSERT_GT(filas, 1);
  EXPECT_EQ(Veces("Identificación : " + rtl::FloatToStr(kEmpl1)), 1);
  EXPECT_EQ(Veces("MANUFACTURAS CORDILLERA S.A.S."), Paginas());
  EXPECT_EQ(Veces("Liquidación Parcial de Cesantías"), Paginas());
  // Each employee starts its page.
  for (int p = 0; p < filas; ++p) {
    int n = 0;
    for (const auto& t : Pagina(p))
      if (t.rfind("Identificación : ", 0) == 0) ++n;
    EXPECT_EQ(n, 1) << p;
  }
  // A partial settlement prints no leaving date, and the Colombian document type.
  EXPECT_EQ(Veces("Fecha de Retiro :"), filas);
  EXPECT_TRUE(Hay("CEDULA"));
  EXPECT_TRUE(Hay("TARJETA IDENTIDAD"));
  EXPECT_FALSE(Hay("DNI"));
  // A block on each employee's page, then the count of the list on the last page.
  EXPECT_EQ(Veces("CESANTIAS"), filas);
  EXPECT_EQ(Veces("Neto a Pagar :"), filas);
  for (int p = 0; p < filas; ++p) EXPECT_TRUE(Hay("Neto a Pagar :", p)) << p;
  EXPECT_EQ(PaginaDe("Número de Registros de Detalle:"), Paginas() - 1);
  EXPECT_TRUE(Hay(std::to_string(filas), Paginas() - 1));
  for (const char* t : {"Preparo", "Reviso", "Aprobo", "El Empleador", "El Trabajador  C.C. Nro.",
                        "Original: Comprobante de pago", "Primera Copia: Hoja de vida",
                        "Segunda Copia: Empleado", "Valores de Cesantías", "Valores de Intereses"})
    EXPECT_TRUE(HayParte(t)) << t;
}

TEST_F(ReportesFr, PeruDocumentTypesAndTheShortBlockWithoutFrozenSeverance) {
  Ejecutar("UPDATE BI_EMPLE SET TIP_DOCU = 'N' WHERE COD_EMPL = 1010123456");
  Cargar("SQLA.COD_EMPL = 1010123456)");
  // The document type follows the company's country code.
  gSmPaisEmpr = 6;
  CorrerCesantias(2);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxRptCesantias");
  EXPECT_TRUE(Hay("RUC")) << Todo();
  // Without a frozen-severance row the block is the short one.
  ASSERT_FALSE(DtmZudaver->gBoParcoCodCscg);
  auto* rep = DtmFrReportes->frxRptCesantias;
  EXPECT_DOUBLE_EQ(rep->FindBand("MDCesantias")->Height, 220.57);
  EXPECT_FALSE(rep->Find<report::TReportMemo>("MemLblVCCesanTot")->Visible);
  EXPECT_FALSE(Hay("Total Gral. de Cesantías :"));
  EXPECT_EQ(Veces("Fecha de Retiro : 30/11/2026"), 1) << Todo();
  EXPECT_TRUE(Hay("1"));
}

}  // namespace
}  // namespace dfrreportes_test
