// Helpers of the server's tests: a parameter in a line, and a raw SQLite connection beside the
// server's (another program writing the same file, without any of the server's rules).
#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>

#include "platform/appserver/Database.h"
#include "platform/data/RemoteServer.h"

namespace appserver_test {

inline data::ParamValue P(const std::string& name, rtl::Variant v,
                          data::TFieldType t = data::TFieldType::ftUnknown) {
  return data::ParamValue{name, t, data::TParamType::ptInput, std::move(v)};
}

struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~RawDb() { sqlite3_close(db); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  int Exec(const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
};

// A file whose one-time preparation never ran, as one the server made before it noted it in
// VS_SCHEMA: the next open that may write prepares it.
inline int Unprepared(RawDb& raw) {
  return raw.Exec("UPDATE VS_SCHEMA SET NORMALIZED = NULL, ANALYZED = NULL");
}

// A payroll file in rollback-journal mode, as a site's file is until it is switched to the
// write-ahead log (the server makes its own new files in that mode).
inline void RollbackJournalFile(const std::string& path) {
  appserver::Database db(path);
  db.Exec("PRAGMA journal_mode=DELETE");
}

}  // namespace appserver_test
