// The module's start-up linked directly, to see its global references.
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

TEST(ContextoCorrida, TheUnitGlobalsAreNamesForTheRunsContext) {
  TContextoCorrida& c = TDtmZudaver::Contexto();
  const TContextoCorrida antes = c;
  c.FecCorte = rtl::EncodeDate(2026, 11, 30);
  c.TipoCesa = 'P';
  c.PaisEmpr = 6;
  EXPECT_EQ(gDtFecCorte.Val, rtl::EncodeDate(2026, 11, 30).Val);
  EXPECT_EQ(gChTipoCesa, 'P');
  EXPECT_EQ(gSmPaisEmpr, 6);
  gSmTipoReporte = 1;
  gStTipoNomi = "'C'";
  EXPECT_EQ(c.TipoReporte, 1);
  EXPECT_EQ(c.TipoNomi, "'C'");
  {
    TDtmZudaver dm(nullptr);  // a new data module starts on a normal settlement
    EXPECT_EQ(dm.gSmNroReli, -1);
    dm.gSmNroReli = 2;
    EXPECT_EQ(c.NroReli, 2);
  }
  c = antes;  // the whole context at once
  EXPECT_EQ(gChTipoCesa, antes.TipoCesa);
  EXPECT_EQ(gSmTipoReporte, antes.TipoReporte);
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
  EXPECT_EQ(gChTipoCesa, 'D');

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
