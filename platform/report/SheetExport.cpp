// Spreadsheets from the cell grid: Office Open XML through libxlsxwriter and the XML
// spreadsheet of 2003 through pugixml.
#include <xlsxwriter.h>

#include <cmath>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <regex>
#include <sstream>

#include "platform/report/Report.h"
#include "platform/report/TextGrid.h"
#include "platform/report/Writers.h"
#include "platform/rtl/AtomicFile.h"

namespace report {

namespace {

lxw_color_t Rgb(TColor c) {
  return static_cast<lxw_color_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

bool PlainNumber(const std::string& s, double& v) {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
  if (s.size() > 15 || !std::regex_match(s, number)) return false;
  v = std::strtod(s.c_str(), nullptr);
  return true;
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

std::string FormatKey(const GridCell& c, bool background) {
  return c.Font.Name + "|" + Num(c.Font.Size) + "|" + HexColor(c.Font.Color) + "|" +
         (c.Font.Style.Bold ? "b" : "") + (c.Font.Style.Italic ? "i" : "") +
         (c.Font.Style.Underline ? "u" : "") + "|" +
         (background && c.Fill != clNone ? HexColor(c.Fill) : "");
}

class Workbook {
 public:
  explicit Workbook(const std::string& path) : wb_(workbook_new(path.c_str())) {
    if (!wb_) throw rtl::EInOutError(rtl::WriteErrorText(path, errno));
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
  lxw_format* Format(const GridCell& c, bool background) {
    auto& f = formats_[FormatKey(c, background)];
    if (f) return f;
    f = workbook_add_format(wb_);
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
      lxw_format* f = wb.Format(cell, o.Background);
      double v = 0;
      if (!o.AsText && PlainNumber(cell.Text, v))
        Check(worksheet_write_number(ws, row, static_cast<lxw_col_t>(c), v, f), path);
      else
        Check(worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), cell.Text.c_str(), f),
              path);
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
      // libxlsxwriter takes at most 1023 breaks; later pages flow on.
      std::vector<lxw_row_t> breaks;
      for (size_t p = 1; p < g.PageFirstRow.size() && breaks.size() < 1023; ++p)
        breaks.push_back(static_cast<lxw_row_t>(g.PageFirstRow[p]));
      breaks.push_back(0);
      if (breaks.size() > 1) Check(worksheet_set_h_pagebreaks(ws, breaks.data()), path);
    } else {
      for (size_t p = 0; p < pages; ++p) {
        const std::string name = "Página " + std::to_string(p + 1);
        Sheet(wb, workbook_add_worksheet(wb.get(), name.c_str()), BuildTextGrid(r, go, p, 1), o,
              path);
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
  auto styleOf = [&](const GridCell& c) {
    auto& id = ids[FormatKey(c, o.Background)];
    if (!id.empty()) return id;
    id = "s" + std::to_string(ids.size() + 20);
    auto s = styles.append_child("Style");
    s.append_attribute("ss:ID") = id.c_str();
    auto f = s.append_child("Font");
    f.append_attribute("ss:FontName") = c.Font.Name.c_str();
    f.append_attribute("ss:Size") = Num(c.Font.Size).c_str();
    f.append_attribute("ss:Color") = HexColor(c.Font.Color).c_str();
    if (c.Font.Style.Bold) f.append_attribute("ss:Bold") = "1";
    if (c.Font.Style.Italic) f.append_attribute("ss:Italic") = "1";
    if (c.Font.Style.Underline) f.append_attribute("ss:Underline") = "Single";
    if (o.Background && c.Fill != clNone) {
      auto in = s.append_child("Interior");
      in.append_attribute("ss:Color") = HexColor(c.Fill).c_str();
      in.append_attribute("ss:Pattern") = "Solid";
    }
    return id;
  };
  GridOptions go;
  go.Background = o.Background;
  go.EmptyLines = o.EmptyLines;
  auto sheet = [&](const TextGrid& g, const std::string& name) {
    auto ws = wb.append_child("Worksheet");
    ws.append_attribute("ss:Name") = name.c_str();
    auto t = ws.append_child("Table");
    for (size_t c = 0; c < g.Cols(); ++c)
      t.append_child("Column").append_attribute("ss:Width") = Num(PxToPt(g.ColWidth(c)), 2).c_str();
    for (size_t row = 0; row < g.Rows(); ++row) {
      auto tr = t.append_child("Row");
      tr.append_attribute("ss:Height") = Num(PxToPt(g.RowHeight(row)), 2).c_str();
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
        tc.append_attribute("ss:StyleID") = styleOf(cell).c_str();
        auto data = tc.append_child("Data");
        data.append_attribute("ss:Type") = "String";
        data.text() = cell.Text.c_str();
      }
    }
  };
  if (o.Split) {
    for (size_t p = 0; p < std::max<size_t>(r.Pages.size(), 1); ++p)
      sheet(BuildTextGrid(r, go, p, 1), "Página " + std::to_string(p + 1));
  } else {
    sheet(BuildTextGrid(r, go), "Reporte");
  }
  std::ostringstream s;
  d.save(s, " ", pugi::format_default, pugi::encoding_utf8);
  return s.str();
}

}  // namespace report
