// The movement list of a run on the SQLite server gives the rows the payroll's Oracle database
// gives: the reliquidation's observation compares case, and a flag stored as '' is NULL. On a
// SQL Server connection the list converts its quantity sums and orders by the qualified concept
// column, and a database that answers its column names in lower case drives the run as well.
#include <gmock/gmock.h>

#include <regex>
#include <tuple>

#include "platform/appserver/SqlText.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "tests/settlement_module/DZudaverTest.h"

namespace dzudaver_test {
namespace {

using ::testing::ElementsAre;
using Fila = std::pair<double, int>;  // employee, concept
using Clave = std::pair<double, std::string>;

// The employee and concept of every row of the movement list.
std::vector<Fila> Filas(data::TDataSet* ds) {
  std::vector<Fila> r;
  for (ds->First(); !ds->Eof(); ds->Next())
    r.emplace_back(ds->FieldByName("COD_EMPL").AsFloat(), ds->FieldByName("COD_CONC").AsInteger());
  return r;
}

class DZudaverOracleTest : public DZudaverTest {
 protected:
  void Movimiento(const char* tabla, double empl, const char* cont, int conc, rtl::TDateTime fecha,
                  rtl::Variant ind8, rtl::Variant obs) {
    Insertar(tabla, {{"COD_EMPR", int16_t{1}},
                     {"COD_EMPL", empl},
                     {"NRO_CONT", cont},
                     {"COD_CONC", static_cast<int16_t>(conc)},
                     {"TIP_NOMI", "D"},
                     {"FEC_ACUM", fecha},
                     {"FEC_INIC", fecha},
                     {"FEC_FINA", fecha},
                     {"CAN_ACUM", 1.0},
                     {"VAL_ACUM", 1000.0},
                     {"IND_PRO8", std::move(ind8)},
                     {"OBS_ERVA", std::move(obs)}});
  }
};

TEST_F(DZudaverOracleTest, LaReliquidacionSoloTomaLaObservacionEnMayusculas) {
  const rtl::TDateTime reli = rtl::EncodeDate(2026, 12, 15);
  // Reliquidation 01 rows of the first employee (who has none in the demo): the observation in
  // capitals, in lower case and in mixed case.
  Movimiento("NM_ACUMU", kEmpl1, "C-001", 10, reli, rtl::Variant::Null(),
             "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE VACACIONES");
  Movimiento("NM_ACUMU", kEmpl1, "C-001", 20, reli, rtl::Variant::Null(),
             "reliquidacion definitiva 01 - ajuste de prima");
  Movimiento("NM_PRENO", kEmpl1, "C-001", 21, reli, rtl::Variant::Null(),
             "Reliquidacion Definitiva 01 - Ajuste de prima extralegal");
  dm->gSmNroReli = 1;
  gDtPerIni = rtl::EncodeDate(2026, 12, 1);
  gDtPerFin = rtl::EncodeDate(2026, 12, 31);
  dm->ReConsultarQryPreno();
  std::vector<int> conceptos;
  for (const Fila& f : Filas(dm->QryPrenoIngYEgr))
    if (f.first == kEmpl1) conceptos.push_back(f.second);
  EXPECT_THAT(conceptos, ElementsAre(10));
}

TEST_F(DZudaverOracleTest, UnIndicadorVacioCuentaComoNuloYUnaSNo) {
  const rtl::TDateTime pago = rtl::EncodeDate(2026, 11, 30);
  // The second employee has neither concept 3 nor 21 in the demo's run.
  Movimiento("NM_PRENO", kEmpl2, "C-002", 3, pago, "", rtl::Variant::Null());
  Movimiento("NM_PRENO", kEmpl2, "C-002", 21, pago, "S", rtl::Variant::Null());
  dm->ReConsultarQryPreno();
  std::vector<int> conceptos;
  for (const Fila& f : Filas(dm->QryPrenoIngYEgr))
    if (f.first == kEmpl2) conceptos.push_back(f.second);
  EXPECT_THAT(conceptos, ::testing::Contains(3));
  EXPECT_THAT(conceptos, ::testing::Not(::testing::Contains(21)));
}

// The demo database behind a connection whose driver has the given name. The texts it receives
// are resolved for SQL Server when the name says so; the one SQL Server form the movement list
// writes, CONVERT(FLOAT, SUM(x)), runs as SQLite's CAST(SUM(x) AS REAL). With `minusculas` the
// columns come back named in lower case, as a database that folds unquoted names gives them.
class ServidorConDriver : public data::IAppServer {
 public:
  ServidorConDriver(const std::string& ruta, std::string driver, bool minusculas,
                    std::vector<std::string>* textos)
      : real_(ruta), driver_(std::move(driver)), minusculas_(minusculas), textos_(textos) {}
  data::RowSet GetRecords(const std::string& proveedor, const std::string& texto,
                          const std::vector<data::ParamValue>& params) override {
    textos_->push_back(texto);
    std::string sql = rtl::UpperCase(driver_) == "MSSQL"
                          ? appserver::ResolveDialectMarkers(texto, appserver::Dialect::MsSql)
                          : texto;
    static const std::regex convertir(R"(CONVERT\(FLOAT, (SUM\([^()]*\))\))");
    sql = std::regex_replace(sql, convertir, "CAST($1 AS REAL)");
    data::RowSet r = real_.GetRecords(proveedor, sql, params);
    if (minusculas_)
      for (auto& c : r.Columns) c.Name = rtl::LowerCase(c.Name);
    return r;
  }
  int Call(const std::string& metodo, const rtl::Variant& entrada, rtl::Variant& salida,
           std::string& error) override {
    return real_.Call(metodo, entrada, salida, error);
  }
  std::string DriverName() const override { return driver_; }

 private:
  appserver::SqliteAppServer real_;
  std::string driver_;
  bool minusculas_;
  std::vector<std::string>* textos_;
};

class DZudaverDriverTest : public DZudaverTest {
 protected:
  // Connects the form again, to the demo database behind the driver.
  void Conectar(const std::string& driver, bool minusculas) {
    const std::string ruta = base_;
    auto* textos = &textos_;
    RegistrarServidor(kGuid, kName, [=] {
      return std::make_unique<ServidorConDriver>(ruta, driver, minusculas, textos);
    });
    forma->DCOMCnction->SetConnected(false);
    forma->DCOMCnction->SetConnected(true);
    Poner(hostpkg::gStDriver, forma->DCOMCnction->AppServer().DriverName());
  }
  // The last text sent that reads the table.
  std::string UltimoTexto(const std::string& tabla) const {
    for (auto t = textos_.rbegin(); t != textos_.rend(); ++t)
      if (t->find(tabla) != std::string::npos) return *t;
    return "";
  }
  std::vector<std::string> textos_;
};

size_t Veces(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

// The concepts of the visible rows of the movement list, read by the lower-case names that the
// bases use.
std::vector<int> Conceptos(data::TDataSet* ds) {
  std::vector<int> r;
  for (ds->First(); !ds->Eof(); ds->Next()) r.push_back(ds->FieldByName("cod_conc").AsInteger());
  return r;
}

TEST_F(DZudaverDriverTest, ElDriverDecideLaConversionYElOrdenDeLaListaDeMovimientos) {
  struct Caso {
    const char* driver;
    bool minusculas;
    size_t conversiones;          // quantity sums converted: current run, novelties, history
    const char* orden;            // the concept term of the ORDER BY
    const char* conceptoParcial;  // the column behind COD_CONC of the empty partial list
  } casos[] = {
      {"MSSQL", false, 3, "A.COD_CONC", "COD_CENP COD_CONC"},
      // "in capitals": a lower-case name orders as SQL Server does, but converts nothing
      {"mssql", false, 0, "A.COD_CONC", "COD_CENP COD_CONC"},
      {"MSSQL", true, 3, "A.COD_CONC", "COD_CENP COD_CONC"},
      {"ORACLE", true, 0, "COD_CONC", "SUE_ANTE COD_CONC"},
      // only the exact "ORACLE" reads SUE_ANTE
      {"oracle", false, 0, "COD_CONC", "COD_CENP COD_CONC"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.driver) + (c.minusculas ? " minúsculas" : ""));
    Conectar(c.driver, c.minusculas);
    gChTipoCesa = 'D';
    AbrirEmpleados();
    dm->ReConsultarQryPreno();
    const std::string sql = dm->QryPrenoIngYEgr->CommandText();
    EXPECT_EQ(Veces(sql, "CONVERT(FLOAT, SUM(A.CAN_ACUM))") +
                  Veces(sql, "CONVERT(FLOAT, SUM(A.CAN_NOVE))"),
              c.conversiones);
    EXPECT_EQ(Veces(sql, "CONVERT("), c.conversiones);
    EXPECT_EQ(rtl::Trim(sql.substr(sql.rfind("ORDER BY"))),
              std::string("ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, ") + c.orden +
                  ", FEC_FINA, FEC_PAGO, VAL_ACUM, CAN_ACUM");
    EXPECT_EQ(UltimoTexto("NM_PRENO"), sql);  // what the server received

    // Employee and contract ascending, accruals ("I") before deductions ("E"), concepts
    // ascending; quantities keep their fractions (C-001's 33.5 vacation days).
    hostpkg::SClientDataSet* q = dm->QryPrenoIngYEgr;
    ASSERT_TRUE(q->Active());
    std::vector<std::tuple<double, std::string, int, int>> filas;
    bool mediaJornada = false;
    for (q->First(); !q->Eof(); q->Next()) {
      filas.emplace_back(q->FieldByName("cod_empl").AsFloat(),
                         q->FieldByName("nro_cont").AsString(),
                         -static_cast<int>(q->FieldByName("tip_conc").AsString().at(0)),
                         q->FieldByName("cod_conc").AsInteger());
      if (q->FieldByName("can_acum").AsFloat() == 33.5) mediaJornada = true;
    }
    EXPECT_EQ(filas.size(), static_cast<size_t>(q->RecordCount()));
    EXPECT_TRUE(std::is_sorted(filas.begin(), filas.end()));
    EXPECT_TRUE(mediaJornada);

    // The bases narrow the list with lower-case names: C-004's deductions are health, pension,
    // the solidarity fund and the withholding; its accruals the salary, vacation, bonus,
    // severance, interest, the indemnity of the history and the frozen severance's novelty.
    q->SetFilter("cod_empl = 79876543 and nro_cont = 'C-004' and tip_conc = 'E'");
    q->SetFiltered(true);
    EXPECT_THAT(Conceptos(q), ElementsAre(40, 41, 42, 43));
    q->SetFilter("cod_empl = 79876543 and nro_cont = 'C-004' and tip_conc = 'I'");
    EXPECT_THAT(Conceptos(q), ElementsAre(1, 10, 20, 31, 32, 33, 34));
    q->SetFilter("COD_EMPL > 0");

    // The run's filter and copy: the four employee-contracts paid on 30/11/2026.
    ASSERT_TRUE(dm->FiltQryEmpleado());
    dm->CopiarEmpleadosTemporal();
    EXPECT_THAT(Claves(dm->QryLocal), ElementsAre(Clave{kEmpl2, "C-002"}, Clave{kEmpl3, "C-004"},
                                                  Clave{kEmpl1, "C-001"}, Clave{kEmpl5, "C-006"}));
    q->SetFilter("COD_EMPL > 0");  // as the run sets it back after the copy

    gChTipoCesa = 'P';
    dm->ReConsultarQryPreno();
    EXPECT_THAT(dm->QryPrenoIngYEgr->CommandText(), ::testing::HasSubstr(c.conceptoParcial));
    EXPECT_TRUE(dm->QryPrenoIngYEgr->Active());
    EXPECT_TRUE(dm->QryPrenoIngYEgr->IsEmpty());
    dm->QryEmpleado->SetFilter(dm->gStFiltQryEmpleado);
  }
}

}  // namespace
}  // namespace dzudaver_test
