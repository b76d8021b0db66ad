// Spreadsheets a clerk can add up: a report's amounts, quantities and dates come out of the
// workbook, the OpenDocument spreadsheet and the XML spreadsheet as number cells with the
// report's display format, and the sheets print a report page on one sheet of paper.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "platform/report/Prepared.h"
#include "platform/report/SheetValue.h"
#include "platform/report/Writers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/platform/rtl/TempDir.h"

namespace report {
namespace {

using testing::ReportTest;

// Unpacks a ZIP held in memory into entry name and content. When the archive cannot be opened, it
// records a failure and returns an empty map.
std::map<std::string, std::string> Entries(const std::string& bytes) {
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. It reads straight from bytes, which therefore has
  // to stay alive until zip_close.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  std::map<std::string, std::string> out;
  if (!za) {
    // A failed open leaves the source with the caller, who must free it. After a successful open
    // it belongs to the archive and goes with zip_close.
    zip_source_free(src);
    ADD_FAILURE() << zip_error_strerror(&err);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // The name points into the archive's memory; the map key is a copy and so survives zip_close.
    out[st.name] = std::move(data);
  }
  zip_close(za);
  return out;
}

// pugixml parses a copy of the text, so s may be a temporary. An entry missing from the map
// arrives here as an empty text, which has no root element and so fails the check.
pugi::xml_document Xml(const std::string& s) {
  pugi::xml_document d;
  EXPECT_TRUE(d.load_buffer(s.data(), s.size()));
  return d;
}

// What a reader finds in the cells: the numbers (dates as their serial numbers) and the texts.
struct Cells {
  // Each of the three format tests fills one of these from its own markup, so that
  // ExpectTheReportsValues can hold all formats to the same numbers.
  std::vector<double> numbers, dates;
  std::vector<std::string> texts;
  std::vector<std::string> formats;  // the number format of each number and date, in order
};

// Rows of concept, quantity, value and date under a page header, and the values' total: 50 rows
// of 20 px make two pages of the Letter page (46 fit under the 40 px header).
std::string AccrualsReport() {
  return R"(
components:
  - class: TReportDataSet
    name: fDtsRows
    UserName: DEVEN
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
            name: Rows
            Kind: MasterData
            DataSet: DEVEN
            Height: 20
            components:
              - {class: TReportMemo, name: MemC, Width: 200, Height: 20, Text: '[DEVEN."C"]'}
              - {class: TReportMemo, name: MemQ, Left: 220, Width: 60, Height: 20,
                 HAlign: Center, Text: '[DEVEN."Q"]'}
              - {class: TReportMemo, name: MemV, Left: 300, Width: 150, Height: 20,
                 HAlign: Right, DisplayFormat: '%2.2m', Text: '[DEVEN."V"]'}
              - {class: TReportMemo, name: MemF, Left: 470, Width: 100, Height: 20,
                 Text: '[DEVEN."F"]'}
          - class: TReportBand
            name: Total
            Kind: ReportSummary
            Height: 20
            components:
              - {class: TReportMemo, name: MemLbl, Left: 150, Width: 140, Height: 20,
                 Text: 'Total Devengado:'}
              - {class: TReportMemo, name: MemTot, Left: 300, Width: 150, Height: 20,
                 HAlign: Right, DisplayFormat: '%2.2m', Text: '[SUM(<DEVEN."V">)]'}
              - {class: TReportMemo, name: MemNeto, Left: 470, Width: 200, Height: 20,
                 DisplayFormat: '%2.2m', Text: 'Neto: [SUM(<DEVEN."V">)]'}
)";
}

class SheetValueTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The table comes before Load, which looks up "TblRows" by name. Row 3, for example, is
    // "CONCEPTO 3", 3, 3000.75 and the date.
    auto* t = Table("TblRows", {"C", "Q", "V", "F"});
    for (int i = 1; i <= 50; ++i)
      t->AddRow({"CONCEPTO " + std::to_string(i), i, 1000.25 * i,
                 rtl::Variant(rtl::EncodeDate(2026, 11, 30))});
    Load(AccrualsReport());
    rep = Get<TfrxReport>("Rep");
    ASSERT_TRUE(rep->PrepareReport());
    // The first page takes 46 rows, the second the other 4 and the total. A fatal failure in SetUp
    // skips the test's body, so the tests can rely on rep and on two pages.
    ASSERT_EQ(rep->Prepared().PageCount(), 2u);
  }

  // Hand-worked: quantities 1..50; values 1000.25 i; their total 1000.25 * (50 * 51 / 2) =
  // 1000.25 * 1275 = 1275318.75; each row's date 2026-11-30, day 46356 after 1899-12-30.
  static void ExpectTheReportsValues(const Cells& c, const std::string& what) {
    // The 101 expected numbers are 50 quantities, 50 values and the total. Both lists are sorted,
    // because the sheet gives quantity and value row by row. Exact equality is possible since
    // multiples of 1000.25 are whole quarters, which a double holds without error.
    std::vector<double> want;
    for (int i = 1; i <= 50; ++i) want.push_back(i);
    for (int i = 1; i <= 50; ++i) want.push_back(1000.25 * i);
    want.push_back(1275318.75);
    std::vector<double> got = c.numbers;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << what;
    EXPECT_EQ(c.dates, std::vector<double>(50, 46356.0)) << what;
    // The accruals add up to the total as the sheet holds them.
    double sum = 0;
    // The bounds pick out the 50 amounts: quantities end at 50, amounts run from 1000.25 to
    // 50012.5, and the total lies above 1275318.
    for (double v : c.numbers)
      if (v > 50 && v < 1275318) sum += v;
    EXPECT_DOUBLE_EQ(sum, 1275318.75) << what;
    // Captions, and a caption with its amount, stay texts; no amount is left among them.
    for (const char* t : {"CONCEPTO 1", "Total Devengado:", "Página: 1", "Página: 2"})
      EXPECT_NE(std::find(c.texts.begin(), c.texts.end(), t), c.texts.end()) << what << t;
    EXPECT_NE(
        std::find(c.texts.begin(), c.texts.end(), "Neto: " + rtl::Format("%2.2m", 1275318.75)),
        c.texts.end())
        << what;
    // Amounts such as 1000.25 (row 1) and 5001.25 (row 5) would show here if they had been written
    // as texts. The "Neto" caption ends in .75 and does not match.
    for (const auto& t : c.texts) EXPECT_EQ(t.find(".25"), std::string::npos) << what << t;
  }

  // Set in SetUp and owned by the module; the tests do not delete it.
  TfrxReport* rep = nullptr;
};

TEST_F(SheetValueTest, WorkbookCellsAreNumbersWithTheReportsFormatsAndPagesFitTheirPaper) {
  const rtl::testing::TempDir tmp("vespro_sheetvalue");
  const std::string path = tmp / "r.xlsx";
  ExportXlsx(rep->Prepared(), path, {});
  // The workbook is written to a path, so it is read back whole, in binary mode, before it is
  // unpacked.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto files = Entries(bytes.str());
  auto sheet = Xml(files["xl/worksheets/sheet1.xml"]);
  auto styles = Xml(files["xl/styles.xml"]);
  // A text cell holds a position in the shared string table, so the order of the entries must be
  // kept.
  std::vector<std::string> strings;
  auto sst = Xml(files["xl/sharedStrings.xml"]);
  for (auto si : sst.child("sst").children("si")) strings.push_back(si.child_value("t"));
  // Lists the formats that the workbook defines itself. A built-in id is not found here and reads
  // as an empty code, as for plain quantities.
  std::map<int, std::string> codes;  // numFmtId -> format code
  for (auto f : styles.child("styleSheet").child("numFmts").children("numFmt"))
    codes[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
  // A cell's "s" attribute is a position in cellXfs, not an id, so the formats are stored in
  // document order.
  std::vector<int> xfFormat;
  for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf"))
    xfFormat.push_back(xf.attribute("numFmtId").as_int());
  Cells c;
  auto ws = sheet.child("worksheet");
  for (auto row : ws.child("sheetData").children("row"))
    for (auto cell : row.children("c")) {
      const std::string v = cell.child_value("v");
      if (v.empty()) continue;  // covered by a merge
      if (std::string(cell.attribute("t").value()) == "s") {
        c.texts.push_back(strings.at(std::stoul(v)));
        continue;
      }
      // Two steps lead from cell to format: "s" picks the xf, and the xf's numFmtId picks the
      // code. A date is told from a number by its "yy", since both are stored as plain numbers.
      const std::string code = codes[xfFormat.at(cell.attribute("s").as_uint())];
      (code.find("yy") != std::string::npos ? c.dates : c.numbers).push_back(std::stod(v));
      c.formats.push_back(code);
    }
  ExpectTheReportsValues(c, "xlsx");
  // Amounts with the regional currency, quantities general, dates in the short date format.
  EXPECT_NE(std::find(c.formats.begin(), c.formats.end(), "\"$ \"#,##0.00;\"$ -\"#,##0.00"),
            c.formats.end());
  EXPECT_NE(std::find(c.formats.begin(), c.formats.end(), "dd\"/\"mm\"/\"yyyy"), c.formats.end());
  // Numbers take the empty cells up to their row's next text, so that they show whole: the
  // right-aligned amounts start at different places, so each takes the columns of the others.
  EXPECT_GE(ws.child("mergeCells").attribute("count").as_int(), 51);
  // Letter paper, the page scaled onto it, a break before page 2.
  auto ps = ws.child("pageSetup");
  EXPECT_STREQ(ps.attribute("paperSize").value(), "1");
  // Below 100 the page is really shrunk to fit; the floor of 80 keeps it legible and catches a
  // scale computed from wrong widths.
  EXPECT_GE(ps.attribute("scale").as_int(), 80);
  EXPECT_LT(ps.attribute("scale").as_int(), 100);
  // Two report pages on one sheet need exactly one break.
  EXPECT_STREQ(ws.child("rowBreaks").attribute("count").value(), "1");
}

TEST_F(SheetValueTest, OpenDocumentCellsAreFloatsAndDatesAndEachSheetFitsOnePage) {
  // This export returns the file's bytes, so no temporary folder is needed.
  auto files = Entries(ExportOds(rep->Prepared(), {}));
  auto content = Xml(files["content.xml"]);
  auto root = content.child("office:document-content");
  // A cell names its cell style, which in turn names the number style that holds the currency
  // text. Both maps are needed to get from a cell to its "$ ".
  std::map<std::string, std::string> dataStyle;  // cell style -> number style
  for (auto s : root.child("office:automatic-styles").children("style:style"))
    dataStyle[s.attribute("style:name").value()] = s.attribute("style:data-style-name").value();
  std::map<std::string, std::string> currency;  // number style -> its first text
  // Date styles are a different element and are not collected, so looking one up gives an empty
  // text and does not add to the count of "$ ".
  for (auto s : root.child("office:automatic-styles").children("number:number-style"))
    currency[s.attribute("style:name").value()] = s.child_value("number:text");
  Cells c;
  int spanned = 0;
  // Collects over all tables, as the report is spread over several sheets here. Cells hidden by a
  // span have another element name and are passed over.
  for (auto t : root.child("office:body").child("office:spreadsheet").children("table:table"))
    for (auto row : t.children("table:table-row"))
      for (auto cell : row.children("table:table-cell")) {
        const std::string type = cell.attribute("office:value-type").value();
        if (type == "string") c.texts.push_back(cell.child_value("text:p"));
        if (type == "float") c.numbers.push_back(cell.attribute("office:value").as_double());
        if (type == "date") {
          // The date is stored as ISO text. The right one is turned into its serial number, and a
          // different one becomes 0, which makes the shared comparison fail.
          c.dates.push_back(std::string(cell.attribute("office:date-value").value()) ==
                                    "2026-11-30T00:00:00"
                                ? 46356
                                : 0);
        }
        if (type == "float" || type == "date") {
          c.formats.push_back(currency[dataStyle[cell.attribute("table:style-name").value()]]);
          if (cell.attribute("table:number-columns-spanned").as_int() > 1) ++spanned;
        }
      }
  ExpectTheReportsValues(c, "ods");
  // 50 amounts and the total carry the currency; quantities and dates do not.
  EXPECT_EQ(std::count(c.formats.begin(), c.formats.end(), "$ "), 51);
  EXPECT_GE(spanned, 51);  // the amounts, as in the workbook
  auto styles = Xml(files["styles.xml"]);
  auto pp = styles.child("office:document-styles")
                .child("office:automatic-styles")
                .child("style:page-layout")
                .child("style:page-layout-properties");
  // One page across and one down: each sheet is scaled onto a single piece of paper.
  EXPECT_STREQ(pp.attribute("style:scale-to-X").value(), "1");
  EXPECT_STREQ(pp.attribute("style:scale-to-Y").value(), "1");
  // Letter width: 8.5 in x 2.54 = 21.59 cm.
  EXPECT_STREQ(pp.attribute("fo:page-width").value(), "21.59cm");
}

TEST_F(SheetValueTest, XmlSpreadsheetCellsAreNumbersAndDateTimesWithABreakPerPage) {
  auto doc = Xml(ExportXmlSheet(rep->Prepared(), {}));
  auto wb = doc.child("Workbook");
  // Here the style holds the format itself, so one lookup by style ID is enough.
  std::map<std::string, std::string> format;
  for (auto s : wb.child("Styles").children("Style"))
    format[s.attribute("ss:ID").value()] = s.child("NumberFormat").attribute("ss:Format").value();
  Cells c;
  auto ws = wb.child("Worksheet");
  for (auto row : ws.child("Table").children("Row"))
    for (auto cell : row.children("Cell")) {
      auto data = cell.child("Data");
      const std::string type = data.attribute("ss:Type").value();
      if (type == "String") c.texts.push_back(data.child_value());
      if (type == "Number") c.numbers.push_back(std::stod(data.child_value()));
      // This format writes the time with milliseconds, so the text compared differs from the
      // OpenDocument one.
      if (type == "DateTime")
        c.dates.push_back(std::string(data.child_value()) == "2026-11-30T00:00:00.000" ? 46356 : 0);
      if (type != "String") c.formats.push_back(format[cell.attribute("ss:StyleID").value()]);
    }
  ExpectTheReportsValues(c, "xml");
  // The whole pattern is compared, with its negative part; 51 is again the 50 amounts and the
  // total.
  EXPECT_EQ(std::count(c.formats.begin(), c.formats.end(), "\"$ \"#,##0.00;\"$ -\"#,##0.00"), 51);
  EXPECT_STREQ(ws.child("WorksheetOptions").child("Print").child_value("PaperSizeIndex"), "1");
  // One RowBreak separates the two report pages.
  EXPECT_EQ(std::distance(ws.child("PageBreaks").child("RowBreaks").children("RowBreak").begin(),
                          ws.child("PageBreaks").child("RowBreaks").children("RowBreak").end()),
            1);
}

TEST_F(SheetValueTest, AskedForTextsTheWorkbookWritesTexts) {
  const rtl::testing::TempDir tmp("vespro_sheetvalue");
  const std::string path = tmp / "r.xlsx";
  XlsxExportOptions o;
  // The same report as in the tests above, but now quantities, amounts and dates must be texts
  // too. The loop checks each cell element, so a single number cell fails the test.
  o.AsText = true;
  ExportXlsx(rep->Prepared(), path, o);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto sheet = Xml(Entries(bytes.str())["xl/worksheets/sheet1.xml"]);
  for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
    for (auto cell : row.children("c")) EXPECT_STREQ(cell.attribute("t").value(), "s");
}

// The value a text object carries, from what printed it.
TEST(PrintedValueTest, NumbersAndDatesCarryTheirFormatTextsNone) {
  rtl::FormatSettings fs;  // "$", "$ 1" and "$ -1", two decimals, dd/mm/yyyy
  struct Case {
    rtl::Variant v;
    std::string fmt;
    PValue::Kind kind;
    std::string sheet;
  };
  // Value and format decide together. " 2008333.00" with a money format is a number, "15" without
  // a format stays a text, and "C-002" cannot be read as a number whatever its format. Of "%8.3f"
  // only the 3 decimals survive, giving "0.000", as a width means nothing in a cell. A date
  // without a format takes the short date format of the settings.
  const std::vector<Case> cases = {
      {rtl::Variant(1750000.0), "%2.2m", PValue::Kind::Number, "\"$ \"#,##0.00;\"$ -\"#,##0.00"},
      {rtl::Variant(5.0), "%m", PValue::Kind::Number, "\"$ \"#,##0.00;\"$ -\"#,##0.00"},
      // A text that reads as a number is formatted as one, so it is one.
      {rtl::Variant(std::string(" 2008333.00")), "%2.2m", PValue::Kind::Number,
       "\"$ \"#,##0.00;\"$ -\"#,##0.00"},
      {rtl::Variant(25577345.0), "$ ###,###,##0.00", PValue::Kind::Number, "\"$ \"###,###,##0.00"},
      // "%" in a FormatFloat pattern does not scale: a literal.
      {rtl::Variant(10.0), "#0.00 %", PValue::Kind::Number, "#0.00\" \"\\%"},
      {rtl::Variant(17.5), "", PValue::Kind::Number, ""},
      {rtl::Variant(int32_t{15}), "%d", PValue::Kind::Number, "0"},
      {rtl::Variant(3.14159), "%8.3f", PValue::Kind::Number, "0.000"},
      {rtl::Variant(rtl::EncodeDate(2026, 11, 30)), "", PValue::Kind::Date, "dd\"/\"mm\"/\"yyyy"},
      {rtl::Variant(rtl::EncodeDate(2026, 11, 30)), "d/m/yy", PValue::Kind::Date, "d\"/\"m\"/\"yy"},
      {rtl::Variant(std::string("C-002")), "%2.2m", PValue::Kind::None, ""},
      {rtl::Variant(std::string("15")), "", PValue::Kind::None, ""},  // a text, printed as one
      {rtl::Variant(std::string("x")), "%s", PValue::Kind::None, ""},
      {rtl::Variant(true), "", PValue::Kind::None, ""},
      {rtl::Variant::Null(), "%2.2m", PValue::Kind::None, ""},
  };
  for (const auto& c : cases) {
    const PValue v = ValueOfPrinted(c.v, c.fmt, fs);
    EXPECT_EQ(v.Type, c.kind) << c.v.ToStringOr() << " " << c.fmt;
    // Where no value is carried, the kind alone matters and the format is not compared.
    if (c.kind != PValue::Kind::None) {
      EXPECT_EQ(v.Format, c.sheet) << c.fmt;
    }
  }
  // The leading blank does not prevent the conversion, and the number is kept as well as its kind.
  EXPECT_DOUBLE_EQ(ValueOfPrinted(rtl::Variant(std::string(" 2008333.00")), "%2.2m", fs).Number,
                   2008333.0);
  // The currency where the settings put it: "1 $" and "-1 $".
  fs.CurrencyString = "S/";
  // Format 3 puts the currency after the number with a blank, and negative format 8 does the same
  // behind a leading minus. The sheet format writes these as two sections split by a semicolon,
  // with the minus as a literal in the second.
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(ValueOfPrinted(rtl::Variant(1.0), "%m", fs).Format,
            "#,##0.00\" S/\";\"-\"#,##0.00\" S/\"");
}

TEST(PrintedValueTest, OpenDocumentStylesReadTheFormatBack) {
  // The semicolon splits the pattern into a section for positive and one for negative numbers.
  // Each section becomes a literal and a number token: in "#,##0.00" the comma gives the grouping,
  // the single 0 before the point one integer digit, and the two behind it the decimals.
  const auto money = ParseSheetFormat("\"$ \"#,##0.00;\"$ -\"#,##0.00");
  ASSERT_EQ(money.size(), 2u);
  ASSERT_EQ(money[0].Tokens.size(), 2u);
  EXPECT_EQ(money[0].Tokens[0].Text, "$ ");
  EXPECT_EQ(money[0].Tokens[1].Decimals, 2);
  EXPECT_EQ(money[0].Tokens[1].MinIntegerDigits, 1);
  EXPECT_TRUE(money[0].Tokens[1].Grouping);
  EXPECT_EQ(money[1].Tokens[0].Text, "$ -");
  EXPECT_FALSE(money[0].IsDate());
  // The quoted blank and the escaped percent sign are neighbouring literals and come back joined
  // as one token, " %".
  const auto pct = ParseSheetFormat("#0.00\" \"\\%");
  ASSERT_EQ(pct[0].Tokens.size(), 2u);
  EXPECT_EQ(pct[0].Tokens[1].Text, " %");
  // "mm" has two meanings: after the day it is the month, after "hh" the minutes. The unquoted
  // blank and colon count as literals too, which makes nine tokens.
  const auto date = ParseSheetFormat("dd\"/\"mm\"/\"yyyy hh:mm");
  ASSERT_TRUE(date[0].IsDate());
  std::vector<SheetToken::Kind> kinds;
  for (const auto& t : date[0].Tokens) kinds.push_back(t.Type);
  using K = SheetToken::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Day, K::Literal, K::Month, K::Literal, K::Year, K::Literal,
                                   K::Hours, K::Literal, K::Minutes}));
  // The fraction is the part of the day: 0.75 x 24 = 18 hours.
  EXPECT_EQ(IsoDateTime(46356.75), "2026-11-30T18:00:00");
  // Day 0 is 1899-12-30, so day 2 is the first of January 1900.
  EXPECT_EQ(IsoDateTime(2), "1900-01-01T00:00:00");
}

// A number that code prints in a label holds while the caption is the one it wrote; the
// prepared-report file keeps it.
TEST_F(ReportTest, CodeNumbersHoldWhileTheirTextStandsAndSurviveTheFile) {
  TReportLabel label;
  // A negative number takes the second section, whose literal already holds the minus sign, so the
  // digits are printed without a sign of their own.
  label.SetNumber(-413.44, "\"S/ \"#,##0.00;\"S/ -\"#,##0.00");
  EXPECT_EQ(label.Caption, "S/ -413.44");
  EXPECT_EQ(label.NumberSet().Type, PValue::Kind::Number);
  EXPECT_DOUBLE_EQ(label.NumberSet().Number, -413.44);
  // Writing the caption directly makes it differ from the text SetNumber wrote, so the label no
  // longer reports a number.
  label.Caption = "Total";
  EXPECT_EQ(label.NumberSet().Type, PValue::Kind::None);

  PreparedReport r;
  PreparedPage p;
  PText t;
  t.Lines.push_back({10, {{"$ 1,500.00", 0, {}, clBlack}}});
  // The value is 1500.125 while the text shows 1,500.00. A loader that worked the number out from
  // the text would return 1500, so the comparison proves that the value is stored by itself.
  t.Value = {PValue::Kind::Number, 1500.125, "\"$ \"#,##0.00"};
  p.Items.emplace_back(t);
  r.Pages.push_back(p);
  PreparedReport back;
  back.LoadFromString(r.SaveToString());
  EXPECT_EQ(back.Pages[0].Items.at(0).text().Value, t.Value);
}

}  // namespace
}  // namespace report
