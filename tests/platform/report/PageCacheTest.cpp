// The prepared pages' file cache: what goes in comes back field for field, copies keep their own
// pages, and the temporary file never outlives the pages that read it, also when a preparation
// fails halfway.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>

#include "ReportFixture.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace report::testing {
namespace {

namespace fs = std::filesystem;

// Every field away from its default, so that one the cache forgets shows.
PreparedPage FullPage(const std::shared_ptr<const PictureData>& logo, const std::string& word) {
  PreparedPage p;
  p.WidthMM = 297.5;
  p.HeightMM = 210.25;
  // Landscape and the font flags are set apart from false, and sizes such as 297.5 have an exact
  // binary form, so the exact comparison in ExpectSame holds only if the file keeps the whole
  // double.
  p.Landscape = true;
  PText t;
  t.Left = 1.5, t.Top = 2.25, t.Width = 300.125, t.Height = 40.5;
  t.Font.Name = "Courier New";
  t.Font.Size = 8.5;
  t.Font.Color = 0x123456;
  t.Font.Style = {true, false, true, false};
  PLine l1;
  l1.Baseline = 12.75;
  l1.Runs.push_back({"Niño " + word, 3.5, {false, true, false, true}, 0x00FF00});
  // An empty run with an X of its own: a length of zero must come back as a run, not vanish or
  // shift the runs after it.
  l1.Runs.push_back({"", 90.0, {true, true, true, true}, clRed});
  PLine l2;
  l2.Baseline = 26.5;
  // The length is given because the literal holds a zero byte after 15 characters: a plain const
  // char* would end the text at "newline" and the zero would go untested. The full count is 15 + 1
  // + 4 = 20.
  l2.Runs.push_back({std::string("tab\tand\nnewline\0zero", 20), 4.0, {}, clBlue});
  t.Lines = {l1, l2};
  p.Items.emplace_back(t);
  PRect r;
  r.Left = 5, r.Top = 6, r.Width = 7.5, r.Height = 8.5;
  r.Fill = 0xABCDEF;
  r.FrameLeft = true, r.FrameTop = false, r.FrameRight = true, r.FrameBottom = false;
  r.FrameWidth = 2.5;
  r.FrameColor = 0x010203;
  r.Ellipse = true;
  p.Items.emplace_back(r);
  p.Items.emplace_back(PRule{10.5, 11.5, 12.5, 13.5, 0.75, 0x0A0B0C});
  PPicture g;
  g.Left = 20, g.Top = 21, g.Width = 22, g.Height = 23;
  g.Data = logo;
  g.Stretch = false, g.KeepAspect = false, g.Center = true;
  p.Items.emplace_back(g);
  p.Items.emplace_back(PPicture{});  // a picture without data
  return p;
}

// Compares two pages with exact equality, also for the doubles, since a page that went through the
// file must not be rounded. ASSERT needs a void function and leaves only this one: the calling
// test goes on after a failure, so the checks that follow the call still run.
void ExpectSame(const PreparedPage& a, const PreparedPage& b) {
  EXPECT_EQ(a.WidthMM, b.WidthMM);
  EXPECT_EQ(a.HeightMM, b.HeightMM);
  EXPECT_EQ(a.Landscape, b.Landscape);
  // Fatal, because the loop indexes both lists with the size of the first. The sizes of lines and
  // runs below are asserted for the same reason.
  ASSERT_EQ(a.Items.size(), b.Items.size());
  for (size_t i = 0; i < a.Items.size(); ++i) {
    const PItem &x = a.Items[i], &y = b.Items[i];
    // The kinds must agree before the switch: the accessor is chosen by the kind of x and then
    // used on y as well.
    ASSERT_EQ(x.kind(), y.kind()) << "item " << i;
    switch (x.kind()) {
      case PItem::Kind::Text: {
        const PText &s = x.text(), &t = y.text();
        // The tie compares the four numbers as one tuple, so a difference in one of them gives a
        // single failure that prints both sides.
        EXPECT_EQ(std::tie(s.Left, s.Top, s.Width, s.Height),
                  std::tie(t.Left, t.Top, t.Width, t.Height));
        EXPECT_EQ(s.Font, t.Font);
        ASSERT_EQ(s.Lines.size(), t.Lines.size());
        for (size_t l = 0; l < s.Lines.size(); ++l) {
          EXPECT_EQ(s.Lines[l].Baseline, t.Lines[l].Baseline);
          ASSERT_EQ(s.Lines[l].Runs.size(), t.Lines[l].Runs.size());
          for (size_t k = 0; k < s.Lines[l].Runs.size(); ++k) {
            const PRun &u = s.Lines[l].Runs[k], &v = t.Lines[l].Runs[k];
            EXPECT_EQ(u.Text, v.Text);
            EXPECT_EQ(u.X, v.X);
            EXPECT_EQ(u.Style, v.Style);
            EXPECT_EQ(u.Color, v.Color);
          }
        }
        break;
      }
      case PItem::Kind::Rect: {
        const PRect &s = x.rect(), &t = y.rect();
        EXPECT_EQ(std::tie(s.Left, s.Top, s.Width, s.Height, s.Fill, s.FrameWidth, s.FrameColor),
                  std::tie(t.Left, t.Top, t.Width, t.Height, t.Fill, t.FrameWidth, t.FrameColor));
        EXPECT_EQ(std::tie(s.FrameLeft, s.FrameTop, s.FrameRight, s.FrameBottom, s.Ellipse),
                  std::tie(t.FrameLeft, t.FrameTop, t.FrameRight, t.FrameBottom, t.Ellipse));
        break;
      }
      case PItem::Kind::Rule: {
        const PRule &s = x.rule(), &t = y.rule();
        EXPECT_EQ(std::tie(s.X1, s.Y1, s.X2, s.Y2, s.Width, s.Color),
                  std::tie(t.X1, t.Y1, t.X2, t.Y2, t.Width, t.Color));
        break;
      }
      case PItem::Kind::Picture: {
        const PPicture &s = x.picture(), &t = y.picture();
        EXPECT_EQ(std::tie(s.Left, s.Top, s.Width, s.Height),
                  std::tie(t.Left, t.Top, t.Width, t.Height));
        EXPECT_EQ(std::tie(s.Stretch, s.KeepAspect, s.Center),
                  std::tie(t.Stretch, t.KeepAspect, t.Center));
        EXPECT_EQ(s.Data, t.Data);  // the same shared picture, not a copy
        break;
      }
    }
  }
}

TEST(PageCache, PagesReadBackEqualTheOnesAddedAndCopiesKeepTheirOwn) {
  auto logo = std::make_shared<PictureData>();
  // The explicit length of 10 keeps the zero byte and the one behind it, which a constructor from
  // const char* would cut off.
  logo->Bytes = std::string("\x89PNG\r\n\x1a\n\0\xff", 10);
  auto firma = std::make_shared<PictureData>();
  firma->Bytes = "GIF89a";
  // The first two pages share one picture object and differ in the word of their first run, so a
  // mix-up of pages shows in the text while the picture list must still hold a single entry.
  const PreparedPage a = FullPage(logo, "uno"), b = FullPage(logo, "dos");
  PreparedPage c = FullPage(firma, "otra");
  PreparedPages pages;
  pages.push_back(a);
  pages.push_back(b);
  ASSERT_EQ(pages.size(), 2u);
  ExpectSame(pages[0], a);
  ExpectSame(pages[1], b);
  ASSERT_EQ(pages.Pictures().size(), 1u);  // the logo of both pages, once
  EXPECT_EQ(pages.Pictures()[0], logo);
  pages.push_back(c);
  // Pictures are listed in the order in which pages first use them, so the vector is compared as a
  // sequence and by pointer.
  EXPECT_EQ(pages.Pictures(), (std::vector<std::shared_ptr<const PictureData>>{logo, firma}));
  // Cutting the third page takes away the one user of firma, so the list must shrink to the logo,
  // which both remaining pages still use.
  pages.resize(2);
  EXPECT_EQ(pages.Pictures(), (std::vector<std::shared_ptr<const PictureData>>{logo}))
      << "the picture of a page cut off is still listed";

  PreparedPages copy = pages;
  // The original now replaces its second page while the copy still holds the old one. If both
  // shared one page index, copy[1] would read back "tres" in place of "dos".
  pages.resize(1);
  pages.push_back(FullPage(nullptr, "tres"));
  ExpectSame(copy[1], b);  // what the original added later is not the copy's
  EXPECT_EQ(pages[1].Items[0].text().Lines[0].Runs[0].Text, "Niño tres");
  // Emptying the original must not take away the stored pages that the copy still reads.
  pages.clear();
  ASSERT_EQ(copy.size(), 2u);
  ExpectSame(copy[0], a);
  // Access is range checked: with two pages, index 2 is the first that throws.
  EXPECT_THROW(copy[2], std::out_of_range);
}

// The cache files of this process in `dir`: open descriptors and names left in the folder.
struct CacheFiles {
  int open = 0, named = 0;
};
// Goes through this process's descriptors as Linux lists them. The link of an unlinked but open
// file still begins with its old path, followed by " (deleted)", so comparing the beginning finds
// a cache file that has no name left.
CacheFiles CacheFilesIn(const std::string& dir) {
  CacheFiles c;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor can be gone by the time its link is read, such as one that belonged to the
    // listing itself. The error code turns that into a skipped entry instead of an exception.
    std::error_code ec;
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    if (!ec && target.rfind(dir + "/vespro-paginas-", 0) == 0) ++c.open;
  }
  // Counts every entry of the folder whatever its name, so a file left under another name would
  // show as well.
  for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir)) ++c.named;
  return c;
}

// Points TMPDIR at a folder of the test's own, so that the counts see no files of other programs.
class PageCacheFile : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    const char* old = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the pointer getenv returned. The
    // optional tells a variable that was not set from one set to an empty text, and TearDown
    // unsets or restores accordingly.
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", tmp_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_)
      ::setenv("TMPDIR", saved_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ReportTest::TearDown();
  }
  rtl::testing::TempDir tmp_{"vespro_page_cache"};
  std::optional<std::string> saved_;
};

TEST_F(PageCacheFile, IsOpenWhileItsPagesAreAndNeverLeftInTheFolderAlsoWhenPreparationFails) {
  auto* t = Table("TblRows", {"N"});
  for (int i = 1; i <= 120; ++i) t->AddRow({i});
  // The handler captures this flag by reference, so one registered method serves both the
  // preparation that succeeds and the one that fails.
  bool fail = false;
  // Registered before Load, because the template names GetValue and a handler that the module does
  // not know stops the load.
  module.RegisterMethod<void(const std::string&, rtl::Variant&)>(
      "GetValue", [&](const std::string& name, rtl::Variant& v) {
        if (name != "N") return;
        // With 48 rows of 20 px to a page, row 100 comes after two full pages (2 x 48 = 96), so
        // the error strikes when there is already something to discard.
        if (fail && t->FieldValue("N").AsInteger() == 100)
          throw rtl::EDatabaseError("No hay calendario laboral");
        v = t->FieldValue("N");
        // While pages are being made their file is open and has no name in the folder.
        const CacheFiles now = CacheFilesIn(tmp_.Path());
        EXPECT_EQ(now.named, 0);
        // At most one and not exactly one: the first rows are asked for before a page is finished,
        // when there may be no file yet.
        EXPECT_LE(now.open, 1);
      });
  Load(R"(
components:
  - {class: TReportDataSet, name: fDtsRows, UserName: ROWS, DataSet: TblRows}
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsRows]
    OnGetValue: GetValue
    Variables: {N: ""}
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: Rows
            Kind: MasterData
            DataSet: ROWS
            Height: 20
            components:
              - {class: TReportMemo, name: MemoRow, Width: 300, Height: 20, Text: "Fila [N]"}
)");
  auto* rep = Get<TfrxReport>("Rep");
  ASSERT_TRUE(rep->PrepareReport());
  ASSERT_GT(rep->Prepared().PageCount(), 2u);
  EXPECT_EQ(CacheFilesIn(tmp_.Path()).open, 1);
  EXPECT_EQ(CacheFilesIn(tmp_.Path()).named, 0);
  {
    const PreparedReport kept = rep->Prepared();  // a copy reads the same file
    // The report lets go of its pages, but the copy still needs the file, so the count stays at
    // one and the last row can be read through the copy.
    rep->Prepared().Clear();
    EXPECT_EQ(CacheFilesIn(tmp_.Path()).open, 1);
    EXPECT_EQ(kept.Pages.back().Items.back().text().PlainText(), "Fila 120");
  }
  EXPECT_EQ(CacheFilesIn(tmp_.Path()).open, 0) << "the last pages closed their file";

  fail = true;
  EXPECT_THROW(rep->PrepareReport(true), rtl::EDatabaseError);
  // A failed preparation leaves no partial result: the pages finished before row 100 are dropped,
  // and their file is closed with them.
  EXPECT_EQ(rep->Prepared().PageCount(), 0u);
  EXPECT_EQ(CacheFilesIn(tmp_.Path()).open, 0) << "a failed preparation left its cache open";
  EXPECT_EQ(CacheFilesIn(tmp_.Path()).named, 0);
}

TEST_F(PageCacheFile, AFolderThatDoesNotTakeItIsReported) {
  ::setenv("TMPDIR", (tmp_.Path() + "/falta").c_str(), 1);
  PreparedPages pages;
  // The folder "falta" was not created, so making the file fails on the first page. The message is
  // compared whole, including the system's text for a missing folder.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EInOutError>([&] { pages.push_back(PreparedPage()); }),
            "No se pudo crear la caché de páginas en '" + tmp_.Path() +
                "/falta': No such file or directory");
  // The page that could not be stored is not counted either.
  EXPECT_TRUE(pages.empty());
}

}  // namespace
}  // namespace report::testing
