// Band reports written as a form: bands and printables are the form's components, handlers may
// refuse bands, and a failure while building closes the preview silently but reaches a print.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "tests/platform/rtl/ExpectError.h"

namespace report::testing {
namespace {

// Prints one payroll-like form over two employees and checks which bands appear, on which page,
// and how errors travel. The fixture fills QryLocal and QryEmpresa, registers the handlers that
// the form names in its BeforePrint entries, then loads the form. The handlers read the members
// country, renta and failOn while the report is being built, so a test steers a run by setting
// them before it calls PrepareReport, Preview or Print. Page numbers in the checks count from 0.
const char* kForm = R"(
components:
  - class: TQuickRep
    name: QCKReporte
    DataSet: QryLocal
    ReportTitle: NOMINA
    PaperWidth: 210
    PaperHeight: 297
    BeforePrint: QCKReporteBeforePrint
    components:
      - class: TReportBand
        name: PageHeaderBand1
        Kind: PageHeader
        Height: 30
        components:
          - {class: TReportLabel, name: QRLblNIT, Left: 0, Width: 60, Height: 15, Caption: "RUC:"}
          - {class: TReportSysData, name: QRSysDatPagina, Left: 100, Width: 60, Height: 15, Data: PageNumber, Text: "Página: "}
          - {class: TReportSysData, name: QRSysDatTitle, Left: 200, Width: 100, Height: 15, Data: ReportTitle}
          - {class: TReportPicture, name: QRDBImgBMP_REPO, Left: 400, Width: 74, Height: 30, DataSet: QryEmpresa, DataField: BMP_REPO}
      - class: TReportBand
        name: ColumnHeaderBand1
        Kind: ColumnHeader
        Height: 20
        BeforePrint: Refuse
        components:
          - {class: TReportLabel, name: QRLblACT_USUA, Width: 60, Height: 15, Caption: Usuario}
      - class: TReportBand
        name: QRGroup1
        Kind: GroupHeader
        Expression: QryLocal.RMT_EMPL
        FooterBand: QRBndFooterEmpl
        Height: 20
        BeforePrint: QRGroup1BeforePrint
        components:
          - {class: TReportDataText, name: QRDBText3, Width: 200, Height: 15, DataSet: QryLocal, DataField: NOM_EMPL}
          - {class: TReportDataText, name: QRDBTxtACT_USUA, Left: 300, Width: 60, Height: 15, DataSet: QryLocal, DataField: ACT_USUA}
      - class: TReportBand
        name: DetailBand1
        Kind: MasterData
        Height: 20
        components:
          - {class: TReportLabel, name: QRLabel71, Width: 200, Height: 15, Caption: Detalle}
      - class: TReportBand
        name: ChildBand4
        Kind: Child
        ParentBand: DetailBand1
        Height: 20
        components:
          - {class: TReportMemo, name: QRMemoLiteratura, Width: 300, Height: 15, AllowExpressions: false, Text: "Conste [sin expandir]"}
      - class: TReportBand
        name: QRBndFooterEmpl
        Kind: GroupFooter
        ForceNewPage: true
        Height: 20
        components:
          - {class: TReportLabel, name: QRLabel28, Width: 200, Height: 15, Caption: NOMBRE}
      - class: TReportBand
        name: ChildBand3
        Kind: Child
        ParentBand: QRBndFooterEmpl
        PrintOrder: AfterParent
        ForceNewPage: true
        Height: 40
        BeforePrint: ChildBand3BeforePrint
        components:
          - {class: TReportLabel, name: QRLabel74, Width: 200, Height: 15, Caption: "CALCULO RENTA 5TA CATEGORIA"}
          - {class: TReportShape, name: QRShape1, Width: 200, Height: 20, Shape: Rectangle}
      - class: TReportBand
        name: SmmBndResumen
        Kind: ReportSummary
        Height: 20
        components:
          - {class: TReportSysData, name: QRSysDatRegistros, Width: 200, Height: 15, Data: DetailCount, Text: "Registros: "}
)";

class BandReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    local = Table("QryLocal", {"RMT_EMPL", "NOM_EMPL"});
    local->AddRow({1, "Ana"});
    local->AddRow({2, "Luis"});
    local->Open();
    auto* empresa = Table("QryEmpresa", {"BMP_REPO"});
    empresa->AddRow({std::string("\x89PNG-logo")});
    empresa->Open();
    // The handler reads country when the report runs, not when it is registered, so a test can
    // still change it after SetUp. With country 3 it replaces the form's own caption "RUC:" with
    // "NIT:".
    module.RegisterMethod<void(TCustomReport*, bool&)>(
        "QCKReporteBeforePrint", [this](TCustomReport*, bool&) {
          Get<TReportLabel>("QRLblNIT")->Caption = country == 6 ? "RUC:" : "NIT:";
        });
    module.RegisterMethod<void(TReportBand*, bool&)>("Refuse",
                                                     [](TReportBand*, bool& p) { p = false; });
    module.RegisterMethod<void(TReportBand*, bool&)>(
        "QRGroup1BeforePrint", [this](TReportBand*, bool&) {
          // Zero means no failure. With failOn = 2 the first group (Ana, 1) prints and the second
          // (Luis, 2) throws, so the run breaks off halfway rather than at its start.
          if (failOn && local->FieldValue("RMT_EMPL").AsInteger() == failOn)
            throw rtl::EDatabaseError("Falta el calendario");
        });
    // The same child band is refused or printed depending on renta, which lets two tests compare
    // page counts with and without its forced page.
    module.RegisterMethod<void(TReportBand*, bool&)>("ChildBand3BeforePrint",
                                                     [this](TReportBand*, bool& p) { p = renta; });
    // The tables and handlers exist before this call because the form refers to them by name.
    Load(kForm);
    rep = Get<TQuickRep>("QCKReporte");
  }
  TReportTable* local = nullptr;
  TQuickRep* rep = nullptr;
  int country = 6;
  bool renta = false;
  int failOn = 0;
};

TEST_F(BandReportTest, BandsPrintInOrderAndRefusedBandsLeaveNoPage) {
  country = 3;
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // Group footers start a new page each; the refused income-tax child adds none.
  ASSERT_EQ(r.PageCount(), 3u);
  std::vector<std::string> page0;
  for (auto& f : Texts(r))
    if (f.page == 0) page0.push_back(f.text);
  EXPECT_EQ(page0, (std::vector<std::string>{"NIT:", "Página: 1", "NOMINA", "Ana", "Detalle",
                                             "Conste [sin expandir]"}));
  EXPECT_EQ(TextsStarting(r, "Usuario").size(), 0u);  // refused column header
  // Page 0 holds Ana's group, and its footer forces page 1. Luis's group follows there, and his
  // footer forces page 2, where the summary also prints: three pages.
  EXPECT_EQ(TextsStarting(r, "NOMBRE")[0].page, 1);
  EXPECT_EQ(TextsStarting(r, "Luis")[0].page, 1);  // the next header follows the footer
  EXPECT_EQ(TextsStarting(r, "Registros: 2").size(), 1u);
  EXPECT_EQ(TextsStarting(r, "CALCULO").size(), 0u);
  EXPECT_NEAR(r.Pages[0].WidthMM, 210, 1e-9);
  // The logo of every page header is one picture, held once.
  std::vector<const PictureData*> logos;
  for (const auto& page : r.Pages)
    for (const auto& it : page.Items)
      if (it.kind() == PItem::Kind::Picture) logos.push_back(it.picture().Data.get());
  ASSERT_EQ(logos.size(), 3u);
  // Compares pointers, not bytes: the first and last page must share one picture object. A copy
  // for each page would have equal bytes and still fail here.
  EXPECT_EQ(logos[0], logos[2]);
  EXPECT_EQ(logos[0]->Bytes, "\x89PNG-logo");
}

TEST_F(BandReportTest, ChildWithForcedPagePrintsAfterItsParent) {
  renta = true;
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // Footer and child now force a page each: Ana on 0, her footer on 1, its child on 2 with Luis
  // below, his footer on 3, its child on 4.
  ASSERT_EQ(r.PageCount(), 5u);
  auto renta_pages = TextsStarting(r, "CALCULO RENTA 5TA CATEGORIA");
  ASSERT_EQ(renta_pages.size(), 2u);
  EXPECT_EQ(renta_pages[0].page, TextsStarting(r, "NOMBRE")[0].page + 1);
}

TEST_F(BandReportTest, FailureClosesPreviewSilentlyButReachesPrint) {
  failOn = 2;
  int previews = 0;
  SetPreviewSinkCallback([&](TCustomReport&) { ++previews; });
  // Preview swallows the handler's exception. The callback count of 0 and the empty page list show
  // that the half-built report was neither displayed nor kept.
  EXPECT_NO_THROW(rep->Preview());
  EXPECT_EQ(previews, 0);
  EXPECT_EQ(rep->Prepared().PageCount(), 0u);
  SetReportBackend({});
  // No printer is set either, yet the expected text is the handler's. The error from building the
  // report must win over the one about the missing printer.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { rep->Print(); }),
            "Falta el calendario")
      << "printing a failing report succeeded";
  failOn = 0;
  // The same report object must work again after two failed runs, without reloading the form.
  rep->Preview();
  EXPECT_EQ(previews, 1);
}

TEST_F(BandReportTest, EmptyDatasetPrintsNothingWhenAsked) {
  local->Rows.clear();
  rep->PrintIfEmpty = false;
  // An empty dataset is not a failure: the result is true in both runs, and PrintIfEmpty decides
  // between no page and one page.
  EXPECT_TRUE(rep->PrepareReport());
  EXPECT_EQ(rep->Prepared().PageCount(), 0u);
  rep->PrintIfEmpty = true;
  EXPECT_TRUE(rep->PrepareReport());
  EXPECT_EQ(rep->Prepared().PageCount(), 1u);
}

TEST_F(BandReportTest, PrintingWithoutPrinterIsAFailure) {
  SetReportBackend({});
  EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { rep->Print(); }),
            "No hay ninguna impresora disponible")
      << "printed without a printer";
  ReportBackend b;
  PrintOptions seen;
  b.Print = [&](const PreparedReport& r, const PrintOptions& o) {
    seen = o;
    // Returning true for exactly three pages makes the EXPECT_TRUE on Print also prove that the
    // backend received the fully built report.
    return r.PageCount() == 3;
  };
  SetReportBackend(b);
  rep->Copies = 2;
  EXPECT_TRUE(rep->Print());
  EXPECT_EQ(seen.Copies, 2);
  // The backend's lambda holds a reference to the local variable seen, so it has to be removed
  // before the test returns.
  SetReportBackend({});
}

}  // namespace
}  // namespace report::testing
