// OpenDocument packages: mimetype (first, stored), content.xml, styles.xml, meta.xml, the
// manifest and the pictures, zipped by libzip; the XML is built with pugixml.
#include <zip.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "platform/report/OdfPackage.h"
#include "platform/report/Report.h"
#include "platform/report/SheetValue.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"

namespace report {

namespace {

constexpr const char* kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// Raw format adds no line breaks or indentation of its own, so the only white space in the output
// is what the nodes hold. pugixml writes a declaration itself when a document has none; Root puts
// one in, so it appears once.
std::string Xml(const pugi::xml_document& d) {
  std::ostringstream s;
  d.save(s, "", pugi::format_raw, pugi::encoding_utf8);
  return s.str();
}

// Expects an empty document, since the declaration has to come before the root element. Every part
// shares this one set of prefixes; the "number" prefix is not in it, so ExportOds adds that to its
// own root.
pugi::xml_node Root(pugi::xml_document& d, const char* name) {
  auto decl = d.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto root = d.append_child(name);
  root.append_attribute("xmlns:office") = kOffice;
  root.append_attribute("xmlns:style") = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
  root.append_attribute("xmlns:text") = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
  root.append_attribute("xmlns:table") = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
  root.append_attribute("xmlns:draw") = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
  root.append_attribute("xmlns:fo") = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
  root.append_attribute("xmlns:svg") = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
  root.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
  root.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
  root.append_attribute("xmlns:meta") = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
  root.append_attribute("office:version") = "1.2";
  return root;
}

// UTC time, written without a zone suffix. gmtime_r fills the caller's tm instead of a static one
// shared between threads. The text takes 19 characters and a terminator, well within the 32 of the
// buffer.
std::string NowIso() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// One creator from the options fills both the initial and the current author. pugixml copies the
// strings it is given, so the temporary from NowIso may die at the end of its statement.
std::string Meta(const PreparedReport& r, const OdfExportOptions& o) {
  pugi::xml_document d;
  auto m = Root(d, "office:document-meta").append_child("office:meta");
  m.append_child("meta:generator").text() = "Vespro";
  m.append_child("meta:initial-creator").text() = o.Creator.c_str();
  m.append_child("dc:creator").text() = o.Creator.c_str();
  m.append_child("dc:title").text() = r.Title.c_str();
  m.append_child("dc:language").text() = o.Language.c_str();
  m.append_child("meta:creation-date").text() = NowIso().c_str();
  return Xml(d);
}

// Takes the count of pictures, not their names: numbers run from 1, so 2 pictures list
// Pictures/1.png and Pictures/2.png. OdfPackage names the zip entries and Image writes the links
// by the same rule; change the three together.
std::string Manifest(const std::string& mime, size_t pictures) {
  pugi::xml_document d;
  auto decl = d.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto m = d.append_child("manifest:manifest");
  m.append_attribute("xmlns:manifest") = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
  m.append_attribute("manifest:version") = "1.2";
  auto entry = [&](const std::string& path, const std::string& type) {
    auto e = m.append_child("manifest:file-entry");
    e.append_attribute("manifest:full-path") = path.c_str();
    // The "/" entry stands for the whole document, so it alone carries the format version, the
    // same one Root writes.
    if (path == "/") e.append_attribute("manifest:version") = "1.2";
    e.append_attribute("manifest:media-type") = type.c_str();
  };
  entry("/", mime);
  for (const char* f : {"content.xml", "styles.xml", "meta.xml"}) entry(f, "text/xml");
  for (size_t i = 1; i <= pictures; ++i)
    entry("Pictures/" + std::to_string(i) + ".png", "image/png");
  return Xml(d);
}

// Automatic styles by their properties, named once each.
class StyleSet : public OdfAutoStyles {
 public:
  using OdfAutoStyles::OdfAutoStyles;

  // The key is the width as centimetre text, so columns whose widths print alike get the same key
  // even if their pixel values differ slightly.
  std::string Column(double px) {
    return Named("co", "table-column", Cm(px), [&](auto s) {
      s.append_child("style:table-column-properties").append_attribute("style:column-width") =
          Cm(px).c_str();
    });
  }
  // The "m" in the key keeps a minimum height apart from a fixed height of the same size; without
  // it one of the two would take the other's style.
  std::string Row(double px, bool minimum) {
    return Named("ro", "table-row", Cm(px) + (minimum ? "m" : ""), [&](auto s) {
      auto p = s.append_child("style:table-row-properties");
      p.append_attribute(minimum ? "style:min-row-height" : "style:row-height") = Cm(px).c_str();
      // A fixed height has to be marked as not optimal, or an application may recompute it from
      // the cell's contents and the rows drift from the report's layout.
      if (!minimum) p.append_attribute("style:use-optimal-row-height") = "false";
    });
  }
  std::string Cell(const GridCell& c, bool background) {
    // The key has to hold everything the lambda below writes, or cells that look different would
    // share a style. Bold and underlined without fill ends in "|bu|". A fill that is switched off
    // and a fill of clNone both leave the last part empty, as both write no background.
    const std::string key = c.Font.Name + "|" + Num(c.Font.Size) + "|" + HexColor(c.Font.Color) +
                            "|" + (c.Font.Style.Bold ? "b" : "") +
                            (c.Font.Style.Italic ? "i" : "") + (c.Font.Style.Underline ? "u" : "") +
                            "|" + (background && c.Fill != clNone ? HexColor(c.Fill) : "");
    return Named("ce", "table-cell", key, [&](auto s) {
      auto cp = s.append_child("style:table-cell-properties");
      cp.append_attribute("fo:padding") = "0cm";
      if (background && c.Fill != clNone)
        cp.append_attribute("fo:background-color") = HexColor(c.Fill).c_str();
      Text(s.append_child("style:text-properties"), c.Font);
    });
  }
  // A value's cell: its number style, left-aligned where the page starts its text.
  std::string NumberCell(const GridCell& c, bool background, const std::string& dataStyle) {
    // The same parts as the key in Cell plus the number style, so one font with two formats gives
    // two keys: "...|bu||N1" and "...|bu||N2". The general format leaves the end empty.
    const std::string key = c.Font.Name + "|" + Num(c.Font.Size) + "|" + HexColor(c.Font.Color) +
                            "|" + (c.Font.Style.Bold ? "b" : "") +
                            (c.Font.Style.Italic ? "i" : "") + (c.Font.Style.Underline ? "u" : "") +
                            "|" + (background && c.Fill != clNone ? HexColor(c.Fill) : "") + "|" +
                            dataStyle;
    return Named("cv", "table-cell", key, [&](auto s) {
      if (!dataStyle.empty()) s.append_attribute("style:data-style-name") = dataStyle.c_str();
      auto cp = s.append_child("style:table-cell-properties");
      cp.append_attribute("fo:padding") = "0cm";
      // "fix" takes the alignment from the paragraph properties below. Otherwise it would follow
      // the value's type, and numbers would move to the right edge of the cell.
      cp.append_attribute("style:text-align-source") = "fix";
      if (background && c.Fill != clNone)
        cp.append_attribute("fo:background-color") = HexColor(c.Fill).c_str();
      s.append_child("style:paragraph-properties").append_attribute("fo:text-align") = "start";
      Text(s.append_child("style:text-properties"), c.Font);
    });
  }
  std::string Paragraph(const GridCell& c) {
    // No fill in this key, because the paragraph style writes none.
    const std::string key = c.Font.Name + "|" + Num(c.Font.Size) + "|" + HexColor(c.Font.Color) +
                            "|" + (c.Font.Style.Bold ? "b" : "") +
                            (c.Font.Style.Italic ? "i" : "") + (c.Font.Style.Underline ? "u" : "");
    return Named("P", "paragraph", key, [&](auto s) {
      auto pp = s.append_child("style:paragraph-properties");
      // Zero margins keep paragraphs from adding space that the report's layout did not count.
      pp.append_attribute("fo:margin-top") = "0cm";
      pp.append_attribute("fo:margin-bottom") = "0cm";
      Text(s.append_child("style:text-properties"), c.Font);
    });
  }

 private:
  // Shared by the cell, number cell and paragraph styles. Each property written here is also part
  // of their three keys; a new one must be added to all of them, or styles that differ only in it
  // would merge.
  static void Text(pugi::xml_node t, const TFont& f) {
    t.append_attribute("fo:font-family") = f.Name.c_str();
    t.append_attribute("fo:font-size") = (Num(f.Size) + "pt").c_str();
    t.append_attribute("fo:color") = HexColor(f.Color).c_str();
    if (f.Style.Bold) t.append_attribute("fo:font-weight") = "bold";
    if (f.Style.Italic) t.append_attribute("fo:font-style") = "italic";
    if (f.Style.Underline) {
      t.append_attribute("style:text-underline-style") = "solid";
      t.append_attribute("style:text-underline-width") = "auto";
      // The line follows the colour of the text, so the key needs no underline colour.
      t.append_attribute("style:text-underline-color") = "font-color";
    }
  }
};

// The number counts from 1 and must be the picture's place in the list handed to OdfPackage, since
// the link is a path inside the package. Position is left to the caller; this sets the size and
// the link.
void Image(pugi::xml_node frame, const GridPicture& p, size_t number) {
  frame.append_attribute("draw:z-index") = "0";
  frame.append_attribute("svg:width") = Cm(p.Width).c_str();
  frame.append_attribute("svg:height") = Cm(p.Height).c_str();
  auto img = frame.append_child("draw:image");
  img.append_attribute("xlink:href") = ("Pictures/" + std::to_string(number) + ".png").c_str();
  img.append_attribute("xlink:type") = "simple";
  img.append_attribute("xlink:show") = "embed";
  img.append_attribute("xlink:actuate") = "onLoad";
}

// Carries over the background switch alone; the other grid options keep their defaults.
GridOptions Grid(const OdfExportOptions& o) {
  GridOptions g;
  g.Background = o.Background;
  return g;
}

// The spreadsheet's page: the report's paper, each sheet (a report page) scaled onto one sheet
// of paper, no header or footer of the reader's own.
std::string SheetStyles(const PreparedReport& r) {
  pugi::xml_document d;
  auto root = Root(d, "office:document-styles");
  // The fallback font for text whose own style names none.
  auto def = root.append_child("office:styles").append_child("style:default-style");
  def.append_attribute("style:family") = "paragraph";
  auto tp = def.append_child("style:text-properties");
  tp.append_attribute("fo:font-family") = "Arial";
  tp.append_attribute("fo:font-size") = "10pt";
  auto pl = root.append_child("office:automatic-styles").append_child("style:page-layout");
  // The master page at the end refers to the layout by this name, so the two strings must stay
  // equal.
  pl.append_attribute("style:name") = "pmHoja";
  auto pp = pl.append_child("style:page-layout-properties");
  // The first page decides the paper for the whole workbook. A report without pages takes the size
  // of a default PreparedPage, so the layout still has a width and a height.
  const PreparedPage first = r.Pages.empty() ? PreparedPage() : r.Pages.front();
  pp.append_attribute("fo:page-width") = Cm(first.WidthPx()).c_str();
  pp.append_attribute("fo:page-height") = Cm(first.HeightPx()).c_str();
  // Compares the sides of the paper; a square page counts as portrait.
  pp.append_attribute("style:print-orientation") =
      first.WidthMM > first.HeightMM ? "landscape" : "portrait";
  for (const char* side :
       {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
    pp.append_attribute(side) = "0.5cm";
  // One page across and one page down: a sheet larger than the paper is shrunk when printed
  // instead of being split.
  pp.append_attribute("style:scale-to-X") = "1";
  pp.append_attribute("style:scale-to-Y") = "1";
  auto mp = root.append_child("office:master-styles").append_child("style:master-page");
  // ExportOds ties its table style to the master page by this name.
  mp.append_attribute("style:name") = "Default";
  mp.append_attribute("style:page-layout-name") = "pmHoja";
  return Xml(d);
}

// Number and date styles of the values' spreadsheet formats, named once each; the general
// format needs none.
class DataStyles {
 public:
  // Keeps a handle to the node, not a copy: the styles go straight into the caller's document,
  // which has to outlive this object.
  explicit DataStyles(pugi::xml_node styles) : styles_(styles) {}
  std::string Of(const std::string& format) {
    if (format.empty()) return {};
    // Indexing inserts an empty name for a new format, and the reference stays valid as the map
    // grows. The size therefore already counts the new entry: the first format becomes N1, the
    // second different one N2, and a repeat returns the name it has.
    auto& name = names_[format];
    if (!name.empty()) return name;
    name = "N" + std::to_string(names_.size());
    const std::vector<SheetSection> sections = ParseSheetFormat(format);
    // The first section decides for the whole format, and at least one section is required here.
    const bool date = sections.front().IsDate();
    const char* kind = date ? "number:date-style" : "number:number-style";
    // The negative numbers' section is a style of its own that the first one maps to.
    const bool negative = !date && sections.size() > 1;
    // The style for negatives goes in before the one that refers to it. For N1 it is called N1N,
    // which cannot clash with a counted name, as those end in a digit. Sections after the second
    // are not used.
    if (negative) Section(Add(kind, name + "N"), sections[1]);
    auto st = Add(kind, name);
    Section(st, sections[0]);
    if (negative) {
      auto m = st.append_child("style:map");
      // The main style applies to zero and above; below zero the application switches to the
      // second style.
      m.append_attribute("style:condition") = "value()<0";
      m.append_attribute("style:apply-style-name") = (name + "N").c_str();
    }
    return name;
  }

 private:
  pugi::xml_node Add(const char* kind, const std::string& name) {
    auto st = styles_.append_child(kind);
    st.append_attribute("style:name") = name.c_str();
    return st;
  }
  static void Section(pugi::xml_node st, const SheetSection& sec) {
    using K = SheetToken::Kind;
    // Children are appended in token order, which is the order in which the parts are shown.
    for (const SheetToken& t : sec.Tokens) {
      if (t.Type == K::Literal) {
        st.append_child("number:text").text() = t.Text.c_str();
        continue;
      }
      if (t.Type == K::Number) {
        auto n = st.append_child("number:number");
        // Decimals are a fixed count: with 2 decimals, 1 integer digit and grouping, 1234.5 shows
        // as 1,234.50, with the separators of the reader's locale.
        n.append_attribute("number:decimal-places") = t.Decimals;
        n.append_attribute("number:min-integer-digits") = t.MinIntegerDigits;
        if (t.Grouping) n.append_attribute("number:grouping") = "true";
        continue;
      }
      // Literals and numbers have been dealt with above; a kind not tested in this chain comes out
      // as seconds, so a new token kind needs its own branch.
      const char* field = t.Type == K::Day       ? "number:day"
                          : t.Type == K::Month   ? "number:month"
                          : t.Type == K::Year    ? "number:year"
                          : t.Type == K::Hours   ? "number:hours"
                          : t.Type == K::Minutes ? "number:minutes"
                                                 : "number:seconds";
      // In OpenDocument a long day has two digits (05 instead of 5) and a long year has four.
      st.append_child(field).append_attribute("number:style") = t.Long ? "long" : "short";
    }
  }
  pugi::xml_node styles_;
  std::map<std::string, std::string> names_;
};

// A value's cell: the number or the date, the page's text as what it shows.
void ValueCell(pugi::xml_node tc, const GridCell& cell) {
  // Any kind other than Date is written as a number, so the caller must leave out values of kind
  // None, as ExportOds does.
  if (cell.Value.Type == PValue::Kind::Date) {
    tc.append_attribute("office:value-type") = "date";
    tc.append_attribute("office:date-value") = IsoDateTime(cell.Value.Number).c_str();
  } else {
    char buf[32];
    // to_chars gives the shortest digits that read back as the same double, with a point whatever
    // the locale, as the format demands. It writes no terminator, hence the string built from the
    // two ends.
    const auto end = std::to_chars(buf, buf + sizeof buf, cell.Value.Number).ptr;
    tc.append_attribute("office:value-type") = "float";
    tc.append_attribute("office:value") = std::string(buf, end).c_str();
  }
  // A span of 3 obliges the caller to follow this cell with 2 covered cells in the same row.
  if (cell.Span > 1) tc.append_attribute("table:number-columns-spanned") = cell.Span;
}

}  // namespace

// Opens the file-local Root to the code that includes OdfPackage.h, so that other exporters start
// their parts with the same namespaces and version.
pugi::xml_node OdfRoot(pugi::xml_document& d, const char* name) {
  return Root(d, name);
}

std::string OdfXml(const pugi::xml_document& d) {
  return Xml(d);
}

std::string OdfPackage(const char* mime, const std::string& content, const std::string& styles,
                       const PreparedReport& r, const OdfExportOptions& o,
                       const std::vector<std::string>& pictures) {
  // The mimetype must stay at index 0, the one entry ZipPackage can store uncompressed: readers
  // recognise the document by finding that text in plain form at the start of the archive.
  std::vector<std::pair<std::string, std::string>> entries{
      {"mimetype", mime},
      {"content.xml", content},
      {"styles.xml", styles},
      {"meta.xml", Meta(r, o)},
      {"META-INF/manifest.xml", Manifest(mime, pictures.size())}};
  // Index 0 becomes Pictures/1.png, matching the manifest and the links in the content.
  for (size_t i = 0; i < pictures.size(); ++i)
    entries.emplace_back("Pictures/" + std::to_string(i + 1) + ".png", pictures[i]);
  return ZipPackage(entries);
}

// Builds the archive in a memory buffer: entries are queued, zip_close compresses and writes them,
// and the finished bytes are read back from the buffer. Failures surface as EReportError.
std::string ZipPackage(const std::vector<std::pair<std::string, std::string>>& entries,
                       bool storeFirst) {
  zip_error_t err;
  zip_error_init(&err);
  // Always throws, so callers need no return after it. The message is put together before
  // zip_error_fini, because the text from zip_error_strerror belongs to err.
  auto fail = [&](const std::string& what) {
    const std::string m = what + ": " + zip_error_strerror(&err);
    zip_error_fini(&err);
    throw EReportError("No se pudo crear el paquete comprimido (" + m + ")");
  };
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!buffer) fail("memoria");
  // ZIP_TRUNCATE starts a new archive instead of trying to read one from the empty buffer.
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
  if (!za) {
    // The archive takes over the buffer only when opening succeeds; on failure it is still ours to
    // free.
    zip_source_free(buffer);
    fail("apertura");
  }
  zip_source_keep(buffer);  // the archive's bytes stay in it after zip_close
  // Gives back the extra reference taken above on every way out, exceptions included.
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, zip_source_free);
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, data] = entries[i];
    // The last argument, 0, means libzip neither copies nor frees the bytes. They are read during
    // zip_close, so the entries must stay alive and unchanged until then.
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t idx = s ? zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      // A source that was added belongs to the archive; one that was refused must be freed here.
      if (s) zip_source_free(s);
      // Copies the code out first, since the archive's own error goes away with zip_discard.
      zip_error_set(&err, zip_error_code_zip(zip_get_error(za)), 0);
      zip_discard(za);
      fail(name);
    }
    // Level 9 is the strongest deflate compression; a stored entry has no use for it.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx),
                             i == 0 && storeFirst ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  }
  if (zip_close(za) != 0) {
    zip_error_set(&err, zip_error_code_zip(zip_get_error(za)), 0);
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(za);
    fail("cierre");
  }
  std::string out;
  if (zip_source_open(buffer) != 0) fail("lectura");
  // The size is found by going to the end and asking for the position; the second seek returns to
  // the start for reading.
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  // A negative answer from zip_source_tell means failure; clamping it avoids a conversion to an
  // enormous unsigned length.
  out.resize(static_cast<size_t>(std::max<zip_int64_t>(size, 0)));
  const zip_int64_t got = zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  // Ends err on this path; fail does so on the others. The check below therefore throws directly
  // instead of calling fail, which would use err again.
  zip_error_fini(&err);
  if (got != size) throw EReportError("No se pudo crear el paquete comprimido (lectura)");
  return out;
}

std::string ExportOds(const PreparedReport& r, const OdfExportOptions& o) {
  pugi::xml_document d;
  auto root = Root(d, "office:document-content");
  root.append_attribute("xmlns:number") = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
  // Placed before the body, where the format expects it, yet filled while the tables are written:
  // the node handle stays usable as the document grows.
  auto autos = root.append_child("office:automatic-styles");
  // Both style collections append to the same node. Of runs as an argument of NumberCell, so a
  // number style is in place before the cell style that names it.
  DataStyles data(autos);
  StyleSet styles(autos);
  // Links the tables to the master page in SheetStyles, and through it to the report's paper and
  // the scaling to one page.
  styles.Add("taHoja", "table").append_attribute("style:master-page-name") = "Default";
  auto sheet = root.append_child("office:body").append_child("office:spreadsheet");
  std::vector<std::string> pictures;
  // Runs at least once, so a report without pages still gives a workbook with one sheet, which
  // spreadsheet programs need to open it.
  for (size_t pi = 0; pi < std::max<size_t>(r.Pages.size(), 1); ++pi) {
    const TextGrid g = BuildTextGrid(r, Grid(o), pi, 1);
    auto t = sheet.append_child("table:table");
    t.append_attribute("table:name") = ("Página " + std::to_string(pi + 1)).c_str();
    t.append_attribute("table:style-name") = "taHoja";
    for (size_t c = 0; c < g.Cols(); ++c)
      t.append_child("table:table-column").append_attribute("table:style-name") =
          styles.Column(g.ColWidth(c)).c_str();
    for (size_t row = 0; row < g.Rows(); ++row) {
      auto tr = t.append_child("table:table-row");
      tr.append_attribute("table:style-name") = styles.Row(g.RowHeight(row), false).c_str();
      int covered = 0;  // cells a number takes beside it
      for (size_t c = 0; c < g.Cols(); ++c) {
        const GridCell& cell = g.Cells[row][c];
        // Covered columns still get an element of their own; leaving them out would shift the rest
        // of the row to the left.
        auto tc = tr.append_child(covered > 0 ? "table:covered-table-cell" : "table:table-cell");
        for (const auto& p : g.Pictures) {
          if (p.Row != row || p.Col != c) continue;
          // Added before Image is called, so the new size is the picture's number, counted across
          // all sheets: the first gets 1.
          pictures.push_back(p.Png);
          auto frame = tc.append_child("draw:frame");
          frame.append_attribute("svg:x") = Cm(p.DX).c_str();
          frame.append_attribute("svg:y") = Cm(p.DY).c_str();
          Image(frame, p, pictures.size());
        }
        // Comes after the pictures, so one anchored in a covered cell is still written; the cell's
        // text and style are skipped.
        if (covered > 0) {
          --covered;
          continue;
        }
        // An empty cell stays without style or type, though it may hold a picture.
        if (cell.Text.empty()) continue;
        if (cell.Value.Type != PValue::Kind::None) {
          // A number does not run over into the empty cells beside it as a text does: it takes
          // them, up to the row's next text, so that it shows whole.
          tc.append_attribute("table:style-name") =
              styles.NumberCell(cell, o.Background, data.Of(cell.Value.Format)).c_str();
          ValueCell(tc, cell);
          // A span of 3 leaves 2, so the next two columns are written as covered; a span of 1
          // leaves 0 and the next column is an ordinary cell.
          covered = cell.Span - 1;
        } else {
          tc.append_attribute("table:style-name") = styles.Cell(cell, o.Background).c_str();
          // Declares the content as text, so that digits the report treats as text, such as 007,
          // keep their zeros.
          tc.append_attribute("office:value-type") = "string";
        }
        // Written for values as well: it is the text the report page shows, while the attributes
        // carry the value to calculate with.
        tc.append_child("text:p").text() = cell.Text.c_str();
      }
    }
  }
  const std::string pageStyles = SheetStyles(r);
  return OdfPackage("application/vnd.oasis.opendocument.spreadsheet", Xml(d), pageStyles, r, o,
                    pictures);
}

}  // namespace report
