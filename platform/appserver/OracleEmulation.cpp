#include "platform/appserver/OracleEmulation.h"

#include <sqlite3.h>

#include <vector>

#include "platform/appserver/Database.h"
#include "platform/rtl/Exception.h"

namespace appserver::oracle {

namespace {

struct Column {
  std::string Name;
  bool NotNull = false;
};

std::vector<std::string> Tables(const Database& db) {
  std::vector<std::string> out;
  Statement st(db,
               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
               "ORDER BY name");
  while (st.Step())
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
  return out;
}

// Every column but the binary ones: Oracle stores '' as NULL in texts, dates and numbers alike.
std::vector<Column> ColumnsOf(const Database& db, const std::string& table) {
  std::vector<Column> out;
  Statement st(db, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1)");
  st.Bind(1, rtl::Variant(table));
  while (st.Step()) {
    const unsigned char* decl = sqlite3_column_text(st.Handle(), 1);
    if (MapDeclaredType(decl ? reinterpret_cast<const char*>(decl) : "").DataType ==
        data::TFieldType::ftBlob)
      continue;
    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)),
                   sqlite3_column_int(st.Handle(), 2) != 0});
  }
  return out;
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

std::string InsertTrigger(const std::string& table) {
  return table + "_EMPTY_NULL_INS";
}
std::string UpdateTrigger(const std::string& table) {
  return table + "_EMPTY_NULL_UPD";
}

bool HasTriggers(const Database& db, const std::string& table) {
  Statement st(db,
               "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?1, ?2)");
  st.Bind(1, rtl::Variant(InsertTrigger(table)));
  st.Bind(2, rtl::Variant(UpdateTrigger(table)));
  return st.Step() && sqlite3_column_int(st.Handle(), 0) == 2;
}

}  // namespace

void ConfigureConnection(sqlite3* db) {
  RegisterOracleFunctions(db);
  // SQLite's LIKE ignores the case of ASCII letters; Oracle's compares them.
  char* err = nullptr;
  if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "";
    sqlite3_free(err);
    throw rtl::EDatabaseError("No se pudo configurar LIKE sensible a mayúsculas: " + msg);
  }
}

bool HasEmptyAsNullTriggers(const Database& db) {
  for (const std::string& table : Tables(db))
    if (!HasTriggers(db, table) && !ColumnsOf(db, table).empty()) return false;
  return true;
}

void InstallEmptyAsNullTriggers(Database& db) {
  for (const std::string& table : Tables(db)) {
    if (HasTriggers(db, table)) continue;
    std::vector<Column> cols = ColumnsOf(db, table);
    if (cols.empty()) continue;
    const std::string ins = InsertTrigger(table);
    const std::string upd = UpdateTrigger(table);
    std::string when, set, list;
    for (const Column& c : cols) {
      const std::string q = Quoted(c.Name);
      if (!when.empty()) {
        when += " OR ";
        set += ", ";
        list += ", ";
      }
      when += "NEW." + q + " = ''";
      // A NOT NULL column fails here, as Oracle refuses '' in it.
      set += q + " = CASE WHEN " + q + " = '' THEN NULL ELSE " + q + " END";
      list += q;
    }
    const std::string body = " WHEN " + when + " BEGIN UPDATE " + Quoted(table) + " SET " + set +
                             " WHERE rowid = NEW.rowid; END";
    db.Exec("DROP TRIGGER IF EXISTS " + Quoted(ins));
    db.Exec("DROP TRIGGER IF EXISTS " + Quoted(upd));
    db.Exec("CREATE TRIGGER " + Quoted(ins) + " AFTER INSERT ON " + Quoted(table) + body);
    db.Exec("CREATE TRIGGER " + Quoted(upd) + " AFTER UPDATE OF " + list + " ON " + Quoted(table) +
            body);
  }
}

void NullStoredEmptyTexts(Database& db) {
  for (const std::string& table : Tables(db))
    for (const Column& c : ColumnsOf(db, table))
      if (!c.NotNull)
        db.Exec("UPDATE " + Quoted(table) + " SET " + Quoted(c.Name) + " = NULL WHERE " +
                Quoted(c.Name) + " = ''");
}

std::string EmptyLiteralsAsNull(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      size_t e = i + 1;
      while (e < n) {
        if (text[e] == c) {
          if (e + 1 < n && text[e + 1] == c) {
            e += 2;
            continue;
          }
          break;
        }
        ++e;
      }
      e = e < n ? e + 1 : n;
      if (c == '\'' && e - i == 2)
        out += "NULL";
      else
        out.append(text.substr(i, e - i));
      i = e;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      size_t e = text.find('\n', i);
      if (e == std::string_view::npos) e = n;
      out.append(text.substr(i, e - i));
      i = e;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t e = text.find("*/", i + 2);
      e = e == std::string_view::npos ? n : e + 2;
      out.append(text.substr(i, e - i));
      i = e;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace appserver::oracle
