/*
 * Turns rows of names and values into SQLite inserts that are checked against the live schema
 * before they run. Data narrows from YAML to column texts to typed variants: InsertRows calls
 * InsertTexts for each entry, which calls Insert. They share two caches, the column lists in
 * tables_ and the prepared statements in statements_, both kept for the life of the object. Begin
 * and Commit are optional, and a transaction still open at destruction is rolled back.
 */
#include "platform/appserver/Fixture.h"

#include <sqlite3.h>
#include <yaml-cpp/yaml.h>

#include <charconv>

#include "platform/appserver/DateText.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

Fixture::Fixture(Database& db) : db_(db) {}

// Prepared statements go first, so none is left open on the connection when the rollback runs. The
// rollback's result is ignored, because a destructor has nobody to report it to.
Fixture::~Fixture() {
  statements_.clear();
  if (inTransaction_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Fixture::Begin() {
  db_.Exec("BEGIN");
  inTransaction_ = true;
}

// The flag drops only after COMMIT has worked. If Exec raises, inTransaction_ stays true and the
// destructor still rolls back.
void Fixture::Commit() {
  db_.Exec("COMMIT");
  inTransaction_ = false;
}

// Looks a table up by its upper-case name and reads the schema only the first time, so columns
// added later are not seen by this object. The returned reference stays valid while other tables
// are cached, since std::map does not move its nodes.
const Fixture::TableInfo& Fixture::Table(const std::string& name) {
  std::string key = rtl::UpperCase(name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  TableInfo info;
  Statement st(db_, "SELECT name, type FROM pragma_table_info(?1)");
  st.Bind(1, rtl::Variant(name));
  while (st.Step()) {
    std::string col = reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0));
    const unsigned char* decl = sqlite3_column_text(st.Handle(), 1);
    info.Columns[rtl::UpperCase(col)] = {
        col, MapDeclaredType(decl ? reinterpret_cast<const char*>(decl) : "")};
  }
  if (info.Columns.empty()) throw rtl::EDatabaseError("La tabla '" + name + "' no existe");
  info.Name = key;
  return tables_.emplace(key, std::move(info)).first->second;
}

void Fixture::Insert(const std::string& table, const FixtureRow& row) {
  const TableInfo& info = Table(table);
  // The key is the table plus its columns in the row's order, such as NM_CESAN(COD_EMPR,RMT_CESA,
  // for a row of those two. The same columns in another order get their own statement, because
  // values are bound by position.
  std::string key = info.Name + "(";
  std::vector<const DeclaredType*> types;
  for (const auto& [col, value] : row) {
    auto c = info.Columns.find(rtl::UpperCase(col));
    if (c == info.Columns.end())
      throw rtl::EDatabaseError("La tabla '" + table + "' no tiene la columna '" + col + "'");
    key += c->second.first + ",";
    types.push_back(&c->second.second);
  }
  // If preparing raises, a null entry stays under this key, and the next call with it tries again.
  auto& st = statements_[key];
  if (!st) {
    std::string sql = "INSERT INTO " + info.Name + " (";
    std::string values;
    for (size_t i = 0; i < row.size(); ++i) {
      sql += (i ? ", " : "") + std::string("\"") +
             info.Columns.at(rtl::UpperCase(row[i].first)).first + "\"";
      values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += ") VALUES (" + values + ")";
    st = std::make_unique<Statement>(db_, sql);
  }
  st->Reset();
  for (size_t i = 0; i < row.size(); ++i) {
    const rtl::Variant& v = row[i].second;
    data::TFieldType t = types[i]->DataType;
    // A text for a date column is parsed and bound as a date-time, so differently written ISO
    // texts end in one stored form.
    if (t == data::TFieldType::ftDateTime && v.IsString()) {
      auto parsed = IsoToDateTime(v.AsString());
      if (!parsed)
        throw rtl::EDatabaseError("La columna " + row[i].first + " espera una fecha; '" +
                                  v.AsString() + "' no lo es");
      st->Bind(static_cast<int>(i + 1), rtl::Variant(*parsed), t);
    } else if (t == data::TFieldType::ftDateTime || t == data::TFieldType::ftBlob) {
      st->Bind(static_cast<int>(i + 1), v, t);
    } else {
      // Without the column type the variant's own kind decides what SQLite receives.
      st->Bind(static_cast<int>(i + 1), v);
    }
  }
  try {
    while (st->Step()) {
    }
  } catch (const rtl::EDatabaseError& e) {
    // The statement is cached, so it must be reset even after a failure, or the next row with this
    // key would find it unfinished.
    st->Reset();
    throw rtl::EDatabaseError("No se pudo insertar en " + info.Name + ": " + e.what());
  }
  st->Reset();
}

namespace {

// The whole text as a number of type T (from_chars: no sign '+', no spaces).
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  // Parsing must reach the end of the text: 12a stops at the a and fails, and a value out of T's
  // range fails through ec.
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two digits per byte, in either case: 4F6b gives 4*16+15 = 79 and 6*16+11 = 107. An odd
// length fails, and on failure out may hold the bytes read so far.
bool ParseHex(const std::string& text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

}  // namespace

void Fixture::InsertTexts(const std::string& table, const FixtureTextRow& row) {
  const TableInfo& info = Table(table);
  FixtureRow values;
  values.reserve(row.size());
  for (const auto& cell : row) {
    // Named apart, not bound: a lambda below takes them, which clang refuses for bindings.
    const std::string& col = cell.first;
    const auto& text = cell.second;
    auto c = info.Columns.find(rtl::UpperCase(col));
    if (c == info.Columns.end())
      throw rtl::EDatabaseError("La tabla '" + table + "' no tiene la columna '" + col + "'");
    if (!text) {
      values.emplace_back(col, rtl::Variant::Null());
      continue;
    }
    // Builds the error for the current cell. It dereferences text, so it may be called only after
    // the NULL case above has been left.
    auto bad = [&](const char* expected) {
      return rtl::EDatabaseError("La columna " + info.Name + "." + rtl::UpperCase(c->second.first) +
                                 " espera " + expected + "; '" + *text + "' no lo es");
    };
    switch (c->second.second.DataType) {
      case data::TFieldType::ftSmallint:
      case data::TFieldType::ftInteger:
      case data::TFieldType::ftLargeint: {
        int64_t v = 0;
        if (!ParseNumber(*text, v)) throw bad("un número entero");
        values.emplace_back(col, rtl::Variant(v));
        break;
      }
      case data::TFieldType::ftFloat: {
        double v = 0;
        if (!ParseNumber(*text, v)) throw bad("un número");
        values.emplace_back(col, rtl::Variant(v));
        break;
      }
      case data::TFieldType::ftDateTime:
        // The parse here only checks, so that the error can name table and column. The text goes
        // on unchanged and Insert converts it.
        if (!IsoToDateTime(*text)) throw bad("una fecha");
        values.emplace_back(col, rtl::Variant(*text));
        break;
      case data::TFieldType::ftBlob: {
        std::string bytes;
        if (!ParseHex(*text, bytes)) throw bad("dígitos hexadecimales");
        values.emplace_back(col, rtl::Variant(std::move(bytes)));
        break;
      }
      default:
        // Texts that look like numbers are not converted, so 007 keeps its zeros.
        values.emplace_back(col, rtl::Variant(*text));
    }
  }
  Insert(table, values);
}

// Rows go in one by one, and a bad one does not undo those before it. A caller that wants all or
// nothing calls Begin first and lets the Fixture be destroyed without Commit.
void Fixture::InsertRows(std::string_view yaml, const std::string& source) {
  YAML::Node doc;
  try {
    doc = YAML::Load(std::string(yaml));
  } catch (const YAML::Exception& e) {
    throw rtl::EDatabaseError(source + ": no se pudo leer: " + e.what());
  }
  if (!doc.IsSequence()) throw rtl::EDatabaseError(source + ": se espera una lista de filas");
  int number = 0;
  for (const YAML::Node& entry : doc) {
    ++number;
    // yaml-cpp counts lines from 0, hence the + 1.
    std::string where = source + ", fila " + std::to_string(number) + " (línea " +
                        std::to_string(entry.Mark().line + 1) + ")";
    YAML::Node key, columns;
    if (entry.IsMap() && entry.size() == 1) {
      key = entry.begin()->first;
      columns = entry.begin()->second;
    }
    // For an entry that is not a map of exactly one table, key and columns are still null nodes,
    // so this one test catches both wrong shapes.
    if (!key.IsScalar() || !columns.IsMap())
      throw rtl::EDatabaseError(where + ": se espera una tabla con sus columnas");
    std::string table = key.Scalar();
    FixtureTextRow row;
    for (const auto& column : columns) {
      std::string name = column.first.IsScalar() ? column.first.Scalar() : "";
      if (column.second.IsNull())
        row.emplace_back(name, std::nullopt);
      else if (column.second.IsScalar())
        row.emplace_back(name, column.second.Scalar());
      else
        throw rtl::EDatabaseError(where + ", tabla " + table + ": la columna '" + name +
                                  "' no tiene un valor simple");
    }
    try {
      InsertTexts(table, row);
    } catch (const rtl::EDatabaseError& e) {
      throw rtl::EDatabaseError(where + ": " + e.what());
    }
  }
}

int64_t Fixture::Count(const std::string& table) {
  const TableInfo& info = Table(table);
  // A table name cannot be a bound parameter, so the name is joined into the SQL, after Table has
  // found it in the schema.
  Statement st(db_, "SELECT COUNT(*) FROM " + info.Name);
  st.Step();
  return sqlite3_column_int64(st.Handle(), 0);
}

}  // namespace appserver
