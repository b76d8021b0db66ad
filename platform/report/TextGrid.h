// The cell grid that the spreadsheet, table and record exports share: every text line of the
// pages becomes a cell whose row is its baseline and whose column is its left edge, so that
// columns that line up on the page line up in the file. Pages are stacked one below the other
// in one grid; each page's first row is remembered for page breaks and sheets.
#pragma once

#include <string>
#include <vector>

#include "platform/report/Prepared.h"

namespace report {

struct GridCell {
  std::string Text;  // UTF-8; empty: nothing there
  TFont Font;        // name, size and colour of the line, style of its first run
  TColor Fill = clNone;
  int Span = 1;  // columns the text may take: up to the next cell of its row
  PValue Value;  // the number or date the text prints, for spreadsheets
};

struct GridPicture {
  size_t Row = 0, Col = 0;  // the cell holding the top-left corner
  double DX = 0, DY = 0;    // from that cell's top-left corner, pixels
  double Width = 0, Height = 0;
  std::string Png;  // the picture re-encoded as PNG
};

struct GridOptions {
  bool Background = true;   // fills under texts colour their cells
  bool EmptyLines = true;   // rows keep the page's vertical gaps; otherwise they are packed
  double ColumnSnap = 3.0;  // left edges closer than this many pixels share a column
  double RowSnap = 2.0;     // baselines closer than this share a row
};

struct TextGrid {
  // Boundaries in pixels: column c spans ColLeft[c]..ColLeft[c+1], row r RowTop[r]..RowTop[r+1].
  std::vector<double> ColLeft, RowTop;
  std::vector<std::vector<GridCell>> Cells;  // [row][col]
  std::vector<GridPicture> Pictures;
  std::vector<size_t> PageFirstRow;  // one per page
  size_t Rows() const { return Cells.size(); }
  size_t Cols() const { return ColLeft.empty() ? 0 : ColLeft.size() - 1; }
  double ColWidth(size_t c) const { return ColLeft[c + 1] - ColLeft[c]; }
  double RowHeight(size_t r) const { return RowTop[r + 1] - RowTop[r]; }
  // Rows [PageFirstRow[p], end) of page p.
  size_t PageEndRow(size_t p) const {
    return p + 1 < PageFirstRow.size() ? PageFirstRow[p + 1] : Rows();
  }
};

// The grid of pages [first, first + count) of the report (every page by default).
TextGrid BuildTextGrid(const PreparedReport& r, const GridOptions& o, size_t first = 0,
                       size_t count = SIZE_MAX);

// "#rrggbb" of a colour; lengths in centimetres, points and twips from report pixels (1/96 in).
std::string HexColor(TColor c);
std::string Cm(double px);  // "1.234cm", whatever the process locale
inline double PxToPt(double px) {
  return px * 72.0 / 96.0;
}
inline long PxToTwips(double px) {
  return static_cast<long>(px * 15.0 + 0.5);
}
// A number without exponent and with '.' as decimal separator, trailing zeros dropped.
std::string Num(double v, int decimals = 3);

// The picture's bytes as PNG (through the output back-end when they are in another format);
// empty when they cannot be converted.
std::string PictureAsPng(const PictureData& data);

}  // namespace report
