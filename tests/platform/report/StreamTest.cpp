// Templates in a data module's stream: objects belong to their report, unknown keys, classes
// and handlers stop the load with a message that names them.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "tests/platform/rtl/ExpectError.h"

namespace report::testing {
namespace {

// Builds one entry of the components list, indented so that several can be joined after
// "components:". The memo prints the report's name. memoExtra lands inside the memo's braces, so
// it must begin with a comma, as in ", Colour: 5".
std::string Report(const std::string& name, const std::string& memoExtra) {
  return "  - class: TfrxReport\n    name: " + name + R"(
    pages:
      - class: TReportPage
        name: Page1
        Units: Millimeters
        components:
          - class: TReportBand
            name: MasterData1
            Kind: MasterData
            RowCount: 1
            Height: 10
            components:
              - {class: TReportMemo, name: Memo1, Left: 40, Top: 3, Width: 120, Height: 5, Text: ")" +
         name + "\"" + memoExtra + "}\n";
}

TEST_F(ReportTest, TwoTemplatesOfOneModuleKeepTheirOwnNames) {
  Load("components:\n" + Report("frxRptCesantias", "") + Report("frxRptImpl", ""));
  auto* a = Get<TfrxReport>("frxRptCesantias");
  auto* b = Get<TfrxReport>("frxRptImpl");
  // Both reports have a "Memo1". The search through a report finds its own, and the module's
  // search finds neither, so equal names do not clash.
  ASSERT_NE(a->Find<TReportMemo>("Memo1"), b->Find<TReportMemo>("Memo1"));
  EXPECT_EQ(module.FindComponent("Memo1"), nullptr);
  auto* m = a->Find<TReportMemo>("Memo1");
  // 40 x 96 / 25.4 is about 151.18 px.
  EXPECT_NEAR(m->Left, 40 * 96 / 25.4, 1e-9);  // millimetres become pixels
  ASSERT_TRUE(b->PrepareReport());
  EXPECT_EQ(Texts(b->Prepared()).at(0).text, "frxRptImpl");
}

TEST_F(ReportTest, ColoursAreTheFormsColoursPrintedAsTheyShow) {
  // A name means in a template what it means on a form; a system colour prints as the
  // colour the form shows for it.
  const struct {
    // "clwindow" shows that case does not matter. Numbers hold blue, green and red from the high
    // byte down: $00E1FFFF is blue 225 with green and red 255, and 0x0000FF is pure red. clNone is
    // no colour and stays as it is.
    const char* text;
    TColor printed;
  } cases[] = {
      {"clBtnFace", RGB(240, 240, 240)}, {"clwindow", clWhite}, {"clInfoBk", RGB(255, 255, 225)},
      {"$00E1FFFF", RGB(255, 255, 225)}, {"0x0000FF", clRed},   {"clNone", clNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The quotes keep YAML from taking the value for anything but text.
    Load("components:\n" + Report("R", std::string(", Color: '") + c.text + "'"));
    EXPECT_EQ(Get<TfrxReport>("R")->Find<TReportMemo>("Memo1")->Color, c.printed);
    EXPECT_EQ(rtl::ColorToRGB(rtl::StringToColor(c.text)), c.printed);
    // The next round loads a report of the same name into the same module, so this one has to go
    // first.
    delete Get<TfrxReport>("R");
  }
}

TEST_F(ReportTest, MalformedTemplatesFailNamingTheProblem) {
  struct Case {
    std::string yaml, fragment;
  };
  // Each case puts a single mistake into a small template, and the expected fragment repeats the
  // offending word, so the message leads to the place.
  const std::vector<Case> cases = {
      {"components:\n" + Report("R", ", Colour: 5"), "propiedad Colour: propiedad desconocida"},
      {"components:\n" + Report("R", ", OnBeforePrint: NoHay"),
       "manejador de evento desconocido 'NoHay'"},
      {"components:\n" + Report("R", ", HAlign: Middle"), "valor desconocido 'Middle'"},
      {"components:\n" + Report("R", ", Font: {Name: Arial, Style: [Gordo]}"),
       "estilo desconocido 'Gordo'"},
      {"components:\n" + Report("R", ", Color: verde"), "color no válido 'verde'"},
      {"components:\n  - {class: TfrxReport, name: R, pages: [{class: TMemoRaro, name: X}]}",
       "clase desconocida TMemoRaro"},
      {"components:\n  - {class: TfrxReport, name: R, DataSets: [NoEsta]}",
       "componente desconocido 'NoEsta'"},
      {"components:\n  - {class: TReportDataSet, name: D, FieldAliases: [sinigual]}",
       "se esperaba alias=CAMPO"},
  };
  for (const auto& c : cases) {
    // A new module for each case keeps whatever a stopped load left behind from affecting the next
    // one.
    TestModule fresh;
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EParserError>(
                    [&] { rtl::StreamLoader::Load(&fresh, c.yaml, "test"); }),
                ::testing::HasSubstr(c.fragment))
        << c.yaml;
  }
}

TEST_F(ReportTest, FreeingBandsAndPagesLeavesNoDanglingLinks) {
  Load("components:\n" + Report("frxRpt", ""));
  auto* rep = Get<TfrxReport>("frxRpt");
  auto* memo = rep->Find<TReportMemo>("Memo1");
  auto* band = rep->FindBand("MasterData1");
  ASSERT_EQ(memo->Band(), band);
  // The memo does not belong to the band and outlives it. Its link must be cleared, and with it
  // the way to the report.
  delete band;
  EXPECT_EQ(memo->Band(), nullptr);
  EXPECT_EQ(memo->Report(), nullptr);
  // The link is cut on the other side too: the page no longer lists the band.
  EXPECT_TRUE(rep->Pages().at(0)->Bands().empty());
  // The same holds one level up: a deleted page leaves the report's list.
  delete rep->FindPage("Page1");
  EXPECT_TRUE(rep->Pages().empty());
  EXPECT_TRUE(rep->PrepareReport());  // nothing to print is no failure
  EXPECT_EQ(rep->Prepared().PageCount(), 0u);
}

}  // namespace
}  // namespace report::testing
