// Preparation of template reports: positions, page breaks, stretching and splitting, groups,
// child bands, handlers, the value callback, dataset events and aggregates.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/rtl/Format.h"
#include "tests/platform/rtl/ExpectError.h"

namespace report::testing {
namespace {

// Prepares small YAML templates and checks where their texts land: page, top, left and order. A
// test usually fills its tables and registers its handlers, loads a template, adjusts a few
// objects through the report, then calls PrepareReport and reads the result from Prepared.
// Positions are in pixels at 96 per inch and include the page margins, so expected tops start from
// kTop. Page indexes count from 0, while the printed PAGE# counts from 1. Many expected numbers
// follow from the printable height, from 20 px rows and from text lines of 12 px.
constexpr double kMm = 96.0 / 25.4;
// One millimetre is 96 / 25.4 = 3.78 px, so the margin is about 37.8 px.
const double kTop = 10 * kMm;                  // top margin in pixels
// The page is 279.4 mm high with 10 mm off at the top and bottom: 259.4 mm, or about 980.41 px.
// Less the 40 px header and 20 px footer of RowsReport, 920.41 px remain for rows.
const double kPrintable = (279.4 - 20) * kMm;  // printable height of a letter page

// One page with a page header, a page footer and a master band over ROWS.
std::string RowsReport(const std::string& rowBandExtra = "",
                       const std::string& rowText = "Fila [ROWS.\"N\"]") {
  // rowBandExtra lands among the properties of the Rows band, so its lines need 12 spaces of
  // indentation. rowText sits inside single quotes in the YAML, so it may hold double quotes but
  // not a bare single quote. The result ends inside the component list of Rows: a caller can
  // append another object at 14 spaces or another band at 10.
  return R"(
components:
  - class: TReportDataSet
    name: fDtsRows
    UserName: ROWS
    DataSet: TblRows
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsRows]
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: Header
            Kind: PageHeader
            Height: 40
            components:
              - {class: TReportMemo, name: MemoPage, Width: 200, Height: 20, Text: "Página: [PAGE#]"}
          - class: TReportBand
            name: Footer
            Kind: PageFooter
            Height: 20
            components:
              - {class: TReportMemo, name: MemoFoot, Width: 200, Height: 20, Text: "Pie [PAGE#]"}
          - class: TReportBand
            name: Rows
            Kind: MasterData
            DataSet: ROWS
            Height: 20
)" + rowBandExtra +
         R"(
            components:
              - {class: TReportMemo, name: MemoRow, Width: 300, Height: 20, Text: ')" +
         rowText + "'}\n";
}

TEST_F(ReportTest, PagesBreakWithHeaderAndFooterOnEveryPage) {
  auto* t = Table("TblRows", {"N"});
  // The rows split as 46 + 46 + 8. The table is left closed because the engine opens it through
  // the TReportDataSet.
  for (int i = 1; i <= 100; ++i) t->AddRow({i});
  Load(RowsReport());
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // 920.4 px between header and footer hold 46 rows of 20 px.
  ASSERT_EQ(r.PageCount(), 3u);
  for (int p = 0; p < 3; ++p) {
    // The search goes by the start of the text. One hit for each number is right here because the
    // report stays below ten pages; "Página: 1" would also match page 10.
    auto heads = TextsStarting(r, "Página: " + std::to_string(p + 1));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].page, p);
    EXPECT_NEAR(heads[0].top, kTop, 0.01);
    auto foots = TextsStarting(r, "Pie " + std::to_string(p + 1));
    ASSERT_EQ(foots.size(), 1u);
    // The footer stands at the bottom of the printable area on the last page too, although only 8
    // rows print there.
    EXPECT_NEAR(foots[0].top, kTop + kPrintable - 20, 0.01);
  }
  EXPECT_EQ(CountOn(r, 0, "Fila"), 46);
  EXPECT_EQ(CountOn(r, 1, "Fila"), 46);
  EXPECT_EQ(CountOn(r, 2, "Fila"), 8);
  // "Fila 1" also matches rows 10 to 19 and 100. Index 0 is row 1 because texts come in print
  // order.
  auto first = TextsStarting(r, "Fila 1");
  EXPECT_NEAR(first[0].top, kTop + 40, 0.01);
  auto r47 = TextsStarting(r, "Fila 47");
  EXPECT_EQ(r47[0].page, 1);
  EXPECT_NEAR(r47[0].top, kTop + 40, 0.01);
}

TEST_F(ReportTest, StretchingMemoSplitsAcrossPagesKeepingEveryLineOnce) {
  auto* t = Table("TblRows", {"N"});
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "línea " + std::to_string(i) + "\n";
  t->AddRow({text});
  // The band may grow and split, but the memo inside must be told to grow as well; that is done on
  // the loaded object because the template gives it a fixed height.
  Load(RowsReport("            AllowSplit: true\n            Stretched: true", "[ROWS.\"N\"]"));
  auto* rep = Get<TfrxReport>("Rep");
  rep->Find<TReportMemo>("MemoRow")->Stretch = true;
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // A body of 920.41 px holds 76 lines of 12 px, so the text divides into about 76 + 76 + 48
  // lines.
  ASSERT_EQ(r.PageCount(), 3u);  // 200 lines of 12 px need 2,402 px
  std::string all;
  for (const auto& f : Texts(r)) {
    if (f.text.rfind("línea", 0) != 0) continue;
    // A split falls between two lines, so the newline at that point belongs to neither piece.
    // Adding it back after each piece makes the sum equal to the source text, and a lost or
    // repeated line would show up as a difference.
    all += f.text + "\n";
    // No piece runs into the page footer.
    EXPECT_LE(f.top + f.height, kTop + kPrintable - 20 + 0.01);
  }
  EXPECT_EQ(all, text);
  EXPECT_EQ(CountOn(r, 2, "Pie 3"), 1);
}

TEST_F(ReportTest, BandTooTallWithoutSplitMovesToNextPage) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  t->AddRow({2});
  Load(RowsReport());
  auto* rep = Get<TfrxReport>("Rep");
  // Row 1 takes 600 of the 920.41 px and leaves 320.41. Row 2 does not fit there, and since the
  // template does not allow splitting, the whole band moves to page 1 and starts under the header.
  rep->FindBand("Rows")->Height = 600;
  ASSERT_TRUE(rep->PrepareReport());
  auto second = TextsStarting(rep->Prepared(), "Fila 2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].page, 1);
  EXPECT_NEAR(second[0].top, kTop + 40, 0.01);
}

TEST_F(ReportTest, GroupHeaderPerValueAndFooterSums) {
  // Rows of one group must be adjacent, since a header prints where the condition's value changes
  // from the row before.
  auto* t = Table("TblRows", {"G", "V"});
  t->AddRow({"A", 1});
  t->AddRow({"A", 2});
  t->AddRow({"B", 5});
  Load(R"(
components:
  - {class: TReportDataSet, name: fDtsRows, UserName: ROWS, DataSet: TblRows}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsRows]
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: GH
            Kind: GroupHeader
            Condition: ROWS."G"
            Footer: GF
            Height: 20
            components:
              - {class: TReportMemo, name: M1, Width: 300, Height: 20, Text: 'Grupo [ROWS."G"]'}
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: ROWS
            Height: 20
            components:
              - {class: TReportMemo, name: M2, Width: 300, Height: 20, Text: 'Valor [ROWS."V"]'}
          - class: TReportBand
            name: GF
            Kind: GroupFooter
            Height: 20
            components:
              - {class: TReportMemo, name: M3, Width: 300, Height: 20, Text: 'Total [SUM(<ROWS."V">)]'}
          - class: TReportBand
            name: Sum
            Kind: ReportSummary
            Height: 20
            components:
              - {class: TReportMemo, name: M4, Width: 300, Height: 20, Text: 'Filas [COUNT(MD)] suman [SUM(<ROWS."V">, MD)]'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  std::vector<std::string> got;
  for (auto& f : Texts(rep->Prepared())) got.push_back(f.text);
  // The group footer's SUM starts again with each group (1 + 2 = 3, then 5). The summary names the
  // band MD in its aggregates and so covers the whole run: 3 rows, 1 + 2 + 5 = 8. "Total 3" comes
  // before "Grupo B", so the old group closes before the new one opens.
  const std::vector<std::string> want = {"Grupo A", "Valor 1", "Valor 2", "Total 3",
                                         "Grupo B", "Valor 5", "Total 5", "Filas 3 suman 8"};
  EXPECT_EQ(got, want);
}

TEST_F(ReportTest, ChildBandStartsNewPageAndBeforeParentOrder) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  t->AddRow({2});
  // The appended text leaves the component list of Rows and adds a band beside it. Rows refers to
  // that band by name through Child, before the template defines it.
  Load(RowsReport("            Child: Kid") + R"(
          - class: TReportBand
            name: Kid
            Kind: Child
            StartNewPage: true
            Height: 20
            components:
              - {class: TReportMemo, name: MK, Width: 300, Height: 20, Text: 'Hijo [ROWS."N"]'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // Each child opens a page and the next row continues below it: row 1 on page 0, its child and
  // row 2 on page 1, the second child on page 2.
  ASSERT_EQ(r.PageCount(), 3u);
  EXPECT_EQ(TextsStarting(r, "Fila 1")[0].page, 0);
  EXPECT_EQ(TextsStarting(r, "Hijo 1")[0].page, 1);
  EXPECT_EQ(TextsStarting(r, "Fila 2")[0].page, 1);
  EXPECT_EQ(TextsStarting(r, "Hijo 2")[0].page, 2);
}

TEST_F(ReportTest, HandlersHideObjectsChangeHeightsAndRefuseBands) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 4; ++i) t->AddRow({i});
  module.RegisterMethod<void(TReportBand*, bool&)>(
      "RowsBeforePrint", [](TReportBand* band, bool& print) {
        auto* rep = band->Report();
        // Calc evaluates against the row about to print, which is how the handler knows where it
        // stands.
        const int n = rep->Calc("ROWS.\"N\"").AsInteger();
        rep->Find<TReportMemo>("MemoRow")->Visible = n != 2;
        // Visible and Height are written on each call, so a row's outcome does not depend on what
        // the handler left behind for the row before.
        band->Height = n == 1 ? 100 : 20;
        if (n == 3) print = false;
      });
  int afterPrints = 0;
  module.RegisterMethod<void(TReportBand*)>("RowsAfterPrint", [&](TReportBand*) { ++afterPrints; });
  Load(RowsReport(
      "            OnBeforePrint: RowsBeforePrint\n            OnAfterPrint: RowsAfterPrint"));
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  EXPECT_EQ(TextsStarting(r, "Fila 2").size(), 0u);  // hidden object
  EXPECT_EQ(TextsStarting(r, "Fila 3").size(), 0u);  // refused band
  // Row 2's band still takes its 20 px after row 1's 100: row 4 sits at 40 + 100 + 20.
  auto r4 = TextsStarting(r, "Fila 4");
  ASSERT_EQ(r4.size(), 1u);
  EXPECT_NEAR(r4[0].top, kTop + 160, 0.01);
  // Rows 1, 2 and 4 count. A band whose only object is hidden still raises the event, while the
  // refused row 3 does not.
  EXPECT_EQ(afterPrints, 3);
}

TEST_F(ReportTest, ValueCallbackWinsOverDeclaredValueAndFallsBack) {
  // Names that the handler does not answer leave v untouched, and the report then uses the
  // declared value. That is why SUB_REPO and COD_EMPR still print.
  module.RegisterMethod<void(const std::string&, rtl::Variant&)>(
      "RepGetValue", [](const std::string& name, rtl::Variant& v) {
        if (name == "TIT_REPO") v = "NOMINA";
        if (name == "gStBaseLiquid") v = "1.500";  // answered without being declared
      });
  Load(R"(
components:
  - class: TfrxReport
    name: Rep
    OnGetValue: RepGetValue
    Variables:
      " GRAL": ""
      TIT_REPO: "'TITULO DE REPORTE'"
      SUB_REPO: "'SUBTITULO DE REPORTE'"
      COD_EMPR: "9"
      NOM_PROG: ""
      DOBLE: "COD_EMPR * 2"
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: B
            Kind: MasterData
            RowCount: 1
            Height: 20
            components:
              - {class: TReportMemo, name: M, Width: 700, Height: 20, Text: "[TIT_REPO]|[SUB_REPO]|[COD_EMPR]|[NOM_PROG]|[DOBLE]|[gStBaseLiquid]"}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  // Declared values are expressions: the inner quotes make SUB_REPO a text, and DOBLE is worked
  // out from another variable, 9 * 2 = 18. The empty NOM_PROG prints as nothing between its bars
  // instead of raising an error.
  EXPECT_EQ(Texts(rep->Prepared()).at(0).text, "NOMINA|SUBTITULO DE REPORTE|9||18|1.500");
  // SetVariable takes the value itself, not an expression. OTRO carries no inner quotes here and
  // still prints as text rather than being looked up as a variable.
  rep->SetVariable("SUB_REPO", "OTRO");
  ASSERT_TRUE(rep->PrepareReport());
  EXPECT_EQ(Texts(rep->Prepared()).at(0).text, "NOMINA|OTRO|9||18|1.500");
}

TEST_F(ReportTest, TemplateErrorsNameWhatIsMissing) {
  auto* t = Table("TblRows", {"N"});
  // One row is needed, since the faulty text sits in the row band.
  t->AddRow({1});
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[NO_EXISTE]", "Variable no declarada 'NO_EXISTE' en el reporte Rep"},
      {"[ROWS.\"NADA\"]", "Campo 'NADA' no encontrado en ROWS"},
      {"[OTRO.\"N\"]", "Conjunto de datos desconocido 'OTRO'"},
      {"[FOO(1)]", "Función desconocida 'FOO'"},
      {"[ROWS.\"N\" +]", "Expresión no válida 'ROWS.\"N\" +': expresión incompleta en MemoRow"},
  };
  Load(RowsReport());
  auto* rep = Get<TfrxReport>("Rep");
  // One report object goes through all five cases, so each failed run must leave it able to start
  // another.
  for (const auto& c : cases) {
    rep->Find<TReportMemo>("MemoRow")->Text = c.text;
    EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { rep->PrepareReport(); }), c.message)
        << c.text;
    // The page header is laid out before the row fails, so an empty result shows that the started
    // page was thrown away.
    EXPECT_FALSE(rep->IsPrepared());
    EXPECT_EQ(rep->Prepared().PageCount(), 0u);
  }
}

TEST_F(ReportTest, DatasetEventsOpenOnceThenFirstAndNext) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  t->AddRow({2});
  std::vector<std::string> log;
  module.RegisterMethod<void(rtl::TComponent*)>("Open",
                                                [&](rtl::TComponent*) { log.push_back("open"); });
  module.RegisterMethod<void(rtl::TComponent*)>("First",
                                                [&](rtl::TComponent*) { log.push_back("first"); });
  module.RegisterMethod<void(rtl::TComponent*)>("Next",
                                                [&](rtl::TComponent*) { log.push_back("next"); });
  module.RegisterMethod<void(TReportBand*, bool&)>(
      "HeaderBP", [&](TReportBand*, bool&) { log.push_back("header"); });
  module.RegisterMethod<void(TReportBand*, bool&)>("RowsBP", [&](TReportBand* b, bool&) {
    log.push_back("row" + b->Report()->Calc("ROWS.\"N\"").AsString());
  });
  std::string yaml = RowsReport("            OnBeforePrint: RowsBP");
  // The second argument of replace is the length of the searched text, 20 characters here and 22
  // below. Changing a searched line in RowsReport means changing that count too.
  yaml.replace(yaml.find("    DataSet: TblRows"), 20,
               "    DataSet: TblRows\n    OnOpen: Open\n    OnFirst: First\n    OnNext: Next");
  yaml.replace(yaml.find("            Height: 40"), 22,
               "            Height: 40\n            OnBeforePrint: HeaderBP");
  Load(yaml);
  // The table must start closed, otherwise "open" in the log would prove nothing about who opened
  // it.
  ASSERT_FALSE(t->Active());
  ASSERT_TRUE(Get<TfrxReport>("Rep")->PrepareReport());
  EXPECT_TRUE(t->Active());  // opened by the engine
  // The page header prints after the dataset opens but before the event for its first row. The
  // move past row 2 to the end is not reported: two rows give a single "next".
  EXPECT_EQ(log, (std::vector<std::string>{"open", "header", "first", "row1", "next", "row2"}));
}

TEST_F(ReportTest, DisplayFormatsApplyToNumbersDatesAndNumericTexts) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  Load(RowsReport());
  auto* rep = Get<TfrxReport>("Rep");
  auto* memo = rep->Find<TReportMemo>("MemoRow");
  struct Case {
    std::string text, format, want;
  };
  const std::vector<Case> cases = {
      {"[1250.5]", "%2.2m", rtl::Format("%2.2m", 1250.5)},
      {"[1250.5]", "#,##0.00", "1,250.50"},
      {"['1250.5']", "#,##0.00", "1,250.50"},  // a text that reads as a number
      {"['sin número']", "#,##0.00", "sin número"},
      {"[ROWS.\"N\" * 3]", "00000000", "00000003"},
      {"A [2] y [3]", "#0.0", "A 2.0 y 3.0"},
  };
  for (const auto& c : cases) {
    memo->Text = c.text;
    memo->DisplayFormat = c.format;
    // Without an argument, PrepareReport starts over. If it appended, index 1 below would keep
    // returning the first case's row.
    ASSERT_TRUE(rep->PrepareReport());
    EXPECT_EQ(Texts(rep->Prepared()).at(1).text, c.want) << c.text;  // header, row, footer
  }
}

TEST_F(ReportTest, OddRowsFilledAndHtmlTagsRendered) {
  auto* t = Table("TblRows", {"N"});
  // The markup should vanish from the plain text while the two spaces after it survive, which the
  // exact comparison with "7:  falta" checks.
  t->AddRow({"<b>7:</b>  falta"});
  t->AddRow({"dos"});
  t->AddRow({"tres"});
  Load(RowsReport("            OddRowColor: 15329769", "[ROWS.\"N\"]"));
  auto* rep = Get<TfrxReport>("Rep");
  rep->Find<TReportMemo>("MemoRow")->AllowHTMLTags = true;
  ASSERT_TRUE(rep->PrepareReport());
  int fills = 0;
  for (const auto& it : rep->Prepared().Pages[0].Items)
    if (it.kind() == PItem::Kind::Rect && it.rect().Fill == 15329769) {
      ++fills;
      // Rows count from 1 for the fill, so rows 1 and 3 are coloured. They start 40 and 80 px
      // below the margin, and row 2 at 60 stays plain.
      EXPECT_TRUE(std::abs(it.rect().Top - (kTop + 40)) < 0.01 ||
                  std::abs(it.rect().Top - (kTop + 80)) < 0.01);
    }
  EXPECT_EQ(fills, 2);
  auto first = TextsStarting(rep->Prepared(), "7:");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, "7:  falta");
  for (const auto& it : rep->Prepared().Pages[0].Items)
    if (it.kind() == PItem::Kind::Text && it.text().PlainText() == "7:  falta") {
      // The line is held as two runs: the bold "7:" and the normal rest.
      ASSERT_EQ(it.text().Lines[0].Runs.size(), 2u);
      EXPECT_TRUE(it.text().Lines[0].Runs[0].Style.Bold);
      EXPECT_FALSE(it.text().Lines[0].Runs[1].Style.Bold);
    }
}

TEST_F(ReportTest, SubreportPagePrintsInPlaceWithItsSums) {
  auto* emp = Table("TblEmp", {"E"});
  emp->AddRow({"Ana"});
  emp->AddRow({"Luis"});
  auto* det = Table("TblDet", {"E", "V"});
  // The detail follows the employee, as a master-detail link would keep it.
  emp->AfterScroll = [det](TReportTable* e) {
    // Each move of the employee table rebuilds the detail from nothing; without the clear, Luis's
    // section would also list Ana's amounts. At the end of the table the detail is left empty.
    det->Rows.clear();
    if (e->Eof()) return;
    const std::string who = e->FieldValue("E").AsString();
    if (who == "Ana") {
      det->AddRow({who, 10});
      det->AddRow({who, 20});
    } else {
      det->AddRow({who, 7});
    }
    // DEVEN is declared with OpenDataSource false, so the engine leaves opening to this handler.
    det->Open();
  };
  // The footer's handler reads the sum it is about to print, as the template's script did.
  std::vector<double> sums;
  module.RegisterMethod<void(TReportBand*, bool&)>("FDevBeforePrint", [&](TReportBand* b, bool&) {
    // SUM without a band name covers the rows printed in this pass of the subreport. The handler
    // runs after those rows and before the footer's own text, and must see the same figure.
    sums.push_back(b->Report()->Calc("SUM(<DEVEN.\"V\">)").AsDouble());
  });
  // PgDevengados is a page of its own in the template but prints through Sub1, once below each
  // employee. The detail band around it has no dataset, so RowCount gives it its single row.
  Load(R"(
components:
  - {class: TReportDataSet, name: fDtsEmp, UserName: EMPLE, DataSet: TblEmp}
  - {class: TReportDataSet, name: fDtsDet, UserName: DEVEN, DataSet: TblDet, OpenDataSource: false}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsEmp, fDtsDet]
    pages:
      - class: TReportPage
        name: Pg01
        components:
          - class: TReportBand
            name: MDDatos
            Kind: MasterData
            DataSet: EMPLE
            Height: 20
            components:
              - {class: TReportMemo, name: M1, Width: 300, Height: 20, Text: 'Empleado [EMPLE."E"]'}
          - class: TReportBand
            name: DDDevengados
            Kind: DetailData
            RowCount: 1
            Height: 30
            components:
              - {class: TReportSubreport, name: Sub1, Left: 10, Top: 5, Width: 300, Height: 20, Page: PgDevengados}
      - class: TReportPage
        name: PgDevengados
        components:
          - class: TReportBand
            name: HDev
            Kind: Header
            Height: 20
            components:
              - {class: TReportMemo, name: M2, Width: 300, Height: 20, Text: DEVENGADOS}
          - class: TReportBand
            name: MDDev
            Kind: MasterData
            DataSet: DEVEN
            Height: 20
            components:
              - {class: TReportMemo, name: M3, Width: 300, Height: 20, Text: '[DEVEN."V"]'}
          - class: TReportBand
            name: FDev
            Kind: Footer
            Height: 20
            OnBeforePrint: FDevBeforePrint
            components:
              - {class: TReportMemo, name: M4, Width: 300, Height: 20, Text: 'Total Devengado: [SUM(<DEVEN."V">)]'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  // The second sum is 7, not 37: the sum starts again each time the subreport runs.
  EXPECT_EQ(sums, (std::vector<double>{30, 7}));
  std::vector<std::string> got;
  for (auto& f : Texts(rep->Prepared())) got.push_back(f.text);
  const std::vector<std::string> want = {"Empleado Ana",        "DEVENGADOS",    "10",         "20",
                                         "Total Devengado: 30", "Empleado Luis", "DEVENGADOS", "7",
                                         "Total Devengado: 7"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(rep->Prepared().PageCount(), 1u);
  auto head = TextsStarting(rep->Prepared(), "DEVENGADOS");
  // The subreport's Left of 10 adds to the page margin. For the top, the 20 px employee band and
  // the subreport's own Top of 5 add up.
  EXPECT_NEAR(head[0].left, 10 * kMm + 10, 0.01);  // at the subreport's left
  EXPECT_NEAR(head[0].top, kTop + 20 + 5, 0.01);
}

TEST_F(ReportTest, NewPagePerMasterRowShowsThatRowInThePageHeader) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 3; ++i) t->AddRow({i});
  Load(RowsReport("            StartNewPage: true"));
  auto* rep = Get<TfrxReport>("Rep");
  // The header text uses a field of the master row, so the dataset must already stand on the new
  // row when the page opens. Lagging by one row would print "Empleado 1" on page 2.
  rep->Find<TReportMemo>("MemoPage")->Text = "Empleado [ROWS.\"N\"] página [PAGE#]";
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  ASSERT_EQ(r.PageCount(), 3u);  // the first row does not leave an empty first page
  for (int p = 0; p < 3; ++p) {
    const std::string n = std::to_string(p + 1);
    // Row number and page number are equal here, so one n checks that header, page counter and row
    // belong together.
    EXPECT_EQ(CountOn(r, p, "Empleado " + n + " página " + n), 1);
    EXPECT_EQ(CountOn(r, p, "Fila " + n), 1);
  }
}

TEST_F(ReportTest, HeadersMarkedForReprintRepeatOnEveryPage) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 100; ++i) t->AddRow({i});
  std::string yaml = RowsReport();
  // A replace of length 0 inserts. The column header has to stand before the Rows band in the
  // template to print above it.
  yaml.replace(yaml.find("          - class: TReportBand\n            name: Rows"), 0,
               "          - class: TReportBand\n            name: Cols\n            Kind: Header\n"
               "            ReprintOnNewPage: true\n            Height: 20\n"
               "            components:\n              - {class: TReportMemo, name: MC, Width: "
               "300, Height: 20, Text: Columnas}\n");
  Load(yaml);
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  ASSERT_EQ(r.PageCount(), 3u);  // 45 rows under the header on each page
  // The column header takes 20 of the 920.41 px on each page, so the rows split as 45 + 45 + 10.
  // With one hit on each page, the hits can be indexed by page.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(CountOn(r, p, "Columnas"), 1) << p;
    auto cols = TextsStarting(r, "Columnas");
    EXPECT_NEAR(cols[static_cast<size_t>(p)].top, kTop + 40, 0.01);
  }
  EXPECT_EQ(CountOn(r, 0, "Fila"), 45);
  EXPECT_EQ(CountOn(r, 2, "Fila"), 10);
}

// A filler band, then a subreport 30 px from the left whose header (title and a column title,
// 22 high, repeated on new pages) heads rows of 20.
const char* kHeadingReport = R"(
components:
  - {class: TReportDataSet, name: fDtsDet, UserName: DET, DataSet: TblDet}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsDet]
    pages:
      - class: TReportPage
        name: Pg01
        components:
          - {class: TReportBand, name: PH, Kind: PageHeader, Height: 40}
          - {class: TReportBand, name: PF, Kind: PageFooter, Height: 20}
          - class: TReportBand
            name: Relleno
            Kind: MasterData
            RowCount: 1
            Height: 100
            components:
              - {class: TReportMemo, name: MRelleno, Width: 300, Height: 20, Text: Relleno}
          - class: TReportBand
            name: B1
            Kind: MasterData
            RowCount: 1
            Height: 20
            components:
              - {class: TReportSubreport, name: S1, Left: 30, Width: 300, Height: 20, Page: PgDet}
      - class: TReportPage
        name: PgDet
        components:
          - class: TReportBand
            name: HdDet
            Kind: Header
            Height: 22
            ReprintOnNewPage: true
            components:
              - {class: TReportMemo, name: MTit, Width: 100, Height: 18, Text: TITULO}
              - {class: TReportMemo, name: MCol, Left: 150, Width: 100, Height: 18, Text: Valor}
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: DET
            Height: 20
            components:
              - {class: TReportMemo, name: M, Width: 300, Height: 20, Text: '[DET."V"]'}
)";

// A heading must be followed by at least one row, or one line of a row that splits, on its own
// page; otherwise both move on. The filler's height decides the space left: 890 leaves 960.41 -
// 952 = 8.41 px under the heading, 870 leaves 28.41 px.
TEST_F(ReportTest, AHeadingNeverEndsAPageAloneAndRepeatsOverItsContinuedRows) {
  // The body runs from 40 (under the page header) to 960.41 (980.41 printable less the footer).
  // The heading prints at 40 + the filler's height.
  struct Caso {
    const char* nombre;
    double relleno;
    bool partida;           // one row of 60 lines that splits, instead of 30 rows of a line
    int tituloEnPrimera;    // TITULO texts on page 0
    int primeraFilaPagina;  // the page of the first row's first line
  };
  const Caso casos[] = {
      // Heading at 930..952: no row of 20 fits under it; it goes along with the first row.
      {"heading would end the page", 890, false, 0, 1},
      // Heading at 910..932 and one row; the second row starts page 1 under the repeated one.
      {"heading with one row", 870, false, 1, 0},
      // A splitting row needs its first line (1 + 12) under the heading: 8.41 px left.
      {"split row without room for a line", 890, true, 0, 1},
      // 28.41 px left: two lines print under the heading, the rest continues.
      {"split row with room for lines", 870, true, 1, 0},
  };
  auto* det = Table("TblDet", {"V"});
  Load(kHeadingReport);
  auto* rep = Get<TfrxReport>("Rep");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The four cases share one loaded report, so the rows and the three settings below are set
    // again for each of them.
    det->Rows.clear();
    if (c.partida) {
      std::string texto;
      // Newlines go between the lines and not after the last one, so the row has exactly 60 lines.
      for (int i = 1; i <= 60; ++i) texto += (i > 1 ? "\n" : "") + ("Línea " + std::to_string(i));
      det->AddRow({texto});
    } else {
      for (int i = 1; i <= 30; ++i) det->AddRow({"Línea " + std::to_string(i)});
    }
    rep->FindBand("Relleno")->Height = c.relleno;
    // AllowSplit lets the band break across pages, and Stretch lets the memo grow to its 60 lines.
    // The splitting cases need both, the others neither.
    rep->FindBand("MD")->AllowSplit = c.partida;
    rep->Find<TReportMemo>("M")->Stretch = c.partida;
    ASSERT_TRUE(rep->PrepareReport());
    const auto& r = rep->Prepared();
    ASSERT_EQ(r.PageCount(), 2u);
    EXPECT_EQ(CountOn(r, 0, "TITULO"), c.tituloEnPrimera);
    EXPECT_EQ(CountOn(r, 1, "TITULO"), 1);  // moved or repeated, never twice
    EXPECT_EQ(CountOn(r, 1, "Valor"), 1);
    const auto first = TextsStarting(r, "Línea 1");
    ASSERT_FALSE(first.empty());
    // Index 0 is the piece that holds the first line, although "Línea 1" also starts the texts of
    // rows 10 to 19.
    EXPECT_EQ(first[0].page, c.primeraFilaPagina);
    // On page 1 the heading stands at the top of the body, at the subreport's left, and rows
    // follow right under it.
    for (const auto& t : TextsStarting(r, "TITULO")) {
      if (t.page != 1) continue;
      EXPECT_NEAR(t.top, kTop + 40, 0.01);
      EXPECT_NEAR(t.left, 10 * kMm + 30, 0.01);
    }
    // Zero stands for "nothing found yet", which works because real tops include the page margin.
    // The loop keeps the highest row text of page 1.
    double below = 0;
    for (const auto& t : TextsStarting(r, "Línea"))
      if (t.page == 1 && (below == 0 || t.top < below)) below = t.top;
    // The offset is the heading band's 22 px, not the 18 px of its memos, so the first row neither
    // overlaps the heading nor leaves a gap.
    EXPECT_NEAR(below, kTop + 40 + 22, 0.01);
    // Every row once.
    if (!c.partida) {
      // Rows that do not split are one text each and can be counted. A split row arrives as a few
      // pieces of many lines, so the other branch searches the full text instead.
      EXPECT_EQ(CountOn(r, 0, "Línea") + CountOn(r, 1, "Línea"), 30);
    } else {
      const std::string all = r.AllText();
      for (int i : {1, 2, 3, 59, 60})
        EXPECT_NE(all.find("Línea " + std::to_string(i) + "\n"), std::string::npos) << i;
    }
  }
}

TEST_F(ReportTest, AGroupHeadingGoesToTheNextPageWithItsFirstRow) {
  auto* t = Table("TblRows", {"G", "V"});
  // The number of rows is chosen to the pixel: group B's heading would end at 960 and its first
  // row at 980, past the body's end at 960.41. One row fewer and both would stay on page 0.
  for (int i = 1; i <= 42; ++i) t->AddRow({"A", i});
  t->AddRow({"B", 43});
  t->AddRow({"B", 44});
  Load(R"(
components:
  - {class: TReportDataSet, name: fDtsRows, UserName: ROWS, DataSet: TblRows}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsRows]
    pages:
      - class: TReportPage
        name: Page1
        components:
          - {class: TReportBand, name: PH, Kind: PageHeader, Height: 40}
          - {class: TReportBand, name: PF, Kind: PageFooter, Height: 20}
          - class: TReportBand
            name: Cols
            Kind: Header
            ReprintOnNewPage: true
            Height: 20
            components:
              - {class: TReportMemo, name: MC, Width: 300, Height: 20, Text: Columnas}
          - class: TReportBand
            name: GH
            Kind: GroupHeader
            Condition: ROWS."G"
            Height: 30
            components:
              - {class: TReportMemo, name: M1, Width: 300, Height: 20, Text: 'Grupo [ROWS."G"]'}
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: ROWS
            Height: 20
            components:
              - {class: TReportMemo, name: M2, Width: 300, Height: 20, Text: 'Valor [ROWS."V"]'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  ASSERT_EQ(r.PageCount(), 2u);
  // 40 + 20 (columns) + 30 (group A) + 42 rows of 20 = 930: group B's heading fits to 960, its
  // first row does not (960.41 is the body's end). The heading moves under the repeated columns.
  const auto texts = Texts(r);
  std::string last0;
  for (const auto& f : texts)
    if (f.page == 0) last0 = f.text;
  EXPECT_EQ(last0, "Valor 42");
  const auto b = TextsStarting(r, "Grupo B");
  // Exactly one hit shows that the heading moved and was not printed on both pages.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].page, 1);
  EXPECT_NEAR(b[0].top, kTop + 40 + 20, 0.01);
  const auto v43 = TextsStarting(r, "Valor 43");
  ASSERT_EQ(v43.size(), 1u);
  // Row 43 stands below the page header (40), the repeated columns (20) and the moved heading
  // (30).
  EXPECT_NEAR(v43[0].top, kTop + 40 + 20 + 30, 0.01);
  EXPECT_EQ(CountOn(r, 0, "Columnas"), 1);
  EXPECT_EQ(CountOn(r, 1, "Columnas"), 1);
}

TEST_F(ReportTest, GrownTextsPushEverythingBelowThemAndFramesGrowWithTheirBand) {
  Load(R"(
components:
  - class: TfrxReport
    name: Rep
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: Panel
            Kind: MasterData
            RowCount: 1
            Height: 60
            components:
              - {class: TReportShape, name: Marco, Left: 0, Top: 0, Width: 200, Height: 60,
                 StretchToBand: true}
              - {class: TReportMemo, name: A, Left: 4, Top: 4, Width: 100, Height: 14,
                 Stretch: true, Text: 'uno dos tres cuatro cinco seis'}
              - {class: TReportMemo, name: B, Left: 4, Top: 20, Width: 100, Height: 14,
                 Stretch: true, Text: 'siete ocho nueve diez'}
              - {class: TReportMemo, name: C, Left: 4, Top: 36, Width: 100, Height: 14,
                 Text: 'fin'}
          - class: TReportBand
            name: Siguiente
            Kind: MasterData
            RowCount: 1
            Height: 20
            components:
              - {class: TReportMemo, name: D, Width: 100, Height: 20, Text: 'después'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // A missing text gives -1, so the comparison fails with a readable number instead of reading
  // from an empty list.
  auto top = [&](const std::string& t) {
    const auto f = TextsStarting(r, t);
    return f.empty() ? -1.0 : f[0].top - kTop;
  };
  // 96 px of line (100 less 2 x 2 of padding) hold 16 characters of 6 px. A: "uno dos tres",
  // "cuatro cinco", "seis": 3 lines of 12 + 2 = 38, 24 more than its 14. B: "siete ocho nueve",
  // "diez": 26, 12 more, and it moves down 24 under A. C moves under both: 24 + 12.
  EXPECT_NEAR(top("uno"), 4, 0.01);
  // Only the growth of memos above counts: A pushes B by 24, and B's own growth matters to C.
  // "siete ocho nueve" is exactly 16 characters and so just fills a line.
  EXPECT_NEAR(top("siete"), 20 + 24, 0.01);
  EXPECT_NEAR(top("fin"), 36 + 36, 0.01);
  // The band ends 10 below C as designed (60 - 50): 72 + 14 + 10; the frame fills it.
  EXPECT_NEAR(top("después"), 96, 0.01);
  double marco = -1;
  for (const auto& it : r.Pages[0].Items)
    if (it.kind() == PItem::Kind::Rect && std::abs(it.rect().Width - 200) < 0.01)
      marco = it.rect().Height;
  EXPECT_NEAR(marco, 96, 0.01);
}

TEST_F(ReportTest, SubreportLongerThanAPageContinuesAndTheNextBandFollowsIt) {
  auto* det = Table("TblDet", {"V"});
  // There is no page footer here, so the body runs to 980.41. Page 0 holds 46 rows (920 of 930.41
  // px) and the other 14 continue under the repeated page header.
  for (int i = 1; i <= 60; ++i) det->AddRow({i});
  Load(R"(
components:
  - {class: TReportDataSet, name: fDtsDet, UserName: DET, DataSet: TblDet}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsDet]
    pages:
      - class: TReportPage
        name: Pg01
        components:
          - {class: TReportBand, name: PH, Kind: PageHeader, Height: 40}
          - class: TReportBand
            name: B1
            Kind: MasterData
            RowCount: 1
            Height: 30
            components:
              - {class: TReportSubreport, name: S1, Top: 10, Width: 300, Height: 20, Page: PgDet}
          - class: TReportBand
            name: B2
            Kind: MasterData
            RowCount: 1
            Height: 20
            components:
              - {class: TReportMemo, name: After, Width: 300, Height: 20, Text: Firmas}
      - class: TReportPage
        name: PgDet
        components:
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: DET
            Height: 20
            components:
              - {class: TReportMemo, name: M, Width: 300, Height: 20, Text: 'Línea [DET."V"]'}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  ASSERT_EQ(r.PageCount(), 2u);
  // 40 header + 10 above the subreport leave 930 px: 46 lines, then 14 on the next page.
  EXPECT_EQ(CountOn(r, 0, "Línea"), 46);
  EXPECT_EQ(CountOn(r, 1, "Línea"), 14);
  auto after = TextsStarting(r, "Firmas");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].page, 1);
  // The next band follows the subreport's real end, 40 + 280 = 320 px below the margin, and not
  // the 30 px that B1 has in the template.
  EXPECT_NEAR(after[0].top, kTop + 40 + 14 * 20, 0.01);
}

TEST_F(ReportTest, FixedMemosShowWhatFitsAndLabelsStayOnOneLine) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  // The label is appended at the indentation of an object, so it joins MemoRow inside the Rows
  // band.
  Load(RowsReport() + R"(
              - {class: TReportLabel, name: Lbl, Top: 0, Left: 400, Width: 30, Height: 14, Caption: "Gerencia de Nómina"}
)");
  auto* rep = Get<TfrxReport>("Rep");
  auto* memo = rep->Find<TReportMemo>("MemoRow");
  // 64 px less 4 of padding leave 60, which is ten characters of 6 px. "uno dos tres" has 12, so
  // it breaks after "dos", while "cinco seis" has exactly ten and stays together.
  memo->Width = 64;  // ten characters a line
  memo->Height = 26;
  memo->Text = "uno dos tres cuatro cinco seis siete";
  ASSERT_TRUE(rep->PrepareReport());
  auto lines = TextsStarting(rep->Prepared(), "uno");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "uno dos\ntres");  // two lines of 12 px fit in 26
  // The 18 characters need far more than the label's 30 px, yet the text is neither wrapped nor
  // cut.
  EXPECT_EQ(TextsStarting(rep->Prepared(), "Gerencia")[0].text, "Gerencia de Nómina");
  // With Stretch, all five lines print. The same memo at its fixed 26 px shows the first two, as 2
  // + 2 * 12 = 26.
  memo->Stretch = true;
  ASSERT_TRUE(rep->PrepareReport());
  EXPECT_EQ(TextsStarting(rep->Prepared(), "uno")[0].text,
            "uno dos\ntres\ncuatro\ncinco seis\nsiete");
}

TEST_F(ReportTest, DatasetsLeftToTheirOwnerAreNotOpened) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  std::string yaml = RowsReport();
  yaml.replace(yaml.find("    DataSet: TblRows"), 20,
               "    DataSet: TblRows\n    OpenDataSource: false");
  Load(yaml);
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  // A closed dataset left to its owner counts as having no rows: preparation succeeds, prints no
  // row and does not open the table.
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(TextsStarting(rep->Prepared(), "Fila").size(), 0u);
  t->Open();  // the owner opens it: now it prints
  ASSERT_TRUE(rep->PrepareReport());
  EXPECT_EQ(TextsStarting(rep->Prepared(), "Fila 1").size(), 1u);
}

TEST_F(ReportTest, CallbackFailureStopsPreparationAndReachesTheCaller) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 60; ++i) t->AddRow({i});
  bool fail = false;
  module.RegisterMethod<void(const std::string&, rtl::Variant&)>(
      "GetValue", [&](const std::string& name, rtl::Variant& v) {
        if (name == "DIAS") {
          // The callback reads the table directly, so it sees the row being printed. Row 50 is on
          // the second page (46 rows fit on the first), so the failed run has already finished a
          // page that must be discarded.
          if (fail && t->FieldValue("N").AsInteger() == 50)
            throw rtl::EDatabaseError("No hay calendario laboral");
          v = 30;
        }
      });
  std::string yaml = RowsReport("", "Fila [ROWS.\"N\"] [DIAS]");
  // Here the searched text is 24 characters long, and OnGetValue goes in as a property of the
  // report.
  yaml.replace(yaml.find("    DataSets: [fDtsRows]"), 24,
               "    DataSets: [fDtsRows]\n    OnGetValue: GetValue");
  Load(yaml);
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  ASSERT_EQ(rep->Prepared().PageCount(), 2u);
  fail = true;
  // Appending a failing run leaves the pages prepared before, and nothing of the failed run.
  EXPECT_THROW(rep->PrepareReport(false), rtl::EDatabaseError);
  EXPECT_EQ(rep->Prepared().PageCount(), 2u);
  // Passing true starts over, so the earlier pages are dropped before the run and its failure
  // leaves nothing. Passing false, as above, keeps the two earlier pages.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { rep->PrepareReport(true); }),
            "No hay calendario laboral")
      << "the failure did not reach the caller";
  EXPECT_EQ(rep->Prepared().PageCount(), 0u);
  EXPECT_FALSE(rep->IsPrepared());
}

TEST_F(ReportTest, BandsThatBelongToNothingAreReported) {
  auto* t = Table("TblRows", {"N"});
  t->AddRow({1});
  // Added beside the other bands as a Child that no band names, it has no place in the print
  // order. Preparation must fail and name the band, its kind and the report rather than skip it.
  Load(RowsReport() + R"(
          - {class: TReportBand, name: Huerfana, Kind: Child, Height: 10}
)");
  EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { Get<TfrxReport>("Rep")->PrepareReport(); }),
            "La banda Huerfana (Child) no pertenece a ninguna otra banda del reporte Rep")
      << "a child band without parent was accepted";
}

TEST_F(ReportTest, FirstPageHeaderAndLastPageFooterCanBeLeftOut) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 100; ++i) t->AddRow({i});
  Load(RowsReport());
  auto* rep = Get<TfrxReport>("Rep");
  rep->FindBand("Header")->PrintOnFirstPage = false;
  rep->FindBand("Footer")->PrintOnLastPage = false;
  ASSERT_TRUE(rep->PrepareReport());
  const auto& r = rep->Prepared();
  // Without a header, page 0 has 960.41 px and takes 48 rows. Page 1 takes 46 and the last page
  // the remaining 6.
  ASSERT_EQ(r.PageCount(), 3u);
  // The space of the omitted header is given to the rows: the first one starts exactly at the
  // margin and not 40 px below it.
  EXPECT_EQ(TextsStarting(r, "Fila 1")[0].top, kTop);  // no header above the first row
  const int last = static_cast<int>(r.PageCount()) - 1;
  for (int p = 0; p <= last; ++p) {
    EXPECT_EQ(CountOn(r, p, "Página"), p == 0 ? 0 : 1) << p;
    EXPECT_EQ(CountOn(r, p, "Pie"), p == last ? 0 : 1) << p;
  }
}

}  // namespace
}  // namespace report::testing
