#include "platform/appserver/Fixture.h"

#include <sqlite3.h>

#include "platform/appserver/DateText.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"

namespace appserver {

Fixture::Fixture(Database& db) : db_(db) {}

Fixture::~Fixture() {
  statements_.clear();
  if (inTransaction_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Fixture::Begin() {
  db_.Exec("BEGIN");
  inTransaction_ = true;
}

void Fixture::Commit() {
  db_.Exec("COMMIT");
  inTransaction_ = false;
}

const Fixture::TableInfo& Fixture::Table(const std::string& name) {
  std::string key = UpperAscii(name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  TableInfo info;
  Statement st(db_, "SELECT name, type FROM pragma_table_info(?1)");
  st.Bind(1, rtl::Variant(name));
  while (st.Step()) {
    std::string col = reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0));
    const unsigned char* decl = sqlite3_column_text(st.Handle(), 1);
    info.Columns[UpperAscii(col)] = {
        col, MapDeclaredType(decl ? reinterpret_cast<const char*>(decl) : "")};
  }
  if (info.Columns.empty()) throw rtl::EDatabaseError("La tabla '" + name + "' no existe");
  info.Name = key;
  return tables_.emplace(key, std::move(info)).first->second;
}

void Fixture::Insert(const std::string& table, const FixtureRow& row) {
  const TableInfo& info = Table(table);
  std::string key = info.Name + "(";
  std::vector<const DeclaredType*> types;
  for (const auto& [col, value] : row) {
    auto c = info.Columns.find(UpperAscii(col));
    if (c == info.Columns.end())
      throw rtl::EDatabaseError("La tabla '" + table + "' no tiene la columna '" + col + "'");
    key += c->second.first + ",";
    types.push_back(&c->second.second);
  }
  auto& st = statements_[key];
  if (!st) {
    std::string sql = "INSERT INTO " + info.Name + " (";
    std::string values;
    for (size_t i = 0; i < row.size(); ++i) {
      sql += (i ? ", " : "") + std::string("\"") + info.Columns.at(UpperAscii(row[i].first)).first +
             "\"";
      values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += ") VALUES (" + values + ")";
    st = std::make_unique<Statement>(db_, sql);
  }
  st->Reset();
  for (size_t i = 0; i < row.size(); ++i) {
    const rtl::Variant& v = row[i].second;
    data::TFieldType t = types[i]->DataType;
    if (t == data::TFieldType::ftDateTime && v.IsString()) {
      auto parsed = IsoToDateTime(v.AsString());
      if (!parsed)
        throw rtl::EDatabaseError("La columna " + row[i].first + " espera una fecha; '" +
                                  v.AsString() + "' no lo es");
      st->Bind(static_cast<int>(i + 1), rtl::Variant(*parsed), t);
    } else if (t == data::TFieldType::ftDateTime || t == data::TFieldType::ftBlob) {
      st->Bind(static_cast<int>(i + 1), v, t);
    } else {
      st->Bind(static_cast<int>(i + 1), v);
    }
  }
  try {
    while (st->Step()) {
    }
  } catch (const rtl::EDatabaseError& e) {
    st->Reset();
    throw rtl::EDatabaseError("No se pudo insertar en " + info.Name + ": " + e.what());
  }
  st->Reset();
}

int64_t Fixture::Count(const std::string& table) {
  const TableInfo& info = Table(table);
  Statement st(db_, "SELECT COUNT(*) FROM " + info.Name);
  st.Step();
  return sqlite3_column_int64(st.Handle(), 0);
}

}  // namespace appserver
