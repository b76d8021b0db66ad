/*
 * Lays the texts and pictures of prepared pages out as one grid of cells, and holds the number,
 * length, colour and picture conversions that go with it. BuildTextGrid first collects lines and
 * pictures with pages stacked by a running offset, then derives columns from left edges and rows
 * from baselines, and only then fills cells, spans and picture anchors. Rows keep their original
 * page position next to their final one, because pictures are anchored by the former.
 */
#include "platform/report/TextGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/report/Output.h"

namespace report {

namespace {

// Arial's ascent and line spacing as parts of the em; the grid only needs them roughly.
constexpr double kAscent = 0.905;
constexpr double kLineSpacing = 1.15;

// One printed line on its way to a cell; page counts from the first exported page, and x needs no
// offset because pages are stacked vertically.
struct Line {
  size_t page = 0;
  double x = 0, baseline = 0, top = 0, height = 0;  // baseline and top on the stacked pages
  GridCell cell;
};

// origTop is the position on the stacked pages, top the one in the finished grid; they differ when
// rows are packed. lines holds indexes into the collected lines.
struct Row {
  double origTop = 0, height = 0, top = 0;
  std::vector<size_t> lines;
};

// Colour of the smallest filled rectangle around a point given in the page's own coordinates, or
// clNone. A 100 by 20 cell wins over the 700 by 300 panel behind it; between equal areas the first
// one stays.
TColor FillUnder(const PreparedPage& p, double x, double y) {
  TColor fill = clNone;
  double best = 0;
  for (const auto& it : p.Items) {
    if (it.kind() != PItem::Kind::Rect) continue;
    const PRect& q = it.rect();
    if (q.Fill == clNone || q.Ellipse) continue;
    if (x < q.Left || x > q.Left + q.Width || y < q.Top || y > q.Top + q.Height) continue;
    const double area = q.Width * q.Height;
    if (fill == clNone || area < best) {
      fill = q.Fill;
      best = area;
    }
  }
  return fill;
}

}  // namespace

std::string HexColor(TColor c) {
  // Exactly "#", six digits and the terminator. Red is the lowest byte of the colour, so 0x0000FF
  // gives "#ff0000"; the masks keep each part at two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

std::string Num(double v, int decimals) {
  char buf[64];
  // to_chars ignores the locale, unlike printf, so the separator is a point everywhere.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // Zeros are dropped only after a point, so "100" stays whole while "2.500" becomes "2.5". A tiny
  // negative such as -0.0001 shrinks to "-0", which is returned as "0".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string Cm(double px) {
  return Num(px * 2.54 / 96.0) + "cm";
}

// Bytes that already carry the PNG signature are returned unchanged. The back-end may have no
// encoder, and the result is then empty.
std::string PictureAsPng(const PictureData& data) {
  if (data.Bytes.rfind("\x89PNG", 0) == 0) return data.Bytes;
  const auto& encode = CurrentReportBackend().EncodePng;
  return encode ? encode(data.Bytes) : std::string();
}

TextGrid BuildTextGrid(const PreparedReport& r, const GridOptions& o, size_t first, size_t count) {
  TextGrid g;
  // SIZE_MAX is tested before adding, since first + SIZE_MAX would wrap round to a small number.
  const size_t last = std::min(r.Pages.size(), count == SIZE_MAX ? SIZE_MAX : first + count);
  std::vector<Line> lines;
  struct Pic {
    size_t page;
    double x, y;
    PPicture p;  // a copy: the page it comes from is read from the cache for this loop only
  };
  std::vector<Pic> pics;
  std::vector<double> pageTop;
  double offset = 0, width = 0;
  for (size_t pi = first; pi < last; ++pi) {
    const PreparedPage& p = r.Pages[pi];
    pageTop.push_back(offset);
    width = std::max(width, p.WidthPx());
    for (const auto& it : p.Items) {
      if (it.kind() == PItem::Kind::Picture) {
        if (it.picture().Data)
          pics.push_back({pi - first, it.picture().Left, it.picture().Top + offset, it.picture()});
        continue;
      }
      if (it.kind() != PItem::Kind::Text) continue;
      const PText& t = it.text();
      for (const auto& ln : t.Lines) {
        if (ln.Runs.empty()) continue;
        Line l;
        for (const auto& run : ln.Runs) l.cell.Text += run.Text;
        if (l.cell.Text.find_first_not_of(" \t") == std::string::npos) continue;
        l.page = pi - first;
        l.x = std::max(0.0, ln.Runs.front().X);
        l.baseline = ln.Baseline + offset;
        const double em = t.Font.HeightPx();
        l.top = l.baseline - em * kAscent;
        l.height = em * kLineSpacing;
        l.cell.Font = t.Font;
        // The value belongs to the text as a whole, so lines of a text that spans several get
        // none.
        if (t.Lines.size() == 1) l.cell.Value = t.Value;
        l.cell.Font.Style = ln.Runs.front().Style;
        l.cell.Font.Color = ln.Runs.front().Color;
        // Probes just inside the left edge, half an ascent above the baseline. It uses ln.Baseline
        // without the offset because the rectangles are in page coordinates.
        if (o.Background) l.cell.Fill = FillUnder(p, l.x + 1, ln.Baseline - em * kAscent / 2);
        lines.push_back(std::move(l));
      }
    }
    offset += p.HeightPx();
  }
  // One entry more than there are pages, so page p always ends at pageTop[p + 1].
  pageTop.push_back(offset);

  // Columns: clusters of left edges, the first from the page's left edge.
  std::vector<double> xs;
  for (const auto& l : lines) xs.push_back(l.x);
  for (const auto& p : pics) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  g.ColLeft.push_back(0);
  for (double x : xs) {
    // Measured from the edge that opened the column, not from the previous one, so close edges
    // cannot chain into one wide column: with a snap of 3, edges 10, 12 and 14 open columns at 10
    // and 14. This needs xs sorted.
    if (x - g.ColLeft.back() > o.ColumnSnap) g.ColLeft.push_back(x);
  }
  // The closing edge, at least one pixel after the last column so that its width is positive.
  g.ColLeft.push_back(std::max(width, g.ColLeft.back() + 1));
  // The last column that starts no further right than x + ColumnSnap, so it may begin slightly
  // right of x. The closing edge is left out of the search because no column starts there.
  auto colOf = [&](double x) {
    auto it = std::upper_bound(g.ColLeft.begin(), g.ColLeft.end() - 1, x + o.ColumnSnap);
    return static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - g.ColLeft.begin()) - 1));
  };

  // Rows: per page, lines whose baselines coincide; spacer rows keep the margins.
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The loop below consumes lines page by page and downwards, so it depends on this order; equal
  // baselines keep their print order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return lines[a].page != lines[b].page ? lines[a].page < lines[b].page
                                          : lines[a].baseline < lines[b].baseline;
  });
  std::vector<Row> rows;
  size_t k = 0;
  const size_t pages = pageTop.size() - 1;
  for (size_t p = 0; p < pages; ++p) {
    g.PageFirstRow.push_back(rows.size());
    std::vector<Row> mine;
    double lastBaseline = -1e9;
    for (; k < order.size() && lines[order[k]].page == p; ++k) {
      const Line& l = lines[order[k]];
      // Compared with the baseline that opened the row: with a snap of 2, 100 and 101.5 share a
      // row and 103 opens the next.
      if (mine.empty() || l.baseline - lastBaseline > o.RowSnap) {
        mine.push_back({});
        mine.back().origTop = l.top;
        lastBaseline = l.baseline;
      }
      Row& row = mine.back();
      row.origTop = std::min(row.origTop, l.top);
      row.height = std::max(row.height, l.height);
      row.lines.push_back(order[k]);
    }
    const double top = pageTop[p], bottom = pageTop[p + 1];
    if (o.EmptyLines) {
      // Spacers above the first line and below the last, so that each page keeps its height.
      Row spacer;
      spacer.origTop = top;
      if (mine.empty() || mine.front().origTop > top + 0.5) rows.push_back(spacer);
      for (auto& row : mine) rows.push_back(std::move(row));
      const double end = rows.empty() ? top : rows.back().origTop + rows.back().height;
      if (end < bottom - 0.5) {
        spacer.origTop = std::max(end, rows.empty() ? top : rows.back().origTop + 1);
        rows.push_back(spacer);
      }
    } else {
      // A page without text still gets a row, so that its PageFirstRow entry points to a row of
      // its own.
      if (mine.empty()) {
        Row spacer;
        spacer.origTop = top;
        spacer.height = 1;
        mine.push_back(spacer);
      }
      for (auto& row : mine) rows.push_back(std::move(row));
    }
  }
  // Row tops: the page's own with empty lines kept (never going back up), else packed.
  double y = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (o.EmptyLines) {
      // Each row starts at least one pixel below the previous one, even where the lines overlap on
      // the page, so no row has zero or negative height.
      rows[i].top = i == 0 ? 0 : std::max(rows[i].origTop, rows[i - 1].top + 1);
    } else {
      rows[i].top = y;
      y += std::max(1.0, rows[i].height);
    }
    g.RowTop.push_back(rows[i].top);
  }
  g.RowTop.push_back(o.EmptyLines ? std::max(offset, g.RowTop.empty() ? 1 : g.RowTop.back() + 1)
                                  : std::max(y, 1.0));
  // Without rows the boundaries become 0 and 1, matching the single empty row that Cells gets.
  if (rows.empty()) g.RowTop.insert(g.RowTop.begin(), 0);

  g.Cells.assign(std::max<size_t>(rows.size(), 1), std::vector<GridCell>(g.Cols()));
  for (size_t ri = 0; ri < rows.size(); ++ri) {
    for (size_t li : rows[ri].lines) {
      Line& l = lines[li];
      GridCell& c = g.Cells[ri][colOf(l.x)];
      // The first text in a cell also sets its font and fill; later ones add only their words.
      if (c.Text.empty()) {
        c = std::move(l.cell);
      } else {
        c.Text += " " + l.cell.Text;  // two texts starting together: keep both, as text
        c.Value = {};
      }
    }
    auto& cells = g.Cells[ri];
    size_t next = cells.size();
    // Walks from right to left, with next as the nearest filled column to the right: in six
    // columns with texts in 1 and 4, the spans are 3 and 2.
    for (size_t c = cells.size(); c-- > 0;) {
      if (cells[c].Text.empty()) continue;
      cells[c].Span = static_cast<int>(next - c);
      next = c;
    }
  }
  for (const auto& p : pics) {
    std::string png = PictureAsPng(*p.p.Data);
    if (png.empty()) continue;
    GridPicture gp;
    gp.Col = colOf(p.x);
    // Kept at zero or more because the snapped column may start right of the picture.
    gp.DX = std::max(0.0, p.x - g.ColLeft[gp.Col]);
    // The row whose original span holds the picture's top.
    size_t ri = g.PageFirstRow[p.page];
    for (size_t i = ri; i < g.PageEndRow(p.page); ++i)
      if (rows[i].origTop <= p.y) ri = i;
    gp.Row = std::min(ri, g.Rows() - 1);
    gp.DY = rows.empty() ? 0 : std::max(0.0, p.y - rows[gp.Row].origTop);
    // Packing removes the gaps between rows, so an offset measured on the page is held within the
    // row's own height.
    if (!o.EmptyLines) gp.DY = std::min(gp.DY, g.RowHeight(gp.Row));
    gp.Width = p.p.Width;
    gp.Height = p.p.Height;
    gp.Png = std::move(png);
    g.Pictures.push_back(std::move(gp));
  }
  return g;
}

}  // namespace report
