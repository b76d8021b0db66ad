// The settlement computations on a small payroll of their own: a fresh SQLite database per test
// with only the rows a case needs, the module loaded through its entry point (so that the real
// main form, its options and its connection stand behind the data module), and the scripted UI
// back-end recording every message box.
#pragma once

#include <memory>
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StdCtrls.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/UZudaver.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace liquidacion_test {

inline rtl::TDateTime F(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}

// Concept codes of the company's parameters.
inline constexpr int16_t kSuel = 1, kTran = 2, kVacd = 10, kVacr = 11, kPri1 = 20, kPri2 = 21,
                         kCesa = 30, kIntc = 32, kCscg = 34, kOtro = 5, kSalud = 40;

// Specific-parameter codes (prototype group = the same code): their calendars DIA_TOMA.
inline constexpr int16_t kCalC = 1, kCalA = 2, kCalVacio = 3, kCalOtro = 4;

struct TContrato {
  double empl = 1001;
  std::string cont = "C-1";
  rtl::Variant ingr = F(2026, 3, 1);
  rtl::Variant deja = F(2026, 11, 30);
  int16_t gpro = kCalC;
  std::string susPatr = "N";
  rtl::Variant anti = rtl::Variant::Null();
};

class Liquidacion : public zudaver_test::ModuloDemo {
 protected:
  explicit Liquidacion(TBase tipo = TBase::Vacia) : ModuloDemo(tipo, "liq") {}
  void SetUp() override {
    db_ = std::make_unique<appserver::Database>(base_);
    fx_ = std::make_unique<appserver::Fixture>(*db_);
    UsarAjustes(rtl::FormatSettings{});
    fx().Insert("GN_EMPRE", {{"COD_EMPR", int16_t{1}},
                             {"NOM_EMPR", "EMPRESA DE PRUEBA"},
                             {"NIT_EMPR", 900000001.0},
                             {"PAI_EMPR", int16_t{1}},
                             {"EMP_DEFA", "S"}});
    fx().Insert("NM_PARCO", {{"COD_EMPR", int16_t{1}},
                             {"COD_SUEL", kSuel},
                             {"COD_TRAN", kTran},
                             {"COD_VACD", kVacd},
                             {"COD_VACR", kVacr},
                             {"COD_PRI1", kPri1},
                             {"COD_PRI2", kPri2},
                             {"COD_CESA", kCesa},
                             {"COD_INTC", kIntc},
                             {"COD_CSCG", kCscg},
                             {"COD_SALU", kSalud}});
    const struct {
      int16_t pare;
      rtl::Variant toma;
    } calendarios[] = {{kCalC, "C"}, {kCalA, "A"}, {kCalVacio, " "}, {kCalOtro, "X"}};
    for (const auto& c : calendarios) {
      fx().Insert("NM_PARES",
                  {{"COD_EMPR", int16_t{1}}, {"COD_PARE", c.pare}, {"DIA_TOMA", c.toma}});
      fx().Insert("NM_GPROT",
                  {{"COD_EMPR", int16_t{1}}, {"COD_GPRO", c.pare}, {"COD_PARE", c.pare}});
    }
    const struct {
      int16_t conc;
      const char* nombre;
      const char* tipo;
    } conceptos[] = {{kSuel, "SUELDO", "I"},         {kTran, "AUXILIO TRANSPORTE", "I"},
                     {kOtro, "HORAS EXTRA", "I"},    {kVacd, "VACACIONES", "I"},
                     {kVacr, "VACACIONES DEF", "I"}, {kPri1, "PRIMA", "I"},
                     {kPri2, "PRIMA 2", "I"},        {kCscg, "CESANTIAS CONGELADAS", "I"},
                     {kSalud, "SALUD", "E"},         {41, "PRESTAMO", "E"}};
    for (const auto& c : conceptos)
      fx().Insert("NM_CONCE", {{"COD_EMPR", int16_t{1}},
                               {"COD_CONC", c.conc},
                               {"NOM_CONC", c.nombre},
                               {"TIP_CONC", c.tipo}});
  }

  // A fresh database and an unloaded module: for tables of cases inside one test.
  void Reiniciar() {
    VOpUnLoadDll();
    fx_.reset();
    db_.reset();
    BaseNueva();
    SetUp();
  }

  appserver::Fixture& fx() { return *fx_; }

  void Padef(const char* rldLeba) {
    fx().Insert("NM_PADEF", {{"COD_EMPR", int16_t{1}}, {"RLD_LEBA", rldLeba}});
  }

  void Contrato(const TContrato& c) {
    fx().Insert("BI_EMPLE", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", c.empl},
                             {"NOM_EMPL", "NOMBRE"},
                             {"APE_EMPL", "APELLIDO"}});
    appserver::FixtureRow contrato = {{"COD_EMPR", int16_t{1}}, {"COD_EMPL", c.empl},
                                      {"NRO_CONT", c.cont},     {"COD_GPRO", c.gpro},
                                      {"COD_CENP", int16_t{1}}, {"SUS_PATR", c.susPatr}};
    for (const auto& [columna, valor] : {std::pair<const char*, rtl::Variant>{"FEC_INGR", c.ingr},
                                         {"FEC_DEJA", c.deja},
                                         {"FEC_ANTI", c.anti}})
      if (!valor.IsNull()) contrato.emplace_back(columna, valor);
    fx().Insert("NM_CONTR", contrato);
  }

  // A movement of the definitive run (NM_PRENO, TIP_NOMI 'D') paid on the payment date.
  void Movimiento(double empl, const std::string& cont, int16_t conc, double valor,
                  rtl::TDateTime fina = F(2026, 11, 30), double total = 0) {
    fx().Insert("NM_PRENO", {{"COD_EMPR", int16_t{1}},
                             {"COD_EMPL", empl},
                             {"NRO_CONT", cont},
                             {"COD_CONC", conc},
                             {"TIP_NOMI", "D"},
                             {"FEC_ACUM", F(2026, 11, 30)},
                             {"FEC_INIC", F(2026, 11, 1)},
                             {"FEC_FINA", fina},
                             {"CAN_ACUM", 1.0},
                             {"VAL_ACUM", valor},
                             {"VAL_TOTA", total}});
  }

  // Loads the module for company 1 and sets the run context of a definitive run on 2026-11-30.
  TFrmZudaver& Cargar() {
    CargarModulo();
    dm = DtmZudaver;
    gDtFecCorte = F(2026, 11, 30);
    gDtPerIni = F(2026, 11, 1);
    gDtPerFin = F(2026, 11, 30);
    gSmTipoReporte = 0;
    gBoEmpresaNit = false;
    dm->gSmNroReli = -1;
    dm->gBoFrAlert = false;
    TipoCesa(0);
    ui_.ClearRecords();
    return *FrmZudaver;
  }

  // Settlement type: 0 "&Definitiva", 1 "&Parcial", 2 "C&onsignadas" (the click sets gChTipoCesa).
  void TipoCesa(int item) {
    FrmZudaver->RdGrpTipCesa->SetItemIndex(-1);
    FrmZudaver->RdGrpTipCesa->SetItemIndex(item);
  }

  // The employee list on one employee-contract (the designed text, every contract).
  void Ubicar(double empl, const std::string& cont) {
    auto* q = dm->QryEmpleado;
    q->Close();
    q->SetCommandText(gStSQLEmpleado);
    q->Open();
    ASSERT_TRUE(q->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({empl, cont})));
  }

  // The run's movement list over NM_PRENO of the period (what the run builds, for these tests).
  void AbrirMovimientos() {
    auto* q = dm->QryPrenoIngYEgr;
    q->Close();
    q->SetCommandText(
        "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA,\n"
        "       A.FEC_ACUM FEC_PAGO, SUM(A.VAL_ACUM) VAL_ACUM, SUM(A.CAN_ACUM) CAN_ACUM\n"
        "  FROM NM_PRENO A, NM_CONCE B\n"
        " WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC\n"
        " GROUP BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA,\n"
        "          A.FEC_ACUM\n"
        " ORDER BY 1, 2, 3 DESC, 4\n");
    q->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
    q->Open();
  }

  // The options a run would take from the main form as it stands now.
  static TOpcionesLiquidacion Opc() { return FrmZudaver->Opciones(); }

  std::unique_ptr<appserver::Database> db_;
  std::unique_ptr<appserver::Fixture> fx_;
  TDtmZudaver* dm = nullptr;
};

}  // namespace liquidacion_test
