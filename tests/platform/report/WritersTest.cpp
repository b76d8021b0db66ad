// The office, table and record writers: what their files hold, read back with the libraries a
// reader would use (zip entries, XML that parses, header counts).
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <thread>

#include "platform/report/Export.h"
#include "platform/report/Model.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace report {
namespace {

// A 2 x 1 PNG (red, blue); the bytes travel unchanged.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c"
    "\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82",
    70);

PText Label(const std::string& s, double x, double baseline, bool bold = false) {
  PText t;
  t.Left = x;
  t.Top = baseline - 12;
  t.Width = 200;
  t.Height = 16;
  TFontStyle st;
  st.Bold = bold;
  t.Lines.push_back({baseline, {{s, x, st, clBlack}}});
  return t;
}

// Two pages: a heading row, one employee row with its net on a yellow fill, a logo; then a
// total. "Neto" and the amount start at the same x, so they share a column.
PreparedReport Sample() {
  PreparedReport r;
  r.Title = "Liquidación";
  PreparedPage p1;
  PRect fill;
  fill.Left = 295;
  fill.Top = 45;
  fill.Width = 100;
  fill.Height = 20;
  fill.Fill = 0x00FFFF;  // BGR: yellow
  p1.Items.emplace_back(fill);
  p1.Items.emplace_back(Label("Nombre", 20, 40, true));
  p1.Items.emplace_back(Label("Neto", 300, 40, true));
  p1.Items.emplace_back(Label("Peña Núñez", 20, 60));
  p1.Items.emplace_back(Label("$ 1,500.00", 300, 60));
  PPicture logo;
  logo.Left = 400;
  logo.Top = 10;
  logo.Width = 48;
  logo.Height = 24;
  logo.Data = std::make_shared<PictureData>(PictureData{kPng});
  p1.Items.emplace_back(logo);
  PreparedPage p2;
  p2.Items.emplace_back(Label("Total", 20, 40));
  r.Pages = {p1, p2};
  return r;
}

struct Entry {
  std::string name, data;
  int method = -1;
};

std::vector<Entry> Unzip(const std::string& bytes) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  EXPECT_NE(za, nullptr) << zip_error_strerror(&err);
  std::vector<Entry> out;
  if (!za) {
    zip_source_free(src);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    Entry e{st.name, std::string(st.size, '\0'), st.comp_method};
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, e.data.data(), st.size);
    zip_fclose(f);
    out.push_back(std::move(e));
  }
  zip_close(za);
  return out;
}

std::map<std::string, Entry> ByName(const std::vector<Entry>& v) {
  std::map<std::string, Entry> m;
  for (const auto& e : v) m[e.name] = e;
  return m;
}

pugi::xml_document Parse(const std::string& xml) {
  pugi::xml_document d;
  const auto res = d.load_buffer(xml.data(), xml.size());
  EXPECT_TRUE(res) << res.description();
  return d;
}

// The package rules a reader checks first: mimetype is the first entry, stored, with no extra
// field, so that its text stands at byte 38 of the file.
void ExpectPackage(const std::string& bytes, const std::string& mime) {
  ASSERT_GT(bytes.size(), 38 + mime.size());
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(bytes[8], 0);   // compression: stored
  EXPECT_EQ(bytes[28], 0);  // extra field length
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, mime.size()), mime);
  const auto entries = Unzip(bytes);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().name, "mimetype");
  EXPECT_EQ(entries.front().method, ZIP_CM_STORE);
  auto m = ByName(entries);
  for (const char* n :
       {"content.xml", "styles.xml", "meta.xml", "META-INF/manifest.xml", "Pictures/1.png"})
    EXPECT_EQ(m.count(n), 1u) << n;
  EXPECT_EQ(m["Pictures/1.png"].data, kPng);
  auto manifest = Parse(m["META-INF/manifest.xml"].data);
  std::map<std::string, std::string> listed;
  for (auto e : manifest.child("manifest:manifest").children("manifest:file-entry"))
    listed[e.attribute("manifest:full-path").value()] = e.attribute("manifest:media-type").value();
  EXPECT_EQ(listed["/"], mime);
  EXPECT_EQ(listed["Pictures/1.png"], "image/png");
  EXPECT_EQ(listed["content.xml"], "text/xml");
  auto metaDoc = Parse(m["meta.xml"].data);  // the nodes live as long as their document
  auto meta = metaDoc.child("office:document-meta").child("office:meta");
  EXPECT_STREQ(meta.child_value("meta:initial-creator"), "Vespro");
  EXPECT_STREQ(meta.child_value("dc:creator"), "Vespro");
  EXPECT_STREQ(meta.child_value("dc:language"), "en");
  EXPECT_STREQ(meta.child_value("dc:title"), "Liquidación");
}

// Exports Sample() with the stream's ODF settings, checks the package, parses content.xml.
template <class Exporter>
pugi::xml_node Content(pugi::xml_document& doc, Exporter exporter, const std::string& kind) {
  OdfExportOptions o;
  o.Creator = "Vespro";
  o.Language = "en";
  const std::string bytes = exporter(Sample(), o);
  ExpectPackage(bytes, "application/vnd.oasis.opendocument." + kind);
  auto m = ByName(Unzip(bytes));
  const auto res = doc.load_string(m["content.xml"].data.c_str());
  EXPECT_TRUE(res) << res.description();
  return doc.child("office:document-content");
}

// Automatic style name -> the value of one attribute of one of its property elements.
std::map<std::string, std::string> StyleAttribute(pugi::xml_node content, const char* props,
                                                  const char* attr) {
  std::map<std::string, std::string> m;
  for (auto s : content.child("office:automatic-styles").children("style:style"))
    m[s.attribute("style:name").value()] = s.child(props).attribute(attr).value();
  return m;
}

std::string CellText(pugi::xml_node cell) {
  std::string s;
  for (auto p : cell.children("text:p")) s += p.text().get();
  return s;
}

TEST(TextGridTest, ColumnsFollowLeftEdgesAndRowsBaselines) {
  const TextGrid g = BuildTextGrid(Sample(), {}, 0, 1);
  // Columns: the page's left edge, x 20, x 300 and the logo at x 400; rows: the top margin,
  // the heading, the employee and the page's rest.
  ASSERT_EQ(g.Cols(), 4u);
  EXPECT_DOUBLE_EQ(g.ColLeft[1], 20);
  EXPECT_DOUBLE_EQ(g.ColLeft[2], 300);
  ASSERT_EQ(g.Rows(), 4u);
  EXPECT_EQ(g.Cells[1][1].Text, "Nombre");
  EXPECT_TRUE(g.Cells[1][1].Font.Style.Bold);
  EXPECT_EQ(g.Cells[1][2].Text, "Neto");
  EXPECT_EQ(g.Cells[2][2].Text, "$ 1,500.00");
  EXPECT_EQ(g.Cells[2][2].Fill, 0x00FFFF);
  EXPECT_EQ(g.Cells[2][1].Fill, clNone);
  EXPECT_EQ(g.Cells[2][1].Span, 1);  // up to the amount's column
  EXPECT_EQ(g.Cells[2][2].Span, 2);  // to the row's end
  ASSERT_EQ(g.Pictures.size(), 1u);
  EXPECT_EQ(g.Pictures[0].Col, 3u);
  EXPECT_EQ(g.Pictures[0].Row, 0u);
  EXPECT_DOUBLE_EQ(g.Pictures[0].DY, 10);
  // Rows keep the page's height: 279.4 mm at 96 dpi.
  EXPECT_NEAR(g.RowTop.back(), 279.4 * 96 / 25.4, 1e-6);
  GridOptions packed;
  packed.EmptyLines = false;
  packed.Background = false;
  const TextGrid all = BuildTextGrid(Sample(), packed);
  ASSERT_EQ(all.PageFirstRow.size(), 2u);
  EXPECT_EQ(all.Cells[all.PageFirstRow[1]][1].Text, "Total");
  EXPECT_EQ(all.Cells[1][2].Fill, clNone);
}

TEST(OdfExportTest, SpreadsheetHasOneSheetPerPageWithCellsAndFills) {
  pugi::xml_document doc;
  auto content = Content(doc, ExportOds, "spreadsheet");
  auto fills = StyleAttribute(content, "style:table-cell-properties", "fo:background-color");
  auto sheet = content.child("office:body").child("office:spreadsheet");
  std::vector<std::string> names;
  for (auto t : sheet.children("table:table")) names.push_back(t.attribute("table:name").value());
  EXPECT_EQ(names, (std::vector<std::string>{"Página 1", "Página 2"}));
  // Row 3 of sheet 1 (after the margin and the heading): the employee and the net, the net on
  // the fill and in the same column as "Neto".
  std::vector<std::vector<std::string>> texts;
  std::string netFill;
  int images = 0;
  for (auto row : sheet.child("table:table").children("table:table-row")) {
    texts.emplace_back();
    for (auto cell : row.children("table:table-cell")) {
      texts.back().push_back(CellText(cell));
      if (CellText(cell) == "$ 1,500.00")
        netFill = fills[cell.attribute("table:style-name").value()];
      images += cell.child("draw:frame").child("draw:image") ? 1 : 0;
    }
  }
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[1], (std::vector<std::string>{"", "Nombre", "Neto", ""}));
  EXPECT_EQ(texts[2], (std::vector<std::string>{"", "Peña Núñez", "$ 1,500.00", ""}));
  EXPECT_EQ(netFill, "#ffff00");
  EXPECT_EQ(images, 1);
}

// Sample() with the report's margins, a blank-led text and a rectangle framed at top and bottom
// on page 2: what the word processors must keep.
PreparedReport WordSample() {
  PreparedReport r = Sample();
  PreparedPage p1 = r.Pages[0], p2 = r.Pages[1];
  for (PreparedPage* p : {&p1, &p2}) {
    p->LeftMarginMM = p->RightMarginMM = 10;
    p->TopMarginMM = 12;
    p->BottomMarginMM = 8;
  }
  p2.Items.emplace_back(Label("  Sueldo  Básico", 20, 80));
  PRect box;
  box.Left = 10;
  box.Top = 20;
  box.Width = 400;
  box.Height = 30;
  box.FrameTop = box.FrameBottom = true;
  p2.Items.emplace_back(box);
  r.Pages = {p1, p2};
  return r;
}

double CmValue(pugi::xml_node n, const char* attr) {
  const std::string v = n.attribute(attr).value();
  EXPECT_EQ(v.substr(v.size() - 2), "cm") << attr;
  return std::stod(v);
}

TEST(OdfExportTest, TextPlacesEachPageOnAPageOfItsOwnAtTheReportsPositions) {
  OdfExportOptions o;
  o.Creator = "Vespro";
  o.Language = "en";
  const std::string bytes = ExportOdt(WordSample(), o);
  ExpectPackage(bytes, "application/vnd.oasis.opendocument.text");
  auto m = ByName(Unzip(bytes));
  auto stylesDoc = Parse(m["styles.xml"].data);
  auto styles = stylesDoc.child("office:document-styles");
  // One page layout: letter with the report's margins; its master page is "Standard".
  auto layout = styles.child("office:automatic-styles").child("style:page-layout");
  auto lp = layout.child("style:page-layout-properties");
  EXPECT_STREQ(lp.attribute("fo:page-width").value(), "215.9mm");
  EXPECT_STREQ(lp.attribute("fo:page-height").value(), "279.4mm");
  EXPECT_STREQ(lp.attribute("fo:margin-left").value(), "10mm");
  EXPECT_STREQ(lp.attribute("fo:margin-top").value(), "12mm");
  EXPECT_STREQ(lp.attribute("fo:margin-bottom").value(), "8mm");
  auto master = styles.child("office:master-styles").child("style:master-page");
  EXPECT_STREQ(master.attribute("style:name").value(), "Standard");
  EXPECT_STREQ(master.attribute("style:page-layout-name").value(),
               layout.attribute("style:name").value());

  auto contentDoc = Parse(m["content.xml"].data);
  auto content = contentDoc.child("office:document-content");
  auto masters = [&] {
    std::map<std::string, std::string> v;
    for (auto s : content.child("office:automatic-styles").children("style:style"))
      v[s.attribute("style:name").value()] = s.attribute("style:master-page-name").value();
    return v;
  }();
  auto rel = StyleAttribute(content, "style:graphic-properties", "style:vertical-rel");
  auto wrap = StyleAttribute(content, "style:graphic-properties", "style:wrap");
  auto fill = StyleAttribute(content, "style:graphic-properties", "draw:fill-color");
  // One paragraph per report page, each starting its page with the master page; every object
  // of the page stands on it, placed from the page's corner and letting the others through.
  std::vector<std::vector<std::string>> texts;
  std::vector<int> lines, rects, images;
  pugi::xml_node neto, blank;
  for (auto p : content.child("office:body").child("office:text").children()) {
    ASSERT_STREQ(p.name(), "text:p");
    EXPECT_EQ(masters[p.attribute("text:style-name").value()], "Standard");
    texts.emplace_back();
    lines.push_back(0);
    rects.push_back(0);
    images.push_back(0);
    for (auto obj : p.children()) {
      EXPECT_STREQ(obj.attribute("text:anchor-type").value(), "paragraph") << obj.name();
      const std::string style = obj.attribute("draw:style-name").value();
      EXPECT_EQ(rel[style], "page");
      EXPECT_EQ(wrap[style], "run-through");
      const std::string kind = obj.name();
      if (kind == "draw:line") ++lines.back();
      if (kind == "draw:rect") {
        ++rects.back();
        EXPECT_EQ(fill[style], "#ffff00");
      }
      if (obj.child("draw:image")) ++images.back();
      auto span = obj.child("draw:text-box").child("text:p").child("text:span");
      if (!span) continue;
      std::string t;
      for (auto piece : span.children())
        t += piece.type() == pugi::node_pcdata
                 ? std::string(piece.value())
                 : std::string(static_cast<size_t>(piece.attribute("text:c").as_int()), ' ');
      texts.back().push_back(t);
      if (t == "Neto") neto = obj;
      if (t == "  Sueldo  Básico") blank = span;
    }
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], (std::vector<std::string>{"Nombre", "Neto", "Peña Núñez", "$ 1,500.00"}));
  EXPECT_EQ(texts[1], (std::vector<std::string>{"Total", "  Sueldo  Básico"}));
  EXPECT_EQ(rects, (std::vector<int>{1, 0}));   // the net's fill
  EXPECT_EQ(lines, (std::vector<int>{0, 2}));   // the box's top and bottom sides
  EXPECT_EQ(images, (std::vector<int>{1, 0}));  // the logo
  // Blanks are space elements, so a reader keeps the two before and between the words.
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank.first_child().attribute("text:c").as_int(), 2);
  // "Neto": left edge x 300 px = 300 * 2.54 / 96 = 7.9375 cm; its line's top is the baseline
  // 40 px less Arial's ascent at 10 pt (13.333 px * 0.905 = 12.067 px): 27.933 px = 0.739 cm.
  ASSERT_TRUE(neto);
  EXPECT_NEAR(CmValue(neto, "svg:x"), 7.9375, 0.001);
  EXPECT_NEAR(CmValue(neto, "svg:y"), 0.739, 0.001);
}

TEST(OdfExportTest, FilterTakesItsSettingsAndWritesTheFile) {
  TReportExportFilter f;
  f.FormatName = "ODS";
  f.Settings = {{"Creator", "Vespro"}, {"Language", "en"}, {"Background", "false"}};
  const rtl::testing::TempDir tmp("vespro_filter");
  f.FileName = tmp / "filter.ods";
  f.Export(Sample());
  std::ifstream in(f.FileName, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  ExpectPackage(s.str(), "application/vnd.oasis.opendocument.spreadsheet");
  // Background off: no cell carries a fill.
  EXPECT_EQ(ByName(Unzip(s.str()))["content.xml"].data.find("fo:background-color"),
            std::string::npos);
}

// Texts of two items that touch keep a blank between them; runs of one text join.
TEST(TextExportTest, TouchingTextsStaySeparate) {
  PreparedReport r;
  PreparedPage p;
  // 7 px per column: "Página:" ends at column 7, the page number starts there.
  p.Items.emplace_back(Label("Página:", 0, 20));
  p.Items.emplace_back(Label("1", 49, 20));
  p.Items.emplace_back(Label("$ 22,717,500.00(+)", 0, 40));
  p.Items.emplace_back(Label("Intereses", 126, 40));
  PText mixed = Label("Total", 0, 60, true);
  mixed.Lines[0].Runs.push_back({": 5", 35, {}, clBlack});  // same text, second style
  p.Items.emplace_back(mixed);
  r.Pages = {p};
  EXPECT_EQ(ExportText(r), "Página: 1\n$ 22,717,500.00(+) Intereses\nTotal: 5\n");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SheetExportTest, WorkbookHasPageBreaksOrSheetsAsTheSettingSays) {
  const rtl::testing::TempDir tmp("vespro_sheet");
  const std::string path = tmp / "sheet.xlsx";
  XlsxExportOptions o;
  o.Author = "Vespro";
  ExportXlsx(Sample(), path, o);
  auto m = ByName(Unzip(ReadFile(path)));
  for (const char* n : {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                        "xl/sharedStrings.xml", "xl/media/image1.png", "docProps/core.xml"})
    EXPECT_EQ(m.count(n), 1u) << n;
  EXPECT_EQ(m["xl/media/image1.png"].data, kPng);
  auto wb = Parse(m["xl/workbook.xml"].data);
  EXPECT_EQ(std::distance(wb.child("workbook").child("sheets").children("sheet").begin(),
                          wb.child("workbook").child("sheets").children("sheet").end()),
            1);
  // One break, before the row that starts page 2.
  auto sheetDoc = Parse(m["xl/worksheets/sheet1.xml"].data);
  auto ws = sheetDoc.child("worksheet");
  EXPECT_STREQ(ws.child("rowBreaks").attribute("count").value(), "1");
  const std::string strings = m["xl/sharedStrings.xml"].data;
  for (const char* t : {"Peña Núñez", "$ 1,500.00", "Total"})
    EXPECT_NE(strings.find(t), std::string::npos) << t;
  EXPECT_NE(m["docProps/core.xml"].data.find("<dc:creator>Vespro</dc:creator>"), std::string::npos);
  EXPECT_NE(m["xl/styles.xml"].data.find("FFFFFF00"), std::string::npos);  // the yellow fill

  o.PageBreaks = false;
  ExportXlsx(Sample(), path, o);
  auto m2 = ByName(Unzip(ReadFile(path)));
  EXPECT_EQ(m2.count("xl/worksheets/sheet2.xml"), 1u);
  EXPECT_EQ(m2["xl/worksheets/sheet1.xml"].data.find("rowBreaks"), std::string::npos);
}

TEST(SheetExportTest, XmlSpreadsheetIsOneWorksheetUnlessSplit) {
  XmlSheetExportOptions o;
  o.Creator = "Vespro";
  auto doc = Parse(ExportXmlSheet(Sample(), o));
  auto wb = doc.child("Workbook");
  EXPECT_STREQ(wb.child("DocumentProperties").child_value("Author"), "Vespro");
  std::map<std::string, std::string> interior;
  for (auto s : wb.child("Styles").children("Style"))
    interior[s.attribute("ss:ID").value()] = s.child("Interior").attribute("ss:Color").value();
  int sheets = 0;
  std::vector<std::string> texts;
  std::string netFill;
  for (auto ws : wb.children("Worksheet")) {
    ++sheets;
    for (auto row : ws.child("Table").children("Row"))
      for (auto cell : row.children("Cell")) {
        texts.push_back(cell.child_value("Data"));
        // A cell after empty ones names its column: "Peña Núñez" skips the margin column; the
        // net follows it directly.
        if (texts.back() == "Peña Núñez") {
          EXPECT_EQ(cell.attribute("ss:Index").as_int(), 2);
        }
        if (texts.back() == "$ 1,500.00") {
          netFill = interior[cell.attribute("ss:StyleID").value()];
          EXPECT_FALSE(cell.attribute("ss:Index"));
        }
      }
  }
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Nombre", "Neto", "Peña Núñez", "$ 1,500.00", "Total"}));
  EXPECT_EQ(netFill, "#ffff00");
  o.Split = true;
  auto split = Parse(ExportXmlSheet(Sample(), o));
  EXPECT_EQ(std::distance(split.child("Workbook").children("Worksheet").begin(),
                          split.child("Workbook").children("Worksheet").end()),
            2);
}

TEST(RtfExportTest, PagesAreFramesAndShapesPlacedOnTheirPage) {
  RtfExportOptions o;
  o.Creator = "Vespro";
  const std::string rtf = ExportRtf(WordSample(), o);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  int depth = 0, lowest = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // an escaped brace or backslash
      continue;
    }
    depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    lowest = std::min(lowest, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(lowest, 0);
  auto count = [&](const std::string& s, size_t from = 0, size_t to = std::string::npos) {
    size_t n = 0;
    for (size_t at = rtf.find(s, from); at < to; at = rtf.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_NE(rtf.find("{\\author Vespro}"), std::string::npos);
  // Letter, 215.9 x 279.4 mm = 816 x 1056 px = 12240 x 15840 twips; margins 10, 12 and 8 mm
  // (37.795, 45.354 and 30.236 px): 567, 680 and 454 twips.
  EXPECT_NE(rtf.find("\\paperw12240\\paperh15840\\margl567\\margr567\\margt680\\margb454"),
            std::string::npos);
  // One break, after page 1's objects and before page 2's.
  ASSERT_EQ(count("\\page"), 1u);
  const size_t brk = rtf.find("\\page");
  EXPECT_EQ(count("\\pvpg\\phpg", 0, brk), 5u);  // four texts and the logo
  EXPECT_EQ(count("\\pvpg\\phpg", brk), 2u);     // "Total" and the blank-led text
  EXPECT_LT(rtf.find("Pe\\u241?a N\\u250?\\u241?ez\\par"), brk);
  EXPECT_GT(rtf.find("Total\\par"), brk);
  EXPECT_NE(rtf.find("   Sueldo  B\\u225?sico\\par"), std::string::npos);  // blanks kept
  // "Neto" at x 300 px = 4500 twips, its line's top 27.933 px (the baseline 40 px less Arial's
  // ascent at 10 pt, 0.905 * 13.333 px) = 419 twips.
  EXPECT_NE(rtf.find("\\posx4500\\posy419\\absw"), std::string::npos);
  // The logo's frame: x 400 px = 6000 twips, y 10 px = 150 twips, 48 x 24 px (its 2 x 1
  // picture fills the box).
  EXPECT_NE(rtf.find("\\posx6000\\posy150\\absw720\\absh-360"), std::string::npos);
  // The yellow fill behind the texts on page 1, the box's two sides as lines on page 2.
  EXPECT_EQ(count("{\\sn shapeType}{\\sv 1}", 0, brk), 1u);
  EXPECT_NE(rtf.find("\\shpfblwtxt1"), std::string::npos);
  EXPECT_NE(rtf.find("{\\sn fillColor}{\\sv 65535}"), std::string::npos);
  EXPECT_EQ(count("{\\sn shapeType}{\\sv 20}", brk), 2u);
  EXPECT_EQ(count("\\pngblip"), 1u);
}

TEST(DbfExportTest, HeaderCountsFieldsAndRecords) {
  const std::string dbf = ExportDbf(Sample());
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(dbf[at + i]);
    return v;
  };
  // Two columns hold text (x 20 and x 300); records: the heading, the employee, the total.
  // Widths: the longest ANSI texts, "Peña Núñez" and "$ 1,500.00", 10 bytes each.
  // Header 32 + 2 * 32 + 1 = 97; record 1 + 10 + 10 = 21; file 97 + 3 * 21 + 1 = 161.
  ASSERT_EQ(dbf.size(), 161u);
  EXPECT_EQ(dbf[0], 0x03);
  EXPECT_EQ(le(4, 4), 3u);
  EXPECT_EQ(le(8, 2), 97u);
  EXPECT_EQ(le(10, 2), 21u);
  EXPECT_EQ(dbf[29], 0x03);  // Windows ANSI
  EXPECT_EQ(dbf.substr(32, 5), std::string("COL1\0", 5));
  EXPECT_EQ(dbf[32 + 11], 'C');
  EXPECT_EQ(dbf[32 + 16], 10);
  EXPECT_EQ(dbf.substr(64, 4), "COL2");
  EXPECT_EQ(dbf[96], 0x0D);
  EXPECT_EQ(dbf.substr(97 + 21, 21),
            " Pe\xF1"
            "a N\xFA\xF1"
            "ez$ 1,500.00");
  EXPECT_EQ(dbf.substr(97 + 42, 21), " Total               ");
  EXPECT_EQ(dbf.back(), 0x1A);
}

// Sample() on the character grid (7 px a column, 15 px a line): baselines 40 and 60 are lines 3
// and 4 (40 / 15 = 2.67 and 60 / 15 = 4, rounded); x 20 is column 3 (2.86) and x 300 column 43
// (42.86). "   Nombre" is 9 characters, so 34 blanks bring "Neto" to column 43; "   Peña Núñez"
// is 13, so 30 blanks. Page 2: "   Total". In the printer's table (IBM850) ñ is A4 and ú A3;
// in Windows-1252 F1 and FA.
std::string SamplePage1(const std::string& enye, const std::string& u) {
  return "   Nombre" + std::string(34, ' ') + "Neto\r\n" + "   Pe" + enye + "a N" + u + enye +
         "ez" + std::string(30, ' ') + "$ 1,500.00\r\n";
}

TEST(DotMatrixTest, PagesAreTextBetweenTheModelsCodes) {
  EXPECT_EQ(DotMatrixJob(Sample(), DotMatrixModel(0)),
            "\x1B@\x1Bt\x01" + SamplePage1("\xA4", "\xA3") + "\f   Total\r\n\f\x1B@");
  EXPECT_EQ(DotMatrixJob(Sample(), DotMatrixModel(1)),
            SamplePage1("\xA4", "\xA3") + "\f   Total\r\n\f");
  // A character the printer's table lacks prints as "?".
  PreparedReport euro;
  PreparedPage page;
  page.Items.emplace_back(Label("Año € 5", 0, 15));
  euro.Pages = {page};
  EXPECT_EQ(DotMatrixJob(euro, DotMatrixModel(1)), "A\xA4o ? 5\r\n\f");
  EXPECT_EQ(rtl::testing::ErrorText<EReportError>([] { DotMatrixModel(7); }),
            "Modelo de impresora de matriz de puntos desconocido: 7");
}

class DotMatrixFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filter_.SetName("frxMatrizPun");
    filter_.SetFormatName("DotMatrix");
    filter_.Settings = {{"PrinterModel", "0"},
                        {"GraphicFrames", "false"},
                        {"ToFile", "false"},
                        {"SettingsFromIni", "true"}};
  }
  std::string Ini(const std::string& text) {
    const std::string p = (dir_ / "matriz.ini").string();
    std::ofstream(p) << text;
    return p;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  rtl::testing::TempDir tmp_{"vespro_matriz"};
  std::filesystem::path dir_{tmp_.Path()};
  TReportExportFilter filter_;
};

TEST_F(DotMatrixFileTest, TheSettingsFileChoosesQueueModelTableAndCodes) {
  const std::string ini =
      Ini("[Impresora]\nCola=matriz\nModelo=1\nCopias=2\nPaginaDeCodigos=WINDOWS-1252\n"
          "[Modelo1]\nInicio=1B 40 0F\n");
  const DotMatrixOptions o = DotMatrixSettingsOf(filter_, ini);
  EXPECT_EQ(o.Queue, "matriz");
  EXPECT_EQ(o.PrinterModel, 1);
  EXPECT_EQ(o.Copies, 2);
  EXPECT_EQ(DotMatrixJob(Sample(), o),
            "\x1B@\x0F" + SamplePage1("\xF1", "\xFA") + "\f   Total\r\n\f");
  // Without SettingsFromIni, or without the file, the component's model and the default queue.
  filter_.Settings["SettingsFromIni"] = "false";
  EXPECT_EQ(DotMatrixSettingsOf(filter_, ini).Queue, "");
  EXPECT_EQ(DotMatrixSettingsOf(filter_, ini).Init, "\x1B@\x1Bt\x01");
  filter_.Settings["SettingsFromIni"] = "true";
  EXPECT_EQ(DotMatrixSettingsOf(filter_, (dir_ / "no-existe.ini").string()).PrinterModel, 0);
  const std::string malo = Ini("[Modelo0]\nFin=1B 4\n");
  EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { DotMatrixSettingsOf(filter_, malo); }),
            "Códigos de control no válidos en " + malo + " [Modelo0] Fin: '1B 4'");
}

// With ToFile the job's bytes go to the filter's file; a print server that is not there is a
// failure that names the queue, never a job silently lost.
TEST_F(DotMatrixFileTest, ToFileWritesTheJobAndAMissingServerIsAFailure) {
  filter_.Settings["ToFile"] = "true";
  filter_.FileName = (dir_ / "matriz.prn").string();
  ::setenv("VESPRO_DOT_MATRIX_SETTINGS", (dir_ / "ninguno.ini").c_str(), 1);
  filter_.Export(Sample());
  EXPECT_EQ(Read(filter_.FileName), DotMatrixJob(Sample(), DotMatrixModel(0)));
  cupsSetServer((dir_ / "no-hay-servidor.sock").c_str());
  const std::string sinServidor =
      rtl::testing::ErrorText<EReportError>([] { SendRawJob("matriz", "Liquidación", "x"); });
  EXPECT_EQ(sinServidor.rfind("No se pudo imprimir en matriz: ", 0), 0u) << sinServidor;
  cupsSetServer(nullptr);
  ::unsetenv("VESPRO_DOT_MATRIX_SETTINGS");
}

// Against the CUPS server .ci/run starts (scripts/cups-queue.sh): the queue's device is a file,
// which must receive the job's bytes unchanged.
TEST_F(DotMatrixFileTest, TheRawJobReachesTheQueueUnchanged) {
  const char* server = std::getenv("VESPRO_CUPS_SERVER");
  const char* queue = std::getenv("VESPRO_CUPS_QUEUE");
  const char* device = std::getenv("VESPRO_CUPS_DEVICE");
  if (server == nullptr || queue == nullptr || device == nullptr) {
    const char* required = std::getenv("VESPRO_CUPS_REQUIRED");
    if (required != nullptr && std::string(required) == "1")
      FAIL() << "VESPRO_CUPS_SERVER, VESPRO_CUPS_QUEUE and VESPRO_CUPS_DEVICE are not set";
    GTEST_SKIP() << "no CUPS server for tests (scripts/cups-queue.sh)";
  }
  cupsSetServer(server);
  ::setenv("VESPRO_DOT_MATRIX_SETTINGS",
           Ini("[Impresora]\nCola=" + std::string(queue) + "\n").c_str(), 1);
  const std::string expected = DotMatrixJob(Sample(), DotMatrixModel(0));
  filter_.Export(Sample());
  // The server writes the file when it runs the job; wait for it, without a deadline in the test.
  std::string got;
  for (int i = 0; i < 600 && got.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = Read(device);
  }
  EXPECT_EQ(got, expected);
  const std::string sinCola = rtl::testing::ErrorText<EReportError>(
      [&] { SendRawJob("no-existe", "Liquidación", expected); });
  EXPECT_EQ(sinCola.rfind("No se pudo imprimir en no-existe: ", 0), 0u) << sinCola;
  cupsSetServer(nullptr);
  ::unsetenv("VESPRO_DOT_MATRIX_SETTINGS");
}

}  // namespace
}  // namespace report
