/*
 * Turns text, plain or with a few HTML tags, into positioned lines for a box. ParseHtmlRuns or
 * PlainRuns cut the source into styled spans; LayoutText then splits these into words, blanks and
 * line ends, measures them with the ITextMeasurer it is given, fills lines greedily and aligns
 * them. ContentHeight works from the line count, line height and padding that LayoutText leaves in
 * its result. The process-wide default measurer lives in DefaultSlot; LayoutText does not consult
 * it, so the caller has to pass one.
 */
#include "platform/report/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/rtl/Strings.h"

namespace report {

namespace {

// Tells from the first byte how many bytes a character takes: 0xC3 starts two, 0xE2 three. A stray
// continuation byte counts as one, so the result is never zero and a loop stepping by it always
// moves on.
size_t Utf8Len(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += Utf8Len(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Built on the first call, so the slot already holds a measurer when another static initializer
// asks for it.
std::shared_ptr<ITextMeasurer>& DefaultSlot() {
  static std::shared_ptr<ITextMeasurer> slot = std::make_shared<PlainTextMeasurer>();
  return slot;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  // tolower is undefined for a negative char, which a UTF-8 byte above 0x7F can be; hence the
  // cast.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// "#rrggbb" to 0x00BBGGRR.
bool HtmlColor(std::string_view v, TColor& out) {
  if (v.size() != 7 || v[0] != '#') return false;
  unsigned rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
    unsigned d = 0;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else
      return false;
    rgb = rgb * 16 + d;
  }
  // Red ends up in the low byte: "#ff8000" is read as 0xFF8000 and stored as 0x0080FF. On failure
  // out keeps its old value.
  out = static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  return true;
}

}  // namespace

double PlainTextMeasurer::TextWidth(const TFont& font, const TFontStyle& style,
                                    std::string_view text) {
  // With a height of 20 px, ten characters measure 100 px, or 112 in bold.
  return static_cast<double>(CodePoints(text)) * font.HeightPx() * (style.Bold ? 0.56 : 0.5);
}
double PlainTextMeasurer::LineHeight(const TFont& font) {
  return font.HeightPx() * 1.15;
}
double PlainTextMeasurer::Ascent(const TFont& font) {
  return font.HeightPx() * 0.9;
}

void SetDefaultTextMeasurer(std::shared_ptr<ITextMeasurer> measurer) {
  DefaultSlot() = measurer ? std::move(measurer) : std::make_shared<PlainTextMeasurer>();
}
// The caller shares ownership, so its measurer stays alive even if the default is replaced later.
std::shared_ptr<ITextMeasurer> DefaultTextMeasurer() {
  return DefaultSlot();
}

std::vector<StyledSpan> PlainRuns(std::string_view text, const TFont& base) {
  return {StyledSpan{std::string(text), base.Style, base.Color}};
}

std::vector<StyledSpan> ParseHtmlRuns(std::string_view text, const TFont& base) {
  std::vector<StyledSpan> out;
  struct State {
    TFontStyle style;
    TColor color;
  };
  std::vector<State> colors;  // stack of <font> states
  TFontStyle style = base.Style;
  TColor color = base.Color;
  // Open tags are counted, not flagged: in "<b><strong>x</strong>y</b>" the count goes 2, 1, 0 and
  // y is still bold. A closing tag without an opening one leaves the count at zero.
  int bold = 0, italic = 0, under = 0, strike = 0;
  std::string cur;
  // Emits the pending text in the style and colour now in force, so it must run before either
  // changes. Empty text gives no span.
  auto flush = [&] {
    if (cur.empty()) return;
    out.push_back({cur, style, color});
    cur.clear();
  };
  // Tags only add to the base style: in a bold font, text after </b> stays bold.
  auto restyle = [&] {
    style.Bold = base.Style.Bold || bold > 0;
    style.Italic = base.Style.Italic || italic > 0;
    style.Underline = base.Style.Underline || under > 0;
    style.StrikeOut = base.Style.StrikeOut || strike > 0;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string tag = LowerAscii(text.substr(i + 1, close - i - 1));
        while (!tag.empty() && tag.back() == '/') tag.pop_back();
        while (!tag.empty() && tag.back() == ' ') tag.pop_back();
        bool known = true;
        int* counter = nullptr;
        bool closing = !tag.empty() && tag[0] == '/';
        const std::string name = closing ? tag.substr(1) : tag.substr(0, tag.find(' '));
        if (name == "b" || name == "strong")
          counter = &bold;
        else if (name == "i" || name == "em")
          counter = &italic;
        else if (name == "u")
          counter = &under;
        else if (name == "s" || name == "strike")
          counter = &strike;
        else if (name == "br" && !closing) {
          flush();
          // The break becomes a span of its own, which LayoutText turns into a line end.
          cur = "\n";
          flush();
        } else if (name == "font") {
          flush();
          if (closing) {
            if (!colors.empty()) {
              color = colors.back().color;
              colors.pop_back();
            }
          } else {
            // Pushed even when no valid colour follows, so that each </font> pops its own entry
            // and not that of an outer <font>.
            colors.push_back({style, color});
            const size_t at = tag.find("color=");
            if (at != std::string::npos) {
              std::string v = tag.substr(at + 6);
              if (!v.empty() && (v[0] == '"' || v[0] == '\'')) v = v.substr(1);
              v = v.substr(0, 7);
              TColor parsed = color;
              if (HtmlColor(v, parsed)) color = parsed;
            }
          }
        } else {
          // An unknown tag stays in the text as written: only its '<' is taken below, and scanning
          // goes on right after it.
          known = false;
        }
        if (known) {
          if (counter) {
            flush();
            *counter = closing ? std::max(0, *counter - 1) : *counter + 1;
            restyle();
          }
          i = close + 1;
          continue;
        }
      }
    } else if (c == '&') {
      const size_t semi = text.find(';', i);
      // The limit leaves room for '#' and six digits, so the number below stays at or under 999999
      // and cannot overflow. An entity that is not recognised is kept literally.
      if (semi != std::string_view::npos && semi - i <= 8) {
        const std::string ent = LowerAscii(text.substr(i + 1, semi - i - 1));
        std::string rep;
        if (ent == "amp")
          rep = "&";
        else if (ent == "lt")
          rep = "<";
        else if (ent == "gt")
          rep = ">";
        else if (ent == "quot")
          rep = "\"";
        else if (ent == "nbsp")
          rep = " ";
        else if (ent.size() > 1 && ent[0] == '#') {
          unsigned cp = 0;
          bool ok = true;
          for (size_t k = 1; k < ent.size(); ++k) {
            if (!std::isdigit(static_cast<unsigned char>(ent[k])))
              ok = false;
            else
              cp = cp * 10 + static_cast<unsigned>(ent[k] - '0');
          }
          if (ok && cp > 0 && cp < 0x110000) rep += rtl::CodePointToUtf8(static_cast<char32_t>(cp));
        }
        if (!rep.empty()) {
          cur += rep;
          i = semi + 1;
          continue;
        }
      }
    }
    cur += c;
    ++i;
  }
  flush();
  return out;
}

double LaidOutText::ContentHeight() const {
  return static_cast<double>(Lines.size()) * LineHeight + 2 * GapY;
}

namespace {

// Belongs to a single span, so it has one style and colour. Line ends have no text and zero width.
struct Token {
  std::string text;
  TFontStyle style;
  TColor color;
  double width = 0;
  bool space = false;
  bool newline = false;
};

}  // namespace

LaidOutText LayoutText(ITextMeasurer& m, const TFont& font, const std::vector<StyledSpan>& spans,
                       const LayoutOptions& opt) {
  LaidOutText r;
  r.LineHeight = m.LineHeight(font);
  r.Ascent = m.Ascent(font);
  r.GapY = opt.GapY;
  const double avail = std::max(0.0, opt.Width - 2 * opt.GapX);

  // Split the spans into words, blanks and line ends.
  std::vector<Token> tokens;
  for (const auto& sp : spans) {
    const std::string& t = sp.Text;
    size_t i = 0;
    while (i < t.size()) {
      // Dropping '\r' makes "\r\n" a single line end.
      if (t[i] == '\r') {
        ++i;
        continue;
      }
      if (t[i] == '\n') {
        tokens.push_back({"", sp.Style, sp.Color, 0, false, true});
        ++i;
        continue;
      }
      const bool sp_ = t[i] == ' ' || t[i] == '\t';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && t[j] != '\r' && ((t[j] == ' ' || t[j] == '\t') == sp_))
        ++j;
      std::string piece = t.substr(i, j - i);
      if (sp_) std::replace(piece.begin(), piece.end(), '\t', ' ');
      tokens.push_back({piece, sp.Style, sp.Color, 0, sp_, false});
      i = j;
    }
  }
  // A copy whose style follows the token, as the measurer receives the style both in the font and
  // on its own.
  TFont f = font;
  auto width = [&](const Token& tk, std::string_view s) {
    f.Style = tk.style;
    return m.TextWidth(f, tk.style, s);
  };
  for (auto& tk : tokens)
    if (!tk.newline) tk.width = width(tk, tk.text);

  std::vector<std::vector<Token>> lines(1);
  double lineW = 0;
  auto newLine = [&] {
    // Blanks at the end of a broken line take no room.
    while (!lines.back().empty() && lines.back().back().space) lines.back().pop_back();
    lines.emplace_back();
    lineW = 0;
  };
  for (auto& tk : tokens) {
    if (tk.newline) {
      newLine();
      continue;
    }
    // The 0.01 px absorbs rounding in the summed widths, which could otherwise wrap text that fits
    // exactly. Without WordWrap only line ends break.
    if (!opt.WordWrap || lineW + tk.width <= avail + 0.01) {
      lines.back().push_back(tk);
      lineW += tk.width;
      continue;
    }
    if (tk.space) {  // a blank that does not fit ends the line
      // The blank is dropped, so the next line does not start with it.
      newLine();
      continue;
    }
    if (!lines.back().empty()) newLine();
    if (tk.width <= avail + 0.01) {
      lines.back().push_back(tk);
      lineW = tk.width;
      continue;
    }
    // A word wider than the box: cut it by characters.
    std::string rest = tk.text;
    while (!rest.empty()) {
      size_t cut = 0, next = 0;
      while (next < rest.size()) {
        const size_t n = next + Utf8Len(static_cast<unsigned char>(rest[next]));
        // The first character is taken even if too wide, otherwise a very narrow box would loop
        // forever. At 5 px a character and 22 px available, "abcdefghij" becomes "abcd", "efgh"
        // and "ij".
        if (width(tk, std::string_view(rest).substr(0, n)) > avail + 0.01 && next > 0) break;
        next = n;
        cut = n;
      }
      if (cut == 0) cut = Utf8Len(static_cast<unsigned char>(rest[0]));
      Token piece = tk;
      piece.text = rest.substr(0, cut);
      piece.width = width(tk, piece.text);
      rest = rest.substr(cut);
      lines.back().push_back(piece);
      lineW = piece.width;
      // The last piece leaves its line open, so following words can continue after it.
      if (!rest.empty()) newLine();
    }
  }
  // A trailing empty line from a final line end is kept only when it is not the sole line.
  if (lines.size() > 1 && lines.back().empty() && !tokens.empty() && tokens.back().newline)
    lines.pop_back();

  // At least one line exists here: empty text gives one empty line, "a\n" one line and "a\n\n"
  // two.
  for (size_t li = 0; li < lines.size(); ++li) {
    auto& toks = lines[li];
    while (!toks.empty() && toks.back().space) toks.pop_back();
    double w = 0;
    for (const auto& tk : toks) w += tk.width;
    // For a width of 100, GapX 2 and a 30 px line, x is 2 at left, 68 at right and 35 centred.
    // Justify starts like Left.
    double x = opt.GapX;
    if (opt.HAlign == THAlign::Right)
      x = opt.Width - opt.GapX - w;
    else if (opt.HAlign == THAlign::Center)
      x = (opt.Width - w) / 2;
    PLine line;
    // With GapY 1, line height 23 and ascent 18, the first baselines are 19 and 42.
    line.Baseline = opt.GapY + static_cast<double>(li) * r.LineHeight + r.Ascent;
    for (const auto& tk : toks) {
      // Neighbours of equal style and colour join into one run, which keeps the x of its first
      // token.
      if (!line.Runs.empty() && line.Runs.back().Style == tk.style &&
          line.Runs.back().Color == tk.color) {
        line.Runs.back().Text += tk.text;
      } else {
        line.Runs.push_back({tk.text, x, tk.style, tk.color});
      }
      x += tk.width;
    }
    r.Lines.push_back(std::move(line));
  }
  return r;
}

}  // namespace report
