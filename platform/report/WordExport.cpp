// The word-processor documents (OpenDocument text and RTF): every primitive of a report page
// becomes an object placed on its page at the report's own position (texts in text frames, one
// per run, rectangles, lines, pictures), over one empty paragraph per page that carries the
// page break and the page's size and margins. A word processor then lays each report page on
// exactly one page whatever its fonts measure, where a table of cells would grow and push the
// rest of the page onto the next one.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <tuple>

#include "platform/report/OdfPackage.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// Arial's ascent and line spacing as parts of the em (Liberation Sans has the same metrics).
constexpr double kAscent = 0.905;
constexpr double kLineSpacing = 1.15;

double MmToPx(double mm) {
  return mm * 96.0 / 25.4;
}

// One run of text and the box a frame gives it: from the run's left edge, its line's top to
// its bottom. The box is wider than the run: another word processor measures a little
// differently, and a frame too narrow would break the run onto a second line.
struct RunBox {
  const PText* text = nullptr;
  const PRun* run = nullptr;
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

std::vector<RunBox> RunBoxes(const PreparedPage& page) {
  std::vector<RunBox> out;
  const double pageRight = page.WidthPx();
  for (const auto& it : page.Items) {
    if (it.kind() != PItem::Kind::Text) continue;
    const PText& t = it.text();
    const double em = t.Font.HeightPx();
    for (const auto& line : t.Lines)
      for (size_t i = 0; i < line.Runs.size(); ++i) {
        const PRun& run = line.Runs[i];
        if (rtl::Trim(run.Text).empty()) continue;
        RunBox b;
        b.text = &t;
        b.run = &run;
        b.Left = run.X;
        b.Top = line.Baseline - em * kAscent;
        b.Height = em * kLineSpacing;
        const double end = i + 1 < line.Runs.size() ? line.Runs[i + 1].X : t.Left + t.Width;
        const double guess = 0.6 * em * static_cast<double>(rtl::Length(run.Text));
        const double width = std::max(end - run.X, guess);
        b.Width = std::clamp(width * 1.3 + em, 1.0, std::max(1.0, pageRight - run.X));
        out.push_back(b);
      }
  }
  return out;
}

// Where a picture is drawn inside its box: scaled to fit keeping its proportions (the PNG's own
// size from its header), centred when asked.
struct PictureBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

PictureBox PlacePicture(const PPicture& p, const std::string& png) {
  PictureBox b{p.Left, p.Top, p.Width, p.Height};
  if (png.size() < 24) return b;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return static_cast<double>(v);
  };
  const double w = be32(16), h = be32(20);
  if (w <= 0 || h <= 0) return b;
  if (!p.Stretch) {
    b.Width = std::min(w, p.Width);
    b.Height = std::min(h, p.Height);
  } else if (p.KeepAspect) {
    const double k = std::min(p.Width / w, p.Height / h);
    b.Width = w * k;
    b.Height = h * k;
  }
  if (p.Center) {
    b.Left += (p.Width - b.Width) / 2;
    b.Top += (p.Height - b.Height) / 2;
  }
  return b;
}

// A rectangle's frame sides as lines, in the order left, top, right, bottom.
std::vector<PRule> FrameSides(const PRect& q) {
  std::vector<PRule> out;
  if (q.FrameWidth <= 0) return out;
  const double l = q.Left, t = q.Top, r = q.Left + q.Width, b = q.Top + q.Height;
  auto side = [&](bool on, double x1, double y1, double x2, double y2) {
    if (on) out.push_back(PRule{x1, y1, x2, y2, q.FrameWidth, q.FrameColor});
  };
  side(q.FrameLeft, l, t, l, b);
  side(q.FrameTop, l, t, r, t);
  side(q.FrameRight, r, t, r, b);
  side(q.FrameBottom, l, b, r, b);
  return out;
}

bool AllSides(const PRect& q) {
  return q.FrameWidth > 0 && q.FrameLeft && q.FrameTop && q.FrameRight && q.FrameBottom;
}

// What a page draws besides its texts, as a word processor's objects: shapes (a rectangle or an
// ellipse, filled and/or framed on every side), lines (rules and the sides of partly framed
// rectangles) and pictures (as PNG, where they are drawn inside their box), in drawing order.
struct PageObjects {
  std::function<void(const PRect& shape, bool stroke)> Shape;
  std::function<void(const PRule& line)> Line;
  std::function<void(const PictureBox& box, std::string png)> Picture;
};

void VisitObjects(const PreparedPage& page, const PageObjects& v) {
  for (const auto& it : page.Items) {
    if (it.kind() == PItem::Kind::Rect) {
      const PRect& q = it.rect();
      const bool whole = AllSides(q);
      if (q.Fill != clNone || whole || q.Ellipse)
        v.Shape(q, q.FrameWidth > 0 && (whole || q.Ellipse));
      if (!whole && !q.Ellipse)
        for (const PRule& side : FrameSides(q)) v.Line(side);
    } else if (it.kind() == PItem::Kind::Rule) {
      v.Line(it.rule());
    } else if (it.kind() == PItem::Kind::Picture && it.picture().Data) {
      std::string png = PictureAsPng(*it.picture().Data);
      if (png.empty()) continue;
      const PictureBox b = PlacePicture(it.picture(), png);
      v.Picture(b, std::move(png));
    }
  }
}

// ---- OpenDocument text ----

// Page layouts by size, orientation and margins, one master page each.
struct PageStyle {
  double w, h, l, t, r, b;
  bool operator<(const PageStyle& o) const {
    return std::tie(w, h, l, t, r, b) < std::tie(o.w, o.h, o.l, o.t, o.r, o.b);
  }
};

PageStyle StyleOf(const PreparedPage& p) {
  return {p.WidthMM, p.HeightMM, p.LeftMarginMM, p.TopMarginMM, p.RightMarginMM, p.BottomMarginMM};
}

std::string MasterName(size_t i) {
  return i == 0 ? "Standard" : "Reporte" + std::to_string(i + 1);
}

std::string Mm(double mm) {
  return Num(mm) + "mm";
}

std::string OdtStyles(const std::vector<PageStyle>& pages) {
  pugi::xml_document d;
  auto root = OdfRoot(d, "office:document-styles");
  auto st = root.append_child("office:styles");
  auto def = st.append_child("style:default-style");
  def.append_attribute("style:family") = "paragraph";
  auto tp = def.append_child("style:text-properties");
  tp.append_attribute("fo:font-family") = "Arial";
  tp.append_attribute("fo:font-size") = "10pt";
  auto autos = root.append_child("office:automatic-styles");
  auto masters = root.append_child("office:master-styles");
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageStyle& p = pages[i];
    const std::string layout = "pm" + std::to_string(i + 1);
    auto pl = autos.append_child("style:page-layout");
    pl.append_attribute("style:name") = layout.c_str();
    auto pp = pl.append_child("style:page-layout-properties");
    pp.append_attribute("fo:page-width") = Mm(p.w).c_str();
    pp.append_attribute("fo:page-height") = Mm(p.h).c_str();
    pp.append_attribute("style:print-orientation") = p.w > p.h ? "landscape" : "portrait";
    pp.append_attribute("fo:margin-left") = Mm(p.l).c_str();
    pp.append_attribute("fo:margin-top") = Mm(p.t).c_str();
    pp.append_attribute("fo:margin-right") = Mm(p.r).c_str();
    pp.append_attribute("fo:margin-bottom") = Mm(p.b).c_str();
    auto mp = masters.append_child("style:master-page");
    mp.append_attribute("style:name") = MasterName(i).c_str();
    mp.append_attribute("style:page-layout-name") = layout.c_str();
  }
  return OdfXml(d);
}

void Attributes(pugi::xml_node n,
                std::initializer_list<std::pair<const char*, const char*>> attributes) {
  for (const auto& [name, value] : attributes) n.append_attribute(name) = value;
}

class OdtStyleSet : public OdfAutoStyles {
 public:
  using OdfAutoStyles::OdfAutoStyles;

  // The empty paragraph that opens a page: it starts the page with its master page (a new
  // page each time) and is too small to ever run over.
  std::string PageParagraph(size_t master) {
    return Named("Pg", "paragraph", std::to_string(master), [&](pugi::xml_node s) {
      s.append_attribute("style:master-page-name") = MasterName(master).c_str();
      Attributes(
          s.append_child("style:paragraph-properties"),
          {{"fo:margin-top", "0mm"}, {"fo:margin-bottom", "0mm"}, {"fo:line-height", "1pt"}});
      s.append_child("style:text-properties").append_attribute("fo:font-size") = "1pt";
    });
  }
  // The paragraph inside a text frame: no spacing, no hyphenation, one line.
  std::string FrameParagraph() {
    return Named("Pf", "paragraph", "", [&](pugi::xml_node s) {
      Attributes(s.append_child("style:paragraph-properties"), {{"fo:margin-top", "0mm"},
                                                                {"fo:margin-bottom", "0mm"},
                                                                {"fo:margin-left", "0mm"},
                                                                {"fo:margin-right", "0mm"},
                                                                {"fo:text-indent", "0mm"},
                                                                {"fo:text-align", "start"}});
      s.append_child("style:text-properties").append_attribute("fo:hyphenate") = "false";
    });
  }
  std::string Span(const TFont& font, const PRun& run) {
    const std::string key = font.Name + "|" + Num(font.Size) + "|" + HexColor(run.Color) + "|" +
                            (run.Style.Bold ? "b" : "") + (run.Style.Italic ? "i" : "") +
                            (run.Style.Underline ? "u" : "") + (run.Style.StrikeOut ? "s" : "");
    return Named("T", "text", key, [&](pugi::xml_node s) {
      auto t = s.append_child("style:text-properties");
      t.append_attribute("fo:font-family") = font.Name.c_str();
      t.append_attribute("fo:font-size") = (Num(font.Size) + "pt").c_str();
      t.append_attribute("fo:color") = HexColor(run.Color).c_str();
      t.append_attribute("fo:font-weight") = run.Style.Bold ? "bold" : "normal";
      t.append_attribute("fo:font-style") = run.Style.Italic ? "italic" : "normal";
      if (run.Style.Underline) {
        t.append_attribute("style:text-underline-style") = "solid";
        t.append_attribute("style:text-underline-width") = "auto";
        t.append_attribute("style:text-underline-color") = "font-color";
      }
      if (run.Style.StrikeOut) t.append_attribute("style:text-line-through-style") = "solid";
    });
  }
  // Frames, pictures and shapes: placed from the page's top-left corner, over the text and
  // letting it run through, never moved to keep inside the text area.
  std::string Graphic(TColor fill, TColor stroke, double strokeWidth) {
    const std::string key = (fill == clNone ? std::string("-") : HexColor(fill)) + "|" +
                            (stroke == clNone ? std::string("-") : HexColor(stroke)) + "|" +
                            Num(strokeWidth);
    return Named("fr", "graphic", key, [&](pugi::xml_node s) {
      auto g = s.append_child("style:graphic-properties");
      Attributes(g, {{"style:wrap", "run-through"},
                     {"style:run-through", "foreground"},
                     {"style:vertical-pos", "from-top"},
                     {"style:vertical-rel", "page"},
                     {"style:horizontal-pos", "from-left"},
                     {"style:horizontal-rel", "page"},
                     {"style:flow-with-text", "false"},
                     {"fo:margin-left", "0mm"},
                     {"fo:margin-right", "0mm"},
                     {"fo:margin-top", "0mm"},
                     {"fo:margin-bottom", "0mm"},
                     {"fo:padding", "0mm"},
                     {"fo:border", "none"},
                     {"style:shadow", "none"}});
      if (fill == clNone) {
        g.append_attribute("draw:fill") = "none";
        g.append_attribute("fo:background-color") = "transparent";
      } else {
        g.append_attribute("draw:fill") = "solid";
        g.append_attribute("draw:fill-color") = HexColor(fill).c_str();
      }
      if (stroke == clNone) {
        g.append_attribute("draw:stroke") = "none";
      } else {
        g.append_attribute("draw:stroke") = "solid";
        g.append_attribute("svg:stroke-color") = HexColor(stroke).c_str();
        g.append_attribute("svg:stroke-width") = Cm(strokeWidth).c_str();
      }
      g.append_attribute("draw:shadow") = "hidden";
      g.append_attribute("draw:textarea-vertical-align") = "top";
      g.append_attribute("draw:auto-grow-height") = "false";
    });
  }
};

// An object anchored to the page's paragraph and placed on the page.
void Place(pugi::xml_node n, const std::string& style, int& z) {
  n.append_attribute("draw:style-name") = style.c_str();
  n.append_attribute("text:anchor-type") = "paragraph";
  n.append_attribute("draw:z-index") = z++;
}

void Box(pugi::xml_node n, double left, double top, double width, double height) {
  n.append_attribute("svg:x") = Cm(left).c_str();
  n.append_attribute("svg:y") = Cm(top).c_str();
  n.append_attribute("svg:width") = Cm(std::max(width, 0.5)).c_str();
  n.append_attribute("svg:height") = Cm(std::max(height, 0.5)).c_str();
}

void OdtLine(pugi::xml_node para, OdtStyleSet& styles, const PRule& r, int& z) {
  auto l = para.append_child("draw:line");
  Place(l, styles.Graphic(clNone, r.Color, r.Width), z);
  l.append_attribute("svg:x1") = Cm(r.X1).c_str();
  l.append_attribute("svg:y1") = Cm(r.Y1).c_str();
  l.append_attribute("svg:x2") = Cm(r.X2).c_str();
  l.append_attribute("svg:y2") = Cm(r.Y2).c_str();
  l.append_child("text:p");
}

// A text whose blanks all count: a reader drops leading blanks and joins repeated ones, so
// every run of blanks becomes a space element of its length.
void SpacedText(pugi::xml_node n, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t j = text.find(' ', i);
    if (j != i) {
      const std::string word = text.substr(i, j == std::string::npos ? j : j - i);
      n.append_child(pugi::node_pcdata).set_value(word.c_str());
      if (j == std::string::npos) break;
    }
    const size_t k = std::min(text.find_first_not_of(' ', j), text.size());
    n.append_child("text:s").append_attribute("text:c") = k - j;
    i = k;
  }
}

// ---- RTF ----

std::string RtfText(const std::string& utf8) {
  std::string out;
  for (char32_t cp : rtl::Utf8ToUtf32(utf8)) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp < 0x20) {
      continue;
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      // \u takes a signed 16-bit number; the '?' is for readers without Unicode.
      out += "\\u" + std::to_string(static_cast<int16_t>(cp)) + "?";
    } else {
      out += "?";
    }
  }
  return out;
}

// Fonts and colours numbered in order of first use.
class RtfTables {
 public:
  int Font(const std::string& name) { return Index(fonts_, name); }
  int Color(TColor c) { return Index(colors_, c) + 1; }  // 0 is the automatic colour
  std::string Header() const {
    std::string h = "{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i)
      h += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset0 " + RtfText(fonts_[i]) + ";}";
    h += "}\n{\\colortbl;";
    for (TColor c : colors_)
      h += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
           "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
    return h + "}\n";
  }

 private:
  template <class T>
  static int Index(std::vector<T>& v, const T& x) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == x) return static_cast<int>(i);
    v.push_back(x);
    return static_cast<int>(v.size() - 1);
  }
  std::vector<std::string> fonts_{"Arial"};
  std::vector<TColor> colors_{clBlack};
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2 + bytes.size() / 64);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
    if (i % 64 == 63) out += '\n';
  }
  return out;
}

std::string Tw(double px) {
  return std::to_string(PxToTwips(px));
}

// A colour as a shape property: 0x00BBGGRR, the report's own order.
std::string ShapeColor(TColor c) {
  return std::to_string(c & 0xFFFFFF);
}

// A drawing shape on the page (a rectangle or a line), placed from the page's top-left corner,
// in front of the text without pushing it.
std::string RtfShape(int type, double l, double t, double r, double b, int z,
                     const std::string& props, bool behind = false) {
  const bool flipH = r < l, flipV = b < t;
  std::string s = "{\\shp{\\*\\shpinst\\shpleft" + Tw(std::min(l, r)) + "\\shptop" +
                  Tw(std::min(t, b)) + "\\shpright" + Tw(std::max(l, r)) + "\\shpbottom" +
                  Tw(std::max(t, b)) + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage" +
                  "\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt" + (behind ? "1" : "0") + "\\shpz" +
                  std::to_string(z) + "{\\sp{\\sn shapeType}{\\sv " + std::to_string(type) + "}}" +
                  "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}";
  if (flipH) s += "{\\sp{\\sn fFlipH}{\\sv 1}}";
  if (flipV) s += "{\\sp{\\sn fFlipV}{\\sv 1}}";
  return s + props + "}}\n";
}

// A line's width as a shape property, in EMU (12,700 a point).
std::string LineProps(TColor color, double widthPx) {
  return "{\\sp{\\sn lineColor}{\\sv " + ShapeColor(color) + "}}{\\sp{\\sn lineWidth}{\\sv " +
         std::to_string(std::lround(PxToPt(widthPx) * 12700)) + "}}";
}

}  // namespace

std::string ExportOdt(const PreparedReport& r, const OdfExportOptions& o) {
  std::vector<PageStyle> layouts;
  std::map<PageStyle, size_t> layoutOf;
  pugi::xml_document d;
  auto root = OdfRoot(d, "office:document-content");
  OdtStyleSet styles(root.append_child("office:automatic-styles"));
  auto text = root.append_child("office:body").append_child("office:text");
  std::vector<std::string> pictures;
  int z = 0, frames = 0;
  // Pages are read one at a time from the report's cache; an empty report is one blank page.
  for (size_t pi = 0; pi < std::max<size_t>(r.Pages.size(), 1); ++pi) {
    const PreparedPage page = r.Pages.empty() ? PreparedPage() : r.Pages[pi];
    const auto [layout, added] = layoutOf.emplace(StyleOf(page), layouts.size());
    if (added) layouts.push_back(StyleOf(page));
    auto para = text.append_child("text:p");
    para.append_attribute("text:style-name") = styles.PageParagraph(layout->second).c_str();
    VisitObjects(
        page, {[&](const PRect& q, bool stroke) {
                 auto s = para.append_child(q.Ellipse ? "draw:ellipse" : "draw:rect");
                 Place(s, styles.Graphic(q.Fill, stroke ? q.FrameColor : clNone, q.FrameWidth), z);
                 Box(s, q.Left, q.Top, q.Width, q.Height);
                 s.append_child("text:p");
               },
               [&](const PRule& r) { OdtLine(para, styles, r, z); },
               [&](const PictureBox& b, std::string png) {
                 pictures.push_back(std::move(png));
                 const std::string n = std::to_string(pictures.size());
                 auto f = para.append_child("draw:frame");
                 Place(f, styles.Graphic(clNone, clNone, 0), z);
                 f.append_attribute("draw:name") = ("Imagen" + n).c_str();
                 Box(f, b.Left, b.Top, b.Width, b.Height);
                 Attributes(f.append_child("draw:image"),
                            {{"xlink:href", ("Pictures/" + n + ".png").c_str()},
                             {"xlink:type", "simple"},
                             {"xlink:show", "embed"},
                             {"xlink:actuate", "onLoad"}});
               }});
    for (const RunBox& b : RunBoxes(page)) {
      auto f = para.append_child("draw:frame");
      Place(f, styles.Graphic(clNone, clNone, 0), z);
      f.append_attribute("draw:name") = ("Texto" + std::to_string(++frames)).c_str();
      Box(f, b.Left, b.Top, b.Width, b.Height);
      auto p = f.append_child("draw:text-box").append_child("text:p");
      p.append_attribute("text:style-name") = styles.FrameParagraph().c_str();
      auto span = p.append_child("text:span");
      span.append_attribute("text:style-name") = styles.Span(b.text->Font, *b.run).c_str();
      SpacedText(span, b.run->Text);
    }
  }
  return OdfPackage("application/vnd.oasis.opendocument.text", OdfXml(d), OdtStyles(layouts), r, o,
                    pictures);
}

std::string ExportRtf(const PreparedReport& r, const RtfExportOptions& o) {
  RtfTables tables;
  const PreparedPage first = r.Pages.empty() ? PreparedPage() : r.Pages.front();
  std::string body;
  int z = 0;
  auto section = [](const PreparedPage& p) {
    return "\\pgwsxn" + Tw(p.WidthPx()) + "\\pghsxn" + Tw(p.HeightPx()) +
           (p.WidthMM > p.HeightMM ? "\\lndscpsxn" : "") + "\\marglsxn" +
           Tw(MmToPx(p.LeftMarginMM)) + "\\margrsxn" + Tw(MmToPx(p.RightMarginMM)) + "\\margtsxn" +
           Tw(MmToPx(p.TopMarginMM)) + "\\margbsxn" + Tw(MmToPx(p.BottomMarginMM));
  };
  // Each page's own paragraph, too small to run over, holds its shapes and ends with the break
  // to the next page (a section of its own when the next page has another size or margins), so
  // that the frames before it and its shapes stay on its page. It is closed once the next page
  // is read.
  std::string open;
  PageStyle before{};
  for (size_t pi = 0; pi < std::max<size_t>(r.Pages.size(), 1); ++pi) {
    const PreparedPage page = r.Pages.empty() ? PreparedPage() : r.Pages[pi];
    if (pi > 0) {
      const PageStyle now = StyleOf(page);
      body += open +
              (before < now || now < before ? "\\sect\\sectd\\sbkpage" + section(page) + "\n"
                                            : std::string("\\page")) +
              "\\par}\n";
    }
    before = StyleOf(page);
    // Shapes stand on the page's own paragraph; texts and pictures are frames before it.
    std::string shapes;
    auto line = [&](const PRule& l) {
      shapes += RtfShape(20, l.X1, l.Y1, l.X2, l.Y2, z++, LineProps(l.Color, l.Width));
    };
    VisitObjects(
        page, {[&](const PRect& q, bool stroke) {
                 std::string props =
                     q.Fill != clNone ? "{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv " +
                                            ShapeColor(q.Fill) + "}}"
                                      : "{\\sp{\\sn fFilled}{\\sv 0}}";
                 props +=
                     stroke ? LineProps(q.FrameColor, q.FrameWidth) : "{\\sp{\\sn fLine}{\\sv 0}}";
                 // Fills go behind the text, as the report paints them first.
                 shapes += RtfShape(q.Ellipse ? 3 : 1, q.Left, q.Top, q.Left + q.Width,
                                    q.Top + q.Height, z++, props, q.Fill != clNone);
               },
               line,
               [&](const PictureBox& b, std::string png) {
                 body += "{\\pard\\plain\\pvpg\\phpg\\posx" + Tw(b.Left) + "\\posy" + Tw(b.Top) +
                         "\\absw" + Tw(b.Width) + "\\absh-" + Tw(b.Height) +
                         "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0{\\pict\\pngblip\\picwgoal" +
                         Tw(b.Width) + "\\pichgoal" + Tw(b.Height) + "\n" + Hex(png) + "}\\par}\n";
               }});
    for (const RunBox& b : RunBoxes(page)) {
      const TFont& f = b.text->Font;
      const PRun& run = *b.run;
      body += "{\\pard\\plain\\pvpg\\phpg\\posx" + Tw(b.Left) + "\\posy" + Tw(b.Top) + "\\absw" +
              Tw(b.Width) + "\\absh-" + Tw(b.Height) +
              "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\ql\\sl0\\f" +
              std::to_string(tables.Font(f.Name)) + "\\fs" +
              std::to_string(std::lround(f.Size * 2)) + "\\cf" +
              std::to_string(tables.Color(run.Color)) + (run.Style.Bold ? "\\b" : "") +
              (run.Style.Italic ? "\\i" : "") + (run.Style.Underline ? "\\ul" : "") +
              (run.Style.StrikeOut ? "\\strike" : "") + " " + RtfText(run.Text) + "\\par}\n";
    }
    open = "{\\pard\\plain\\sl20\\slmult0\\fs2 " + shapes;
  }
  body += open + "\\par}\n";
  std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.Header() +
                    "{\\info{\\title " + RtfText(r.Title) + "}{\\author " + RtfText(o.Creator) +
                    "}{\\operator " + RtfText(o.Creator) + "}}\n\\paperw" + Tw(first.WidthPx()) +
                    "\\paperh" + Tw(first.HeightPx()) +
                    (first.WidthMM > first.HeightMM ? "\\landscape" : "") + "\\margl" +
                    Tw(MmToPx(first.LeftMarginMM)) + "\\margr" + Tw(MmToPx(first.RightMarginMM)) +
                    "\\margt" + Tw(MmToPx(first.TopMarginMM)) + "\\margb" +
                    Tw(MmToPx(first.BottomMarginMM)) + "\n\\sectd" + section(first) + "\n";
  return doc + body + "}\n";
}

}  // namespace report
