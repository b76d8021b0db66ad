// From the prepared report: the file that saves it, the text, HTML and CSV exporters, the
// export-filter components and the batch preview sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReportFixture.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace report::testing {
namespace {

namespace fs = std::filesystem;

// Reads bytes as they are, so CRLF line ends and ANSI text reach the comparisons unchanged. A file
// that can't be opened gives an empty string rather than an error, so it shows up as a failed
// comparison in the caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A two-row table report with a label row and accents in it.
const char* kSmall = R"(
components:
  - {class: TReportDataSet, name: fDts, UserName: D, DataSet: TblD}
  - {class: TReportExportFilter, name: frxExportCSV, Format: CSV, Settings: {Separator: ";", ForceQuotes: false, UTF8: false}}
  - {class: TReportExportFilter, name: frxExportSimpleText, Format: TXT, Settings: {Frames: false, EmptyLines: false}}
  - {class: TReportExportFilter, name: frxExportHTML, Format: HTML}
  - {class: TReportExportFilter, name: frxExportODS, Format: ODS, Settings: {PicturesAsPNG: true, Creator: x}}
  - {class: TReportExportFilter, name: frxExportPPT, Format: PPT}
  - class: TfrxReport
    name: Rep
    Title: Niños
    DataSets: [fDts]
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: D
            Height: 20
            components:
              - {class: TReportMemo, name: A, Left: 0, Width: 120, Height: 20, Text: '[D."NOM"]'}
              - {class: TReportMemo, name: B, Left: 240, Width: 120, Height: 20, Text: '[D."VAL"]', HAlign: Right}
              - {class: TReportShape, name: R, Left: 0, Top: 18, Width: 360, Height: 0, Shape: HorLine}
)";

// Each test starts with the two-row report already prepared, so it can go straight to saving,
// exporting or previewing.
class OutputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The rows have to be in place before PrepareReport runs the data band over them. Their
    // contents carry the hard cases for the exporters: a semicolon, double quotes and accents in
    // the first column, plain numbers in the second.
    auto* t = Table("TblD", {"NOM", "VAL"});
    t->AddRow({"Peña; José", "1.5"});
    t->AddRow({"Ñandú \"grande\"", "20"});
    Load(kSmall);
    rep = Get<TfrxReport>("Rep");
    ASSERT_TRUE(rep->PrepareReport());
  }
  TfrxReport* rep = nullptr;
  rtl::testing::TempDir tmp_{"vespro_report_out"};
  // Initialised from tmp_, so it must stay declared after it; members are built in declaration
  // order.
  fs::path dir{tmp_.Path()};
};

TEST_F(OutputTest, PreparedReportSurvivesTheFile) {
  PreparedReport& r = rep->Prepared();
  auto data = std::make_shared<PictureData>();
  // The explicit length of 10 keeps the zero byte at offset 8 and the 0xFF after it; built from
  // the bare literal the string would end after 8 bytes. The line feeds and the zero check that
  // picture bytes survive a file that is otherwise made of text lines.
  data->Bytes = std::string("\x89PNG\r\n\x1a\n\0\xff", 10);
  PPicture pic;
  pic.Data = data;
  pic.Width = 40;
  const PItem img(pic);
  // The change is made on a copy of the first page, and the whole list is then put back with the
  // remaining pages in their order.
  PreparedPage first = r.Pages[0];
  first.Items.push_back(img);
  first.Items.push_back(img);  // the same picture twice is stored once
  PreparedPages pages{first};
  for (size_t i = 1; i < r.Pages.size(); ++i) pages.push_back(r.Pages[i]);
  r.Pages = pages;
  const std::string path = (dir / "r.vpr").string();
  r.SaveToFile(path);
  PreparedReport back;
  back.LoadFromFile(path);
  // Comparing the saved forms covers whatever the writer puts out; the checks that follow look at
  // single values, which a field lost in writing would not reveal here.
  EXPECT_EQ(back.SaveToString(), r.SaveToString());
  EXPECT_EQ(back.Title, "Niños");
  EXPECT_EQ(back.AllText(), r.AllText());
  // The page's margins (the template's, 10 mm) travel with it; a file from before they were
  // kept loads with none.
  EXPECT_EQ(back.Pages[0].LeftMarginMM, 10);
  EXPECT_EQ(back.Pages[0].BottomMarginMM, 10);
  PreparedReport old;
  // This page line ends after three values, so the margins have to come from the defaults.
  old.LoadFromString("VESPRO-PREPARED 1\nP 215.9 279.4 0\n");
  ASSERT_EQ(old.Pages.size(), 1u);
  EXPECT_EQ(old.Pages[0].TopMarginMM, 0);
  const auto& items = back.Pages[0].Items;
  ASSERT_EQ(items.back().kind(), PItem::Kind::Picture);
  EXPECT_EQ(items.back().picture().Data->Bytes, data->Bytes);
  // Compares the pointers, not the bytes: after loading, both items must share one PictureData.
  EXPECT_EQ(items.back().picture().Data, items[items.size() - 2].picture().Data);
  const std::string text = ReadAll(path);
  // The first and the last match being at the same place means that there is no second picture
  // record.
  EXPECT_EQ(text.find("\nI "), text.rfind("\nI "));
}

TEST_F(OutputTest, MalformedPreparedFilesAreRefused) {
  PreparedReport r;
  const std::vector<std::string> bad = {
      "",
      "OTRO 1\n",
      "VESPRO-PREPARED 1\nX 1 2 3\n",
      "VESPRO-PREPARED 1\nP 1 2 0\nZ 1\n",
      "VESPRO-PREPARED 1\nP 1 2 0\nG 0 0 1 1 9 1 1 0\n",
      "VESPRO-PREPARED 1\nP 1 2 0\nX 0 0 1 1 Arial 8 0 0 0 0 0 2\nL 10 0\n"};
  // One object takes all the bad texts in turn, so a refused load has to leave it fit for the next
  // one.
  for (const auto& b : bad) EXPECT_THROW(r.LoadFromString(b), rtl::EParserError) << b;
  // A missing file is an input/output error, distinct from the parser error for bad contents.
  EXPECT_THROW(r.LoadFromFile((dir / "no-existe.vpr").string()), rtl::EInOutError);
}

TEST_F(OutputTest, CsvUsesSemicolonsQuotesOnlyWhenNeededAndAnsi) {
  const std::string csv = ExportCsv(rep->Prepared(), {});
  // Only the fields that need it are quoted: the first for its semicolon, the second for its
  // quotes, which are doubled inside. 1.5 and 20 stay bare, and the line shape adds no field. The
  // expected text is converted as a whole because the literals here are UTF-8.
  EXPECT_EQ(csv, Utf8ToAnsi("\"Peña; José\";1.5\r\n\"Ñandú \"\"grande\"\"\";20\r\n"));
  // ñ and € have one-byte codes in the ANSI page, F1 and 80; the snowman has none and becomes a
  // question mark.
  EXPECT_EQ(Utf8ToAnsi("ñ€☃"), std::string("\xF1\x80?"));
  auto* f = Get<TReportExportFilter>("frxExportCSV");
  f->FileName = (dir / "r.csv").string();
  rep->Export(*f);
  // The call above had no settings and the filter has its own, so equal output also shows that the
  // defaults match a semicolon, no forced quotes and ANSI.
  EXPECT_EQ(ReadAll(f->FileName), csv);
}

TEST_F(OutputTest, TextLaysTextsOutByPosition) {
  const std::string txt = ExportText(rep->Prepared(), {});
  // Column 240/7 = 34 holds the right-aligned values' runs.
  std::istringstream in(txt);
  std::string l1, l2;
  std::getline(in, l1);
  std::getline(in, l2);
  // Searching backwards from position 0 can only match at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(l1.rfind("Peña; José", 0), 0u);
  EXPECT_NE(l1.find("1.5"), std::string::npos);
  EXPECT_EQ(l2.rfind("Ñandú \"grande\"", 0), 0u);
  // The value must begin beyond the 12 bytes of the first text, which has 10 characters, two of
  // them accented.
  EXPECT_GT(l1.find("1.5"), std::string("Peña; José").size());
  auto* f = Get<TReportExportFilter>("frxExportSimpleText");
  f->FileName = (dir / "r.txt").string();
  rep->Export(*f);
  EXPECT_EQ(ReadAll(f->FileName), txt);
}

TEST_F(OutputTest, HtmlEscapesTextsAndKeepsPages) {
  const std::string html = ExportHtml(rep->Prepared(), {});
  EXPECT_NE(html.find("<title>Niños</title>"), std::string::npos);
  EXPECT_NE(html.find("Ñandú &quot;grande&quot;"), std::string::npos);
  EXPECT_NE(html.find("id=\"page1\""), std::string::npos);
  // Together with the check above, this shows that the two rows fit on exactly one page.
  EXPECT_EQ(html.find("id=\"page2\""), std::string::npos);
}

TEST_F(OutputTest, FiltersWithoutWriterOrFileFailClearly) {
  struct Case {
    std::string filter, file, message;
  };
  SetReportBackend({});
  // Created with the module as its owner, which lets the loop below find it by name like the
  // loaded filters.
  auto* pdf = new TReportExportFilter(&module);
  pdf->SetName("frxPDFExport1");
  pdf->Format = TExportFormat::PDF;
  // The first two have a file name, so they can only fail over their format; the HTML filter has a
  // format that works and fails over its empty name.
  const std::vector<Case> cases = {
      {"frxExportPPT", (dir / "r.ppt").string(), "Formato de exportación no disponible: PPT"},
      {"frxPDFExport1", (dir / "r.pdf").string(), "La exportación a PDF no está disponible"},
      {"frxExportHTML", "", "El filtro de exportación frxExportHTML no tiene nombre de archivo"},
  };
  for (const auto& c : cases) {
    auto* f = Get<TReportExportFilter>(c.filter);
    f->FileName = c.file;
    EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { rep->Export(*f); }), c.message)
        << c.filter;
  }
  auto* html = Get<TReportExportFilter>("frxExportHTML");
  // The folder does not exist and the export does not create it; that surfaces as an input/output
  // error instead of a report error.
  html->FileName = (dir / "no" / "existe" / "r.html").string();
  EXPECT_THROW(rep->Export(*html), rtl::EInOutError);
}

TEST_F(OutputTest, PreviewGoesToTheSinkInBatchRuns) {
  SetReportBackend({});
  // The sink is set through free functions and is not part of the fixture, so it is emptied here
  // before the case that needs none.
  ClearPreviewSink();
  EXPECT_THROW(rep->ShowPreparedReport(), EReportError);  // neither window nor sink
  SetPreviewSinkDirectory(dir.string());
  rep->ShowReport();
  rep->ShowReport();
  const auto files = PreviewSinkFiles();
  ASSERT_GE(files.size(), 2u);
  // Dropping the first three characters removes the running number: 002-Rep.vpr leaves -Rep.vpr.
  EXPECT_EQ(fs::path(files[files.size() - 1]).filename().string().substr(3), "-Rep.vpr");
  PreparedReport back;
  back.LoadFromFile(files.back());
  EXPECT_EQ(back.AllText(), rep->Prepared().AllText());
  std::string seen;
  SetPreviewSinkCallback([&](TCustomReport& r) { seen = r.Name(); });
  rep->ShowPreparedReport();
  EXPECT_EQ(seen, "Rep");
}

// A batch run's extra formats go through the owner's filter of that format, with its settings,
// and through the engine's own settings where the owner has none.
TEST_F(OutputTest, SinkExportsEachPreviewThroughTheOwnersFilters) {
  SetReportBackend({});
  // A setting that differs from the engine's so that the owner's filter shows: with "|" the
  // text holding ";" needs no quotes.
  Get<TReportExportFilter>("frxExportCSV")->Settings["Separator"] = "|";
  SetPreviewSinkDirectory(dir.string());
  SetPreviewSinkExports({"csv", "rtf"});
  // Each file is told of as soon as it is whole under its name, before the next one is written.
  std::vector<std::string> told;
  SetPreviewSinkFileWritten([&](const std::string& f) {
    EXPECT_TRUE(fs::exists(f)) << f;
    // The .vpr and .csv files are announced while the .rtf, last in the list, must not exist yet.
    if (fs::path(f).extension() != ".rtf") {
      EXPECT_FALSE(fs::exists(dir / "001-Rep.rtf")) << "told of " << f << " only at the end";
    }
    told.push_back(f);
  });
  rep->ShowReport();
  std::vector<std::string> names;
  for (const auto& f : PreviewSinkFiles()) names.push_back(fs::path(f).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"001-Rep.vpr", "001-Rep.csv", "001-Rep.rtf"}));
  EXPECT_EQ(told, PreviewSinkFiles());
  // The callback holds a reference to the local vector, so it is removed once the names have been
  // compared.
  SetPreviewSinkFileWritten(nullptr);
  const std::string csv = ReadAll((dir / "001-Rep.csv").string());
  EXPECT_NE(csv.find(Utf8ToAnsi("Peña; José|1.5\r\n")), std::string::npos) << csv;
  // No RTF filter in the module: the engine's writer with its own settings.
  EXPECT_EQ(ReadAll((dir / "001-Rep.rtf").string()).rfind("{\\rtf1", 0), 0u);
  // The PDF among them needs the back-end that draws it.
  SetPreviewSinkExports({"pdf"});
  EXPECT_EQ(rtl::testing::ErrorText<EReportError>([&] { rep->ShowReport(); }),
            "La exportación a PDF no está disponible");
  // Clearing the sink forgets the formats.
  ClearPreviewSink();
  SetPreviewSinkDirectory(dir.string());
  rep->ShowReport();
  // Only the .vpr is left: no extra formats, and no files from the earlier previews in the list.
  EXPECT_EQ(PreviewSinkFiles().size(), 1u);
  ClearPreviewSink();
}

TEST_F(OutputTest, FiltersAreFoundByTheExtensionOfTheirFiles) {
  std::vector<std::string> own;
  for (const auto* f : ExportFiltersOf(*rep)) own.push_back(f->Name() + "=" + ExtensionOf(*f));
  // The filters come in the order in which they were loaded. PPT has no writer and so gets an
  // empty extension.
  EXPECT_EQ(own,
            (std::vector<std::string>{"frxExportCSV=csv", "frxExportSimpleText=txt",
                                      "frxExportHTML=html", "frxExportODS=ods", "frxExportPPT="}));
  // Format names are taken in either case, and XLS leads to xlsx; a format without a writer gives
  // an empty extension.
  const std::pair<const char*, const char*> cases[] = {
      {"JPEG", "jpg"}, {"TIFF", "tif"}, {"XLS", "xlsx"},  {"xlsx", "xlsx"},
      {"Text", "txt"}, {"GIF", "gif"},  {"DotMatrix", ""}};
  for (const auto& [format, ext] : cases) {
    TReportExportFilter f;
    f.SetFormatName(format);
    EXPECT_EQ(ExtensionOf(f), ext) << format;
  }
  // The page index counts from zero: page 0 keeps the plain name, while index 2 gets the suffix _3
  // before the extension.
  EXPECT_EQ(PageImagePath("/v/001-R.png", 0), "/v/001-R.png");
  EXPECT_EQ(PageImagePath("/v/001-R.png", 2), "/v/001-R_3.png");
  EXPECT_THROW(ExportAs(*rep, "doc", (dir / "r.doc").string()), EReportError);
}

// A later run into the same folder numbers after what is there, so its previews never share a
// number with an earlier run's.
TEST_F(OutputTest, PreviewsOfALaterRunNumberAfterTheEarlierOnes) {
  SetReportBackend({});
  const fs::path vistas = dir / "vistas";
  fs::create_directories(vistas);
  // The number counts whatever the rest of the name and the extension are, so 007 makes the next
  // preview 008. The text file has no leading number and is passed over.
  std::ofstream(vistas / "007-frxReport.pdf") << "de otra corrida";
  std::ofstream(vistas / "notas.txt") << "no cuenta";
  SetPreviewSinkDirectory(vistas.string());
  rep->ShowReport();
  ASSERT_EQ(PreviewSinkFiles().size(), 1u);
  EXPECT_EQ(fs::path(PreviewSinkFiles()[0]).filename().string(), "008-Rep.vpr");
  // Setting the same directory again begins a new run: the list of files starts empty, and the
  // numbering goes on from the 008 now on disk.
  SetPreviewSinkDirectory(vistas.string());
  rep->ShowReport();
  ASSERT_EQ(PreviewSinkFiles().size(), 1u);
  EXPECT_EQ(fs::path(PreviewSinkFiles()[0]).filename().string(), "009-Rep.vpr");
  ClearPreviewSink();
}

// A preview can load any file the user picks: damaged files fail with an error, never worse.
TEST_F(ReportTest, DamagedPreparedFilesFailCleanly) {
  PreparedReport r;
  r.Title = "Niños";
  PreparedPage p;
  PText t;
  // The page gets a text with two runs, a rectangle and a picture, so that the damage can fall on
  // different kinds of record.
  t.Lines.push_back({10, {{"Peña", 1, {}, 0}, {"Núñez", 30, {true}, 255}}});
  p.Items.emplace_back(t);
  p.Items.emplace_back(PRect{});
  PPicture g;
  g.Data = std::make_shared<PictureData>(PictureData{"\x89PNG"});
  p.Items.emplace_back(g);
  r.Pages.push_back(p);
  const std::string good = r.SaveToString();
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on.
  auto rnd = [&] { return seed = seed * 1664525u + 1013904223u; };
  int refused = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string bad = good;
    // The limit is drawn again at each check, so a text gets between one and four edits; the first
    // always happens, as the limit is at least 1.
    for (int k = 0; k < 1 + static_cast<int>(rnd() % 4); ++k) {
      const size_t at = rnd() % bad.size();
      switch (rnd() % 3) {
        case 0:
          bad[at] = static_cast<char>(rnd() & 0xFF);
          break;
        case 1:
          // erase stops at the end of the string when fewer characters remain, and the position is
          // always inside it.
          bad.erase(at, 1 + rnd() % 8);
          break;
        default:
          bad.insert(at, 1, "0123456789 -\n%~X"[rnd() % 16]);
      }
      // An empty text would make the next position a remainder by zero.
      if (bad.empty()) bad = "x";
    }
    try {
      // Loading may succeed, since an edit can leave a valid file, or may throw an rtl::Exception.
      // An exception of another type leaves the loop and fails the test.
      PreparedReport back;
      back.LoadFromString(bad);
    } catch (const rtl::Exception&) {
      ++refused;
    }
  }
  // Guards against a loader that accepts everything; the exact count does not matter.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace report::testing
