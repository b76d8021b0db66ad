// The run context of each data module, and the module's start-up linked directly, to see its
// global references.
#include <gtest/gtest.h>

#include <filesystem>

#include "general_library/UGnLibre.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"
#include "tests/settlement_module/BaseDemo.h"

namespace {

// Sets DtmZudaver for the test and puts the previous one back.
struct ModuloActual {
  TDtmZudaver* antes = DtmZudaver;
  explicit ModuloActual(TDtmZudaver* dm) { DtmZudaver = dm; }
  ~ModuloActual() { DtmZudaver = antes; }
};

TEST(ContextoCorrida, EachDataModuleHoldsItsOwnAndTheSetterPublishesIt) {
  TDtmZudaver uno(nullptr);
  TDtmZudaver otro(nullptr);
  for (TDtmZudaver* dm : {&uno, &otro}) {  // a new data module starts on a normal settlement
    EXPECT_EQ(dm->Contexto.TipoCesa, 'D');
    EXPECT_EQ(dm->Contexto.TipoReporte, 0);
    EXPECT_EQ(dm->Contexto.NroReli, -1);
    EXPECT_EQ(dm->gSmNroReli, -1);
  }

  TContextoCorrida c;
  c.FecCorte = rtl::EncodeDate(2026, 11, 30);
  c.PerIni = rtl::EncodeDate(2026, 11, 1);
  c.PerFin = rtl::EncodeDate(2026, 11, 30);
  c.TipoCesa = 'P';
  c.TipoReporte = 1;
  c.PaisEmpr = 6;
  c.NroReli = 2;
  c.TipoNomi = "'C'";
  c.ImprConcFijo = true;
  c.EmpresaNit = true;
  c.FiltroHost = true;
  {
    ModuloActual actual(&uno);
    uno.FijarContexto(c);
    // The names read the current data module's context, every one of them.
    EXPECT_EQ(gDtFecCorte->Val, rtl::EncodeDate(2026, 11, 30).Val);
    EXPECT_EQ(gDtPerIni->Val, rtl::EncodeDate(2026, 11, 1).Val);
    EXPECT_EQ(gDtPerFin->Val, rtl::EncodeDate(2026, 11, 30).Val);
    EXPECT_EQ(static_cast<char>(gChTipoCesa), 'P');
    EXPECT_EQ(static_cast<int16_t>(gSmTipoReporte), 1);
    EXPECT_EQ(static_cast<int16_t>(gSmPaisEmpr), 6);
    EXPECT_EQ(uno.gSmNroReli, 2);
    EXPECT_EQ(static_cast<const std::string&>(gStTipoNomi), "'C'");
    EXPECT_TRUE(gBoImprConcFijo);
    EXPECT_TRUE(gBoEmpresaNit);
    EXPECT_TRUE(gBoFiltroHost);
    // A write through a name lands in that data module alone.
    gChTipoCesa = 'C';
    EXPECT_EQ(uno.Contexto.TipoCesa, 'C');
  }
  // The other data module kept its normal settlement.
  EXPECT_EQ(otro.Contexto.TipoCesa, 'D');
  EXPECT_EQ(otro.Contexto.PaisEmpr, 0);
  EXPECT_EQ(otro.gSmNroReli, -1);
  EXPECT_TRUE(otro.Contexto.TipoNomi.empty());
  {
    ModuloActual actual(&otro);
    EXPECT_EQ(static_cast<char>(gChTipoCesa), 'D');
  }
  {
    ModuloActual ninguno(nullptr);  // a name with no data module is a fault, not a silent read
    EXPECT_THROW(static_cast<void>(static_cast<char>(gChTipoCesa)), rtl::Exception);
  }
}

// The module on a fresh demo database, loaded and unloaded by the test itself.
class CrearFormas : public zudaver_test::BaseDemo {};

TEST_F(CrearFormas, EachGlobalReferenceNamesItsObjectUntilTheUnload) {
  auto& app = vcl::Application();
  const size_t antes = app.ComponentCount();
  const zudaver::TVentana v =
      VOpLoadDll(0, L"TCP", L"VESPRO", L"srv", L"admin", L"", L"1", L"", L"20.1;2020-09-29");
  ASSERT_EQ(app.ComponentCount(), antes + 6);
  EXPECT_EQ(app.Components(antes + 0), DtmGnLibre);
  EXPECT_EQ(app.Components(antes + 1), DtmZudaver);
  EXPECT_EQ(app.Components(antes + 2), DtmFrReportes);
  EXPECT_EQ(app.Components(antes + 3), FrmZudaver);
  EXPECT_EQ(app.Components(antes + 4), FrmMenu);
  EXPECT_EQ(app.Components(antes + 5), RptZudaLixPe);
  EXPECT_EQ(FrmZudaver->Handle(), v);
  EXPECT_EQ(DtmZudaver->Contexto.TipoCesa, 'D');

  VOpUnLoadDll();
  EXPECT_EQ(DtmGnLibre, nullptr);
  EXPECT_EQ(DtmZudaver, nullptr);
  EXPECT_EQ(DtmFrReportes, nullptr);
  EXPECT_EQ(FrmZudaver, nullptr);
  EXPECT_EQ(FrmMenu, nullptr);
  EXPECT_EQ(RptZudaLixPe, nullptr);
  EXPECT_EQ(app.ComponentCount(), antes);
}

}  // namespace
