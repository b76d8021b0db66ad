// Each employee's settlement on that employee's own pages: runs over the demo payroll with
// several employees, where one employee's data is missing or unusual, and the others still print.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

class PorEmpleado : public ReportesFr {
 protected:
  // Every identification line ("Identificación : <code>") of the report, in print order.
  std::vector<std::string> Identificaciones() const {
    std::vector<std::string> v;
    for (const auto& f : Textos())
      if (f.text.rfind("Identificación : ", 0) == 0) v.push_back(rtl::Trim(f.text.substr(17)));
    return v;
  }
  // The text of the page that begins with the prefix, without it; "<no está>" when none.
  std::string Tras(const std::string& prefijo, int page) const {
    for (const auto& t : Pagina(page))
      if (t.rfind(prefijo, 0) == 0) return rtl::Trim(t.substr(prefijo.size()));
    return "<no está>";
  }
  // An amount as the tests' currency settings write it: "$ 1,234.50".
  static std::string Moneda(double v) {
    const auto centavos = static_cast<long long>(std::llround(std::fabs(v) * 100));
    std::string entero = std::to_string(centavos / 100);
    for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3)
      entero.insert(static_cast<size_t>(i), ",");
    char dec[4];
    std::snprintf(dec, sizeof dec, "%02lld", centavos % 100);
    return std::string(v < 0 ? "-" : "") + "$ " + entero + "." + dec;
  }
  // Days from one date to another, both counted (the "Julianos" rule).
  static int DiasReales(rtl::TDateTime desde, rtl::TDateTime hasta) {
    return static_cast<int>(std::floor(hasta.Val) - std::floor(desde.Val)) + 1;
  }
  data::RowSet Consulta(const std::string& sql) const {
    appserver::Database db(base_);
    return appserver::RunQuery(db, sql, {}, true, "prueba");
  }
  // The pages of the report grouped by the employee-contract their header names.
  std::map<std::string, std::vector<int>> PaginasPorContrato() const {
    std::map<std::string, std::vector<int>> m;
    std::string actual;
    for (int p = 0; p < Paginas(); ++p) {
      const std::string cont = Tras("Nro. Contrato : ", p);
      if (cont != "<no está>") actual = cont;
      m[actual].push_back(p);
    }
    return m;
  }

  // Renames an employee in every table that carries employee codes.
  void CambiarCodigo(double de, double a) {
    appserver::Database db(base_);
    const data::RowSet tablas =
        appserver::RunQuery(db,
                            "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                            "WHERE m.type = 'table' AND upper(p.name) = 'COD_EMPL'",
                            {}, true, "prueba");
    for (const auto& fila : tablas.Rows)
      db.Exec("UPDATE " + fila[0].AsString() + " SET COD_EMPL = " + rtl::FloatToStr(a) +
              " WHERE COD_EMPL = " + rtl::FloatToStr(de));
  }
};

// ---------------------------------------------------------------- missing dates

TEST_F(PorEmpleado, AContractWithoutItsStartDateIsReportedAndLeftOutTheOthersPrint) {
  // C-002 counts from its seniority date (employer substitution); C-001's entry date is what a
  // partial settlement counts from.
  Ejecutar("UPDATE NM_CONTR SET FEC_ANTI = NULL WHERE COD_EMPL = 52345678");
  Cargar();
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{
                           "Empleado: 52345678 - Contrato: C-002 - No tiene registrada la Fecha "
                           "de Antiguedad (FEC_ANTI): no se liquida."});
  // The demo's other three leaving employee-contracts print, one settlement each.
  EXPECT_EQ(Identificaciones(), (std::vector<std::string>{"79876543", "1010123456", "1098765432"}));
  EXPECT_FALSE(HayParte("52345678"));
  VOpUnLoadDll();

  Ejecutar("UPDATE NM_CONTR SET FEC_INGR = NULL WHERE COD_EMPL = 1010123456");
  Cargar();
  CorrerCesantias(1);
  ASSERT_EQ(reporte_, "frxRptCesantias");
  EXPECT_EQ(Errores(), std::vector<std::string>{
                           "Empleado: 1010123456 - Contrato: C-001 - No tiene registrada la "
                           "Fecha de ingreso (FEC_INGR): no se liquida."});
  for (const auto& id : Identificaciones()) EXPECT_NE(id, "1010123456");
  EXPECT_FALSE(Identificaciones().empty());
}

TEST_F(PorEmpleado, WithoutALeavingDateTheEmployeeCalendarCountsToThePaymentDate) {
  // C-004 counts from its entry date; under "Empleado" its calendar runs to the leaving date.
  Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = NULL WHERE COD_EMPL = 79876543 AND NRO_CONT = 'C-004'");
  TFrmZudaver& f = Cargar("SQLA.COD_EMPL = 79876543)");
  f.RdoGrpDiasT->SetItemIndex(0);  // "Empleado"
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  appserver::Database db(base_);
  const data::RowSet r =
      appserver::RunQuery(db,
                          "SELECT C.FEC_INGR, P.DIA_TOMA FROM NM_CONTR C, NM_GPROT G, NM_PARES P "
                          "WHERE C.COD_EMPR = 1 AND C.COD_EMPL = 79876543 AND C.NRO_CONT = 'C-004' "
                          "AND G.COD_EMPR = 1 AND G.COD_GPRO = C.COD_GPRO AND P.COD_EMPR = 1 AND "
                          "P.COD_PARE = G.COD_PARE",
                          {}, true, "prueba");
  ASSERT_EQ(r.Rows.size(), 1u);
  const int16_t dias = TDtmGnLibre::DiasEntre(
      r.Rows[0][0].AsDateTime(), rtl::EncodeDate(2026, 11, 30), r.Rows[0][1].AsString());
  EXPECT_GT(dias, 0);
  EXPECT_EQ(DtmFrReportes->DiasTRab().EnEmpresa, dias);
}

// ---------------------------------------------------------------- wide employee codes

TEST_F(PorEmpleado, AnEmployeeCodeBeyond32BitsRunsAndPrintsItsFullCode) {
  CambiarCodigo(kEmpl1, 4294967296123.0);
  Cargar();
  CorrerDefinitiva(0);
  ASSERT_EQ(reporte_, "frxReport");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(Identificaciones(),
            (std::vector<std::string>{"52345678", "79876543", "1098765432", "4294967296123"}));
}

TEST(CodigoProgreso, TheProgressDisplayTakesAClampedCode) {
  struct Caso {
    double codigo;
    int32_t mostrado;
  } casos[] = {{1010123456, 1010123456},
               {2147483647, 2147483647},
               {2147483648.0, 2147483647},
               {4294967296123.0, 2147483647},
               {-2147483649.0, -2147483647 - 1},
               {12.9, 12},
               {std::nan(""), 0}};
  for (const auto& c : casos)
    EXPECT_EQ(TDtmZudaver::CodigoProgreso(c.codigo), c.mostrado) << c.codigo;
}

// ---------------------------------------------------------------- partial and consigned severance

TEST_F(PorEmpleado, EachSeveranceSettlementPrintsItsOwnBlockUnderItsOwnHeader) {
  // C-006's register row of the payment date becomes a partial payment, C-004's a year-end one
  // and C-001's a type without a name: only each one's own block says so.
  Ejecutar("UPDATE NM_CESAN SET TIP_CESA = 'P' WHERE COD_EMPR = 1 AND RMT_CESA = 10");
  Ejecutar("UPDATE NM_CESAN SET TIP_CESA = 'F' WHERE COD_EMPR = 1 AND RMT_CESA = 9");
  Ejecutar("UPDATE NM_CESAN SET TIP_CESA = 'X' WHERE COD_EMPR = 1 AND RMT_CESA = 3");
  for (int tipo : {1, 2}) {
    SCOPED_TRACE(tipo == 1 ? "parcial" : "consignada");
    TFrmZudaver& f = Cargar();
    f.RdoGrpDiasT->SetItemIndex(2);  // "Julianos": actual days, both ends counted
    CorrerCesantias(tipo);
    ASSERT_EQ(reporte_, "frxRptCesantias");
    EXPECT_EQ(Errores(), std::vector<std::string>{});
    // The register rows of the payment date: the first of each employee-contract prints (the
    // demo has one per contract: C-002 row 5, C-004 row 9, C-001 row 3, C-006 row 10).
    const data::RowSet filas = Consulta(
        "SELECT R.COD_EMPL, R.NRO_CONT, R.TIP_CESA, R.DIA_TRAB, R.DIA_NOTR, R.VAL_PCES, "
        "R.VAL_SCES, R.VAL_PINT, R.VAL_SINT, C.FEC_INGR FROM NM_CESAN R, NM_CONTR C "
        "WHERE R.COD_EMPR = 1 AND R.FEC_CESA = '2026-11-30' AND C.COD_EMPR = 1 "
        "AND C.COD_EMPL = R.COD_EMPL AND C.NRO_CONT = R.NRO_CONT ORDER BY R.RMT_CESA");
    ASSERT_EQ(filas.Rows.size(), 4u);
    const auto paginas = PaginasPorContrato();
    EXPECT_EQ(paginas.size(), filas.Rows.size());
    EXPECT_EQ(Veces("CESANTIAS"), 4);
    EXPECT_EQ(Veces("Neto a Pagar :"), 4);
    EXPECT_EQ(Veces("Preparo"), 4);
    for (const auto& fila : filas.Rows) {
      const std::string cont = fila[1].AsString();
      SCOPED_TRACE(cont);
      ASSERT_TRUE(paginas.count(cont));
      // The header, the block, the net and the signatures share the employee's one page.
      ASSERT_EQ(paginas.at(cont).size(), 1u);
      const int p = paginas.at(cont).front();
      EXPECT_EQ(Tras("Identificación : ", p), rtl::FloatToStr(fila[0].AsDouble()));
      // Days in the company: from the entry date to the payment date, both counted (C-002:
      // 16/08/2019 to 30/11/2026 = 7 years of 2557 days + 106 + 1 = 2664).
      EXPECT_EQ(Tras("Dias en la Empresa : ", p),
                std::to_string(DiasReales(fila[9].AsDateTime(), rtl::EncodeDate(2026, 11, 30))));
      // The block's type is the register row's type by its name: "D" "Definitiva", "F" "Fin de
      // año", "P" "Parcial", any other code no text.
      const std::map<std::string, std::string> tipos = {
          {"D", "Definitiva"}, {"F", "Fin de año"}, {"P", "Parcial"}, {"X", ""}};
      ASSERT_TRUE(tipos.count(fila[2].AsString())) << fila[2].AsString();
      const std::string tipo = tipos.at(fila[2].AsString());
      if (tipo.empty()) {
        EXPECT_TRUE(Hay("Tipo :", p));  // the caption alone: a line ends without its blanks
      } else {
        EXPECT_EQ(Tras("Tipo : ", p), tipo);
      }
      // The block's days are the row's (the header's "Dias Trabajados" line comes first).
      bool diasDelRegistro = false;
      for (const auto& t : Pagina(p))
        diasDelRegistro |= t == "Dias Trabajados : " + rtl::FloatToStr(fila[3].AsDouble());
      EXPECT_TRUE(diasDelRegistro);
      EXPECT_TRUE(Hay("Dias No Trabajados : " + rtl::FloatToStr(fila[4].AsDouble()), p));
      // The block's own figures are the row's: severance to pay val_pces, balance val_sces,
      // total val_pces + val_sces; interest likewise (C-002: 21,517,500 and 281,190).
      const double pces = fila[5].AsDouble(), sces = fila[6].AsDouble();
      const double pint = fila[7].AsDouble(), sint = fila[8].AsDouble();
      EXPECT_EQ(Junto("(-) Cesantías a Pagar :", p), Moneda(pces));
      EXPECT_EQ(Junto("Saldo de Cesantías :", p), Moneda(sces));
      EXPECT_EQ(Junto("(+) Total de Cesantías :", p), Moneda(pces + sces));
      EXPECT_EQ(Junto("(-) Intereses a Pagar :", p), Moneda(pint));
      EXPECT_EQ(Junto("(+) Total de Intereses :", p), Moneda(pint + sint));
      // Net: severance and interest to pay (no frozen severance in these runs).
      EXPECT_EQ(Junto("Neto a Pagar :", p), Moneda(pces + pint));
      EXPECT_TRUE(Hay("Preparo", p));
    }
    EXPECT_EQ(Junto("Número de Registros de Detalle:", Paginas() - 1), "4");
    VOpUnLoadDll();
  }
}

TEST_F(PorEmpleado, LongNamesOfTheSeveranceHeaderWrapInsideTheirPanels) {
  // C-002's cost centre and dependency at their full 90 characters, position and leaving
  // reason at their 40.
  const std::string ccos =
      "PRODUCCION DE CONFECCIONES, CORTE, COSTURA, ESTAMPADO Y EMPAQUE DE LA PLANTA DEL NORTE";
  const std::string nivel =
      "DIRECCION DE OPERACIONES INDUSTRIALES, LOGISTICA, MANTENIMIENTO Y CALIDAD DE LA REGION";
  const std::string cargo = "OPERARIA DE PLANTA DE CORTE Y CONFECCION";
  const std::string motivo = "TERMINACION DE CONTRATO A TERMINO FIJO";
  Ejecutar("UPDATE GN_CCOST SET NOM_CCOS = '" + ccos + "' WHERE COD_EMPR = 1 AND COD_CCOS = 20");
  Ejecutar("UPDATE GN_NIVEL SET NOM_NIVE = '" + nivel +
           "' WHERE NOM_NIVE = 'DIRECCION DE OPERACIONES'");
  Ejecutar("UPDATE BI_CARGO SET NOM_CARG = '" + cargo + "' WHERE NOM_CARG = 'OPERARIA DE PLANTA'");
  Ejecutar("UPDATE NM_MDEJA SET NOM_MDEJ = '" + motivo +
           "' WHERE NOM_MDEJ = 'TERMINACION DE CONTRATO'");
  Cargar("SQLA.COD_EMPL = 52345678)");
  CorrerCesantias(2);
  ASSERT_EQ(reporte_, "frxRptCesantias");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(Identificaciones(), std::vector<std::string>{"52345678"});

  // Each name prints whole, on as many lines as it needs.
  auto entero = [&](const std::string& prefijo) {
    for (const auto& f : Textos())
      if (f.page == 0 && f.text.rfind(prefijo, 0) == 0) {
        std::string t = f.text;
        std::replace(t.begin(), t.end(), '\n', ' ');
        return t;
      }
    return std::string("<no está>");
  };
  EXPECT_EQ(entero("Ctro.Costos: "), "Ctro.Costos: [20] " + ccos);
  EXPECT_EQ(entero("Dependencia: "), "Dependencia: " + nivel);
  EXPECT_EQ(entero("Cargo: "), "Cargo: " + cargo);
  EXPECT_EQ(entero("Motivo del Retiro : "), "Motivo del Retiro : " + motivo);

  // The two panels grow alike and hold every header line; the lines of a panel do not run into
  // each other, and the severance block starts under the panels.
  std::vector<report::PRect> paneles;
  for (const auto& it : paginas_.Pages[0].Items)
    if (it.kind() == report::PItem::Kind::Rect && std::abs(it.rect().Width - 368) < 0.01)
      paneles.push_back(it.rect());
  ASSERT_GE(paneles.size(), 2u);
  const double arriba = std::min(paneles[0].Top, paneles[1].Top);
  std::vector<report::PRect> encabezado;
  for (const auto& r : paneles)
    if (std::abs(r.Top - arriba) < 0.01) encabezado.push_back(r);
  ASSERT_EQ(encabezado.size(), 2u);
  EXPECT_NEAR(encabezado[0].Height, encabezado[1].Height, 0.01);
  EXPECT_GT(encabezado[0].Height, 150);
  const double fondo = arriba + encabezado[0].Height;
  double bloque = -1;
  for (const auto& f : Textos())
    if (f.page == 0 && f.text == "CESANTIAS") bloque = f.top;
  ASSERT_GT(bloque, 0);
  EXPECT_GE(bloque, fondo);
  const double derecho = std::max(encabezado[0].Left, encabezado[1].Left);
  std::map<bool, std::vector<Found>> columnas;  // by panel: right or left
  for (const auto& f : Textos())
    if (f.page == 0 && f.top > arriba && f.top < bloque) {
      EXPECT_LE(f.top + f.height, fondo + 0.01) << f.text;
      columnas[f.left >= derecho].push_back(f);
    }
  for (auto& [derecha, lineas] : columnas) {
    std::stable_sort(lineas.begin(), lineas.end(),
                     [](const Found& a, const Found& b) { return a.top < b.top; });
    for (size_t i = 1; i < lineas.size(); ++i) {
      if (std::abs(lineas[i].top - lineas[i - 1].top) < 0.01) continue;  // caption and value
      EXPECT_GE(lineas[i].top, lineas[i - 1].top + lineas[i - 1].height - 0.01)
          << lineas[i - 1].text << " / " << lineas[i].text;
    }
  }
}

// ---------------------------------------------------------------- returnable implements

TEST_F(PorEmpleado, AnEmployeeWithTwoContractsListsEachImplementOnce) {
  // 79876543 leaves C-004 and holds C-003 too; the implements belong to the employee.
  Cargar();
  CorrerDefinitiva(1);
  ASSERT_EQ(reporte_, "frxRptImpl");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  const data::RowSet impl = Consulta(
      // Pending (EST_ENTR 'S') returnable (PRE_DEVO 'S') implements, one row per delivery.
      "SELECT E.COD_EMPL, P.NOM_PREN FROM BI_ENTPR E, BI_PREND P WHERE E.COD_EMPR = 1 "
      "AND E.EST_ENTR = 'S' AND E.PRE_DEVO = 'S' "
      "AND P.COD_EMPR = E.COD_EMPR AND P.COD_PREN = E.COD_PREN ORDER BY E.COD_EMPL");
  std::map<std::string, std::vector<std::string>> esperados;
  for (const auto& fila : impl.Rows)
    esperados[rtl::FloatToStr(fila[0].AsDouble())].push_back(fila[1].AsString());
  // The lines under each "Empleado:" heading, in print order.
  std::map<std::string, std::vector<std::string>> impresos;
  std::string actual;
  for (const auto& f : Textos()) {
    if (f.text.rfind("Empleado: ", 0) == 0) {
      actual = f.text.substr(10, f.text.find(' ', 10) - 10);
      EXPECT_EQ(impresos.count(actual), 0u) << actual;  // one heading per employee
      impresos[actual];
    } else if (!actual.empty()) {
      for (const auto& [empl, nombres] : esperados) {
        (void)empl;
        if (std::find(nombres.begin(), nombres.end(), f.text) != nombres.end()) {
          impresos[actual].push_back(f.text);
          break;
        }
      }
    }
  }
  for (auto& [empl, nombres] : esperados) {
    SCOPED_TRACE(empl);
    std::vector<std::string> a = nombres, b = impresos[empl];
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a);
  }
}

}  // namespace
}  // namespace dfrreportes_test
