/*
 * Converts a RowSet to an XML data packet and back. Both directions share kTypes for the field
 * types, while ValueText and ValueOf mirror each other for the values, so a change to one format
 * has to be made on both sides. The writer puts columns under METADATA/FIELDS and each row's
 * values in attributes named after the columns. The reader builds the columns first, because each
 * row attribute is looked up and converted through its column. Anything malformed ends in Bad, so
 * no partial RowSet is returned.
 */
#include "platform/data/DataPacket.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "platform/data/DataInternal.h"
#include "platform/rtl/Exception.h"

namespace data {

using rtl::Variant;

namespace {

// Does not return: the checks in the reader carry on to the next line on the assumption that the
// bad case has left.
[[noreturn]] void Bad(const std::string& why) {
  throw rtl::EDatabaseError("Paquete de datos XML no válido: " + why);
}

// ---- calendar: days since 1899-12-30 <-> civil dates (proleptic Gregorian)

constexpr int64_t kEpochShift = 25569;  // 1970-01-01 as a date-time number

// Gives days from 1970-01-01. The year is counted from March, which puts the leap day last. For
// 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468
// = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: y = -1
  // gives era -1 and yoe 399, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, by the same March-based year. For z = 0: era 4, doe 135080, yoe
// 369, doy 306 and mp 10, hence day 1, month 1; the last line then turns 1969 into 1970, as
// January and February belong to the next civil year.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Takes date-time day numbers: day 0 is "18991230" and day 25569 is "19700101".
std::string DateText(int64_t days) {
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kEpochShift, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld%02u%02u", static_cast<long long>(y), m, d);
  return buf;
}

// Milliseconds follow the seconds with no separator: 3723004 gives "01:02:03004", the 11
// characters ParseTime expects.
std::string TimeText(int64_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return buf;
}

// Reads exactly n decimal digits, so signs and blanks are refused. After a false result, out may
// hold a partial number.
bool Digits(std::string_view s, size_t from, size_t n, int64_t& out) {
  if (from + n > s.size()) return false;
  out = 0;
  for (size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

bool ParseDate(std::string_view s, int64_t& days) {
  int64_t y, m, d;
  if (s.size() != 8 || !Digits(s, 0, 4, y) || !Digits(s, 4, 2, m) || !Digits(s, 6, 2, d))
    return false;
  if (m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // "20240229" passes and "20230229" does not; 1900 is no leap year but 2000 is.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kEpochShift;
  return true;
}

// The inverse of TimeText, for a time within one day: "23:59:59999" gives 86399999, the largest
// result.
bool ParseTime(std::string_view s, int64_t& ms) {
  int64_t h, n, sec, z;
  if (s.size() != 11 || s[2] != ':' || s[5] != ':' || !Digits(s, 0, 2, h) || !Digits(s, 3, 2, n) ||
      !Digits(s, 6, 2, sec) || !Digits(s, 8, 3, z))
    return false;
  if (h > 23 || n > 59 || sec > 59) return false;
  ms = ((h * 60 + n) * 60 + sec) * 1000 + z;
  return true;
}

// ---- base 64

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  while (i + 2 < in.size()) {
    const uint32_t v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
    i += 3;
  }
  // One or two bytes are left over. A single "A" (65) gives v = 65 << 16, whose top two groups are
  // both 16, so the result is "QQ=="; two bytes give three characters and one "=".
  if (i < in.size()) {
    uint32_t v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Strict reading: the length must be a multiple of four, and line breaks or blanks are refused.
// Empty input gives empty output. On failure out may already hold the earlier groups, so callers
// must discard it.
bool FromBase64(std::string_view in, std::string& out) {
  out.clear();
  if (in.size() % 4 != 0) return false;
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < in.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = in[i + static_cast<size_t>(k)];
      // Padding counts only in the last two places of the last group; anywhere else "=" falls
      // through to val and is refused.
      if (c == '=' && i + 4 == in.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        // Nothing but "=" may follow a "=", so a group such as "QQ=Q" fails.
        if (pad) return false;
        v[k] = val(c);
        if (v[k] < 0) return false;
      }
    }
    const uint32_t n = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                       (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    out += static_cast<char>((n >> 16) & 0xFF);
    // Each "=" takes one byte off the group: "QQ==" has pad 2 and yields the single byte 65.
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return true;
}

// ---- field types

struct PacketType {
  const char* fieldtype;
  const char* subtype;  // nullptr: none
  TFieldType type;
};

// The first entry of each field type is the one written.
constexpr PacketType kTypes[] = {
    {"string", nullptr, TFieldType::ftString},
    {"string", "FixedChar", TFieldType::ftFixedChar},
    {"string.uni", nullptr, TFieldType::ftWideString},
    {"i1", nullptr, TFieldType::ftShortint},
    {"ui1", nullptr, TFieldType::ftByte},
    {"i2", nullptr, TFieldType::ftSmallint},
    {"ui2", nullptr, TFieldType::ftWord},
    {"i4", nullptr, TFieldType::ftInteger},
    {"i4", "Autoinc", TFieldType::ftAutoInc},
    {"ui4", nullptr, TFieldType::ftLongWord},
    {"i8", nullptr, TFieldType::ftLargeint},
    {"r8", nullptr, TFieldType::ftFloat},
    {"r8", "Money", TFieldType::ftCurrency},
    {"fixed", nullptr, TFieldType::ftBCD},
    {"fixedFMT", nullptr, TFieldType::ftFMTBcd},
    {"boolean", nullptr, TFieldType::ftBoolean},
    {"date", nullptr, TFieldType::ftDate},
    {"time", nullptr, TFieldType::ftTime},
    {"dateTime", nullptr, TFieldType::ftDateTime},
    {"SQLdateTime", nullptr, TFieldType::ftTimeStamp},
    {"bin.hex", "Text", TFieldType::ftMemo},
    {"bin.hex", "WideText", TFieldType::ftWideMemo},
    {"bin.hex", "Binary", TFieldType::ftBlob},
    {"bin.hex", "Graphics", TFieldType::ftGraphic},
    {"bin.hex", nullptr, TFieldType::ftBlob},
    {"string", "Variant", TFieldType::ftVariant},
    {"string", "Unknown", TFieldType::ftUnknown},
};

// The first match wins, so ftBlob is written with subtype "Binary" and its entry without a subtype
// serves reading only. A type absent from the table is written as a plain string.
const PacketType& TypeFor(TFieldType t) {
  for (const auto& p : kTypes)
    if (p.type == t) return p;
  return kTypes[0];
}

// Both parts must match an entry. The field type is compared exactly, the subtype without regard
// to case, and an unlisted subtype is refused even when the field type is known.
bool TypeFrom(std::string_view fieldtype, std::string_view subtype, TFieldType& out) {
  for (const auto& p : kTypes) {
    if (fieldtype != p.fieldtype) continue;
    if ((p.subtype == nullptr && subtype.empty()) ||
        (p.subtype != nullptr && detail::SameText(subtype, p.subtype))) {
      out = p.type;
      return true;
    }
  }
  return false;
}

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// with a point whatever the locale; 64 bytes are enough for it.
std::string RealText(double d) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  (void)ec;
  return std::string(buf, p);
}

// The caller leaves out nulls, so v holds a value. Memo types pass as plain text although their
// field type is "bin.hex"; only blobs and graphics are base 64.
std::string ValueText(const ColumnDef& c, const Variant& v) {
  const TFieldType t = c.DataType;
  if (IsIntegerType(t)) return std::to_string(v.AsInt64());
  if (IsFloatType(t)) return RealText(v.AsDouble());
  if (t == TFieldType::ftBoolean) return v.AsBoolean() ? "TRUE" : "FALSE";
  if (IsDateType(t)) {
    // -1.25 splits into day -1 and 21600000 ms and is written "18991229T06:00:00000"; JoinDateTime
    // turns that back into -1.25.
    const detail::DayMs dm = detail::SplitDateTime(v.AsDateTime().Val);
    if (t == TFieldType::ftDate) return DateText(dm.days);
    if (t == TFieldType::ftTime) return TimeText(dm.ms);
    // Negative date-times keep their time of day as a positive fraction.
    return DateText(dm.days) + "T" + TimeText(dm.ms);
  }
  if (t == TFieldType::ftBlob || t == TFieldType::ftGraphic) return ToBase64(v.AsString());
  return v.AsString();
}

// The inverse of ValueText, but stricter than a plain conversion: numbers must use up the whole
// text, so "12 " and "+5" are refused.
Variant ValueOf(const ColumnDef& c, std::string_view s) {
  const TFieldType t = c.DataType;
  // Declared to return a Variant only so that "return bad();" fits this function; Bad throws. The
  // value is cut to 80 bytes to keep the message short.
  auto bad = [&]() -> Variant {
    Bad("valor '" + std::string(s.substr(0, 80)) + "' no válido para el campo '" + c.Name + "'");
  };
  if (IsIntegerType(t)) {
    int64_t n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p != s.data() + s.size()) return bad();
    int64_t lo, hi;
    // from_chars has only ensured that the number fits 64 bits; the column's own type may be
    // narrower.
    IntegerRange(t, lo, hi);
    if (n < lo || n > hi) return bad();
    return IntegerVariant(t, n);
  }
  if (IsFloatType(t)) {
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // from_chars also accepts "inf" and "nan", hence the test for a finite number.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return bad();
    return Variant(d);
  }
  if (t == TFieldType::ftBoolean) {
    if (detail::SameText(s, "TRUE") || s == "1") return Variant(true);
    if (detail::SameText(s, "FALSE") || s == "0") return Variant(false);
    return bad();
  }
  if (IsDateType(t)) {
    detail::DayMs dm;
    if (t == TFieldType::ftDate) {
      if (!ParseDate(s, dm.days)) return bad();
    } else if (t == TFieldType::ftTime) {
      if (!ParseTime(s, dm.ms)) return bad();
    } else {
      // 20 characters: 8 of date, the "T" and 11 of time.
      if (s.size() != 20 || s[8] != 'T' || !ParseDate(s.substr(0, 8), dm.days) ||
          !ParseTime(s.substr(9), dm.ms))
        return bad();
    }
    return Variant(rtl::TDateTime(detail::JoinDateTime(dm)));
  }
  if (t == TFieldType::ftBlob || t == TFieldType::ftGraphic) {
    std::string bytes;
    if (!FromBase64(s, bytes)) return bad();
    return Variant(bytes);
  }
  // Text is taken as it stands, so an empty attribute is an empty string, while a missing one
  // stays null.
  return Variant(std::string(s));
}

// Field names become attribute names of the rows: they must be XML names, and RowState is the
// packet's own.
bool IsPacketName(std::string_view s) {
  // A row attribute called RowState is skipped on reading, so a field of that name would lose its
  // values.
  if (s.empty() || s == "RowState") return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
    // Digits, "-" and "." may follow but not lead: "A-1" passes and "1A" does not. Bytes from 0x80
    // up count as letters, which lets UTF-8 names through.
    if (i == 0 ? !start : !(start || std::isdigit(c) || c == '-' || c == '.')) return false;
  }
  return true;
}

// Collects the output in a string; pugixml may deliver it in several pieces, so each call appends.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::string WriteDataPacket(const RowSet& data) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("standalone") = "yes";
  auto root = doc.append_child("DATAPACKET");
  root.append_attribute("Version") = "2.0";
  auto meta = root.append_child("METADATA");
  auto fields = meta.append_child("FIELDS");
  for (const ColumnDef& c : data.Columns) {
    // Checked before the name is used, since it also becomes an attribute name in every row that
    // has a value for the column.
    if (!IsPacketName(c.Name))
      throw rtl::EDatabaseError("El nombre de campo '" + c.Name +
                                "' no se puede escribir en un paquete de datos");
    const PacketType& pt = TypeFor(c.DataType);
    auto f = fields.append_child("FIELD");
    f.append_attribute("attrname") = c.Name.c_str();
    f.append_attribute("fieldtype") = pt.fieldtype;
    if (pt.subtype) f.append_attribute("SUBTYPE") = pt.subtype;
    // Text columns carry WIDTH even when it is 0; other types only when a size is set.
    if (IsTextType(c.DataType) || c.Size > 0)
      f.append_attribute("WIDTH") = std::to_string(c.Size).c_str();
    if (c.Required) f.append_attribute("required") = "true";
  }
  meta.append_child("PARAMS");
  auto rows = root.append_child("ROWDATA");
  for (const auto& row : data.Rows) {
    auto r = rows.append_child("ROW");
    // A row shorter than the column list is accepted; the values it lacks are left out like nulls
    // and read back as null.
    for (size_t i = 0; i < data.Columns.size() && i < row.size(); ++i) {
      if (row[i].IsEmptyOrNull()) continue;
      r.append_attribute(data.Columns[i].Name.c_str()) = ValueText(data.Columns[i], row[i]).c_str();
    }
  }
  StringWriter w;
  // Raw format adds no indentation or line breaks between elements.
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.out;
}

// Only METADATA/FIELDS and ROWDATA are looked at; other elements beside them, PARAMS included, are
// ignored.
RowSet ReadDataPacket(std::string_view xml) {
  pugi::xml_document doc;
  // Attribute values keep their blanks and line breaks exactly as written.
  const unsigned options = (pugi::parse_default | pugi::parse_declaration) &
                           ~(pugi::parse_wconv_attribute | pugi::parse_eol);
  const pugi::xml_parse_result res =
      doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!res)
    Bad(std::string(res.description()) + " (posición " + std::to_string(res.offset + 1) + ")");
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "DATAPACKET")
    Bad("el documento no es un paquete de datos (elemento raíz '" + std::string(root.name()) +
        "')");
  // child() on a missing node gives another empty node, so this one test also covers an absent
  // METADATA.
  pugi::xml_node fields = root.child("METADATA").child("FIELDS");
  if (!fields) Bad("falta METADATA/FIELDS");
  pugi::xml_node rowdata = root.child("ROWDATA");
  if (!rowdata) Bad("falta ROWDATA");

  RowSet rs;
  for (pugi::xml_node f : fields.children()) {
    // Comments and other nodes that are not elements are passed over; an unexpected element
    // raises.
    if (f.type() != pugi::node_element) continue;
    if (std::string_view(f.name()) != "FIELD")
      Bad("elemento inesperado '" + std::string(f.name()) + "' en FIELDS");
    ColumnDef c;
    // A missing attribute reads as empty text, so the next check covers both an absent and an
    // empty attrname.
    c.Name = f.attribute("attrname").value();
    if (c.Name.empty()) Bad("campo sin attrname");
    if (!IsPacketName(c.Name)) Bad("nombre de campo no válido '" + c.Name + "'");
    // Names that differ only in case count as repeated here, although the rows below must use the
    // exact spelling.
    for (const ColumnDef& other : rs.Columns)
      if (detail::SameText(other.Name, c.Name)) Bad("campo '" + c.Name + "' repetido");
    const std::string ft = f.attribute("fieldtype").value();
    const std::string st = f.attribute("SUBTYPE").value();
    if (!TypeFrom(ft, st, c.DataType))
      Bad("tipo de campo desconocido '" + ft + (st.empty() ? "" : "/" + st) + "' del campo '" +
          c.Name + "'");
    if (pugi::xml_attribute w = f.attribute("WIDTH")) {
      int64_t width = 0;
      const std::string_view ws = w.value();
      auto [p, ec] = std::from_chars(ws.data(), ws.data() + ws.size(), width);
      // The upper limit of 1 << 30 keeps the cast to int below within range.
      if (ec != std::errc() || p != ws.data() + ws.size() || width < 0 || width > 1 << 30)
        Bad("WIDTH no válido en el campo '" + c.Name + "'");
      c.Size = static_cast<int>(width);
    }
    c.Required = detail::SameText(f.attribute("required").value(), "true");
    rs.Columns.push_back(std::move(c));
  }
  for (pugi::xml_node r : rowdata.children()) {
    if (r.type() != pugi::node_element) continue;
    if (std::string_view(r.name()) != "ROW")
      Bad("elemento inesperado '" + std::string(r.name()) + "' en ROWDATA");
    // Every value starts as null, so a column the row does not mention stays null.
    std::vector<Variant> row(rs.Columns.size(), Variant::Null());
    for (pugi::xml_attribute a : r.attributes()) {
      const std::string_view name = a.name();
      // Skipped before the lookup, which would otherwise report it as an unknown field.
      if (name == "RowState") continue;
      size_t i = 0;
      while (i < rs.Columns.size() && rs.Columns[i].Name != name) ++i;
      if (i == rs.Columns.size())
        Bad("la fila nombra un campo desconocido '" + std::string(name) + "'");
      row[i] = ValueOf(rs.Columns[i], a.value());
    }
    rs.Rows.push_back(std::move(row));
  }
  return rs;
}

}  // namespace data
