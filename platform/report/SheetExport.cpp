// Spreadsheets from the cell grid: Office Open XML through libxlsxwriter and the XML
// spreadsheet of 2003 through pugixml.
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "platform/report/Report.h"
#include "platform/report/SheetValue.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"
#include "platform/rtl/AtomicFile.h"

namespace report {

namespace {

lxw_color_t Rgb(TColor c) {
  return static_cast<lxw_color_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

// The paper a page is printed on, as the spreadsheets number it (0: the printer's own).
int PaperIndex(const PreparedPage& p) {
  struct Paper {
    int index;
    double w, h;
  };
  static const Paper kPapers[] = {{1, 215.9, 279.4}, {5, 215.9, 355.6}, {9, 210, 297},
                                  {8, 297, 420},     {11, 148, 210},    {7, 184.15, 266.7}};
  const double w = std::min(p.WidthMM, p.HeightMM), h = std::max(p.WidthMM, p.HeightMM);
  for (const auto& k : kPapers)
    if (std::abs(k.w - w) < 1 && std::abs(k.h - h) < 1) return k.index;
  return 0;
}

// Margins around the sheet's printed area, inches: the report's pages carry their own margins,
// these only keep the printer's unprintable edge clear; the page is scaled to fit between them.
constexpr double kSheetMargin = 0.2;

// The first page's size (its items are not needed).
PreparedPage FirstPage(const PreparedReport& r) {
  PreparedPage p;
  if (!r.Pages.empty()) {
    const PreparedPage first = r.Pages.front();
    p.WidthMM = first.WidthMM, p.HeightMM = first.HeightMM, p.Landscape = first.Landscape;
  }
  return p;
}

// A value the cell writes as a number (a date is one too), unless the filter asks for texts.
bool WritesValue(const GridCell& c, bool asText) {
  return !asText && c.Value.Type != PValue::Kind::None;
}

// Width and height of a PNG from its header; 0 when the bytes are not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

// A value's cell also carries its number format, left-aligned where the page starts its text.
std::string FormatKey(const GridCell& c, bool background, bool value) {
  return c.Font.Name + "|" + Num(c.Font.Size) + "|" + HexColor(c.Font.Color) + "|" +
         (c.Font.Style.Bold ? "b" : "") + (c.Font.Style.Italic ? "i" : "") +
         (c.Font.Style.Underline ? "u" : "") + "|" +
         (background && c.Fill != clNone ? HexColor(c.Fill) : "") +
         (value ? "|v" + c.Value.Format : "");
}

class Workbook {
 public:
  explicit Workbook(const std::string& path) : wb_(workbook_new(path.c_str())) {
    if (!wb_) throw rtl::EInOutError(rtl::WriteErrorText(path, errno));
    // Column widths are counted in digits of the workbook's own font. Arial 10 has the 7-pixel
    // digit that libxlsxwriter converts pixels with, and readers have it (or a font of its
    // metrics), so the columns keep the page's widths where Calibri is missing.
    if (lxw_format* normal = STAILQ_FIRST(wb_->formats)) {
      format_set_font_name(normal, "Arial");
      format_set_font_size(normal, 10);
    }
  }
  ~Workbook() {
    if (wb_) workbook_close(wb_);  // only after a failure: the temporary is discarded
  }
  lxw_workbook* get() { return wb_; }
  void Close(const std::string& path) {
    const lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    if (e != LXW_NO_ERROR)
      throw rtl::EInOutError("No se pudo escribir el archivo '" + path + "': " + lxw_strerror(e));
  }
  lxw_format* Format(const GridCell& c, bool background, bool value) {
    auto& f = formats_[FormatKey(c, background, value)];
    if (f) return f;
    f = workbook_add_format(wb_);
    if (value) {
      format_set_align(f, LXW_ALIGN_LEFT);
      if (!c.Value.Format.empty()) format_set_num_format(f, c.Value.Format.c_str());
    }
    format_set_font_name(f, c.Font.Name.c_str());
    format_set_font_size(f, c.Font.Size);
    format_set_font_color(f, Rgb(c.Font.Color));
    if (c.Font.Style.Bold) format_set_bold(f);
    if (c.Font.Style.Italic) format_set_italic(f);
    if (c.Font.Style.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (background && c.Fill != clNone) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, Rgb(c.Fill));
    }
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<std::string, lxw_format*> formats_;
};

void Check(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR)
    throw EReportError("No se pudo escribir la hoja de cálculo '" + path + "': " + lxw_strerror(e));
}

// The print scale, in percent, that puts a report page `widthPx` by `heightPx` on one sheet of
// its paper between the margins, a point less for the readers' rounding of column widths.
int PrintScale(const PreparedPage& p, double widthPx, double heightPx) {
  const double paperW = p.WidthMM / 25.4 - 2 * kSheetMargin;
  const double paperH = p.HeightMM / 25.4 - 2 * kSheetMargin;
  const double fit =
      std::min(paperW / std::max(widthPx / 96.0, 0.01), paperH / std::max(heightPx / 96.0, 0.01));
  return std::clamp(static_cast<int>(std::floor(fit * 100)) - 1, 10, 100);
}

// Each report page on one sheet of paper: the report's paper, the page scaled to fit it (a
// print scale rather than "fit to pages", which readers apply by ignoring the page breaks).
void PageSetup(lxw_worksheet* ws, const PreparedPage& p, const TextGrid& g) {
  worksheet_set_paper(ws, static_cast<uint8_t>(PaperIndex(p)));
  if (p.WidthMM > p.HeightMM)
    worksheet_set_landscape(ws);
  else
    worksheet_set_portrait(ws);
  worksheet_set_margins(ws, kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
  // The workbook holds widths in digits of 7 pixels; a reader that takes Arial's digit
  // unrounded (0.556 of its 13.33-pixel em) draws the sheet that much wider.
  const double width = g.ColLeft.back() * (0.556 * 40.0 / 3.0) / 7.0;
  worksheet_set_print_scale(ws, static_cast<uint16_t>(PrintScale(p, width, p.HeightPx())));
}

void Sheet(Workbook& wb, lxw_worksheet* ws, const TextGrid& g, const XlsxExportOptions& o,
           const std::string& path) {
  for (size_t c = 0; c < g.Cols(); ++c)
    Check(worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                      static_cast<uint32_t>(std::lround(g.ColWidth(c))), nullptr),
          path);
  for (size_t r = 0; r < g.Rows(); ++r) {
    const auto row = static_cast<lxw_row_t>(r);
    Check(worksheet_set_row_pixels(ws, row, static_cast<uint32_t>(std::lround(g.RowHeight(r))),
                                   nullptr),
          path);
    for (size_t c = 0; c < g.Cols(); ++c) {
      const GridCell& cell = g.Cells[r][c];
      if (cell.Text.empty()) continue;
      const auto col = static_cast<lxw_col_t>(c);
      const bool value = WritesValue(cell, o.AsText);
      lxw_format* f = wb.Format(cell, o.Background, value);
      if (!value) {
        Check(worksheet_write_string(ws, row, col, cell.Text.c_str(), f), path);
        continue;
      }
      // A number does not run over into the empty cells beside it as a text does: it takes
      // them, up to the row's next text, so that it shows whole.
      if (cell.Span > 1)
        Check(worksheet_merge_range(ws, row, col, row, static_cast<lxw_col_t>(c + cell.Span - 1),
                                    "", f),
              path);
      Check(worksheet_write_number(ws, row, col, cell.Value.Number, f), path);
    }
  }
  for (const auto& p : g.Pictures) {
    const auto [w, h] = PngSize(p.Png);
    if (w == 0 || h == 0) continue;
    lxw_image_options io{};
    io.x_offset = static_cast<int32_t>(std::lround(p.DX));
    io.y_offset = static_cast<int32_t>(std::lround(p.DY));
    io.x_scale = p.Width / w;
    io.y_scale = p.Height / h;
    Check(worksheet_insert_image_buffer_opt(
              ws, static_cast<lxw_row_t>(p.Row), static_cast<lxw_col_t>(p.Col),
              reinterpret_cast<const unsigned char*>(p.Png.data()), p.Png.size(), &io),
          path);
  }
}

}  // namespace

void ExportXlsx(const PreparedReport& r, const std::string& path, const XlsxExportOptions& o) {
  rtl::WriteFileAtomically(path, [&](const std::string& temp) {
    Workbook wb(temp);
    lxw_doc_properties props{};
    std::string title = r.Title, author = o.Author;
    props.title = title.data();
    props.author = author.data();
    Check(workbook_set_properties(wb.get(), &props), path);
    GridOptions go;
    go.Background = o.Background;
    go.EmptyLines = o.EmptyLines;
    const size_t pages = std::max<size_t>(r.Pages.size(), 1);
    if (o.PageBreaks) {
      const TextGrid g = BuildTextGrid(r, go);
      lxw_worksheet* ws = workbook_add_worksheet(wb.get(), "Reporte");
      Sheet(wb, ws, g, o, path);
      PageSetup(ws, FirstPage(r), g);
      // libxlsxwriter takes at most 1023 breaks; later pages flow on.
      std::vector<lxw_row_t> breaks;
      for (size_t p = 1; p < g.PageFirstRow.size() && breaks.size() < 1023; ++p)
        breaks.push_back(static_cast<lxw_row_t>(g.PageFirstRow[p]));
      breaks.push_back(0);
      if (breaks.size() > 1) Check(worksheet_set_h_pagebreaks(ws, breaks.data()), path);
    } else {
      for (size_t p = 0; p < pages; ++p) {
        const std::string name = "Página " + std::to_string(p + 1);
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.c_str());
        const TextGrid g = BuildTextGrid(r, go, p, 1);
        Sheet(wb, ws, g, o, path);
        PageSetup(ws, p < r.Pages.size() ? r.Pages[p] : FirstPage(r), g);
      }
    }
    wb.Close(temp);
  });
}

std::string ExportXmlSheet(const PreparedReport& r, const XmlSheetExportOptions& o) {
  pugi::xml_document d;
  auto decl = d.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto pi = d.append_child(pugi::node_pi);
  pi.set_name("mso-application");
  pi.set_value("progid=\"Excel.Sheet\"");
  auto wb = d.append_child("Workbook");
  wb.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:spreadsheet";
  wb.append_attribute("xmlns:o") = "urn:schemas-microsoft-com:office:office";
  wb.append_attribute("xmlns:x") = "urn:schemas-microsoft-com:office:excel";
  wb.append_attribute("xmlns:ss") = "urn:schemas-microsoft-com:office:spreadsheet";
  auto props = wb.append_child("DocumentProperties");
  props.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:office";
  props.append_child("Title").text() = r.Title.c_str();
  props.append_child("Author").text() = o.Creator.c_str();
  auto styles = wb.append_child("Styles");
  std::map<std::string, std::string> ids;
  // A reader may take none of this format's page set-up (LibreOffice's does not) and print on
  // its own default page: A4 or Letter, 2 cm margins and a header and a footer. The sheet itself
  // is drawn at the scale that puts a report page on that page, fonts included, and on the
  // report's paper with the set-up below.
  const PreparedPage first = FirstPage(r);
  PreparedPage plain = first;
  const double plainMargin = 2 / 2.54;  // inches
  const bool wide = first.WidthMM > first.HeightMM;
  plain.WidthMM = (wide ? 279.4 : 210) - 2 * (plainMargin - kSheetMargin) * 25.4;
  plain.HeightMM = (wide ? 210 : 279.4) - 2 * (plainMargin - kSheetMargin) * 25.4 - 15;
  const double scale = std::min(PrintScale(first, first.WidthPx(), first.HeightPx()),
                                PrintScale(plain, first.WidthPx(), first.HeightPx())) /
                       100.0;
  auto styleOf = [&](const GridCell& c, bool value) {
    auto& id = ids[FormatKey(c, o.Background, value)];
    if (!id.empty()) return id;
    id = "s" + std::to_string(ids.size() + 20);
    auto s = styles.append_child("Style");
    s.append_attribute("ss:ID") = id.c_str();
    if (value) s.append_child("Alignment").append_attribute("ss:Horizontal") = "Left";
    auto f = s.append_child("Font");
    f.append_attribute("ss:FontName") = c.Font.Name.c_str();
    f.append_attribute("ss:Size") = Num(c.Font.Size * scale, 2).c_str();
    f.append_attribute("ss:Color") = HexColor(c.Font.Color).c_str();
    if (c.Font.Style.Bold) f.append_attribute("ss:Bold") = "1";
    if (c.Font.Style.Italic) f.append_attribute("ss:Italic") = "1";
    if (c.Font.Style.Underline) f.append_attribute("ss:Underline") = "Single";
    if (o.Background && c.Fill != clNone) {
      auto in = s.append_child("Interior");
      in.append_attribute("ss:Color") = HexColor(c.Fill).c_str();
      in.append_attribute("ss:Pattern") = "Solid";
    }
    if (value && !c.Value.Format.empty())
      s.append_child("NumberFormat").append_attribute("ss:Format") = c.Value.Format.c_str();
    return id;
  };
  GridOptions go;
  go.Background = o.Background;
  go.EmptyLines = o.EmptyLines;
  auto sheet = [&](const TextGrid& g, const std::string& name, const PreparedPage& page) {
    auto ws = wb.append_child("Worksheet");
    ws.append_attribute("ss:Name") = name.c_str();
    auto t = ws.append_child("Table");
    for (size_t c = 0; c < g.Cols(); ++c) {
      auto col = t.append_child("Column");
      col.append_attribute("ss:AutoFitWidth") = "0";
      col.append_attribute("ss:Width") = Num(PxToPt(g.ColWidth(c) * scale), 2).c_str();
    }
    for (size_t row = 0; row < g.Rows(); ++row) {
      auto tr = t.append_child("Row");
      tr.append_attribute("ss:Height") = Num(PxToPt(g.RowHeight(row) * scale), 2).c_str();
      tr.append_attribute("ss:AutoFitHeight") = "0";
      bool skipped = false;
      for (size_t c = 0; c < g.Cols(); ++c) {
        const GridCell& cell = g.Cells[row][c];
        if (cell.Text.empty()) {
          skipped = true;
          continue;
        }
        auto tc = tr.append_child("Cell");
        if (skipped) tc.append_attribute("ss:Index") = c + 1;
        skipped = false;
        // A number takes the empty cells beside it, as in the workbook.
        const bool value = cell.Value.Type != PValue::Kind::None;
        tc.append_attribute("ss:StyleID") = styleOf(cell, value).c_str();
        if (value && cell.Span > 1) tc.append_attribute("ss:MergeAcross") = cell.Span - 1;
        auto data = tc.append_child("Data");
        if (!value) {
          data.append_attribute("ss:Type") = "String";
          data.text() = cell.Text.c_str();
        } else if (cell.Value.Type == PValue::Kind::Date) {
          data.append_attribute("ss:Type") = "DateTime";
          data.text() = (IsoDateTime(cell.Value.Number) + ".000").c_str();
        } else {
          char buf[32];
          const auto end = std::to_chars(buf, buf + sizeof buf, cell.Value.Number).ptr;
          data.append_attribute("ss:Type") = "Number";
          data.text() = std::string(buf, end).c_str();
        }
      }
    }
    // Printed as the report: its paper and orientation, a break before each page.
    auto wo = ws.append_child("WorksheetOptions");
    wo.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:excel";
    auto ps = wo.append_child("PageSetup");
    ps.append_child("Layout").append_attribute("x:Orientation") =
        page.WidthMM > page.HeightMM ? "Landscape" : "Portrait";
    auto pm = ps.append_child("PageMargins");
    for (const char* side : {"x:Bottom", "x:Left", "x:Right", "x:Top"})
      pm.append_attribute(side) = Num(kSheetMargin).c_str();
    auto pr = wo.append_child("Print");
    pr.append_child("ValidPrinterInfo");
    if (const int paper = PaperIndex(page)) pr.append_child("PaperSizeIndex").text() = paper;
    if (g.PageFirstRow.size() > 1) {
      auto rb = ws.append_child("PageBreaks");
      rb.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:excel";
      auto rows = rb.append_child("RowBreaks");
      for (size_t p = 1; p < g.PageFirstRow.size(); ++p)
        rows.append_child("RowBreak").append_child("Row").text() = g.PageFirstRow[p];
    }
  };
  if (o.Split) {
    for (size_t p = 0; p < std::max<size_t>(r.Pages.size(), 1); ++p)
      sheet(BuildTextGrid(r, go, p, 1), "Página " + std::to_string(p + 1),
            p < r.Pages.size() ? r.Pages[p] : FirstPage(r));
  } else {
    sheet(BuildTextGrid(r, go), "Reporte", FirstPage(r));
  }
  std::ostringstream s;
  d.save(s, " ", pugi::format_default, pugi::encoding_utf8);
  return s.str();
}

}  // namespace report
