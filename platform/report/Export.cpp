/*
 * Turns the pages of a prepared report into text, HTML or CSV held in one string, and lets an
 * export filter pick the writer for its format and file. A stream fills the filter through
 * ReadProperties, which keeps the format's own settings as raw strings; TextOptions, HtmlOptions
 * and CsvOptions later lay those strings over the option defaults. Export then switches on Format,
 * which SetFormatName sets together with FormatName, so the two should change through it. Text,
 * HTML and CSV are built whole in memory before WriteFileBytes writes them, while PDF, images and
 * the remaining formats go to other writers. ExportText and ExportCsv regroup texts into rows by
 * baseline, whereas ExportHtml keeps their pixel positions.
 */
#include "platform/report/Export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

#include "platform/report/Codec.h"
#include "platform/report/Model.h"
#include "platform/report/Output.h"
#include "platform/report/Writers.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"

namespace report {

namespace {

// Code points of a UTF-8 text (invalid bytes pass as themselves).
std::string Css(TColor c) {
  // Red sits in the lowest byte of the colour and CSS wants it first: 0x0000FF gives "#ff0000".
  // The buffer holds exactly the seven characters and the terminator. The masks drop higher bits,
  // so a special value such as clNone has to be tested by the caller.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

// "12.5px" whatever the process locale.
std::string Px(double v) {
  char buf[32];
  // One decimal is kept, so 12.34 gives "12.3px". A decimal comma from a locale would make the CSS
  // length invalid.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr) + "px";
}

// Tells the picture type from its leading bytes, since the data URI must name one. rfind with
// position 0 matches only at the start, so it works as a prefix test without searching the rest of
// the picture. "GIF8" covers both GIF87a and GIF89a.
std::string Mime(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return "image/png";
  if (bytes.rfind("\xFF\xD8", 0) == 0) return "image/jpeg";
  if (bytes.rfind("GIF8", 0) == 0) return "image/gif";
  if (bytes.rfind("BM", 0) == 0) return "image/bmp";
  return "application/octet-stream";
}

// The default applies only when the key is absent. A key that is present with a value outside the
// four accepted spellings, such as "no", reads as false even where the default is true.
bool Flag(const std::map<std::string, std::string>& s, const std::string& k, bool def) {
  auto it = s.find(k);
  if (it == s.end()) return def;
  const std::string v = it->second;
  return v == "true" || v == "True" || v == "1" || v == "yes";
}

}  // namespace

std::string Utf8ToAnsi(const std::string& s) {
  return rtl::ToAnsi(s);
}

// Under a temporary name, renamed when complete (the PDF and image back-ends do the same).
void WriteFileBytes(const std::string& path, const std::string& text) {
  rtl::WriteFileAtomically(path, text);
}

// ------------------------------------------------------------------ plain text

std::string ExportText(const PreparedReport& r, const TextExportOptions& o) {
  std::string out;
  for (size_t pi = 0; pi < r.Pages.size(); ++pi) {
    std::map<long, std::u32string> rows;
    std::map<long, size_t> lastItem;  // per row, the item that wrote last
    const auto& items = r.Pages[pi].Items;
    for (size_t ii = 0; ii < items.size(); ++ii) {
      const auto& it = items[ii];
      if (it.kind() != PItem::Kind::Text) continue;
      for (const auto& line : it.text().Lines) {
        // Baselines are rounded to the nearest grid line, so texts a few pixels apart share a row:
        // with a LineHeight of 15, baselines 29 and 32 both land on row 2.
        const long row = std::lround(line.Baseline / o.LineHeight);
        auto& cells = rows[row];
        // emplace leaves an existing entry alone, so the comparison still sees the item that wrote
        // here before. The update must stay after it.
        auto [writer, first] = lastItem.emplace(row, ii);
        const bool other = !first && writer->second != ii;
        writer->second = ii;
        for (const auto& run : line.Runs) {
          // A run starting left of the page is clamped to column 0, as a negative value would
          // become a huge size_t.
          size_t col = static_cast<size_t>(std::max(0L, std::lround(run.X / o.CharWidth)));
          // Never write over text already placed on the row; another item's text also keeps
          // one blank from it, even when it merely touches it. Runs of one item join.
          size_t end = cells.size();
          while (end > 0 && cells[end - 1] == U' ') --end;
          // With "Total" in columns 0 to 4, end is 5: a run aimed at column 5 moves to 6 when
          // other is set and stays at 5 when it is not. An empty row has end 0 and gets no leading
          // blank.
          if (end > 0 && other && col <= end)
            col = end + 1;
          else if (col < end)
            col = end;
          // Cells count code points, not bytes, so "año" takes three columns although its UTF-8
          // form has four bytes.
          const std::u32string cps = rtl::Utf8ToUtf32(run.Text);
          if (cells.size() < col + cps.size()) cells.resize(col + cps.size(), U' ');
          std::copy(cps.begin(), cps.end(), cells.begin() + static_cast<long>(col));
        }
      }
    }
    // SIZE_MAX stands for "no margin found": it remains when the option is off or the page has no
    // visible text, and then becomes 0 so that nothing is cut.
    size_t common = SIZE_MAX;
    if (o.DeleteEmptyColumns) {
      for (const auto& [row, cells] : rows) {
        size_t lead = 0;
        while (lead < cells.size() && cells[lead] == ' ') ++lead;
        // Rows of blanks alone have no say in the margin. With rows starting at columns 4 and 9,
        // common is 4 and the second keeps five blanks, so the rows stay aligned with each other.
        if (lead < cells.size()) common = std::min(common, lead);
      }
    }
    if (common == SIZE_MAX) common = 0;
    // Starting from the first used row means the space above it yields no blank lines. Afterwards
    // rows 2 and 5 are separated by two empty lines when EmptyLines is set.
    long prev = rows.empty() ? 0 : rows.begin()->first;
    for (const auto& [row, cells] : rows) {
      if (o.EmptyLines)
        for (long k = prev + 1; k < row; ++k) out += "\n";
      prev = row;
      std::string line;
      for (size_t i = std::min(common, cells.size()); i < cells.size(); ++i)
        line += rtl::CodePointToUtf8(cells[i]);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.empty() && !o.EmptyLines) continue;
      out += line + "\n";
    }
    // The separator goes between pages only; the last page ends with its last line.
    if (pi + 1 < r.Pages.size()) out += o.PageBreaks ? "\f" : "\n";
  }
  return out;
}

// ------------------------------------------------------------------ HTML

std::string ExportHtml(const PreparedReport& r, const HtmlExportOptions& o) {
  // The page is position:relative so that the absolute positions of its items count from the
  // page's own corner and not from the document's.
  std::string h =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(r.Title) +
      "</title>\n<style>\n.page{position:relative;overflow:hidden;margin:0 0 16px 0;" +
      std::string(o.Centered ? "margin-left:auto;margin-right:auto;" : "") +
      (o.Background ? "background:#ffffff;" : "") +
      "}\n.page div,.page span,.page img{position:absolute;white-space:pre;}\n</style>\n"
      "</head>\n<body>\n";
  for (size_t pi = 0; pi < r.Pages.size(); ++pi) {
    const auto& p = r.Pages[pi];
    // Without FixedWidth only the page block stretches; the items inside keep their pixel
    // positions.
    h += "<div class=\"page\" id=\"page" + std::to_string(pi + 1) +
         "\" style=\"width:" + (o.FixedWidth ? Px(p.WidthPx()) : std::string("100%")) +
         ";height:" + Px(p.HeightPx()) + "\">\n";
    for (const auto& it : p.Items) {
      switch (it.kind()) {
        case PItem::Kind::Rect: {
          const PRect& q = it.rect();
          // border-box keeps the frame inside the given width and height; otherwise each border
          // would enlarge the rectangle.
          std::string st = "left:" + Px(q.Left) + ";top:" + Px(q.Top) + ";width:" + Px(q.Width) +
                           ";height:" + Px(q.Height) + ";box-sizing:border-box;";
          if (q.Fill != clNone) st += "background:" + Css(q.Fill) + ";";
          const std::string b = Px(q.FrameWidth) + " solid " + Css(q.FrameColor) + ";";
          if (q.FrameLeft) st += "border-left:" + b;
          if (q.FrameTop) st += "border-top:" + b;
          if (q.FrameRight) st += "border-right:" + b;
          if (q.FrameBottom) st += "border-bottom:" + b;
          if (q.Ellipse) st += "border-radius:50%;";
          h += "<div style=\"" + st + "\"></div>\n";
          break;
        }
        case PItem::Kind::Rule: {
          const PRule& q = it.rule();
          // The ends may come in either order, hence the minimum and the absolute differences. A
          // rule from (110,50) to (10,50) with Width 1 becomes a 100 by 1 block at left 10, top
          // 50; without the maximum its height would be zero and it would not show.
          const double l = std::min(q.X1, q.X2), t = std::min(q.Y1, q.Y2);
          const double w = std::max(std::fabs(q.X2 - q.X1), q.Width);
          const double hh = std::max(std::fabs(q.Y2 - q.Y1), q.Width);
          h += "<div style=\"left:" + Px(l) + ";top:" + Px(t) + ";width:" + Px(w) +
               ";height:" + Px(hh) + ";background:" + Css(q.Color) + "\"></div>\n";
          break;
        }
        case PItem::Kind::Picture: {
          const PPicture& g = it.picture();
          if (!g.Data) break;
          h += "<img style=\"left:" + Px(g.Left) + ";top:" + Px(g.Top) + ";width:" + Px(g.Width) +
               ";height:" + Px(g.Height) + ";object-fit:" + (g.KeepAspect ? "contain" : "fill") +
               "\" src=\"data:" + Mime(g.Data->Bytes) + ";base64," + Base64Encode(g.Data->Bytes) +
               "\">\n";
          break;
        }
        case PItem::Kind::Text: {
          const PText& t = it.text();
          for (const auto& line : t.Lines)
            for (const auto& run : line.Runs) {
              // Text is placed by its baseline but CSS positions the top of the box, so the font
              // height is subtracted: baseline 30 with height 16 gives top 14. The font belongs to
              // the whole item, while colour and style change by run.
              std::string st = "left:" + Px(run.X) +
                               ";top:" + Px(line.Baseline - t.Font.HeightPx()) + ";font-family:'" +
                               HtmlEscape(t.Font.Name) + "';font-size:" + Px(t.Font.HeightPx()) +
                               ";color:" + Css(run.Color) + ";";
              if (run.Style.Bold) st += "font-weight:bold;";
              if (run.Style.Italic) st += "font-style:italic;";
              if (run.Style.Underline) st += "text-decoration:underline;";
              h += "<span style=\"" + st + "\">" + HtmlEscape(run.Text) + "</span>\n";
            }
          break;
        }
      }
    }
    h += "</div>\n";
  }
  h += "</body>\n</html>\n";
  return h;
}

// ------------------------------------------------------------------ CSV

std::string ExportCsv(const PreparedReport& r, const CsvExportOptions& o) {
  std::string out;
  for (const auto& p : r.Pages) {
    std::map<long, std::vector<std::pair<double, std::string>>> rows;
    for (const auto& it : p.Items) {
      if (it.kind() != PItem::Kind::Text) continue;
      for (const auto& line : it.text().Lines) {
        // The position of the cell comes from the first run below, so a line without runs must be
        // skipped.
        if (line.Runs.empty()) continue;
        std::string cell;
        for (const auto& run : line.Runs) cell += run.Text;
        // The key is the baseline rounded to a whole pixel: 100.1 and 100.4 share a row, 100.4 and
        // 100.6 do not. The map then yields rows from top to bottom.
        rows[std::lround(line.Baseline)].emplace_back(line.Runs.front().X, cell);
      }
    }
    for (auto& [y, cells] : rows) {
      (void)y;
      // Items need not come in left-to-right order. The stable sort keeps the item order for cells
      // with the same X.
      std::stable_sort(cells.begin(), cells.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::string line;
      for (size_t i = 0; i < cells.size(); ++i) {
        std::string c = cells[i].second;
        // Runs before the quoting test, so a line break removed here no longer forces quotes. The
        // unsigned cast matters: where char is signed, the bytes of accented UTF-8 letters would
        // be negative and be dropped as control characters.
        if (o.NoSysSymbols)
          c.erase(std::remove_if(c.begin(), c.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
                  c.end());
        const bool quote = o.ForceQuotes || c.find(o.Separator) != std::string::npos ||
                           c.find('"') != std::string::npos || c.find('\n') != std::string::npos;
        // Inner quotes are doubled: say "hi" becomes "say ""hi""".
        if (quote) {
          std::string q = "\"";
          for (char ch : c) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
          c = q + "\"";
        }
        if (i) line += o.Separator;
        line += c;
      }
      out += line + "\r\n";
    }
  }
  // Conversion waits until the whole text is assembled, so the sorting, filtering and quoting
  // above work on UTF-8 in both cases.
  return o.UTF8 ? out : Utf8ToAnsi(out);
}

// ------------------------------------------------------------------ filter component

TextExportOptions TReportExportFilter::TextOptions() const {
  // A fresh struct supplies the defaults, so those in the header hold for every key the stream did
  // not give. CharWidth and LineHeight are not read from Settings and keep theirs.
  TextExportOptions t;
  t.Frames = Flag(Settings, "Frames", t.Frames);
  t.EmptyLines = Flag(Settings, "EmptyLines", t.EmptyLines);
  t.DeleteEmptyColumns = Flag(Settings, "DeleteEmptyColumns", t.DeleteEmptyColumns);
  t.PageBreaks = Flag(Settings, "PageBreaks", t.PageBreaks);
  return t;
}

HtmlExportOptions TReportExportFilter::HtmlOptions() const {
  HtmlExportOptions h;
  h.FixedWidth = Flag(Settings, "FixedWidth", h.FixedWidth);
  h.Background = Flag(Settings, "Background", h.Background);
  h.Centered = Flag(Settings, "Centered", h.Centered);
  return h;
}

CsvExportOptions TReportExportFilter::CsvOptions() const {
  CsvExportOptions c;
  auto it = Settings.find("Separator");
  if (it != Settings.end()) c.Separator = it->second;
  c.ForceQuotes = Flag(Settings, "ForceQuotes", c.ForceQuotes);
  c.UTF8 = Flag(Settings, "UTF8", c.UTF8);
  c.NoSysSymbols = Flag(Settings, "NoSysSymbols", c.NoSysSymbols);
  return c;
}

void TReportExportFilter::Export(const PreparedReport& r) {
  // The dot-matrix printer writes a file only when told to (it checks then).
  if (FileName.empty() && FormatName != "DOTMATRIX")
    throw EReportError("El filtro de exportación " + Name() + " no tiene nombre de archivo");
  const ReportBackend& b = CurrentReportBackend();
  switch (Format) {
    case TExportFormat::Text:
      WriteFileBytes(FileName, ExportText(r, TextOptions()));
      return;
    case TExportFormat::HTML:
      WriteFileBytes(FileName, ExportHtml(r, HtmlOptions()));
      return;
    case TExportFormat::CSV:
      WriteFileBytes(FileName, ExportCsv(r, CsvOptions()));
      return;
    case TExportFormat::PDF:
      ExportPdf(r, FileName, PdfSettingsOf(*this, r));
      return;
    case TExportFormat::Image: {
      // The back-end may come without an image writer, so the pointer is tested before use.
      if (!b.WriteImages) throw EReportError("La exportación a imágenes no está disponible");
      double dpi = 96;
      auto it = Settings.find("Resolution");
      if (it != Settings.end()) {
        const std::string& t = it->second;
        // The whole string must be a number: "300" is accepted, "300dpi" raises because characters
        // remain. This r is the parse result and hides the report only inside this block.
        auto r = std::from_chars(t.data(), t.data() + t.size(), dpi);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
          throw EReportError("Resolución no válida '" + t + "' en " + Name());
      }
      if (dpi <= 0) dpi = 96;
      // Format says only that this is an image; FormatName tells the writer which kind.
      b.WriteImages(r, FileName, FormatName, dpi);
      return;
    }
    case TExportFormat::Other:
      // A false answer means the format was not handled, and control falls to the error at the
      // end.
      if (ExportOfficeFormat(*this, r)) return;
      break;
  }
  throw EReportError("Formato de exportación no disponible: " + FormatName);
}

// Names are compared and stored in capitals, so "jpeg" gives FormatName "JPEG" and the Image
// format. An unknown name raises nothing here: it becomes Other, and any error waits until Export.
// The unsigned cast is needed because toupper is undefined for negative values.
void TReportExportFilter::SetFormatName(const std::string& name) {
  std::string f = name;
  for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FormatName = f;
  if (f == "PDF")
    Format = TExportFormat::PDF;
  else if (f == "PNG" || f == "JPEG" || f == "JPG" || f == "BMP" || f == "TIFF" || f == "GIF")
    Format = TExportFormat::Image;
  else if (f == "TXT" || f == "TEXT")
    Format = TExportFormat::Text;
  else if (f == "HTML")
    Format = TExportFormat::HTML;
  else if (f == "CSV")
    Format = TExportFormat::CSV;
  else
    Format = TExportFormat::Other;
}

// Settings replaces the whole map and does not merge. A field added to the class must be copied
// here too, or the copy silently keeps its own value.
void TReportExportFilter::AssignSettings(const TReportExportFilter& o) {
  Format = o.Format;
  FormatName = o.FormatName;
  FileName = o.FileName;
  UseFileCache = o.UseFileCache;
  ShowProgress = o.ShowProgress;
  OverwritePrompt = o.OverwritePrompt;
  DataOnly = o.DataOnly;
  Settings = o.Settings;
}

void TReportExportFilter::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  if (props.Has("Format")) SetFormatName(props.String("Format"));
  // The current value serves as the default, so a property missing from the stream leaves the
  // field as it was.
  FileName = props.String("FileName", FileName);
  UseFileCache = props.Bool("UseFileCache", UseFileCache);
  ShowProgress = props.Bool("ShowProgress", ShowProgress);
  OverwritePrompt = props.Bool("OverwritePrompt", OverwritePrompt);
  DataOnly = props.Bool("DataOnly", DataOnly);
  // The value is read and dropped, since the class has no field for it.
  if (props.Has("ShowDialog")) (void)props.Bool("ShowDialog");
  if (props.Has("Settings")) {
    YAML::Node s = props.Node("Settings");
    if (!s.IsMap()) props.Fail("Settings", "se esperaba un mapa nombre: valor");
    for (const auto& kv : s) {
      // Settings holds plain strings, so a list is flattened: [a, b] is stored as "a,b". Entries
      // are assigned by key, which replaces an earlier value and leaves the other keys in place.
      if (kv.second.IsSequence()) {
        std::string joined;
        for (const auto& e : kv.second) joined += (joined.empty() ? "" : ",") + e.as<std::string>();
        Settings[kv.first.as<std::string>()] = joined;
      } else {
        // A key without a value is still stored, so Flag finds it and does not fall back to the
        // default.
        Settings[kv.first.as<std::string>()] =
            kv.second.IsNull() ? "" : kv.second.as<std::string>();
      }
    }
  }
}

}  // namespace report
