// The prepared report: what preparation produces and every output reads. Pages of positioned
// primitives (texts already broken into lines and runs, rectangles, lines, pictures), in pixels
// of 1/96 inch from the page's top-left corner. Nothing is rasterised here; pictures are shared
// between pages (a logo on 3,000 pages is held once).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/Colors.h"

namespace report {

// Colours are the forms' (platform/rtl/Colors.h); a prepared report holds plain colours only
// (streams turn system colours into the palette's), and clNone means "not painted".
using namespace rtl::colors;

struct TFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontStyle&) const = default;
};

struct TFont {
  std::string Name = "Arial";
  double Size = 10.0;  // points
  TColor Color = clBlack;
  TFontStyle Style;
  double HeightPx() const { return Size * 96.0 / 72.0; }
  bool operator==(const TFont&) const = default;
};

// A piece of a text line in one style, at its horizontal position.
struct PRun {
  std::string Text;
  double X = 0;  // left edge, page pixels
  TFontStyle Style;
  TColor Color = clBlack;
};

struct PLine {
  double Baseline = 0;  // page pixels
  std::vector<PRun> Runs;
};

// The number or date behind a text that prints that value alone (an amount, a quantity, a
// date), with the spreadsheet number format that shows it as the page does ("#,##0.00",
// "\"$ \"#,##0.00", "dd/mm/yyyy"; empty: the general format). Spreadsheets write the value,
// every other output the text.
struct PValue {
  enum class Kind : uint8_t { None, Number, Date };
  Kind Type = Kind::None;
  double Number = 0;  // a date as days since 1899-12-30, the fraction the time of day
  std::string Format;
  bool operator==(const PValue&) const = default;
};

struct PText {
  double Left = 0, Top = 0, Width = 0, Height = 0;  // the clip box
  TFont Font;
  std::vector<PLine> Lines;
  PValue Value;
  std::string PlainText() const;  // the lines joined by "\n"
};

struct PRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  TColor Fill = clNone;
  // Frame sides; width 0 draws nothing.
  bool FrameLeft = false, FrameTop = false, FrameRight = false, FrameBottom = false;
  double FrameWidth = 1;
  TColor FrameColor = clBlack;
  bool Ellipse = false;
};

struct PRule {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Width = 1;
  TColor Color = clBlack;
};

// Encoded picture bytes (PNG, JPEG, BMP...) shared by every page that shows it.
struct PictureData {
  std::string Bytes;
};

struct PPicture {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::shared_ptr<const PictureData> Data;
  bool Stretch = true;
  bool KeepAspect = true;
  bool Center = false;
};

// One primitive; only the alternative in use takes room.
class PItem {
 public:
  enum class Kind : uint8_t { Text, Rect, Rule, Picture };
  PItem() = default;  // an empty text
  PItem(PText t) : v_(std::move(t)) {}
  PItem(PRect r) : v_(r) {}
  PItem(PRule r) : v_(r) {}
  PItem(PPicture p) : v_(std::move(p)) {}
  Kind kind() const { return static_cast<Kind>(v_.index()); }
  // Each accessor requires its kind (std::bad_variant_access otherwise).
  const PText& text() const { return std::get<PText>(v_); }
  PText& text() { return std::get<PText>(v_); }
  const PRect& rect() const { return std::get<PRect>(v_); }
  PRect& rect() { return std::get<PRect>(v_); }
  const PRule& rule() const { return std::get<PRule>(v_); }
  PRule& rule() { return std::get<PRule>(v_); }
  const PPicture& picture() const { return std::get<PPicture>(v_); }
  PPicture& picture() { return std::get<PPicture>(v_); }

 private:
  std::variant<PText, PRect, PRule, PPicture> v_;
};

struct PreparedPage {
  double WidthMM = 215.9, HeightMM = 279.4;
  bool Landscape = false;
  // The report page's margins: word processors lay the page out with them.
  double LeftMarginMM = 0, TopMarginMM = 0, RightMarginMM = 0, BottomMarginMM = 0;
  std::vector<PItem> Items;
  double WidthPx() const { return WidthMM * 96.0 / 25.4; }
  double HeightPx() const { return HeightMM * 96.0 / 25.4; }
};

// The pages of a prepared report, kept in a file cache rather than in memory: each page added is
// written to a temporary file and read back when asked for, one at a time, so that a report of
// 100,000 pages holds one page at a time whatever reads it (preview, printing, exporters). The
// file is unlinked as soon as it is created: it goes away with the last list that reads it,
// however the process ends. Copies of a list share the file (pages are never rewritten) and keep
// their own page index. Reading is safe from several threads at once; adding is not.
class PageFile;
class PreparedPages {
 public:
  PreparedPages() = default;
  PreparedPages(std::initializer_list<PreparedPage> pages);
  PreparedPages& operator=(std::initializer_list<PreparedPage> pages);

  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  // Page `i` read back from the cache: a copy, so that changing it changes nothing here.
  // Raises rtl::EInOutError when the cache cannot be read.
  const PreparedPage operator[](size_t i) const;
  const PreparedPage front() const { return (*this)[0]; }
  const PreparedPage back() const { return (*this)[size() - 1]; }
  // Appends a page; raises rtl::EInOutError "No se pudo escribir la caché de páginas..." when the
  // temporary folder does not take it.
  void push_back(const PreparedPage& page);
  void clear();
  // Keeps the first `n` pages (never grows).
  void resize(size_t n);

  // The pictures the pages show, each once, in the order of their first page.
  std::vector<std::shared_ptr<const PictureData>> Pictures() const;

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = PreparedPage;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = const PreparedPage;
    iterator(const PreparedPages* list, size_t i) : list_(list), i_(i) {}
    const PreparedPage operator*() const { return (*list_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const PreparedPages* list_;
    size_t i_;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }

 private:
  struct Entry {
    uint64_t Offset = 0;
    uint32_t Size = 0;
  };
  std::shared_ptr<PageFile> file_;
  std::vector<Entry> index_;
  void NotePictures(const PreparedPage& page);
  std::vector<uint32_t> pictures_;  // picture numbers of the file, in order of first use
  std::vector<bool> used_;          // by picture number: among pictures_
};

class PreparedReport {
 public:
  std::string Title;
  PreparedPages Pages;
  int Copies = 1;

  size_t PageCount() const { return Pages.size(); }
  void Clear() { Pages.clear(); }
  // Every text of the report, page by page, in drawing order (tests and find).
  std::string AllText() const;

  // The prepared-report file: a text format of our own, readable back by LoadFromFile, written
  // and read page by page. Failures raise rtl::EInOutError naming the file; a malformed file
  // raises rtl::EParserError.
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);
  std::string SaveToString() const;
  void LoadFromString(const std::string& text);

 private:
  void Save(const std::function<void(std::string_view)>& out) const;
  void Load(std::istream& in);
};

}  // namespace report
