// The Qt output: metrics, PDF (its extracted text against a golden text), page images,
// printing to file, the preview window and the batch preview sink writing PDFs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/report/PreviewWindow.h"
#include "platform/qt/report/QtReport.h"
#include "platform/report/Writers.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Stream.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace qtreport {
namespace {

namespace fs = std::filesystem;

// Keeps one QApplication for the whole test program, since Qt allows a single instance per
// process, and connects the report library to Qt while it lives.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static because QApplication keeps references to argc and argv, which must stay valid as long
    // as it exists.
    static int argc = 1;
    static char name[] = "qtreport_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    // Comes after the application exists, because Qt needs it for fonts and painting.
    InstallReportBackend();
  }
  void TearDown() override {
    // Back end and measurer are withdrawn before the application is destroyed, so the report
    // library can't call into Qt afterwards.
    report::SetReportBackend({});
    report::SetDefaultTextMeasurer(nullptr);
    app.reset();
  }
  std::unique_ptr<QApplication> app;
};
// Registered during static initialization, ahead of RUN_ALL_TESTS. GoogleTest takes ownership of
// the object and deletes it.
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A fixed clock gives the "[DATE]" memo the same text on every run; with the real date the golden
// text would differ each day.
rtl::TDateTime FixedNow() {
  return rtl::EncodeDateTime(2010, 11, 15, 9, 30, 0, 0);
}

// Reads in binary so that bytes are compared as they are. A file that can't be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns what the command writes to standard output. The exit status is ignored and a failed
// popen gives an empty string, so a missing tool shows up as text that is not found.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class Module : public rtl::TComponent {
 public:
  Module() { SetName("DtmQtTest"); }
  // Takes the module out of the loader's roots, where it would otherwise remain as a pointer to a
  // destroyed object.
  ~Module() override { rtl::StreamLoader::UnregisterRoot(this); }
};

// Sixty employees with accents and eñes, three to a page section, sums per page.
const char* kTemplate = R"(
components:
  - {class: TReportDataSet, name: fDtsEmple, UserName: EMPLE, DataSet: TblEmple}
  - class: TfrxReport
    name: frxListado
    Title: Listado de empleados
    DataSets: [fDtsEmple]
    Variables:
      TIT_REPO: "'Liquidación Definitiva — Año 2010'"
    pages:
      - class: TReportPage
        name: Page1
        Units: Millimeters
        components:
          - class: TReportBand
            name: Encabezado
            Kind: PageHeader
            Height: 20
            components:
              - {class: TReportMemo, name: MTit, Width: 120, Height: 7, Text: "[TIT_REPO]", Font: {Name: Arial, Size: 12, Style: [Bold]}}
              - {class: TReportMemo, name: MPag, Left: 150, Width: 45, Height: 5, Text: "Página: [PAGE#]", HAlign: Right, Font: {Name: Arial, Size: 8}}
              - {class: TReportMemo, name: MFec, Left: 150, Top: 5, Width: 45, Height: 5, Text: "Fecha: [DATE]", HAlign: Right, Font: {Name: Arial, Size: 8}}
              - {class: TReportLine, name: LRule, Top: 18, Width: 195, Height: 0}
          - class: TReportBand
            name: Pie
            Kind: PageFooter
            Height: 8
            components:
              - {class: TReportMemo, name: MPie, Width: 195, Height: 5, Text: "Vespro by Tarsela", HAlign: Center, Font: {Name: Arial, Size: 8, Style: [Italic]}}
          - class: TReportBand
            name: MDEmple
            Kind: MasterData
            DataSet: EMPLE
            Height: 11
            OddRowColor: 15329769
            components:
              - {class: TReportMemo, name: MCod, Width: 25, Height: 5, Text: '[EMPLE."cod_empl"]', Font: {Name: Arial, Size: 9}}
              - {class: TReportMemo, name: MNom, Left: 30, Width: 100, Height: 5, Text: '[EMPLE."nom_empl"]', Font: {Name: Arial, Size: 9}}
              - {class: TReportMemo, name: MVal, Left: 140, Width: 55, Height: 5, Text: '[EMPLE."val_neto"]', DisplayFormat: "#,##0.00", HAlign: Right, Font: {Name: Arial, Size: 9}}
              - {class: TReportMemo, name: MObs, Left: 30, Top: 5, Width: 165, Height: 5, Text: 'Observación: [EMPLE."obs"]', Font: {Name: Arial, Size: 7}}
          - class: TReportBand
            name: Resumen
            Kind: ReportSummary
            Height: 10
            components:
              - {class: TReportMemo, name: MTot, Left: 60, Width: 135, Height: 6, Text: 'Total Neto: [SUM(<EMPLE."val_neto">, MDEmple)]', DisplayFormat: "#,##0.00", HAlign: Right, Font: {Name: Arial, Size: 10, Style: [Bold]}}
              - {class: TReportMemo, name: MReg, Top: 5, Width: 60, Height: 5, Text: 'Registros: [COUNT(MDEmple)]', Font: {Name: Arial, Size: 8}}
)";

class QtReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the separators, so that amounts read as 2,288,415.00 whatever the machine's locale.
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
    rtl::SetClock(FixedNow);
    // The table needs its name before the template is loaded, because the stream refers to it as
    // TblEmple.
    auto* t = new report::TReportTable(&module);
    t->SetName("TblEmple");
    t->Fields = {"cod_empl", "nom_empl", "val_neto", "obs"};
    const char* names[] = {"José Peña Núñez", "María Ñandú Gómez", "Íñigo Álvarez",
                           "Lucía Fernández", "Óscar Muñoz"};
    // Row 1 is code 1001, María Ñandú Gómez and 1,250.50. Every seventh row carries a longer
    // remark, and the accents test the encoding all the way to the output.
    for (int i = 1; i <= 60; ++i)
      t->AddRow({1000 + i, names[i % 5], 1250.5 * i, i % 7 == 0 ? "Cesantías pendientes" : "ñ"});
    rtl::StreamLoader::Load(&module, kTemplate, "qt-test");
    // The cast gives null if the stream did not create the report, and the tests use rep without
    // checking it.
    rep = dynamic_cast<report::TfrxReport*>(module.FindComponent("frxListado"));
  }
  // Preview sink, printer and clock belong to the process, not to the fixture, so a value left set
  // would reach the next test.
  void TearDown() override {
    report::ClearPreviewSink();
    report::CurrentPrinter() = report::PrinterSetting{};
    rtl::SetClock(nullptr);
  }
  Module module;
  report::TfrxReport* rep = nullptr;
  rtl::testing::TempDir tmp_{"vespro_qtreport"};
  // Taken from tmp_, which therefore has to be declared first.
  fs::path dir{tmp_.Path()};
};

TEST_F(QtReportTest, ArialMeasuresAsLiberationSans) {
  QtTextMeasurer m;
  report::TFont arial, liberation;
  liberation.Name = "Liberation Sans";
  const double a = m.TextWidth(arial, {}, "Liquidación Definitiva");
  // Equal widths mean that the report breaks its lines in the same places with either font name.
  EXPECT_NEAR(a, m.TextWidth(liberation, {}, "Liquidación Definitiva"), 1e-6);
  EXPECT_GT(m.TextWidth(arial, {true}, "Liquidación Definitiva"), a);
  // 10 pt Liberation Sans: about 13.3 px high lines at 96 dpi.
  EXPECT_NEAR(m.LineHeight(arial), 15.3, 1.5);
}

TEST_F(QtReportTest, PdfTextMatchesGolden) {
  ASSERT_TRUE(rep->PrepareReport());
  // The page count is asserted first: with another pagination the text comparison would only
  // produce a long difference.
  ASSERT_EQ(rep->Prepared().PageCount(), 3u);
  const std::string pdf = (dir / "listado.pdf").string();
  WritePdf(rep->Prepared(), pdf);
  const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
  const std::string goldenPath = std::string(VESPRO_TEST_SOURCE_DIR) + "/golden/listado.txt";
  // With this variable set, the golden file is rewritten just before it is read, so the comparison
  // below passes. Look at the changed file before keeping it.
  if (std::getenv("VESPRO_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath, std::ios::binary) << text;
  }
  EXPECT_EQ(text, ReadAll(goldenPath));
  EXPECT_NE(text.find("María Ñandú Gómez"), std::string::npos);
  // The fonts travel inside the file.
  const std::string fonts = Shell("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  std::istringstream lines(fonts);
  std::string line;
  int embedded = 0, rows = 0;
  for (int n = 0; std::getline(lines, line); ++n) {
    // The first two lines of pdffonts are the column titles and the dashes beneath them.
    if (n < 2 || line.empty()) continue;
    std::istringstream cols(line);
    std::vector<std::string> c;
    for (std::string w; cols >> w;) c.push_back(w);
    ++rows;
    // Counted from the right, because a font type such as "CID TrueType" is more than one word.
    // The last five words are emb, sub, uni and the two numbers of the object ID.
    if (c.size() >= 5 && c[c.size() - 5] == "yes") ++embedded;
  }
  // Without this, a list with no fonts would pass as 0 embedded of 0.
  EXPECT_GT(rows, 0);
  EXPECT_EQ(embedded, rows) << fonts;
}

TEST_F(QtReportTest, PageImageHasPageSizeAndInk) {
  ASSERT_TRUE(rep->PrepareReport());
  PictureCache pictures;
  const QImage img = PageImage(rep->Prepared().Pages[0], 96, pictures);
  EXPECT_EQ(img.width(), 816);  // 8.5 in at 96 dpi
  // 11 inches at 96 dpi.
  EXPECT_EQ(img.height(), 1056);
  long dark = 0, grey = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qGray(p) < 100) ++dark;
      // The band's OddRowColor 15329769 is 233 in each of red, green and blue, so these pixels are
      // the row background and not smoothed text.
      if (qRed(p) == 233 && qGreen(p) == 233 && qBlue(p) == 233) ++grey;
    }
  EXPECT_GT(dark, 2000);   // text and rules
  EXPECT_GT(grey, 10000);  // odd rows filled
  const std::string png = (dir / "pagina.png").string();
  // The first page keeps the given name and later ones get a number before the extension, as in
  // pagina_3.png.
  WriteImages(rep->Prepared(), png, "PNG", 72);
  EXPECT_TRUE(fs::exists(png));
  EXPECT_TRUE(fs::exists(dir / "pagina_3.png"));
  QImage back(QString::fromStdString(png));
  // 8.5 inches at 72 dpi, which shows that the resolution argument is used and not the 96 of the
  // image above.
  EXPECT_EQ(back.width(), 612);
  // The same path as before with an unknown format: the format name decides, not the extension.
  EXPECT_THROW(WriteImages(rep->Prepared(), png, "XYZ", 72), report::EReportError);
}

TEST_F(QtReportTest, GifAndTiffPagesKeepTheirPixels) {
  ASSERT_TRUE(rep->PrepareReport());
  PictureCache pictures;
  // Drawn at the 72 dpi used for the files, so pixels can be compared one to one.
  const QImage page = PageImage(rep->Prepared().Pages[0], 72, pictures);
  const std::string gif = (dir / "pagina.gif").string();
  WriteImages(rep->Prepared(), gif, "GIF", 72);
  QImage back(QString::fromStdString(gif));
  ASSERT_FALSE(back.isNull());
  ASSERT_EQ(back.size(), page.size());
  long differ = 0, inked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const int a = qGray(page.pixel(x, y)), b = qGray(back.pixel(x, y));
      // With greys 6.5 apart, the nearest one is at most about 3.3 away, well inside the limit of
      // 8.
      if (std::abs(a - b) > 8) ++differ;  // the palette's greys are 6.5 apart
      if (b < 100) ++inked;
    }
  EXPECT_EQ(differ, 0);
  // Two blank images would also show no difference, so some ink is required.
  EXPECT_GT(inked, 1000);
  // TIFF: read the baseline fields back and compare a dark and a light pixel.
  const std::string tif = (dir / "pagina.tif").string();
  WriteImages(rep->Prepared(), tif, "TIFF", 72);
  const std::string t = ReadAll(tif);
  ASSERT_GT(t.size(), 8u);
  // The length 4 is passed because the signature ends in a zero byte, where a plain C string would
  // stop. "II" marks little-endian numbers.
  EXPECT_EQ(t.substr(0, 4), std::string("II*\0", 4));
  // Puts the low byte first. The casts to unsigned char keep bytes of 128 and above from turning
  // into negative numbers.
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(t[at])) |
           (static_cast<unsigned>(static_cast<unsigned char>(t[at + 1])) << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  // Bytes 4 to 7 of a TIFF hold the offset of its first directory.
  const size_t ifd = u32(4);
  unsigned width = 0, height = 0, data = 0;
  for (unsigned e = 0; e < u16(ifd); ++e) {
    // A directory is a two-byte count followed by entries of 12 bytes, with the value in the last
    // four. Entry 2, for example, starts at ifd + 26 and its value at ifd + 34.
    const size_t at = ifd + 2 + 12 * e;
    // Tags 256, 257 and 273 are the image width, the image height and the offset of the pixel
    // data.
    if (u16(at) == 256) width = u32(at + 8);
    if (u16(at) == 257) height = u32(at + 8);
    if (u16(at) == 273) data = u32(at + 8);
  }
  EXPECT_EQ(width, static_cast<unsigned>(page.width()));
  EXPECT_EQ(height, static_cast<unsigned>(page.height()));
  // The pixels are uncompressed, three bytes each, and end the file. For 612 by 792 that is
  // 1,454,112 bytes after the offset. It is an ASSERT because the loop below indexes with these
  // numbers.
  ASSERT_EQ(t.size(), data + size_t{width} * height * 3);
  // A sample is enough here: every seventh row and every fifth column.
  for (int y = 0; y < page.height(); y += 7)
    for (int x = 0; x < page.width(); x += 5) {
      const QRgb p = page.pixel(x, y);
      const size_t at = data + (size_t(y) * width + size_t(x)) * 3;
      ASSERT_EQ(static_cast<unsigned char>(t[at]), qRed(p));
      // Red first and blue third: comparing both ends of the pixel catches a swapped channel
      // order.
      ASSERT_EQ(static_cast<unsigned char>(t[at + 2]), qBlue(p));
    }
  EXPECT_TRUE(fs::exists(dir / "pagina_3.tif"));
}

TEST_F(QtReportTest, PrintToFileHonoursCopiesAndNoPrinterFails) {
  ASSERT_TRUE(rep->PrepareReport());
  report::CurrentPrinter().PrintToFile = (dir / "impreso.pdf").string();
  // Three pages printed twice make the six that pdfinfo reports.
  rep->Copies = 2;
  EXPECT_TRUE(rep->Print());
  const std::string info = Shell("pdfinfo '" + (dir / "impreso.pdf").string() + "'");
  EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
  // The second copy is drawn again from the pages, the same as the first.
  const std::string impreso = "'" + (dir / "impreso.pdf").string() + "' -";
  EXPECT_EQ(Shell("pdftotext -layout -f 4 -l 6 " + impreso),
            Shell("pdftotext -layout -f 1 -l 3 " + impreso));
  // While a file name is set, printing goes to that file, so it is cleared to reach the missing
  // printer.
  report::CurrentPrinter().PrintToFile.clear();
  report::CurrentPrinter().PrinterName = "impresora-que-no-existe";
  EXPECT_EQ(rtl::testing::ErrorText<report::EReportError>([&] { rep->Print(); }),
            "No hay ninguna impresora disponible")
      << "printed on a printer that does not exist";
}

// A full disk fails the write with the file's name and the system's reason; what was under the
// name before stays whole, and a multi-page image export that cannot finish leaves no page.
TEST_F(QtReportTest, WritesToAFullDiskFailAndLeaveNoPartialFile) {
  ASSERT_TRUE(rep->PrepareReport());
  // Built with strerror, so the expected reason is worded as the system running the test words it.
  const std::string full =
      "No se pudo escribir el archivo '/dev/full': " + std::string(std::strerror(ENOSPC));
  // Runs one way of writing and requires the same full message from it, so PDF, print to file and
  // prepared file report a full disk alike.
  const auto fails = [&](const std::function<void()>& write) {
    EXPECT_EQ(rtl::testing::ErrorText<rtl::EInOutError>([&] { write(); }), full) << "no error";
  };
  // /dev/full is a Linux device that opens normally and fails every write with ENOSPC.
  fails([&] { WritePdf(rep->Prepared(), "/dev/full"); });
  report::CurrentPrinter().PrintToFile = "/dev/full";
  fails([&] { rep->Print(); });
  report::CurrentPrinter().PrintToFile.clear();
  fails([&] { rep->Prepared().SaveToFile("/dev/full"); });

  // The third page's name is taken by a folder: pages 1 and 2 go too, the old file stays.
  std::ofstream(dir / "hoja.png") << "anterior";
  // A folder can't be replaced by a file, so the export fails at its last page, after the first
  // two have been produced.
  fs::create_directory(dir / "hoja_3.png");
  EXPECT_THROW(WriteImages(rep->Prepared(), (dir / "hoja.png").string(), "PNG", 24),
               rtl::EInOutError);
  // The old content survives, so the first page must not have taken over its final name before the
  // export failed.
  EXPECT_EQ(Shell("cat '" + (dir / "hoja.png").string() + "'"), "anterior");
  EXPECT_FALSE(fs::exists(dir / "hoja_2.png"));
  // Also catches a working file left behind under a hidden name.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(QtReportTest, PreviewWindowNavigatesFindsSavesAndExports) {
  ASSERT_TRUE(rep->PrepareReport());
  TPreviewWindow w(rep->Prepared(), rep->Title);
  EXPECT_EQ(w.PageCount(), 3);
  EXPECT_EQ(w.StatusText(), "Página 1 de 3");
  w.LastPage();
  EXPECT_EQ(w.PageIndex(), 2);
  // Stays on the last page, as PriorPage below stays on the first: moving past either end is not
  // an error.
  w.NextPage();
  EXPECT_EQ(w.PageIndex(), 2);
  w.FirstPage();
  w.PriorPage();
  EXPECT_EQ(w.PageIndex(), 0);
  w.SetZoom(10);
  // A larger zoom is cut to the maximum of 4, not refused.
  EXPECT_DOUBLE_EQ(w.Zoom(), 4.0);
  // The search ignores case: the summary prints "Total Neto". It also moves the window to the page
  // with the match, the last one.
  EXPECT_TRUE(w.Find("total neto"));
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_FALSE(w.Find("no aparece en ninguna página"));
  const std::string vpr = (dir / "guardado.vpr").string();
  w.SaveTo(vpr);
  w.LoadFrom(vpr);
  // Saving and loading again must lose no text, so the window's pages are compared with the report
  // it came from.
  EXPECT_EQ(w.Shown().AllText(), rep->Prepared().AllText());
  std::vector<const report::TReportExportFilter*> filters;
  for (const char* format : {"PDF", "TXT", "HTML", "CSV", "PNG"}) {
    // Owned by the module, so the window receives plain pointers that stay valid until the fixture
    // is destroyed.
    auto* f = new report::TReportExportFilter(&module);
    f->SetFormatName(format);
    filters.push_back(f);
  }
  w.SetExportFilters(filters);
  for (const char* ext : {"pdf", "txt", "html", "csv", "png"}) {
    const std::string out = (dir / (std::string("export.") + ext)).string();
    // The extension of the file name picks the filter.
    w.ExportTo(out);
    EXPECT_GT(fs::file_size(out), 100u) << ext;
  }
  // No filter in the list writes .doc, so the export is refused and does not fall back to another
  // format.
  EXPECT_THROW(w.ExportTo((dir / "x.doc").string()), report::EReportError);
}

// The export dialog offers what the report's module declares, no more: here a GIF but no RTF,
// and not the dot-matrix printer, which writes no file. Each format exports with its
// component's settings, and a file already there is replaced without a question.
// The window holds the page it shows: a report of 100,000 pages opens at once and pages through
// to its end, and find reads the pages one at a time.
TEST_F(QtReportTest, PreviewPagesThroughAHundredThousandPages) {
  report::PreparedReport r;
  // The pages are built directly, one line of text each, so the test measures the window and not
  // the preparation of a report.
  for (int i = 1; i <= 100000; ++i) {
    report::PText t;
    t.Width = 200, t.Height = 20;
    t.Lines.push_back({15, {{"Hoja " + std::to_string(i), 2, {}, report::clBlack}}});
    report::PreparedPage page;
    page.Items.emplace_back(std::move(t));
    r.Pages.push_back(page);
  }
  TPreviewWindow w(r, "Largo");
  EXPECT_EQ(w.StatusText(), "Página 1 de 100000");
  w.LastPage();
  EXPECT_EQ(w.StatusText(), "Página 100000 de 100000");
  // The index starts at zero, so 49999 is shown as page 50000.
  w.GoToPage(49999);
  EXPECT_EQ(w.StatusText(), "Página 50000 de 100000");
  EXPECT_TRUE(w.Find("hoja 99999"));
  // "Hoja 99999" stands on that page alone, so the match has to be at index 99998.
  EXPECT_EQ(w.PageIndex(), 99998);
}

TEST_F(QtReportTest, PreviewExportsExactlyTheModulesFiltersWithTheirSettings) {
  // Loaded into the module that already holds the report, next to its other components.
  rtl::StreamLoader::Load(&module, R"(
components:
  - {class: TReportExportFilter, name: frxPDFExport1, Format: PDF}
  - {class: TReportExportFilter, name: frxExportGIF, Format: GIF}
  - {class: TReportExportFilter, name: frxExportXLS, Format: XLS}
  - {class: TReportExportFilter, name: frxExportCSV, Format: CSV, Settings: {Separator: "#"}}
  - {class: TReportExportFilter, name: frxExportCSV2, Format: CSV, Settings: {Separator: "!"}}
  - {class: TReportExportFilter, name: frxMatrizPun, Format: DotMatrix}
)",
                          "qt-filtros");
  ASSERT_TRUE(rep->PrepareReport());
  TPreviewWindow w(rep->Prepared(), rep->Title);
  // The button is found by its caption, and the lambda is called at once. It gives null when there
  // is none, which the ASSERT below catches.
  auto exportar = [&] {
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == "Exportar") return b;
    return static_cast<QPushButton*>(nullptr);
  }();
  ASSERT_NE(exportar, nullptr);
  EXPECT_FALSE(exportar->isEnabled());  // nothing to offer
  w.SetExportFilters(report::ExportFiltersOf(*rep));
  EXPECT_TRUE(exportar->isEnabled());
  // Six filters give four choices: the two CSV filters share one entry and the dot-matrix one has
  // none.
  const std::vector<std::string> choices = {"Documento PDF (*.pdf)", "Imagen GIF (*.gif)",
                                            "Libro Office Open XML (*.xlsx)",
                                            "Valores separados (CSV) (*.csv)"};
  EXPECT_EQ(w.ExportChoices(), choices);
  auto dialog = w.ExportDialog();
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  std::vector<std::string> shown;
  for (const QString& n : dialog->nameFilters()) shown.push_back(n.toStdString());
  // The dialog must offer the same entries in the same order as ExportChoices.
  EXPECT_EQ(shown, choices);

  // The first CSV component's separator; the file that was there is replaced.
  const std::string csv = (dir / "vista.csv").string();
  std::ofstream(csv) << "de antes";
  w.ExportTo(csv);
  const std::string text = ReadAll(csv);
  EXPECT_EQ(text.find("de antes"), std::string::npos);
  // The first employee's code followed by "#": the separator of frxExportCSV, not the "!" of
  // frxExportCSV2.
  EXPECT_NE(text.find("1001#"), std::string::npos) << text.substr(0, 300);
  w.ExportTo((dir / "vista.gif").string());
  // rfind with position 0 tests how the file begins. Reading the third file shows that pages after
  // the first are real GIFs too.
  EXPECT_EQ(ReadAll((dir / "vista_3.gif").string()).rfind("GIF89a", 0), 0u);
  // PNG and TXT work in the navigation test, where filters for them are set; this module declares
  // none, so they are refused here.
  for (const char* no : {"vista.rtf", "vista.png", "vista.txt"}) {
    EXPECT_EQ(
        rtl::testing::ErrorText<report::EReportError>([&] { w.ExportTo((dir / no).string()); }),
        "Formato de exportación no disponible: " + fs::path(no).extension().string().substr(1))
        << no;
  }
  // A failure of the export reaches the caller, and leaves no file.
  EXPECT_THROW(w.ExportTo((dir / "no" / "existe.xlsx").string()), rtl::EInOutError);
  // The export must not create the missing folder either.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// The module's dot-matrix filter has its own button, which prints through it: here to the file
// its settings name.
TEST_F(QtReportTest, PreviewPrintsOnTheDotMatrixPrinterOfTheModule) {
  const std::string prn = (dir / "matriz.prn").string();
  // Declared before the window, so it outlives the pointer that the window keeps to it.
  report::TReportExportFilter matriz;
  matriz.SetName("frxMatrizPun");
  matriz.SetFormatName("DotMatrix");
  // ToFile sends the job to FileName, and SettingsFromIni is off so that the values given here are
  // the ones used.
  matriz.Settings = {{"PrinterModel", "1"}, {"ToFile", "true"}, {"SettingsFromIni", "false"}};
  matriz.FileName = prn;
  ASSERT_TRUE(rep->PrepareReport());
  TPreviewWindow w(rep->Prepared(), rep->Title);
  QPushButton* boton = nullptr;
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == "Matriz") boton = b;
  ASSERT_NE(boton, nullptr);
  EXPECT_TRUE(boton->isHidden());  // no dot-matrix filter, no button
  w.SetExportFilters({&matriz});
  EXPECT_FALSE(boton->isHidden());
  EXPECT_TRUE(w.ExportChoices().empty());  // it writes no file of its own format
  boton->click();
  // The file must equal, byte for byte, the job built directly for model 1, the PrinterModel of
  // the settings.
  EXPECT_EQ(ReadAll(prn), report::DotMatrixJob(rep->Prepared(), report::DotMatrixModel(1)));
}

TEST_F(QtReportTest, ExportFiltersWritePdfAndImagesThroughTheBackend) {
  auto* pdf = new report::TReportExportFilter(&module);
  pdf->Format = report::TExportFormat::PDF;
  pdf->FileName = (dir / "filtro.pdf").string();
  rep->Export(*pdf);  // prepares when nothing is prepared
  // The codes' factors 1 to 60 add up to 1,830, and 1,830 times 1,250.50 is 2,288,415.00.
  EXPECT_NE(Shell("pdftotext '" + pdf->FileName + "' -").find("Total Neto: 2,288,415.00"),
            std::string::npos);
  auto* jpg = new report::TReportExportFilter(&module);
  jpg->Format = report::TExportFormat::Image;
  // Format says that the filter writes an image, FormatName which kind.
  jpg->FormatName = "JPEG";
  jpg->Settings["Resolution"] = "48";
  jpg->FileName = (dir / "filtro.jpg").string();
  rep->Export(*jpg);
  QImage back(QString::fromStdString(jpg->FileName));
  // 8.5 inches at the 48 dpi of the Resolution setting, which is given as text.
  EXPECT_EQ(back.width(), 408);
}

// The PDF filter's settings reach the file: information, permissions, a file qpdf accepts.
TEST_F(QtReportTest, PdfFilterWritesItsInformationAndPermissions) {
  struct Case {
    std::string permissions, expected;
  };
  // The second case leaves out Modify and Annotate, so it shows that a permission not listed is
  // denied, not merely that the listed ones are granted.
  const std::vector<Case> cases = {
      {"Print,Modify,Copy,Annotate", "print:yes copy:yes change:yes addNotes:yes"},
      {"Print,Copy", "print:yes copy:yes change:no addNotes:no"},
  };
  for (const auto& c : cases) {
    report::TReportExportFilter pdf;
    pdf.Format = report::TExportFormat::PDF;
    pdf.Settings = {{"Author", "Vespro"},
                    {"Subject", "Exportación PDF de Vespro"},
                    {"Permissions", c.permissions}};
    pdf.FileName = (dir / "ajustes.pdf").string();
    rep->Title = "Liquidación Definitiva";
    // Prepared again after the title is set, so that the exported pages belong to a report with
    // this title.
    rep->PrepareReport();
    rep->Export(pdf);
    const std::string info = Shell("pdfinfo '" + pdf.FileName + "'");
    EXPECT_NE(info.find("Liquidación Definitiva"), std::string::npos) << info;
    // pdfinfo pads its labels to a fixed width, so the blanks are part of the text searched for.
    EXPECT_NE(info.find("Author:          Vespro"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Exportación PDF de Vespro"), std::string::npos) << info;
    EXPECT_NE(info.find(c.expected), std::string::npos) << info;
    // Shell reads standard output alone, so the error stream is joined to it to catch what qpdf
    // reports there.
    EXPECT_NE(Shell("qpdf --check '" + pdf.FileName + "' 2>&1")
                  .find("No syntax or stream encoding errors"),
              std::string::npos);
    // Readers open it without a password.
    EXPECT_NE(Shell("pdftotext '" + pdf.FileName + "' -").find("Total Neto: 2,288,415.00"),
              std::string::npos);
  }
}

// The office exporters take PNG only: the back-end turns other pictures into PNG, so that a
// company logo stored as BMP or JPEG still reaches the RTF (and the OpenDocument and workbook)
// files; bytes that are no picture are left out.
TEST_F(QtReportTest, PicturesOfOtherFormatsReachTheOfficeFilesAsPng) {
  QImage logo(6, 4, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 40));
  // Encodes the same small picture in the format asked for, so the cases differ in their encoding
  // and not in their content.
  const auto bytesOf = [&](const char* format) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(logo.save(&buf, format)) << format;
    return b.toStdString();
  };
  for (const char* format : {"BMP", "JPEG"}) {
    const std::string png = report::CurrentReportBackend().EncodePng(bytesOf(format));
    // The first four bytes of any PNG file, the first of them outside ASCII.
    ASSERT_EQ(png.rfind("\x89PNG", 0), 0u) << format;
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                  static_cast<int>(png.size())));
    EXPECT_EQ(back.size(), logo.size()) << format;
    // Dividing by 10 accepts a red from 200 to 209, which leaves room for the loss of JPEG.
    EXPECT_EQ(QColor(back.pixel(2, 2)).red() / 10, 20) << format;  // JPEG rounds a little
  }
  // Bytes that can't be decoded give an empty result and no exception, so an exporter can leave
  // the picture out and go on.
  EXPECT_EQ(report::CurrentReportBackend().EncodePng("no es una imagen"), "");

  report::PreparedReport r;
  report::PreparedPage page;
  // One real picture and one that can't be decoded, on the same page, so the RTF must keep the
  // first without being spoiled by the second.
  for (const std::string& bytes : {bytesOf("BMP"), std::string("no es una imagen")}) {
    report::PPicture p;
    p.Width = 6;
    p.Height = 4;
    p.Data = std::make_shared<report::PictureData>(report::PictureData{bytes});
    page.Items.emplace_back(p);
  }
  r.Pages.push_back(page);
  const std::string rtf = report::ExportRtf(r);
  size_t blips = 0;
  // Each picture written as PNG carries one \pngblip, so counting them counts the pictures.
  for (size_t at = rtf.find("\\pngblip"); at != std::string::npos;
       at = rtf.find("\\pngblip", at + 1))
    ++blips;
  EXPECT_EQ(blips, 1u) << "the BMP as PNG; the bytes that are no picture left out";
}

TEST_F(QtReportTest, BatchPreviewSinkWritesPreparedFileAndPdf) {
  // From here on ShowReport writes files into this directory and needs no one at the screen;
  // TearDown clears the sink again.
  report::SetPreviewSinkDirectory(dir.string());
  rep->ShowReport();
  const auto files = report::PreviewSinkFiles();
  // Asserted before back() is used, which is undefined on an empty list.
  ASSERT_GE(files.size(), 2u);
  // The PDF is the last file listed, after the prepared report.
  const std::string pdf = files.back();
  EXPECT_EQ(fs::path(pdf).extension(), ".pdf");
  EXPECT_NE(Shell("pdftotext -layout '" + pdf + "' -").find("Óscar Muñoz"), std::string::npos);
}

}  // namespace
}  // namespace qtreport
