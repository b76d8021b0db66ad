/*
 * Keeps a report's pages in a temporary file instead of memory, and reads and writes the report's
 * own text format. A page added to a list is encoded, appended to the file and remembered by
 * offset and size; asking for it reads those bytes and builds a fresh page. Encoded pages hold
 * only picture numbers, so they can be decoded only with the file object that encoded them.
 * Encoding and decoding must visit the fields in the same order, and so must saving and loading.
 * Loading fills a new report, which replaces the old one only once the whole input is accepted.
 */
#include "platform/report/Prepared.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/report/Codec.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"

namespace report {

// ------------------------------------------------------------------ the file cache

// The cache's file: page records one after the other, never rewritten; the pictures stay in
// memory (they are shared by their pages, a logo on every page is held once) and a page names
// them by number.
class PageFile {
 public:
  PageFile() {
    // The system's temporary folder, as the environment names it.
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    std::string name = (std::filesystem::path(dir) / "vespro-paginas-XXXXXX").string();
    // mkstemp writes the final name over the six X, so it needs the string's own writable buffer.
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0)
      throw rtl::EInOutError("No se pudo crear la caché de páginas en '" + dir +
                             "': " + std::strerror(errno));
    // Nothing to remove later, whatever the end of the process: the file lives while it is open.
    ::unlink(name.c_str());
  }
  ~PageFile() { ::close(fd_); }
  // A copy would close the same descriptor twice; page lists share the object through a shared_ptr
  // instead.
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Answers the offset where the bytes begin. end_ moves only after the last byte is written, so a
  // failed append leaves no record and the next one starts at the same place. With 300 bytes
  // stored, a page of 200 gets offset 300 and end_ becomes 500.
  uint64_t Append(std::string_view bytes) {
    const uint64_t at = end_;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
      // A signal may interrupt the call before anything is written; it is simply repeated. A short
      // write goes round the loop for the rest.
      if (n < 0 && errno == EINTR) continue;
      // A result of 0 does not set errno, so it is reported as a full disk.
      if (n <= 0)
        throw rtl::EInOutError(std::string("No se pudo escribir la caché de páginas: ") +
                               std::strerror(n < 0 ? errno : ENOSPC));
      done += static_cast<size_t>(n);
    }
    end_ += bytes.size();
    return at;
  }
  // Fills `into` with exactly `size` bytes or throws. pread takes its own offset and leaves the
  // descriptor's position alone; a result of 0 means that the file ends before the record does.
  void Read(uint64_t at, uint32_t size, std::string& into) const {
    into.resize(size);
    size_t done = 0;
    while (done < size) {
      const ssize_t n =
          ::pread(fd_, into.data() + done, size - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        throw rtl::EInOutError(std::string("No se pudo leer la caché de páginas: ") +
                               (n < 0 ? std::strerror(errno) : "el archivo está incompleto"));
      done += static_cast<size_t>(n);
    }
  }
  // Pictures by number, from 1; 0 is no picture.
  uint32_t PictureNumber(const std::shared_ptr<const PictureData>& data) {
    if (!data) return 0;
    // The key is the picture's address, not its content: two objects with equal bytes get two
    // numbers. Holding the shared_ptr in pictures_ keeps the address from being reused by another
    // picture, which would then receive the wrong number.
    auto [it, added] = numbers_.emplace(data.get(), static_cast<uint32_t>(pictures_.size() + 1));
    if (added) pictures_.push_back(data);
    return it->second;
  }
  // Number n is at index n - 1. The reference points into a vector that may move when a picture is
  // added, so copy the pointer rather than keep the reference.
  const std::shared_ptr<const PictureData>& Picture(uint32_t number) const {
    if (number == 0 || number > pictures_.size()) Damaged();
    return pictures_[number - 1];
  }
  [[noreturn]] static void Damaged() {
    throw rtl::EInOutError("No se pudo leer la caché de páginas: el archivo está dañado");
  }

 private:
  int fd_ = -1;
  uint64_t end_ = 0;
  std::vector<std::shared_ptr<const PictureData>> pictures_;
  std::unordered_map<const PictureData*, uint32_t> numbers_;
};

namespace {

// Every field of every primitive goes into the cache: a field added to one of them must be
// written and read here too, and these sizes say when one was.
static_assert(sizeof(TFontStyle) == 4 && sizeof(TFont) == 48 && sizeof(PRun) == 48 &&
                  sizeof(PLine) == 32 && sizeof(PText) == 152 && sizeof(PRect) == 56 &&
                  sizeof(PRule) == 48 && sizeof(PPicture) == 56 && sizeof(PreparedPage) == 80,
              "a prepared primitive changed: write its new fields into the page cache");

// Appends values to `b` as they lie in memory, with no conversion of byte order: the file has no
// name once created and is read back through the same descriptor.
struct Encoder {
  std::string& b;
  template <class T>
  void Raw(T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  // The length goes first, so a text may hold any byte, zeros included. A text of 3 bytes takes 7.
  void Str(const std::string& s) {
    Raw(static_cast<uint32_t>(s.size()));
    b += s;
  }
  void Style(const TFontStyle& s) {
    // One bit per style: bold 1, italic 2, underline 4, strikeout 8. Bold and underlined gives 5.
    Raw(static_cast<uint8_t>(s.Bold | s.Italic << 1 | s.Underline << 2 | s.StrikeOut << 3));
  }
};

// Reads from `p` up to `e`, moving `p` past each value. Every read first checks that enough bytes
// remain, so a record cut short raises an error instead of reading past the buffer.
struct Decoder {
  const char* p;
  const char* e;
  template <class T>
  T Raw() {
    if (static_cast<size_t>(e - p) < sizeof(T)) PageFile::Damaged();
    T v;
    // Values follow texts of any length and are not aligned, hence the copy instead of a cast
    // pointer.
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }
  std::string Str() {
    const auto n = Raw<uint32_t>();
    // Checked before the string is made, so a damaged length cannot ask for a huge allocation.
    if (static_cast<size_t>(e - p) < n) PageFile::Damaged();
    std::string s(p, n);
    p += n;
    return s;
  }
  TFontStyle Style() {
    const auto v = Raw<uint8_t>();
    return {(v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0};
  }
};

// Appends the page to `b` without clearing it, and registers the page's pictures in `file` on the
// way. DecodePage is its mirror: a change of order, type or condition here needs the same change
// there.
void EncodePage(const PreparedPage& page, PageFile& file, std::string& b) {
  Encoder o{b};
  o.Raw(page.WidthMM);
  o.Raw(page.HeightMM);
  o.Raw(static_cast<uint8_t>(page.Landscape));
  for (double m : {page.LeftMarginMM, page.TopMarginMM, page.RightMarginMM, page.BottomMarginMM})
    o.Raw(m);
  o.Raw(static_cast<uint32_t>(page.Items.size()));
  for (const PItem& it : page.Items) {
    o.Raw(static_cast<uint8_t>(it.kind()));
    switch (it.kind()) {
      case PItem::Kind::Text: {
        const PText& t = it.text();
        o.Raw(t.Left), o.Raw(t.Top), o.Raw(t.Width), o.Raw(t.Height);
        o.Str(t.Font.Name);
        o.Raw(t.Font.Size);
        o.Raw(t.Font.Color);
        o.Style(t.Font.Style);
        o.Raw(static_cast<uint32_t>(t.Lines.size()));
        for (const PLine& l : t.Lines) {
          o.Raw(l.Baseline);
          o.Raw(static_cast<uint32_t>(l.Runs.size()));
          for (const PRun& r : l.Runs) {
            o.Raw(r.X);
            o.Style(r.Style);
            o.Raw(r.Color);
            o.Str(r.Text);
          }
        }
        // The type is written even when there is no value, because DecodePage looks at it to know
        // whether a number and a format follow.
        o.Raw(static_cast<uint8_t>(t.Value.Type));
        if (t.Value.Type != PValue::Kind::None) {
          o.Raw(t.Value.Number);
          o.Str(t.Value.Format);
        }
        break;
      }
      case PItem::Kind::Rect: {
        const PRect& r = it.rect();
        o.Raw(r.Left), o.Raw(r.Top), o.Raw(r.Width), o.Raw(r.Height);
        o.Raw(r.Fill);
        // The sides and the ellipse share one byte: left 1, top 2, right 4, bottom 8, ellipse 16.
        // A rectangle framed only above and below gives 10.
        o.Raw(static_cast<uint8_t>(r.FrameLeft | r.FrameTop << 1 | r.FrameRight << 2 |
                                   r.FrameBottom << 3 | r.Ellipse << 4));
        o.Raw(r.FrameWidth);
        o.Raw(r.FrameColor);
        break;
      }
      case PItem::Kind::Rule: {
        const PRule& r = it.rule();
        o.Raw(r.X1), o.Raw(r.Y1), o.Raw(r.X2), o.Raw(r.Y2), o.Raw(r.Width);
        o.Raw(r.Color);
        break;
      }
      case PItem::Kind::Picture: {
        const PPicture& g = it.picture();
        o.Raw(g.Left), o.Raw(g.Top), o.Raw(g.Width), o.Raw(g.Height);
        o.Raw(file.PictureNumber(g.Data));
        o.Raw(static_cast<uint8_t>(g.Stretch | g.KeepAspect << 1 | g.Center << 2));
        break;
      }
    }
  }
}

// Rebuilds a page from the bytes EncodePage made. `file` must be the one it was encoded with,
// since the picture numbers mean nothing in another.
PreparedPage DecodePage(const PageFile& file, const std::string& b) {
  Decoder in{b.data(), b.data() + b.size()};
  PreparedPage page;
  page.WidthMM = in.Raw<double>();
  page.HeightMM = in.Raw<double>();
  page.Landscape = in.Raw<uint8_t>() != 0;
  for (double* m :
       {&page.LeftMarginMM, &page.TopMarginMM, &page.RightMarginMM, &page.BottomMarginMM})
    *m = in.Raw<double>();
  const auto items = in.Raw<uint32_t>();
  // An item takes at least one byte, so a count above the record's size is false. The cap bounds
  // the memory reserved; the loop still runs on the stored count and fails when the bytes run out.
  page.Items.reserve(std::min<size_t>(items, b.size()));
  for (uint32_t i = 0; i < items; ++i) {
    switch (static_cast<PItem::Kind>(in.Raw<uint8_t>())) {
      case PItem::Kind::Text: {
        PText t;
        // The comma operator works from left to right, so these reads keep the order of the
        // record; as arguments of one call they would not.
        t.Left = in.Raw<double>(), t.Top = in.Raw<double>();
        t.Width = in.Raw<double>(), t.Height = in.Raw<double>();
        t.Font.Name = in.Str();
        t.Font.Size = in.Raw<double>();
        t.Font.Color = in.Raw<TColor>();
        t.Font.Style = in.Style();
        // The same cap as for the items. A line needs 12 bytes at least, so a capped count still
        // runs out of bytes and raises the error.
        t.Lines.resize(std::min<size_t>(in.Raw<uint32_t>(), b.size()));
        for (PLine& l : t.Lines) {
          l.Baseline = in.Raw<double>();
          l.Runs.resize(std::min<size_t>(in.Raw<uint32_t>(), b.size()));
          for (PRun& r : l.Runs) {
            r.X = in.Raw<double>();
            r.Style = in.Style();
            r.Color = in.Raw<TColor>();
            r.Text = in.Str();
          }
        }
        const auto kind = in.Raw<uint8_t>();
        // The range is checked before the cast, so no value outside the enumeration gets into the
        // page.
        if (kind > static_cast<uint8_t>(PValue::Kind::Date)) PageFile::Damaged();
        t.Value.Type = static_cast<PValue::Kind>(kind);
        if (t.Value.Type != PValue::Kind::None) {
          t.Value.Number = in.Raw<double>();
          t.Value.Format = in.Str();
        }
        page.Items.emplace_back(std::move(t));
        break;
      }
      case PItem::Kind::Rect: {
        PRect r;
        r.Left = in.Raw<double>(), r.Top = in.Raw<double>();
        r.Width = in.Raw<double>(), r.Height = in.Raw<double>();
        r.Fill = in.Raw<TColor>();
        const auto sides = in.Raw<uint8_t>();
        r.FrameLeft = sides & 1, r.FrameTop = sides & 2, r.FrameRight = sides & 4;
        r.FrameBottom = sides & 8, r.Ellipse = sides & 16;
        r.FrameWidth = in.Raw<double>();
        r.FrameColor = in.Raw<TColor>();
        page.Items.emplace_back(r);
        break;
      }
      case PItem::Kind::Rule: {
        PRule r;
        r.X1 = in.Raw<double>(), r.Y1 = in.Raw<double>();
        r.X2 = in.Raw<double>(), r.Y2 = in.Raw<double>();
        r.Width = in.Raw<double>();
        r.Color = in.Raw<TColor>();
        page.Items.emplace_back(r);
        break;
      }
      case PItem::Kind::Picture: {
        PPicture g;
        g.Left = in.Raw<double>(), g.Top = in.Raw<double>();
        g.Width = in.Raw<double>(), g.Height = in.Raw<double>();
        // Number 0 leaves the picture without data; a number the file never gave out raises the
        // damage error.
        if (const auto n = in.Raw<uint32_t>()) g.Data = file.Picture(n);
        const auto flags = in.Raw<uint8_t>();
        g.Stretch = flags & 1, g.KeepAspect = flags & 2, g.Center = flags & 4;
        page.Items.emplace_back(std::move(g));
        break;
      }
      default:
        PageFile::Damaged();
    }
  }
  return page;
}

}  // namespace

PreparedPages::PreparedPages(std::initializer_list<PreparedPage> pages) {
  for (const auto& p : pages) push_back(p);
}

PreparedPages& PreparedPages::operator=(std::initializer_list<PreparedPage> pages) {
  clear();
  for (const auto& p : pages) push_back(p);
  return *this;
}

// Each call reads and decodes the page again, so keep the result instead of indexing repeatedly.
// The page is a const copy: changing it would not change the list. The message counts from 1, so
// index 5 in a list of 5 reads "página 6 de 5".
const PreparedPage PreparedPages::operator[](size_t i) const {
  if (i >= index_.size())
    throw std::out_of_range("página " + std::to_string(i + 1) + " de " +
                            std::to_string(index_.size()));
  // One buffer per thread, kept between calls to save an allocation for every page.
  thread_local std::string bytes;
  file_->Read(index_[i].Offset, index_[i].Size, bytes);
  return DecodePage(*file_, bytes);
}

void PreparedPages::push_back(const PreparedPage& page) {
  // The file is created with the first page, so an empty list opens none.
  if (!file_) file_ = std::make_shared<PageFile>();
  thread_local std::string bytes;
  // The encoder only appends, and the buffer still holds the previous page.
  bytes.clear();
  EncodePage(page, *file_, bytes);
  NotePictures(page);
  index_.push_back({file_->Append(bytes), static_cast<uint32_t>(bytes.size())});
}

void PreparedPages::clear() {
  // The last list that reads the file closes it (and so removes it).
  file_.reset();
  index_.clear();
  pictures_.clear();
  used_.clear();
}

// Keeps in pictures_ the numbers this list uses, each once and in order of first use, with used_
// as the quick test for repeats. The file cannot answer this by itself: it may serve several lists
// and keeps the pictures of dropped pages.
void PreparedPages::NotePictures(const PreparedPage& page) {
  for (const PItem& it : page.Items)
    if (it.kind() == PItem::Kind::Picture && it.picture().Data) {
      const uint32_t n = file_->PictureNumber(it.picture().Data);
      // used_ is indexed by the number itself, so number 3 needs a size of 4.
      if (used_.size() <= n) used_.resize(n + 1);
      if (!used_[n]) pictures_.push_back(n);
      used_[n] = true;
    }
}

// Only shortens the list; a larger `n` changes nothing. The bytes of the dropped pages stay in the
// file, except that 0 goes through clear() and lets go of the file.
void PreparedPages::resize(size_t n) {
  if (n >= index_.size()) return;
  if (n == 0) return clear();
  index_.resize(n);
  // The pictures of the pages that remain.
  pictures_.clear();
  used_.clear();
  // Every page that remains is read back from the file, so the cost grows with `n`. Decoded
  // pictures are the same shared objects, so they find their old numbers.
  for (size_t i = 0; i < n; ++i) NotePictures((*this)[i]);
}

std::vector<std::shared_ptr<const PictureData>> PreparedPages::Pictures() const {
  std::vector<std::shared_ptr<const PictureData>> v;
  for (uint32_t n : pictures_) v.push_back(file_->Picture(n));
  return v;
}

// ------------------------------------------------------------------ pages

std::string PText::PlainText() const {
  // Runs are joined with nothing between them and lines with a newline, with none after the last
  // line.
  std::string s;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) s += '\n';
    for (const auto& r : Lines[i].Runs) s += r.Text;
  }
  return s;
}

std::string PreparedReport::AllText() const {
  std::string s;
  for (size_t p = 0; p < Pages.size(); ++p) {
    // Each text ends in a newline and a form feed stands between pages: two pages holding "A" and
    // "B" give "A\n\fB\n".
    if (p) s += "\f";
    // The loop binds to a member of the page returned by value, which keeps that page alive until
    // the loop ends.
    for (const auto& it : Pages[p].Items)
      if (it.kind() == PItem::Kind::Text) s += it.text().PlainText() + "\n";
  }
  return s;
}

// The file: a first line "VESPRO-PREPARED 1", then one record per line, fields separated by
// blanks, texts percent-encoded:
//   T <title>  C <copies>  I <id> <base64>  (pictures, each once)
//   P <width mm> <height mm> <landscape>
//   X text: left top width height font size color bold italic underline strike lines
//     L <baseline> <runs>  then R <x> <bold> <italic> <underline> <strike> <color> <text>
//   B rect: left top width height fill l t r b framewidth framecolor ellipse
//   U rule: x1 y1 x2 y2 width color
//   G picture: left top width height id stretch keepaspect center
namespace {

// Numbers with "." whatever the process locale (the GUI sets the user's).
std::string Num(double v) {
  char buf[32];
  // Ten significant digits: 210.0 gives "210" and a third gives "0.3333333333". to_chars adds no
  // terminating zero, so the string is cut at the returned pointer.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
  return std::string(buf, r.ptr);
}

int B(bool b) {
  return b ? 1 : 0;
}

// Days from 1899-12-30 to 0001-01-01 and to 10000-01-01.
constexpr double kFirstDate = -693593, kLastDate = 2958466;

[[noreturn]] void Bad(const std::string& why) {
  throw rtl::EParserError("Reporte preparado no válido: " + why);
}

}  // namespace

// Hands the text to `out` in parts. A part is a view of a buffer emptied right after the call, so
// `out` must use or copy it at once. The last part may be empty.
void PreparedReport::Save(const std::function<void(std::string_view)>& out) const {
  std::ostringstream o;
  // Counts, ids and colours go through the stream, and a user's locale could group their digits:
  // 1500 written as "1.500" would not load as the same number.
  o.imbue(std::locale::classic());
  // Written a page at a time: the file is never whole in memory.
  auto flush = [&] {
    out(o.view());
    o.str({});
  };
  o << "VESPRO-PREPARED 1\n";
  o << "T " << PercentEncode(Title) << "\n";
  o << "C " << Copies << "\n";
  std::map<const PictureData*, int> ids;
  // The pictures go before the pages, because Load refuses a page that names an id it has not met.
  // Ids are given afresh from 1, without the gaps that the cache's numbers may have; 0 is left for
  // a picture without data.
  for (const auto& data : Pages.Pictures()) {
    const int id = static_cast<int>(ids.size()) + 1;
    ids[data.get()] = id;
    o << "I " << id << " " << Base64Encode(data->Bytes) << "\n";
    flush();
  }
  for (const auto& p : Pages) {
    o << "P " << Num(p.WidthMM) << " " << Num(p.HeightMM) << " " << B(p.Landscape) << " "
      << Num(p.LeftMarginMM) << " " << Num(p.TopMarginMM) << " " << Num(p.RightMarginMM) << " "
      << Num(p.BottomMarginMM) << "\n";
    for (const auto& it : p.Items) {
      switch (it.kind()) {
        case PItem::Kind::Text: {
          const PText& t = it.text();
          o << "X " << Num(t.Left) << " " << Num(t.Top) << " " << Num(t.Width) << " "
            << Num(t.Height) << " " << PercentEncode(t.Font.Name) << " " << Num(t.Font.Size) << " "
            << t.Font.Color << " " << B(t.Font.Style.Bold) << " " << B(t.Font.Style.Italic) << " "
            << B(t.Font.Style.Underline) << " " << B(t.Font.Style.StrikeOut) << " "
            << t.Lines.size() << "\n";
          for (const auto& l : t.Lines) {
            o << "L " << Num(l.Baseline) << " " << l.Runs.size() << "\n";
            for (const auto& r : l.Runs)
              o << "R " << Num(r.X) << " " << B(r.Style.Bold) << " " << B(r.Style.Italic) << " "
                << B(r.Style.Underline) << " " << B(r.Style.StrikeOut) << " " << r.Color << " "
                << PercentEncode(r.Text) << "\n";
          }
          if (t.Value.Type != PValue::Kind::None) {
            char buf[32];
            // The shortest text that reads back as exactly the same double, because this is the
            // cell's value and not a position on paper: Num would turn 12345678.912 into
            // 12345678.91.
            const auto end = std::to_chars(buf, buf + sizeof buf, t.Value.Number).ptr;
            o << "V " << static_cast<int>(t.Value.Type) << " " << std::string_view(buf, end) << " "
              << PercentEncode(t.Value.Format) << "\n";
          }
          break;
        }
        case PItem::Kind::Rect: {
          const PRect& r = it.rect();
          o << "B " << Num(r.Left) << " " << Num(r.Top) << " " << Num(r.Width) << " "
            << Num(r.Height) << " " << r.Fill << " " << B(r.FrameLeft) << " " << B(r.FrameTop)
            << " " << B(r.FrameRight) << " " << B(r.FrameBottom) << " " << Num(r.FrameWidth) << " "
            << r.FrameColor << " " << B(r.Ellipse) << "\n";
          break;
        }
        case PItem::Kind::Rule: {
          const PRule& r = it.rule();
          o << "U " << Num(r.X1) << " " << Num(r.Y1) << " " << Num(r.X2) << " " << Num(r.Y2) << " "
            << Num(r.Width) << " " << r.Color << "\n";
          break;
        }
        case PItem::Kind::Picture: {
          const PPicture& g = it.picture();
          o << "G " << Num(g.Left) << " " << Num(g.Top) << " " << Num(g.Width) << " "
            << Num(g.Height) << " " << (g.Data ? ids[g.Data.get()] : 0) << " " << B(g.Stretch)
            << " " << B(g.KeepAspect) << " " << B(g.Center) << "\n";
          break;
        }
      }
    }
    flush();
  }
  // Without pictures or pages nothing has been handed over yet; this sends the header, the title
  // and the copies.
  flush();
}

std::string PreparedReport::SaveToString() const {
  std::string s;
  Save([&](std::string_view part) { s += part; });
  return s;
}

void PreparedReport::LoadFromString(const std::string& text) {
  std::istringstream in(text);
  Load(in);
}

// Reads the records one line at a time and holds only the current page in memory. lines_left and
// runs_left count what the last text and line records announced and has not arrived yet. A refused
// input throws before the final assignment, so this report keeps its earlier content.
void PreparedReport::Load(std::istream& in) {
  in.imbue(std::locale::classic());
  std::string line;
  if (!std::getline(in, line) || line != "VESPRO-PREPARED 1") Bad("falta la cabecera");
  PreparedReport r;
  std::map<int, std::shared_ptr<const PictureData>> pics;
  // The page being read goes to the cache when the next one begins.
  PreparedPage page;
  bool have_page = false;
  PText* text_item = nullptr;
  PLine* cur_line = nullptr;
  size_t lines_left = 0, runs_left = 0;
  int n = 1;
  auto field = [&](std::istringstream& s, auto& v) {
    if (!(s >> v)) Bad("línea " + std::to_string(n) + " incompleta");
  };
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    std::istringstream s(line);
    s.imbue(std::locale::classic());
    std::string tag;
    s >> tag;
    // Until a text has all its lines and runs no other record may come; the L and R branches then
    // check which of the two is due.
    if ((lines_left || runs_left) && tag != "L" && tag != "R")
      Bad("línea " + std::to_string(n) + ": faltan líneas del texto");
    if (tag == "T") {
      std::string t;
      // The title is the last field and may be empty, so a failed read is accepted. The same goes
      // for a picture's bytes, a run's text and a value's format.
      s >> t;
      r.Title = PercentDecode(t);
    } else if (tag == "C") {
      field(s, r.Copies);
    } else if (tag == "I") {
      int id = 0;
      std::string b64;
      field(s, id);
      s >> b64;
      auto d = std::make_shared<PictureData>();
      d->Bytes = Base64Decode(b64);
      pics[id] = d;
    } else if (tag == "P") {
      PreparedPage p;
      int land = 0;
      field(s, p.WidthMM);
      field(s, p.HeightMM);
      field(s, land);
      p.Landscape = land != 0;
      // Margins came later; files without them keep none.
      if (s >> p.LeftMarginMM) {
        // Once the left margin is present the other three are required; a record with only some of
        // them is refused.
        field(s, p.TopMarginMM);
        field(s, p.RightMarginMM);
        field(s, p.BottomMarginMM);
      }
      // The page before this one is complete now. Its items are about to be replaced, so the
      // pointers into them are dropped below.
      if (have_page) r.Pages.push_back(page);
      page = std::move(p);
      have_page = true;
      text_item = nullptr, cur_line = nullptr;
    } else {
      if (!have_page) Bad("línea " + std::to_string(n) + " fuera de una página");
      auto& items = page.Items;
      if (tag == "X") {
        PItem it{PText{}};
        PText& t = it.text();
        std::string fname;
        int b = 0, i = 0, u = 0, st = 0;
        field(s, t.Left);
        field(s, t.Top);
        field(s, t.Width);
        field(s, t.Height);
        field(s, fname);
        field(s, t.Font.Size);
        field(s, t.Font.Color);
        field(s, b);
        field(s, i);
        field(s, u);
        field(s, st);
        field(s, lines_left);
        t.Font.Name = PercentDecode(fname);
        t.Font.Style = {b != 0, i != 0, u != 0, st != 0};
        items.push_back(std::move(it));
        // Taken after the item is in the vector, since the pointer must reach the stored text. It
        // holds until another item is added, and at that point it is replaced or cleared.
        text_item = &items.back().text();
      } else if (tag == "L") {
        if (!text_item || lines_left == 0 || runs_left)
          Bad("línea " + std::to_string(n) + " inesperada");
        PLine l;
        field(s, l.Baseline);
        field(s, runs_left);
        text_item->Lines.push_back(std::move(l));
        // A further line may move the vector, so the pointer is taken again for each line.
        cur_line = &text_item->Lines.back();
        --lines_left;
      } else if (tag == "R") {
        if (!cur_line || runs_left == 0) Bad("línea " + std::to_string(n) + " inesperada");
        PRun run;
        int b = 0, i = 0, u = 0, st = 0;
        std::string t;
        field(s, run.X);
        field(s, b);
        field(s, i);
        field(s, u);
        field(s, st);
        field(s, run.Color);
        s >> t;
        run.Text = PercentDecode(t);
        run.Style = {b != 0, i != 0, u != 0, st != 0};
        cur_line->Runs.push_back(std::move(run));
        --runs_left;
      } else if (tag == "V") {
        // A value comes after all the lines and runs of its text, and once at most. A text
        // announced with 0 lines may have it straight away.
        if (!text_item || lines_left || runs_left || text_item->Value.Type != PValue::Kind::None)
          Bad("línea " + std::to_string(n) + " inesperada");
        int kind = 0;
        std::string fmt;
        field(s, kind);
        field(s, text_item->Value.Number);
        s >> fmt;
        // A date is one of the years 1 to 9999.
        const double v = text_item->Value.Number;
        // The upper limit is excluded: 2958465.5, noon of the last day of 9999, is accepted as a
        // date and 2958466 is not. The limits do not apply to kind 1.
        if ((kind != 1 && kind != 2) || !std::isfinite(v) ||
            (kind == 2 && (v < kFirstDate || v >= kLastDate)))
          Bad("línea " + std::to_string(n) + ": valor desconocido");
        text_item->Value.Type = static_cast<PValue::Kind>(kind);
        text_item->Value.Format = PercentDecode(fmt);
      } else if (tag == "B") {
        PItem it{PRect{}};
        PRect& q = it.rect();
        int l = 0, t = 0, rr = 0, bb = 0, e = 0;
        field(s, q.Left);
        field(s, q.Top);
        field(s, q.Width);
        field(s, q.Height);
        field(s, q.Fill);
        field(s, l);
        field(s, t);
        field(s, rr);
        field(s, bb);
        field(s, q.FrameWidth);
        field(s, q.FrameColor);
        field(s, e);
        q.FrameLeft = l, q.FrameTop = t, q.FrameRight = rr, q.FrameBottom = bb, q.Ellipse = e;
        items.push_back(std::move(it));
      } else if (tag == "U") {
        PItem it{PRule{}};
        field(s, it.rule().X1);
        field(s, it.rule().Y1);
        field(s, it.rule().X2);
        field(s, it.rule().Y2);
        field(s, it.rule().Width);
        field(s, it.rule().Color);
        items.push_back(std::move(it));
      } else if (tag == "G") {
        PItem it{PPicture{}};
        PPicture& g = it.picture();
        int id = 0, st = 0, k = 0, c = 0;
        field(s, g.Left);
        field(s, g.Top);
        field(s, g.Width);
        field(s, g.Height);
        field(s, id);
        field(s, st);
        field(s, k);
        field(s, c);
        // The test comes before the lookup because operator[] would add an empty entry for an
        // unknown id and the picture would be lost without a word.
        if (id && !pics.count(id)) Bad("imagen " + std::to_string(id) + " desconocida");
        if (id) g.Data = pics[id];
        g.Stretch = st, g.KeepAspect = k, g.Center = c;
        items.push_back(std::move(it));
      } else {
        Bad("línea " + std::to_string(n) + ": registro desconocido '" + tag + "'");
      }
      // Any other item closes the text, so a later L, R or V is refused. It also drops pointers
      // that the added item may have left dangling.
      if (tag != "X" && tag != "L" && tag != "R" && tag != "V")
        text_item = nullptr, cur_line = nullptr;
    }
  }
  // The check inside the loop needs a following record, so a text cut off by the end of the input
  // is caught here.
  if (lines_left || runs_left) Bad("el archivo termina dentro de un texto");
  // Pages are stored when the next one starts, and the last has none after it. Input without pages
  // gives an empty list.
  if (have_page) r.Pages.push_back(page);
  *this = std::move(r);
}

void PreparedReport::SaveToFile(const std::string& path) const {
  rtl::TAtomicFile file(path);
  Save([&](std::string_view part) { file.Write(part); });
  // Reached only when every part was written; an exception in Save skips it.
  file.Commit();
}

void PreparedReport::LoadFromFile(const std::string& path) {
  // A file that cannot be opened raises EInOutError, while content that is refused raises
  // EParserError from Load.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::EInOutError("No se pudo abrir el archivo '" + path + "'");
  Load(in);
}

}  // namespace report
