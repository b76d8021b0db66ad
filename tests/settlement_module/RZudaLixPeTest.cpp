// The Peru settlement report prepared by a definitive run of the main form for the Peru company
// of the demo database: bands in their order per employee, the amounts of the header, bases,
// detail, receipt, footer and income-tax page, and what a failing band does in preview and print.
#include "RZudaLixPeFixture.h"

namespace rzudalixpe_test {
namespace {

// Index of the first text of a page that starts with `prefix`; -1 when none.
int Posicion(const std::vector<std::string>& pagina, const std::string& prefix) {
  for (size_t i = 0; i < pagina.size(); ++i)
    if (pagina[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The pages (from 0) that hold a text starting with `prefix`.
std::vector<int> ReportePeru::PaginasCon(const std::string& prefix) const {
  std::vector<int> v;
  for (int p = 0; p < Paginas(); ++p)
    if (Posicion(Pagina(p), prefix) >= 0) v.push_back(p);
  return v;
}

namespace {

TEST_F(ReportePeru, EachEmployeePrintsItsBandsInOrderAndTheTaxPageWhenAsked) {
  Cargar();
  Correr(true);
  EXPECT_TRUE(Errores().empty());
  ASSERT_EQ(previews_, 1);
  // Per employee: header, bases, detail and receipt; footer on a new page; tax page on another.
  ASSERT_EQ(Paginas(), 6);
  const auto p0 = Pagina(0);
  std::vector<int> orden;
  for (const char* t :
       {"LIQUIDACION DE BENEFICIOS SOCIALES", "Nombres :", "MIGUEL ANGEL", "BASES",
        "INGRESOS NO AFECTOS", "DEDUCCIONES", "Neto a Pagar", "Conste por el presente documento"})
    orden.push_back(Posicion(p0, t));
  for (size_t i = 0; i < orden.size(); ++i) {
    ASSERT_GE(orden[i], 0) << i;
    if (i > 0) {
      EXPECT_GT(orden[i], orden[i - 1]) << i;
    }
  }
  EXPECT_EQ(Posicion(p0, "APORTES Y CONTRIBUCIONES"), -1);
  // Miguel's sheets are 0 to 2, Rosa's 3 to 5: the footer names "surname, name", the tax page
  // "name surname", each on its employee's sheet only.
  const struct {
    const char* texto;
    std::vector<int> paginas;
  } hojas[] = {
      {"FLORES HUAMAN, MIGUEL ANGEL", {1}},
      {"MIGUEL ANGEL FLORES HUAMAN", {2}},
      {"QUISPE MAMANI, ROSA ELENA", {4}},
      {"ROSA ELENA QUISPE MAMANI", {5}},
      {"CALCULO RENTA 5TA CATEGORIA", {2, 5}},
      {"Nombres :", {0, 3}},  // the header, on the first sheet only
  };
  for (const auto& h : hojas) EXPECT_EQ(PaginasCon(h.texto), h.paginas) << h.texto;

  // The form's own page counter counts every page; the master's title, company name, engine
  // page number, column headings, summary and footer line do not show.
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(Junto("Página:", p), std::to_string(p + 1)) << p;
    EXPECT_EQ(Junto("RUC:", p), "20601234567") << p;
  }
  for (const char* ausente :
       {"NOMINA", "DISTRIBUIDORA", "Usuario", "Número de Registros", "Vespro:", "Quenor Soft"})
    EXPECT_TRUE(report::testing::TextsStarting(paginas_, ausente).empty()) << ausente;
}

// Which demo employees a page names (by any of the forms the bands print a name in).
std::vector<std::string> EmpleadosDe(const std::vector<std::string>& pagina) {
  std::vector<std::string> v;
  for (const char* nombre : {"MIGUEL ANGEL", "ROSA ELENA"}) {
    for (const auto& t : pagina)
      if (t.find(nombre) != std::string::npos) {
        v.emplace_back(nombre);
        break;
      }
  }
  return v;
}

TEST_F(ReportePeru, EachSettlementIsSignedOnSheetsOfItsOwn) {
  Cargar(L"2", "SQLA.COD_EMPL IN (41234567, 45678912))");  // Miguel and Rosa
  struct Hoja {
    const char* empleado;
    const char* marca;    // a text only this sheet of the settlement prints
    const char* caption;  // a figure of this employee on it ...
    const char* valor;    // ... as the Peru tests above work it out
  };
  // Without the tax page: header and detail, then the signatures, per employee. Miguel's net is
  // 8,773.34 income less 413.44 deductions; his contributions are 9 % and 0.75 % of his taxable
  // 5,600.00; Rosa's net is 16,879.48 less 1,279.64, her contributions 6.75 % and 2.25 % of
  // her taxable 12,273.33 (provider flag "S").
  const Hoja sinRenta[] = {
      {"MIGUEL ANGEL", "INGRESOS NO AFECTOS", "Neto a Pagar", "S/ 8,359.90"},
      {"MIGUEL ANGEL", "APORTES Y CONTRIBUCIONES DEL EMPLEADOR", "SEGURO SOCIAL DE SALUD",
       "504.00"},
      {"ROSA ELENA", "INGRESOS NO AFECTOS", "Neto a Pagar", "S/ 15,599.84"},
      {"ROSA ELENA", "APORTES Y CONTRIBUCIONES DEL EMPLEADOR", "SEGURO SOCIAL - COBERTURA EPS",
       "828.45"},
  };
  // With it: each employee's income-tax page right after that employee's signatures.
  const Hoja conRenta[] = {
      sinRenta[0],
      sinRenta[1],
      {"MIGUEL ANGEL", "CALCULO RENTA 5TA CATEGORIA", "DIFERENCIA", "S/ 416.53"},
      sinRenta[2],
      sinRenta[3],
      {"ROSA ELENA", "CALCULO RENTA 5TA CATEGORIA", "DIFERENCIA", "S/ 2,641.40"},
  };
  for (const bool renta : {false, true}) {
    Correr(renta);
    EXPECT_TRUE(Errores().empty());
    const auto* hojas = renta ? conRenta : sinRenta;
    const int n = renta ? 6 : 4;
    ASSERT_EQ(Paginas(), n) << renta;
    for (int p = 0; p < n; ++p) {
      const auto pagina = Pagina(p);
      EXPECT_EQ(EmpleadosDe(pagina), std::vector<std::string>{hojas[p].empleado})
          << "renta " << renta << " p" << p;
      EXPECT_GE(Posicion(pagina, hojas[p].marca), 0) << "renta " << renta << " p" << p;
      EXPECT_EQ(Junto(hojas[p].caption, p), hojas[p].valor) << "renta " << renta << " p" << p;
      // The receipt with its net in figures prints on the first sheet, under its own header.
      const bool primera = std::string(hojas[p].marca) == "INGRESOS NO AFECTOS";
      EXPECT_EQ(Posicion(pagina, "Conste por el presente documento") >= 0, primera) << p;
    }
    EXPECT_TRUE(report::testing::TextsStarting(paginas_, "CALCULO RENTA").empty() == !renta);
  }
}

TEST_F(ReportePeru, EmployeeHeaderDetailAndReceiptAmounts) {
  Cargar();
  Correr(false);
  struct Caso {
    const char* caption;
    int pagina;
    const char* valor;
  };
  const Caso casos[] = {
      // Miguel: entered on 29 February 2024, the month's last day: one day more.
      {"Tiempo de Servicios :", 0, "2 Años 9 Meses 3 Días"},
      {"Remuneración Mensual :", 0, "S/ 3,200.00"},
      {"Asignación Familiar :", 0, "S/ 0.00"},
      {"Gerencia-Oficina:", 0, "[20] ALMACEN CALLAO"},
      {"Fecha de Cese :", 0, "30/11/2026"},
      {"Compensación por Tiempo de Servicios", 0,
       "Del 01/11/2026 al 30/11/2026 ( 1 dozavos y 0 treintavos )"},
      {"Trunca:", 0, "Julio - noviembre 2026 ( 5 sextos y 0 treintavos )"},
      {"BONIFICACION EXTRAORDINARIA", 0, "240.00"},
      {"Vencidas:", 0, "Período 2025 - 2026 ( 30 días )"},
      {"Truncas:", 0, "Período 2026 - 2026 ( 9 dozavos y 0 treintavos )"},
      {"Total Ingresos:", 0, "S/ 8,773.34"},
      {"AFP APORTE OBLIGATORIO", 0, "10.00 %"},
      {"AFP PRIMA DE SEGURO(Tope S/. 12,234.44)", 0, "1.37 %"},
      {"Total Deducciones:", 0, "S/ -413.44"},
      {"Neto a Pagar", 0, "S/ 8,359.90"},
      // Rosa: two periods due, three fixed deductions, two other deductions of the run.
      {"Tiempo de Servicios :", 2, "5 Años 7 Meses 27 Días"},
      {"Asignación Familiar :", 2, "S/ 102.50"},
      {"Devolución de Impuesto a la Renta", 2, "42.00"},
      {"RENTA DE QUINTA CATEGORIA", 2, "-185.00"},
      {"ADELANTO DE REMUNERACION", 2, "-500.00"},
      {"Total Deducciones:", 2, "S/ -1,279.64"},
      {"Neto a Pagar", 2, "S/ 15,599.84"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Junto(c.caption, c.pagina), c.valor) << c.caption << " p" << c.pagina;
  EXPECT_EQ(Junto("AFP - AFP VICUNA", 0), "");                     // the heading stands alone
  EXPECT_EQ(PaginasCon("AFP - AFP VICUNA"), std::vector<int>{0});  // each employee's own fund
  EXPECT_EQ(PaginasCon("AFP - AFP CONDOR"), std::vector<int>{2});

  // The last receipt: the net in figures after the fixed "S/. " and in words.
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportMemo>("QRMemoLiteratura")->Text,
            "Conste por el presente documento haber recibido de CORVELANDA la suma de S/. "
            "15,599.84 (QUINCE MIL QUINIENTOS NOVENTA Y NUEVE SOLES CON 84/100 CENTIMOS   *****) "
            "Por concepto de mis Beneficios Sociales. Declaro que la presente liquidación está "
            "conforme y de acuerdo a Ley.");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLblDiasTrab")->Caption,
            "5 Años 7 Meses 27 Días ");
  EXPECT_EQ(
      RptZudaLixPe->gExTotalNeto,
      RptZudaLixPe->gExTotIngAfec + RptZudaLixPe->gExTotIngNoAfec + RptZudaLixPe->gExTotDeduc);
}

// The commission row prints the fund account's rate beside the commission's amount: the rate
// must be the one that amount was taken at. The commission is charged on the month's computable
// pay (salary plus family allowance):
//   Miguel (p. 0): 3,200.00 + 0.00 = 3,200.00; 49.60 / 3,200.00 = 0.0155 -> "1.55 %".
//   Rosa (p. 2): 4,500.00 + 102.50 = 4,602.50; 71.34 / 4,602.50 = 0.015500 -> "1.55 %"
//   (1.55 % of 4,602.50 is 71.34 to the cent).
TEST_F(ReportePeru, TheCommissionRowPrintsTheRateOfItsAmount) {
  Cargar();
  Correr(false);
  const struct {
    int pagina;
    const char *base, *monto;
  } casos[] = {{0, "S/ 3,200.00", "-49.60"}, {2, "S/ 4,500.00", "-71.34"}};
  for (const auto& c : casos) {
    EXPECT_EQ(Junto("Remuneración Mensual :", c.pagina), c.base) << c.pagina;
    EXPECT_EQ(Junto("AFP COMISION SOBRE FLUJO", c.pagina), "1.55 %") << c.pagina;
    EXPECT_EQ(Junto("1.55 %", c.pagina), c.monto) << c.pagina;
  }
}

TEST_F(ReportePeru, FooterContributionsFollowTheHealthProviderFlag) {
  Cargar();
  Correr(false);
  // Miguel (flag "N"): payment type "UNI", rates on his taxable income of 5,600.00.
  EXPECT_EQ(Junto("SEGURO SOCIAL DE SALUD", 1), "504.00");
  EXPECT_EQ(Junto("APORTE DE CAPACITACION", 1), "42.00");
  EXPECT_EQ(PaginasCon("DNI: 41234567"), std::vector<int>{1});  // Miguel's footer only
  // Rosa (flag "S"): "CCF" on 12,273.33.
  EXPECT_EQ(Junto("SEGURO SOCIAL - COBERTURA EPS", 3), "828.45");
  EXPECT_EQ(Junto("CREDITO POR EPS", 3), "276.15");
}

TEST_F(ReportePeru, WithoutHealthRowOneContributionRowPrintsEmpty) {
  // No NM_PESUN row for Rosa: "UNI"; and only one active "UNI" provider left.
  Ejecutar("DELETE FROM NM_PESUN WHERE COD_EMPL = 45678912");
  Ejecutar("UPDATE NM_BEPRO SET IND_PROV = 'I' WHERE COD_PROV = 2");
  Cargar();
  Correr(false);
  EXPECT_EQ(Junto("SEGURO SOCIAL DE SALUD", 3), "1,104.60");  // 9 % of 12,273.33
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLabel77")->Caption, "");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLabel79")->Caption, "");
}

TEST_F(ReportePeru, FixedConceptsTakeTheFreeRowsOrHide) {
  auto lbl = [](const char* n) { return RptZudaLixPe->Find<report::TReportLabel>(n); };
  // Only the third fixed concept configured: it takes the first row.
  Ejecutar("UPDATE NM_PARCO SET cod_con1 = NULL, cod_con3 = 2 WHERE cod_empr = 2");
  Cargar();
  Correr(false);
  EXPECT_EQ(lbl("QRLConcFij3")->Caption, "ASIGNACION FAMILIAR = ");
  EXPECT_EQ(lbl("QRLConcFij3")->Top, 94);
  EXPECT_EQ(lbl("QRLValConFij3")->Top, 94);
  EXPECT_TRUE(lbl("QRLConcFij3")->Visible);
  EXPECT_FALSE(lbl("QRLConcFij1")->Visible);
  EXPECT_EQ(lbl("QRLConcFij1")->Caption, "");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportShape>("QRShape1")->Height, 118);
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportBand>("QRGroup1")->Height, 134);
  EXPECT_EQ(Junto("ASIGNACION FAMILIAR =", 0), "S/ 0.00");

  // Not printing fixed concepts: all hidden, both boxes 118 high.
  gBoImprConcFijo = false;
  Correr(false);
  for (const char* n : {"QRLConcFij1", "QRLConcFij2", "QRLConcFij3"})
    EXPECT_FALSE(lbl(n)->Visible) << n;
  EXPECT_TRUE(report::testing::TextsStarting(paginas_, "ASIGNACION FAMILIAR").empty());
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportShape>("QRShape2")->Height, 118);
}

TEST_F(ReportePeru, BasesBlockShowsItsColumnsOnlyWhenAsked) {
  TFrmZudaver& f = Cargar();
  Correr(false);
  // Miguel's CTS base from the run's severance rows; his vacation base from the book.
  EXPECT_EQ(Junto("Remuneración Computable:", 0), "S/ 3,200.00");
  // Rosa, the last one: her November CTS row was computed on the computable pay, salary
  // 4,500.00 + family allowance 102.50.
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLblValbas_liqu")->Caption, "S/ 4,602.50");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLblFijCesan")->Caption, "S/ 102.50");

  f.Chkbases->SetChecked(false);
  Correr(false);
  EXPECT_TRUE(report::testing::TextsStarting(paginas_, "BASES").empty());
  EXPECT_TRUE(report::testing::TextsStarting(paginas_, "CTS Trunca:").empty());
  EXPECT_GE(Posicion(Pagina(0), "INGRESOS NO AFECTOS"), 0);
}

TEST_F(ReportePeru, IncomeTaxPageWorksOutTheTaxOfTheLeavingYear) {
  Cargar();
  Correr(true);
  struct Caso {
    const char* caption;
    int pagina;
    const char* valor;
  };
  const Caso casos[] = {
      {"DNI", 2, "41234567"},
      {"Gerencia - Oficina", 2, "[20] ALMACEN CALLAO"},
      {"Ajustes", 2, ""},
      {"Enero", 2, "3,200.00"},
      {"Julio", 2, "6,400.00"},
      {"Noviembre", 2, ""},  // no income and no withholding: both cells empty
      {"Vacaciones y Gratificaciones LBS", 2, "8,506.67"},
      {"TOTAL REMUNERACION", 2, "43,706.67"},
      {"7UIT", 2, "38,500.00"},
      {"BASE IMPONIBLE", 2, "S/ 5,206.67"},
      {"S/ 5,206.67", 2, "RENTA 8.00 %"},
      {"8.00 %", 2, "416.53"},
      {"DIFERENCIA", 2, "S/ 416.53"},
      {"S/ 416.53", 2, "IMPUESTO A RETENER"},
      // Rosa: January's register row gives adjustments and other employers.
      {"Ajustes", 5, "120.00"},
      {"Otras Empresas", 5, "3,500.00"},
      {"3,500.00", 5, "80.00"},
      // July holds her gratification of the first half, 4,602.50 (salary + family allowance).
      {"TOTAL REMUNERACION", 5, "70,581.44"},
      {"70,581.44", 5, "200.00"},
      // 70,581.44 - 7 x 5,500 = 32,081.44, 5.8330 UIT: 0.8330 UIT at 14% = 641.40, then the
      // first 5 UIT at 8% = 2,200.00; tax 2,841.40, less 200.00 withheld = 2,641.40.
      {"BASE IMPONIBLE", 5, "S/ 32,081.44"},
      {"S/ 32,081.44", 5, "RENTA 14.00 %"},
      {"14.00 %", 5, "641.40"},
      {"8.00 %", 5, "2,200.00"},
      {"RETENIDO A NOVIEMBRE 2026", 5, "-200.00"},
      {"DIFERENCIA", 5, "S/ 2,641.40"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Junto(c.caption, c.pagina), c.valor) << c.caption << " p" << c.pagina;
}

TEST_F(ReportePeru, TaxWithheldAboveTheTaxAsksForARefund) {
  // Miguel had 600.00 withheld in March: more than his tax of 416.53.
  Insertar("NM_ACUMU", {{"COD_EMPR", 2},
                        {"COD_EMPL", kMiguel},
                        {"NRO_CONT", "P-002"},
                        {"COD_CONC", 43},
                        {"TIP_NOMI", "N"},
                        {"FEC_ACUM", rtl::EncodeDate(2026, 3, 31)},
                        {"FEC_INIC", rtl::EncodeDate(2026, 3, 1)},
                        {"FEC_FINA", rtl::EncodeDate(2026, 3, 31)},
                        {"CAN_ACUM", 1.0},
                        {"VAL_ACUM", 600.0}});
  Cargar();
  Correr(true);
  std::vector<std::string> marzo;
  const auto textos = Textos();
  for (const auto& t : textos)
    if (t.page == 2 && t.text == "Marzo")
      for (const auto& o : textos)
        if (o.page == 2 && std::abs(o.top - t.top) < 2) marzo.push_back(o.text);
  EXPECT_EQ(marzo, (std::vector<std::string>{"Marzo", "3,200.00", "600.00"}));
  EXPECT_EQ(Junto("DIFERENCIA", 2), "S/ -183.47");
  EXPECT_EQ(Junto("S/ -183.47", 2), "DEVOLUCION DE RETENCIONES");
}

TEST_F(ReportePeru, MissingTaxUnitIsToldAndLeavesTheBracketsEmpty) {
  Ejecutar("DELETE FROM NM_EPARD WHERE COD_EMPR = 2");
  Cargar();
  Correr(true);
  const auto m = ui_.Records(vcl::TUiRecord::Kind::MessageBox);
  ASSERT_GE(m.size(), 3u);  // one per employee, then the end of the run
  EXPECT_EQ(m[0].text, "UIT Sin Parametrizar 30/11/2026");
  EXPECT_EQ(m[1].text, "UIT Sin Parametrizar 30/11/2026");
  EXPECT_EQ(Junto("7UIT", 2), "0.00");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLabel128")->Caption, "");
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLabel154")->Caption, "");
  EXPECT_TRUE(Errores().empty());
}

TEST_F(ReportePeru, FailingBandClosesThePreviewSilentlyAndReachesThePrint) {
  Ejecutar("DROP TABLE NM_PESUN");
  Cargar();
  Correr(false);
  EXPECT_EQ(previews_, 0);
  EXPECT_TRUE(Errores().empty());
  const auto fin = ui_.Records(vcl::TUiRecord::Kind::MessageBox);
  ASSERT_FALSE(fin.empty());
  EXPECT_EQ(fin.back().text.rfind("Proceso terminado Exitosamente", 0), 0u);

  int impresiones = 0;
  report::ReportBackend b;
  b.Print = [&](const report::PreparedReport&, const report::PrintOptions&) {
    ++impresiones;
    return true;
  };
  report::SetReportBackend(b);
  ui_.ClearRecords();
  Correr(false, "BitBtnImprimir");
  EXPECT_EQ(impresiones, 0);
  const auto errores = Errores();
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0].rfind("Error General del proceso: ", 0), 0u) << errores[0];
  EXPECT_NE(errores[0].find("NM_PESUN"), std::string::npos) << errores[0];
}

TEST_F(ReportePeru, PrintingSendsThePreparedPagesAndTheCopies) {
  Cargar();
  report::PreparedReport impreso;
  report::PrintOptions opciones;
  report::ReportBackend b;
  b.Print = [&](const report::PreparedReport& r, const report::PrintOptions& o) {
    impreso = r;
    opciones = o;
    return true;
  };
  report::SetReportBackend(b);
  Poner(report::CurrentPrinter().Copies, 2);
  Correr(false, "BitBtnImprimir");
  report::CurrentPrinter().Copies = 1;
  EXPECT_EQ(previews_, 0);
  EXPECT_EQ(impreso.PageCount(), 4u);
  EXPECT_EQ(opciones.Copies, 2);
  EXPECT_TRUE(Errores().empty());
}

TEST_F(ReportePeru, TaxIdentifierLabelFollowsTheCountry) {
  Cargar();
  bool imprimir = true;
  gSmPaisEmpr = 1;
  RptZudaLixPe->QCKReporteBeforePrint(RptZudaLixPe->QCKReporte, imprimir);
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLblNIT")->Caption, "NIT:");
  gSmPaisEmpr = 6;
  RptZudaLixPe->QCKReporteBeforePrint(RptZudaLixPe->QCKReporte, imprimir);
  EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>("QRLblNIT")->Caption, "RUC:");
}

}  // namespace
}  // namespace rzudalixpe_test
