// RTF tables and dBase III tables from the cell grid.
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>

#include "platform/report/Report.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"

namespace report {

namespace {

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
class Tables {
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

void PutLE(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string ExportRtf(const PreparedReport& r, const RtfExportOptions& o) {
  Tables tables;
  std::string body;
  const size_t pages = std::max<size_t>(r.Pages.size(), 1);
  for (size_t pi = 0; pi < pages; ++pi) {
    const TextGrid g = BuildTextGrid(r, {}, pi, 1);
    if (pi > 0) body += "\\page\n";
    for (const auto& p : g.Pictures) {
      // A frame placed on the page holds the picture at its own position and size.
      const double x = g.ColLeft[p.Col] + p.DX, y = g.RowTop[p.Row] + p.DY;
      body += "{\\pard\\pvpg\\phpg\\posx" + std::to_string(PxToTwips(x)) + "\\posy" +
              std::to_string(PxToTwips(y)) + "\\absw" + std::to_string(PxToTwips(p.Width)) +
              "\\absh-" + std::to_string(PxToTwips(p.Height)) + "{\\pict\\pngblip\\picwgoal" +
              std::to_string(PxToTwips(p.Width)) + "\\pichgoal" +
              std::to_string(PxToTwips(p.Height)) + "\n" + Hex(p.Png) + "}\\par}\n";
    }
    // Trailing empty rows would only push the next page down.
    size_t rows = g.Rows();
    while (rows > 1 && std::all_of(g.Cells[rows - 1].begin(), g.Cells[rows - 1].end(),
                                   [](const GridCell& c) { return c.Text.empty(); }))
      --rows;
    for (size_t row = 0; row < rows; ++row) {
      std::string def =
          "\\trowd\\trgaph0\\trleft0\\trrh-" + std::to_string(PxToTwips(g.RowHeight(row)));
      std::string cells;
      size_t c = 0;
      const auto& line = g.Cells[row];
      while (c < g.Cols()) {
        size_t end = c + 1;
        if (line[c].Text.empty()) {
          while (end < g.Cols() && line[end].Text.empty()) ++end;
          cells += "\\pard\\intbl\\plain\\f0\\fs2\\cell\n";
        } else {
          const GridCell& cell = line[c];
          end = c + static_cast<size_t>(cell.Span);
          if (cell.Fill != clNone) def += "\\clcbpat" + std::to_string(tables.Color(cell.Fill));
          cells += "\\pard\\intbl\\plain\\f" + std::to_string(tables.Font(cell.Font.Name)) +
                   "\\fs" + std::to_string(std::lround(cell.Font.Size * 2)) + "\\cf" +
                   std::to_string(tables.Color(cell.Font.Color)) +
                   (cell.Font.Style.Bold ? "\\b" : "") + (cell.Font.Style.Italic ? "\\i" : "") +
                   (cell.Font.Style.Underline ? "\\ul" : "") + " " + RtfText(cell.Text) +
                   "\\cell\n";
        }
        def += "\\cellx" + std::to_string(PxToTwips(g.ColLeft[end]));
        c = end;
      }
      body += def + "\n" + cells + "\\row\n";
    }
  }
  const PreparedPage first = r.Pages.empty() ? PreparedPage() : r.Pages.front();
  std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.Header() +
                    "{\\info{\\title " + RtfText(r.Title) + "}{\\author " + RtfText(o.Creator) +
                    "}{\\operator " + RtfText(o.Creator) + "}}\n\\paperw" +
                    std::to_string(PxToTwips(first.WidthPx())) + "\\paperh" +
                    std::to_string(PxToTwips(first.HeightPx())) +
                    (first.WidthPx() > first.HeightPx() ? "\\landscape" : "") +
                    "\\margl0\\margr0\\margt0\\margb0\n";
  return doc + body + "}\n";
}

std::string ExportDbf(const PreparedReport& r) {
  GridOptions go;
  go.Background = false;
  go.EmptyLines = false;
  const TextGrid g = BuildTextGrid(r, go);
  // Fields: the columns that hold text, as wide as their longest text.
  std::vector<size_t> cols, widths;
  for (size_t c = 0; c < g.Cols(); ++c) {
    size_t w = 0;
    for (const auto& row : g.Cells) w = std::max(w, rtl::ToAnsi(row[c].Text).size());
    if (w == 0) continue;
    cols.push_back(c);
    widths.push_back(std::min<size_t>(w, 254));
  }
  if (cols.empty()) {
    cols.push_back(0);
    widths.push_back(1);
  }
  constexpr size_t kMaxFields = 128;
  if (cols.size() > kMaxFields)
    throw EReportError("El reporte tiene " + std::to_string(cols.size()) +
                       " columnas de texto; una tabla dBase admite hasta " +
                       std::to_string(kMaxFields));
  std::vector<const std::vector<GridCell>*> records;
  for (const auto& row : g.Cells)
    for (size_t c : cols)
      if (!row[c].Text.empty()) {
        records.push_back(&row);
        break;
      }
  size_t recordSize = 1;
  for (size_t w : widths) recordSize += w;
  const size_t headerSize = 32 + 32 * cols.size() + 1;
  std::string out(headerSize, '\0');
  out[0] = 0x03;  // dBase III without memo
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  out[1] = static_cast<char>(tm.tm_year);
  out[2] = static_cast<char>(tm.tm_mon + 1);
  out[3] = static_cast<char>(tm.tm_mday);
  PutLE(out, 4, static_cast<uint32_t>(records.size()), 4);
  PutLE(out, 8, static_cast<uint32_t>(headerSize), 2);
  PutLE(out, 10, static_cast<uint32_t>(recordSize), 2);
  out[29] = 0x03;  // language driver: Windows ANSI (code page 1252)
  for (size_t f = 0; f < cols.size(); ++f) {
    const size_t at = 32 + 32 * f;
    const std::string name = "COL" + std::to_string(f + 1);
    out.replace(at, name.size(), name);
    out[at + 11] = 'C';
    out[at + 16] = static_cast<char>(widths[f]);
  }
  out[headerSize - 1] = 0x0D;
  for (const auto* row : records) {
    out += ' ';  // not deleted
    for (size_t f = 0; f < cols.size(); ++f) {
      std::string v = rtl::ToAnsi((*row)[cols[f]].Text).substr(0, widths[f]);
      v.resize(widths[f], ' ');
      out += v;
    }
  }
  out += '\x1A';
  return out;
}

}  // namespace report
