// dBase III tables from the cell grid.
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

// Overwrites bytes already in s, lowest first whatever the host's byte order, so s must reach at +
// bytes. With bytes = 2, 129 is stored as 81 00 hex and the upper half of v is dropped.
void PutLE(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string ExportDbf(const PreparedReport& r) {
  GridOptions go;
  go.Background = false;
  go.EmptyLines = false;
  const TextGrid g = BuildTextGrid(r, go);
  // Fields: the columns that hold text, as wide as their longest text.
  std::vector<size_t> cols, widths;
  for (size_t c = 0; c < g.Cols(); ++c) {
    size_t w = 0;
    // Measured after the ANSI conversion because the records store those bytes; an accented letter
    // takes two bytes in UTF-8 but one here.
    for (const auto& row : g.Cells) w = std::max(w, rtl::ToAnsi(row[c].Text).size());
    if (w == 0) continue;
    cols.push_back(c);
    // The width must fit the descriptor's single length byte; longer texts are cut to it when the
    // records are written.
    widths.push_back(std::min<size_t>(w, 254));
  }
  // A report without text still gets one blank field, with no records.
  if (cols.empty()) {
    cols.push_back(0);
    widths.push_back(1);
  }
  constexpr size_t kMaxFields = 128;
  if (cols.size() > kMaxFields)
    throw EReportError("El reporte tiene " + std::to_string(cols.size()) +
                       " columnas de texto; una tabla dBase admite hasta " +
                       std::to_string(kMaxFields));
  // Points into g.Cells, so g must outlive it.
  std::vector<const std::vector<GridCell>*> records;
  for (const auto& row : g.Cells)
    for (size_t c : cols)
      if (!row[c].Text.empty()) {
        records.push_back(&row);
        break;
      }
  // Starts at 1 for the deletion mark before the fields: widths 10 and 5 give 16.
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
  // Two bytes suffice: 128 fields of 254 make 32513.
  PutLE(out, 10, static_cast<uint32_t>(recordSize), 2);
  out[29] = 0x03;  // language driver: Windows ANSI (code page 1252)
  for (size_t f = 0; f < cols.size(); ++f) {
    const size_t at = 32 + 32 * f;
    // At most "COL128", so the zero fill still ends the name within its 11 bytes.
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
      // Padding keeps each record exactly recordSize long, as readers find records by offset.
      v.resize(widths[f], ' ');
      out += v;
    }
  }
  out += '\x1A';
  return out;
}

}  // namespace report
