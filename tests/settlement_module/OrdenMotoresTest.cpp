// One payroll gives one settlement on every engine. Payrolls whose rows tie on what the report
// orders them by (two salary periods of one concept in one run, two vacation-book rows of one
// payment date, two accrual rows of one concept and date, movements of equal dates; in the Peru
// report two other deductions of one concept and date, two income-tax registrations of January)
// are each settled on the embedded SQLite server and, copied row for row, on the PostgreSQL cluster
// of the tests through ODBC (VESPRO_PG_DIR; skipped without it). Both must print the same pages,
// and the figures that hang on which row wins must be the ones worked by hand below.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/appserver/Odbc.h"
#include "platform/appserver/OdbcCopy.h"
#include "platform/rtl/Format.h"
#include "tests/settlement_module/DFrReportesFixture.h"
#include "tests/settlement_module/RZudaLixPeFixture.h"

namespace dfrreportes_test {
namespace {

// The PostgreSQL side over a fixture of the module on the demo payroll: the cluster's login,
// copies of the test's payroll into databases of their own (dropped at the end), and the module
// loaded through the session's protocol, the embedded file ("TCP") or the data source the alias
// names ("ODBC").
template <class Base>
class DosMotores : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (const char* pg = std::getenv("VESPRO_PG_DIR"); pg && *pg) {
      pg_ = pg;
      std::ifstream(std::filesystem::path(pg_) / "password") >> clave_;
    } else if (std::getenv("VESPRO_PG_REQUIRED")) {
      FAIL() << "VESPRO_PG_DIR no indica el cluster PostgreSQL de las pruebas";
    }
  }
  void TearDown() override {
    for (const std::string& b : bases_) {
      try {
        Admin("DROP DATABASE IF EXISTS " + b + " WITH (FORCE)");
      } catch (const std::exception&) {
        // the cluster goes away with its folder at the end of the run
      }
    }
  }

  std::string Fuente(const std::string& base) const {
    return "Driver=PostgreSQL Unicode;Servername=" + pg_ + ";Port=5432;Database=" + base;
  }
  void Admin(const std::string& sql) {
    appserver::odbc::Connection c(
        appserver::odbc::ConnectionString(Fuente("vespro"), "vespro", clave_), "prueba", 10);
    appserver::odbc::Statement st(c, 30);
    st.Prepare(sql);
    st.Execute();
  }
  // The test's SQLite payroll, as it stands now, copied into a new database of the cluster;
  // its connection string.
  std::string CopiarAPostgres() {
    const std::string base =
        "vespro_orden_" + std::to_string(::getpid()) + "_" + std::to_string(bases_.size());
    Admin("CREATE DATABASE " + base);
    bases_.push_back(base);
    appserver::DatabaseOptions solo;
    solo.CreateIfMissing = false;
    appserver::Database origen(this->base_, solo);
    appserver::OdbcSettings destino;
    destino.Source = Fuente(base);
    destino.User = "vespro";
    destino.Password = clave_;
    EXPECT_GT(appserver::CopyToPostgres(origen, destino).Rows, 0);
    return destino.Source;
  }
  // Loads the module for the company with the one employee, on the file or on the copy.
  void Cargar(bool postgres, const std::wstring& empresa, const std::string& empleado) {
    const std::string fuente = postgres ? CopiarAPostgres() : "VESPRO";
    this->LineaDeComandos({"vespro", "1", "2", "3", "SQLA.COD_EMPL = " + empleado + ")"});
    VOpLoadDll(0, postgres ? L"ODBC" : L"TCP", std::wstring(fuente.begin(), fuente.end()), L"",
               L"vespro", postgres ? std::wstring(clave_.begin(), clave_.end()) : L"", empresa, L"",
               L"20.1;2020-09-29");
    this->ui_.ClearRecords();
  }
  // Every text of the pages with its place; the clock of the run is the one that may differ.
  std::string Paginas() const {
    static const std::regex hora(R"(^\d\d:\d\d:\d\d$)");
    std::string s;
    for (const auto& f : this->Textos())
      s += std::to_string(f.page) + " " + std::to_string(f.left) + " " + std::to_string(f.top) +
           " " + std::regex_replace(f.text, hora, "--:--:--") + "\n";
    return s;
  }

  std::string pg_, clave_;
  std::vector<std::string> bases_;
};

// What a run leaves for the comparison: the pages, the bases record, and the accrual and
// deduction rows as printed (name and amount, top to bottom).
struct Corrida {
  std::string paginas;
  TVBaseLide bases;
  std::vector<std::string> devengados, deducciones;
  std::vector<std::string> errores;
};

class OrdenMotores : public DosMotores<ReportesFr> {
 protected:
  // A definitive run of kind 0 for the employee on the payment date, "Comerciales" days.
  Corrida Correr(bool postgres, const std::string& empleado, const std::string& fecha,
                 const std::string& reli) {
    DosMotores::Cargar(postgres, zudaver_test::kColombia, empleado);
    FrmZudaver->EdtFecCesan->SetText(fecha);
    FrmZudaver->EdtNroReli->SetText(reli);
    FrmZudaver->RdoGrpDiasT->SetItemIndex(1);
    previews_ = 0;
    CorrerDefinitiva(0);
    Corrida c;
    c.errores = Errores();
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(reporte_, "frxReport");
    c.paginas = Paginas();
    c.bases = DtmFrReportes->BasesLide();
    c.devengados = Lista("DEVENGADOS", "Total Devengado:");
    c.deducciones = Lista("DEDUCCIONES", "Total Deducciones:");
    VOpUnLoadDll();
    return c;
  }
  // The rows printed between a list's heading and its total on the first page, top to bottom:
  // each its concept's name and the amount at the right end of its line.
  std::vector<std::string> Lista(const std::string& titulo, const std::string& total) const {
    const auto t = Textos();
    double desde = -1, hasta = -1;
    for (const auto& f : t)
      if (f.page == 0 && f.text == titulo) desde = f.top;
    for (const auto& f : t)
      if (f.page == 0 && f.text == total) hasta = f.top;
    std::vector<std::string> filas;
    for (const auto& f : t) {
      if (f.page != 0 || f.top <= desde + 10 || f.top >= hasta - 1 || f.left > 100) continue;
      const report::testing::Found* monto = nullptr;
      for (const auto& o : t)
        if (o.page == 0 && std::abs(o.top - f.top) < 2 && (!monto || o.left > monto->left))
          monto = &o;
      filas.push_back(f.text + " | " + monto->text);
    }
    return filas;
  }
  // The rows of the list whose concept the expected rows name, in their printed order.
  static std::vector<std::string> DeLosConceptos(const std::vector<std::string>& lista,
                                                 const std::vector<std::string>& esperadas) {
    std::vector<std::string> v;
    for (const auto& fila : lista)
      for (const auto& e : esperadas)
        if (fila.substr(0, fila.find(" | ")) == e.substr(0, e.find(" | "))) {
          v.push_back(fila);
          break;
        }
    return v;
  }
};

// A movement row of the definitive run (NM_PRENO) or of the history (NM_ACUMU) of an
// employee-contract, paid with the settlement on 30/11/2026.
std::string Movimiento(const char* tabla, int empresa, const char* empleado, const char* contrato,
                       int concepto, const char* inicio, const char* fin, double cantidad,
                       double valor, double total) {
  return std::string("INSERT INTO ") + tabla +
         " (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, FEC_ACUM, FEC_INIC, FEC_FINA, "
         "CAN_ACUM, VAL_ACUM, VAL_TOTA, NUM_DIAS) VALUES (" +
         std::to_string(empresa) + ", " + empleado + ", '" + contrato + "', " +
         std::to_string(concepto) + ", 'D', '2026-11-30', '" + inicio + "', '" + fin + "', " +
         rtl::FloatToStr(cantidad) + ", " + rtl::FloatToStr(valor) + ", " + rtl::FloatToStr(total) +
         ", " + rtl::FloatToStr(cantidad) + ")";
}
std::string MovimientoC001(const char* tabla, int concepto, const char* inicio, const char* fin,
                           double cantidad, double valor, double total) {
  return Movimiento(tabla, 1, "1010123456", "C-001", concepto, inicio, fin, cantidad, valor, total);
}

// The bases record worked by hand: the vacation base with its salary and variable parts, then
// the bonus base's salary and variable parts.
struct BasesEsperadas {
  double vacaciones, sueldo, variable, prima, primaV;
};
// C-001's bases in the demo: the vacation row's VAL_TOTA, 3,200,000, all of it salary (no aid,
// no variable pay); the bonus row's VAL_TOTA, 3,200,000, the same.
constexpr BasesEsperadas kBasesC001{3200000, 3200000, 0, 3200000, 0};

TEST_F(OrdenMotores, RowsThatTiePrintTheSamePagesOnSqliteAndPostgres) {
  if (pg_.empty()) GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
  struct Caso {
    const char* nombre;
    std::vector<std::string> filas;  // added to the demo payroll
    const char *empleado, *fecha, *reli;
    BasesEsperadas bases;
    std::vector<std::string> devengados, deducciones;  // the rows of their concepts, as printed
  } casos[] = {
      // C-001's October salary, left unpaid, is paid in the settlement run too: 3,000,000, its
      // bases stored for that period at 3,000,000. The movement list orders the concept's rows
      // by period and the bases keep the last salary row: November's, the salary at leaving,
      // so the bases stay the demo's (variable parts 3,200,000 - 3,200,000 - 0 = 0). With
      // October's row last the salary would read 3,000,000 and the variable parts 200,000.
      // The accruals print October's row first.
      {"dos periodos de sueldo",
       {MovimientoC001("NM_PRENO", 1, "2026-10-01", "2026-10-31", 30, 3000000, 3000000),
        "INSERT INTO NM_BASES (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, PRO_CESO, "
        "VAL_BASE) SELECT 1, 1010123456, 'C-001', '2026-10-31', 1, PRO_CESO, 3000000 FROM "
        "NM_BASES WHERE COD_EMPL = 1010123456 AND COD_CONC = 1"},
       "1010123456",
       "30/11/2026",
       "",
       kBasesC001,
       {"SUELDO BASICO | $ 3,000,000.00", "SUELDO BASICO | $ 3,200,000.00"},
       {}},
      // The reliquidation of C-002 paid 15/12/2026 also reliquidates the earlier vacation
      // period (2024-08-16 to 2025-08-15), on the salary before the raise, 1,750,000, and that
      // period's variable average, 91,667. The book's base is the row of the latest caused
      // period: 1,800,000 + 58,333 = 1,858,333, its salary 1,800,000, variable 58,333. The
      // bonus base is the reliquidation's bonus row, 2,058,333, all variable. With the older
      // row first: 1,841,667, 1,750,000 and 91,667.
      {"dos filas del libro de vacaciones en una fecha de pago",
       {"INSERT INTO NM_VACAC (COD_EMPR, RMT_VACA, COD_EMPL, NRO_CONT, SEC_EMPL, PER_DISF, "
        "FEC_CAU1, FEC_CAU2, DIA_ACUM, DIA_TOMT, DIA_TOMD, ULT_SUEL, PRO_VARI, COM_DINE, "
        "AUT_MINT, FEC_PAGO, VAL_PAGO, DIA_PAGT, DIA_PAGD, COD_ENTI, COD_SUCU, SUS_PATR) "
        "VALUES (1, 20, 52345678, 'C-002', 1, 1, '2024-08-16', '2025-08-15', 15, 15, 0, 1750000, "
        "91667, 0, 'RELVAC', '2026-12-15', 0, 15, 0, 1, 0, 'S')"},
       "52345678",
       "15/12/2026",
       "1",
       {1858333, 1800000, 58333, 0, 2058333},
       {},
       {}},
      // Overtime of C-001 in both the run and the history, for the same days: two rows of
      // one concept and date, printed by amount, 90,000 then 150,000 (3 and 5 hours). No
      // base is stored for overtime: the bases are the demo's.
      {"dos devengados de un concepto en una fecha",
       {MovimientoC001("NM_PRENO", 3, "2026-11-01", "2026-11-30", 5, 150000, 150000),
        MovimientoC001("NM_ACUMU", 3, "2026-11-01", "2026-11-30", 3, 90000, 90000)},
       "1010123456",
       "30/11/2026",
       "",
       kBasesC001,
       {"HORAS EXTRAS DIURNAS | $ 90,000.00", "HORAS EXTRAS DIURNAS | $ 150,000.00"},
       {}},
      // A salary adjustment and a loan instalment of C-001 kept in the history with the
      // dates of the run's own rows: movements of equal dates, each list ordered by amount
      // (100,000 before 3,200,000; 200,000 before 500,000). The salary rows share their
      // period, so whichever is last the stored base is the same, 3,200,000.
      {"movimientos con fechas iguales",
       {MovimientoC001("NM_ACUMU", 1, "2026-11-01", "2026-11-30", 1, 100000, 3200000),
        MovimientoC001("NM_ACUMU", 44, "2026-11-01", "2026-11-30", 1, 200000, 200000)},
       "1010123456",
       "30/11/2026",
       "",
       kBasesC001,
       {"SUELDO BASICO | $ 100,000.00", "SUELDO BASICO | $ 3,200,000.00"},
       {"PRESTAMO EMPRESA | $ 200,000.00", "PRESTAMO EMPRESA | $ 500,000.00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    BaseNueva();
    for (const std::string& sql : c.filas) Ejecutar(sql);
    const Corrida sqlite = Correr(false, c.empleado, c.fecha, c.reli);
    const Corrida postgres = Correr(true, c.empleado, c.fecha, c.reli);

    for (const Corrida* r : {&sqlite, &postgres}) {
      SCOPED_TRACE(r == &sqlite ? "SQLite" : "PostgreSQL");
      EXPECT_EQ(r->errores, std::vector<std::string>{});
      EXPECT_DOUBLE_EQ(r->bases.Vacaciones, c.bases.vacaciones);
      EXPECT_DOUBLE_EQ(r->bases.SueldoBasi, c.bases.sueldo);
      EXPECT_DOUBLE_EQ(r->bases.SueldoVari, c.bases.variable);
      EXPECT_DOUBLE_EQ(r->bases.Prima, c.bases.prima);
      EXPECT_DOUBLE_EQ(r->bases.PrimaV, c.bases.primaV);
      EXPECT_EQ(DeLosConceptos(r->devengados, c.devengados), c.devengados);
      EXPECT_EQ(DeLosConceptos(r->deducciones, c.deducciones), c.deducciones);
    }
    EXPECT_EQ(postgres.devengados, sqlite.devengados);
    EXPECT_EQ(postgres.deducciones, sqlite.deducciones);
    EXPECT_EQ(postgres.paginas, sqlite.paginas);
  }
}

class OrdenMotoresPeru : public DosMotores<rzudalixpe_test::ReportePeru> {};

TEST_F(OrdenMotoresPeru, TheDetailAndTheIncomeTaxPageReadTheSameRowsOnSqliteAndPostgres) {
  if (pg_.empty()) GTEST_SKIP() << "sin cluster PostgreSQL (scripts/pg-cluster.sh; VESPRO_PG_DIR)";
  struct Caso {
    const char* nombre;
    std::vector<std::string> filas;  // added to the demo payroll
    const char* empleado;
    bool renta;
    std::vector<std::pair<const char*, std::string>> etiquetas;  // caption of each label
  } casos[] = {
      // Two salary advances of P-002, one in the run and one in the history, for the same
      // days: the detail prints up to two other deductions, by concept, date and amount:
      // 100.00 then 150.00. The net: 8,359.90 (the demo's) - 100.00 - 150.00 = 8,109.90.
      {"dos otras deducciones de un concepto en una fecha",
       {Movimiento("NM_PRENO", 2, "41234567", "P-002", 44, "2026-11-01", "2026-11-30", 1, 100, 100),
        Movimiento("NM_ACUMU", 2, "41234567", "P-002", 44, "2026-11-01", "2026-11-30", 1, 150,
                   150)},
       "41234567",
       false,
       {{"QRLabel49", "ADELANTO DE REMUNERACION"},
        {"QRLabel50", "-100.00"},
        {"QRLabel53", "ADELANTO DE REMUNERACION"},
        {"QRLabel72", "-150.00"},
        {"QRLabel71", "S/ 8,109.90"}}},
      // P-001's other employers registered twice in January: on the 15th (tax 100.00, income
      // 3,000.00, resumed 60.00) and on the 31st (120.00, 3,500.00, 80.00). The page reads
      // the last registration of the month, the one in force: the 31st's.
      {"dos registros de renta en enero",
       {"INSERT INTO NM_ECSRI (COD_EMPR, COD_EMPL, NRO_CONT, FEC_REGI, IMP_CAUS, ING_OTPR, "
        "IMP_REAN) VALUES (2, 45678912, 'P-001', '2026-01-15', 100, 3000, 60)"},
       "45678912",
       true,
       {{"QRLabel149", "120.00"}, {"QRLabel147", "3,500.00"}, {"QRLabel150", "80.00"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    BaseNueva();
    for (const std::string& sql : c.filas) Ejecutar(sql);
    std::string paginas[2];
    for (bool postgres : {false, true}) {
      SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
      DosMotores::Cargar(postgres, zudaver_test::kPeru, c.empleado);
      FrmZudaver->EdtFecCesan->SetText("30/11/2026");
      Correr(c.renta);
      EXPECT_EQ(Errores(), std::vector<std::string>{});
      for (const auto& [nombre, texto] : c.etiquetas)
        EXPECT_EQ(RptZudaLixPe->Find<report::TReportLabel>(nombre)->Caption, texto) << nombre;
      paginas[postgres] = Paginas();
      VOpUnLoadDll();
    }
    EXPECT_FALSE(paginas[0].empty());
    EXPECT_EQ(paginas[1], paginas[0]);
  }
}

}  // namespace
}  // namespace dfrreportes_test
