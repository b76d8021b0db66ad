// A SQLite database file holding the payroll schema: opening (and creating on first use), the
// schema version check, the busy timeout, the Oracle-style SQL functions, and statements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/appserver/SqlText.h"
#include "platform/data/RemoteServer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace appserver {

// The version of platform/appserver/schema.sql. A file of another version is refused.
inline constexpr int kSchemaVersion = 1;

struct DatabaseOptions {
  // How long a statement waits for a lock held by another connection before failing.
  int BusyTimeoutMs = 5000;
  // Create the file with the schema when it does not exist (or is empty).
  bool CreateIfMissing = true;
};

// The type a declared column type stands for ("VARCHAR(40)" -> ftString of 40).
struct DeclaredType {
  data::TFieldType DataType = data::TFieldType::ftUnknown;
  int Size = 0;
};
DeclaredType MapDeclaredType(std::string_view decl);

class Statement;

// One connection; used by one thread at a time.
class Database {
 public:
  // Raises rtl::EDatabaseError when the file cannot be opened, is not a payroll database, or holds
  // another schema version (the file is then left untouched).
  explicit Database(std::string path, DatabaseOptions options = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }
  const DatabaseOptions& Options() const { return options_; }

  // Runs statements without results (internal use: schema, transactions).
  void Exec(const std::string& sql);

  // One state of the file for every read from BeginSnapshot to the matching EndSnapshot: a
  // deferred transaction whose first read fixes the snapshot. Only on a file in write-ahead-log
  // mode, where other connections' writers go on meanwhile; on a rollback-journal file a held
  // read lock would make every writer wait for the whole run, so no snapshot is taken (false)
  // and each statement reads in a transaction of its own. The pairs nest.
  bool BeginSnapshot();
  void EndSnapshot();
  bool InSnapshot() const { return snapshot_; }
  // The file's journal mode as SQLite names it ("wal", "delete", ...).
  std::string JournalMode() const;

  // The declared type of a column name over the whole schema, when every table that has a column
  // of that name declares the same type. Names compare without regard to case.
  std::optional<DeclaredType> TypeOfColumnName(std::string_view name) const;
  // Whether the column is declared NOT NULL.
  bool ColumnIsRequired(std::string_view table, std::string_view column) const;

  // A received text in the form SQLite runs (dialect resolved, parameters numbered, Oracle's
  // rules applied), worked out once per text: a provider's text comes again for every employee.
  // The reference holds until the next call.
  const TranslatedSql& Translated(std::string_view text) const;

  // The message of a failure of this connection, prefixed for the user.
  [[noreturn]] void Fail(const std::string& what, int rc) const;

 private:
  friend class Statement;
  mutable std::unordered_map<std::string, TranslatedSql> translated_;

  // Prepared statements kept for reuse, by text: a provider's text is usually run many times.
  sqlite3_stmt* TakeCached(const std::string& sql) const;
  void ReturnCached(const std::string& sql, sqlite3_stmt* stmt) const;
  mutable std::unordered_map<std::string, sqlite3_stmt*> cache_;

  void Close();
  // Runs work inside a write transaction: committed when it finishes, rolled back when it raises.
  void RollbackOnFailure(const std::function<void()>& work);
  void CreateOrCheckSchema();
  // What a writable file gets once, noted in VS_SCHEMA: stored values in the Oracle form with
  // the triggers that keep them so and the read paths' indexes (NORMALIZED), and the planner's
  // statistics once it holds rows (ANALYZED).
  void PrepareOnce();
  void LoadColumnTypes();

  std::string path_;
  DatabaseOptions options_;
  sqlite3* db_ = nullptr;
  int snapshotDepth_ = 0;
  bool snapshot_ = false;
  std::unordered_map<std::string, std::optional<DeclaredType>> typesByName_;
  std::unordered_map<std::string, bool> required_;  // "TABLE.COLUMN" upper-cased
};

// One prepared statement. Binds typed values and steps through rows.
class Statement {
 public:
  // With reuse set the prepared statement comes from (and goes back to) the database's cache.
  Statement(const Database& db, std::string_view sql, bool reuse = false);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* Handle() const { return stmt_; }
  bool ReadOnly() const;
  int ParameterCount() const;

  // Binds a value to parameter i (1-based). The field type chooses the storage where it is known;
  // otherwise the variant's own kind does: integers as integers, reals and currency as reals,
  // date-times as ISO text, texts as texts, Boolean as 1 or 0, null and empty as NULL.
  void Bind(int index, const rtl::Variant& value,
            data::TFieldType type = data::TFieldType::ftUnknown);

  // Advances to the next row; false when there is none. Busy and other failures raise
  // rtl::EDatabaseError.
  bool Step();
  void Reset();

  int64_t Changes() const;

 private:
  const Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string cacheKey_;  // set when the statement goes back to the cache
};

// Runs a text with named parameters (":NAME", every occurrence bound to the parameter of that name,
// compared without regard to case) and returns typed rows. Raises rtl::EDatabaseError when the text
// holds more than one statement, when readOnly is set and the statement writes, when a parameter
// named in the text has no value, or when SQLite fails.
data::RowSet RunQuery(const Database& db, std::string_view text,
                      const std::vector<data::ParamValue>& params, bool readOnly,
                      const std::string& who);

// Runs one writing statement with named parameters; returns the number of rows changed.
int64_t RunCommand(const Database& db, std::string_view text,
                   const std::vector<data::ParamValue>& params);

// Registers the Oracle-style functions on a connection (see SqlFunctions.cpp for the list).
void RegisterOracleFunctions(sqlite3* db);

}  // namespace appserver
