/*
 * Opens a payroll file in SQLite, creates or checks its schema, and runs SQL texts resolved for
 * the Oracle dialect against it. A Database owns the connection and three things learned along the
 * way: translated texts, idle prepared statements, and the column types read from the schema. A
 * Statement borrows a prepared statement from that cache or compiles its own, and hands it back or
 * frees it when it ends, so it must end before its Database closes. RunQuery and RunCommand
 * translate the text, bind the parameters by name and step; RunQuery also turns SQLite's loosely
 * typed values into typed columns. The caches change inside const methods without a lock, so one
 * Database serves one thread at a time.
 */
#include "platform/appserver/Database.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <variant>

#include "embedded/platform/appserver/indexes.sql.h"
#include "embedded/platform/appserver/schema.sql.h"
#include "platform/appserver/DateText.h"
#include "platform/appserver/OracleEmulation.h"
#include "platform/appserver/ServerMethods.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace appserver {

using data::TFieldType;

// The base name ends at the first blank or parenthesis, and the size is the number after the
// parenthesis. "varchar2(40)" gives ftString with size 40; "NUMBER(10,2)" gives ftFloat, its 10
// being dropped; "DOUBLE PRECISION" is judged by DOUBLE alone. A blank or unlisted declaration
// returns a default DeclaredType, and callers then look for the type elsewhere.
DeclaredType MapDeclaredType(std::string_view declIn) {
  std::string decl = rtl::UpperCase(declIn);
  size_t b = decl.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  decl = decl.substr(b);
  std::string base = decl.substr(0, decl.find_first_of(" ("));
  int size = 0;
  if (size_t p = decl.find('('); p != std::string::npos) size = std::atoi(decl.c_str() + p + 1);
  if (base == "SMALLINT") return {TFieldType::ftSmallint, 0};
  if (base == "INTEGER" || base == "INT") return {TFieldType::ftInteger, 0};
  if (base == "BIGINT") return {TFieldType::ftLargeint, 0};
  if (base == "FLOAT" || base == "NUMBER" || base == "REAL" || base == "DOUBLE" ||
      base == "NUMERIC" || base == "DECIMAL")
    return {TFieldType::ftFloat, 0};
  if (base == "VARCHAR" || base == "VARCHAR2" || base == "NVARCHAR" || base == "NVARCHAR2")
    return {TFieldType::ftString, size};
  // CHAR without a length means one character, as in standard SQL.
  if (base == "CHAR" || base == "NCHAR") return {TFieldType::ftFixedChar, size == 0 ? 1 : size};
  if (base == "DATE" || base == "DATETIME" || base == "TIMESTAMP")
    return {TFieldType::ftDateTime, 0};
  if (base == "CLOB" || base == "MEMO" || base == "TEXT" || base == "NCLOB")
    return {TFieldType::ftMemo, 0};
  if (base == "BLOB") return {TFieldType::ftBlob, 0};
  return {};
}

// ---------------------------------------------------------------------------------------------

Database::Database(std::string path, DatabaseOptions options)
    : path_(std::move(path)), options_(options) {
  // The error_code form of exists does not throw: a path that cannot be examined counts as missing
  // and gets the message below.
  std::error_code ec;
  bool exists = std::filesystem::exists(path_, ec);
  if (!exists && !options_.CreateIfMissing)
    throw rtl::EDatabaseError("No existe la base de datos '" + path_ + "'");
  int flags = SQLITE_OPEN_READWRITE | (options_.CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails; it carries the detailed message and
    // must still be closed. Without a handle the text comes from the code alone.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw rtl::EDatabaseError("No se pudo abrir la base de datos '" + path_ + "': " + msg);
  }
  // Result codes now carry detail in their upper bits, which is why the comparisons in this code
  // first mask them with 0xff.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.BusyTimeoutMs);
  // A file refused here is let go at once: no destructor runs for a constructor that fails.
  rtl::ScopeFailure close([this] { Close(); });
  oracle::ConfigureConnection(db_);
  CreateOrCheckSchema();
  // A file this process may not write is read as it is: what the preparation would add is for
  // the rules on rows written later and for speed.
  if (sqlite3_db_readonly(db_, "main") == 0) PrepareOnce();
  // Must come after the schema exists and has been prepared, since it reads the types from the
  // tables themselves.
  LoadColumnTypes();
}

Database::~Database() {
  Close();
}

void Database::Close() {
  // Cached statements are finalized before the connection closes, because a connection with live
  // statements would linger after sqlite3_close_v2. A second call finds an empty cache and a null
  // handle and does nothing.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Runs the work in one write transaction. IMMEDIATE takes the write lock at the start, so what the
// work reads cannot be changed by another connection before the commit. It cannot be nested, since
// SQLite refuses a BEGIN inside a transaction. A COMMIT that throws is rolled back as well.
void Database::RollbackOnFailure(const std::function<void()>& work) {
  Exec("BEGIN IMMEDIATE");
  // A rollback that fails too is not reported: the error that caused it is.
  rtl::ScopeFailure rollback([this] { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); });
  work();
  Exec("COMMIT");
}

// The statement leaves the cache while it is in use, so two live Statements with the same text do
// not share one cursor; the second finds nothing here and compiles its own.
sqlite3_stmt* Database::TakeCached(const std::string& sql) const {
  auto it = cache_.find(sql);
  if (it == cache_.end()) return nullptr;
  sqlite3_stmt* stmt = it->second;
  cache_.erase(it);
  return stmt;
}

// Translations are kept under the original text. The returned reference points into the cache and
// dies when the cache is emptied at 256 entries, so use it before translating another text.
const TranslatedSql& Database::Translated(std::string_view text) const {
  constexpr size_t kMaxTranslated = 256;
  auto it = translated_.find(std::string(text));
  if (it != translated_.end()) return it->second;
  TranslatedSql t = TranslateParameters(ResolveDialectMarkers(text, Dialect::Oracle));
  t.Sql = oracle::OracleText(t.Sql);
  if (translated_.size() >= kMaxTranslated) translated_.clear();  // texts built per run
  return translated_.emplace(std::string(text), std::move(t)).first->second;
}

void Database::ReturnCached(const std::string& sql, sqlite3_stmt* stmt) const {
  constexpr size_t kMaxCached = 64;
  // Reset ends the statement's hold on the file, and clearing the bindings keeps old parameter
  // values from reaching the next user. Both must happen before the statement is stored.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // A full cache keeps what it has and frees the newcomer. If two Statements with the same text
  // were alive together, the first one returned is kept and the second fails to insert and is
  // finalized.
  if (cache_.size() >= kMaxCached || !cache_.emplace(sql, stmt).second) sqlite3_finalize(stmt);
}

void Database::Fail(const std::string& what, int rc) const {
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY,
  // and so gets the message about the lock. Both paths of this method throw.
  int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw rtl::EDatabaseError(what + ": la base de datos '" + path_ +
                              "' está bloqueada por otra conexión (se esperó " +
                              std::to_string(options_.BusyTimeoutMs) + " ms)");
  throw rtl::EDatabaseError(what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
}

// Unlike Statement, this accepts a script of several statements, which the embedded schema and
// index texts rely on. It takes no parameters and discards rows.
void Database::Exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message is copied before sqlite3_free releases SQLite's buffer.
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
      Fail("Error de base de datos", rc);
    throw rtl::EDatabaseError("Error de base de datos: " + msg);
  }
}

std::string Database::JournalMode() const {
  Statement st(*this, "PRAGMA journal_mode");
  if (!st.Step()) return {};
  const unsigned char* mode = sqlite3_column_text(st.Handle(), 0);
  // SQLite answers in lower case ("wal"); BeginSnapshot compares with "WAL".
  return mode ? rtl::UpperCase(reinterpret_cast<const char*>(mode)) : std::string();
}

// Calls nest, and the outermost one decides. Begin, Begin, End, End takes the depth through 1, 2,
// 1, 0, and the transaction ends at the last step. The result tells whether a stable view is
// really held; false still counts as a level and needs its EndSnapshot.
bool Database::BeginSnapshot() {
  if (snapshotDepth_ > 0) {
    ++snapshotDepth_;
    return snapshot_;
  }
  // A BEGIN would fail inside an open transaction, and outside write-ahead-log mode a long read
  // would hold up writers. In both cases the reads go on without a snapshot.
  if (sqlite3_get_autocommit(db_) && JournalMode() == "WAL") {
    Exec("BEGIN DEFERRED");
    rtl::ScopeFailure rollback(
        [this] { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); });
    // A deferred transaction takes its snapshot at its first read, not at BEGIN.
    Statement first(*this, "SELECT COUNT(*) FROM sqlite_master");
    first.Step();
    // Set after the first read has succeeded; if anything above throws, the flag stays false and
    // the depth stays 0, as if the call had not been made.
    snapshot_ = true;
  }
  snapshotDepth_ = 1;
  return snapshot_;
}

void Database::EndSnapshot() {
  // At depth 0 the test stops before the decrement, so an unmatched call changes nothing. Inner
  // levels return here with the snapshot still open.
  if (snapshotDepth_ == 0 || --snapshotDepth_ > 0) return;
  if (!snapshot_) return;
  snapshot_ = false;
  // Nothing was written in it: ending it only lets the file's log be checkpointed again.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {

// Reads the first column of the first row. `found` separates a true 0 from no answer: MAX over an
// empty table yields one row holding NULL, which returns 0 with `found` false.
int64_t ScalarInt(const Database& db, const char* sql, bool* found = nullptr) {
  Statement st(db, sql);
  if (!st.Step()) {
    if (found) *found = false;
    return 0;
  }
  if (found) *found = sqlite3_column_type(st.Handle(), 0) != SQLITE_NULL;
  return sqlite3_column_int64(st.Handle(), 0);
}

}  // namespace

// An empty file gets the schema; a file with objects must hold VS_SCHEMA at exactly the expected
// version. Older and newer versions are both refused before anything is written to them.
void Database::CreateOrCheckSchema() {
  int64_t objects = 0;
  try {
    // SQLite does not read the file's header when opening it, so a file that is no database shows
    // itself at this first query.
    objects = ScalarInt(*this, "SELECT COUNT(*) FROM sqlite_master");
  } catch (const rtl::EDatabaseError& e) {
    int code = sqlite3_errcode(db_) & 0xff;
    // A locked file may be perfectly valid, so the lock error goes on unchanged instead of being
    // reported as a bad file.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw;
    throw rtl::EDatabaseError("El archivo '" + path_ +
                              "' no es una base de datos válida: " + e.what());
  }
  if (objects == 0) {
    // Take the write lock first, then look again: another process may have created it meanwhile.
    bool created = false;
    RollbackOnFailure([this, &created] {
      // Returning here commits an empty transaction and leaves `created` false; the checks further
      // down then judge what the other process made.
      if (ScalarInt(*this, "SELECT COUNT(*) FROM sqlite_master") != 0) return;
      Exec(std::string(embedded::platform_appserver_schema_sql));
      oracle::InstallOracleTriggers(*this);
      Exec(std::string(embedded::platform_appserver_indexes_sql));
      // A new file has nothing to normalise; its statistics wait for its rows.
      Statement ins(*this,
                    "INSERT INTO VS_SCHEMA (VERSION, CREATED, NORMALIZED) VALUES (?1, ?2, ?2)");
      ins.Bind(1, rtl::Variant(static_cast<int32_t>(kSchemaVersion)));
      // Parameter 2 fills both CREATED and NORMALIZED, so PrepareOnce finds the new file already
      // marked. ANALYZED stays NULL.
      ins.Bind(2, rtl::Variant(std::string(DateTimeToIso(rtl::Now()))));
      ins.Step();
      // The journal mode is switched after this transaction, because SQLite cannot enter
      // write-ahead-log mode inside one.
      created = true;
    });
    // A file of its own making is put in write-ahead-log mode, so that a run's snapshot
    // (BeginSnapshot) never makes the payroll's writers wait. A file the site brings keeps its
    // mode. When the switch cannot be made, the file stays as it is.
    if (created) sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  }
  if (ScalarInt(*this,
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'VS_SCHEMA'") ==
      0)
    throw rtl::EDatabaseError("El archivo '" + path_ +
                              "' no es una base de datos de nómina (no tiene la tabla VS_SCHEMA); "
                              "no se modificó");
  bool found = false;
  int64_t version = ScalarInt(*this, "SELECT MAX(VERSION) FROM VS_SCHEMA", &found);
  if (!found || version != kSchemaVersion)
    throw rtl::EDatabaseError("La base de datos '" + path_ + "' tiene la versión de esquema " +
                              (found ? std::to_string(version) : std::string("(ninguna)")) +
                              "; este servidor usa la versión " + std::to_string(kSchemaVersion) +
                              ". El archivo no se modificó.");
}

// Brings an existing file up to date in three steps: the note columns, the stored values with
// triggers and indexes, and the planner's statistics. A failure in the first two stops the
// opening; a database error in the third is swallowed.
void Database::PrepareOnce() {
  // What is done to a file once is noted in VS_SCHEMA; a file made before the notes gets their
  // columns first.
  if (ScalarInt(*this,
                "SELECT COUNT(*) FROM pragma_table_info('VS_SCHEMA') WHERE name = "
                "'NORMALIZED'") == 0)
    RollbackOnFailure([this] {
      // Both columns are added in one transaction, so a file cannot be left with NORMALIZED, which
      // the test above looks for, but without ANALYZED.
      Exec("ALTER TABLE VS_SCHEMA ADD COLUMN NORMALIZED DATETIME");
      Exec("ALTER TABLE VS_SCHEMA ADD COLUMN ANALYZED DATETIME");
    });
  // The column name is joined into the text because SQL cannot bind an identifier; the callers
  // pass fixed names. The date goes to the row with the highest version.
  auto note = [&](const char* column) {
    Statement st(*this, std::string("UPDATE VS_SCHEMA SET ") + column +
                            " = ?1 WHERE VERSION = (SELECT MAX(VERSION) FROM VS_SCHEMA)");
    st.Bind(1, rtl::Variant(std::string(DateTimeToIso(rtl::Now()))));
    st.Step();
  };
  auto noted = [&](const char* column) {
    bool found = false;
    const std::string sql = std::string("SELECT MAX(") + column + ") IS NOT NULL FROM VS_SCHEMA";
    // The query answers 1 when some row holds a date, otherwise 0. The left operand runs first, so
    // `found` is already set when it is read.
    return ScalarInt(*this, sql.c_str(), &found) != 0 && found;
  };
  // A file written before '' was stored as NULL gets the triggers, loses its stored '' and has
  // its dates put in the canonical form; a file made before the employee indexes of the
  // movement tables gets them.
  if (!noted("NORMALIZED"))
    RollbackOnFailure([&] {
      if (noted("NORMALIZED")) return;  // another process did it meanwhile
      // A file that has the triggers skips both calls. Otherwise the old values are normalised
      // before the triggers are installed.
      if (!oracle::HasOracleTriggers(*this)) {
        oracle::NormalizeStoredValues(*this);
        oracle::InstallOracleTriggers(*this);
      }
      Exec(std::string(embedded::platform_appserver_indexes_sql));
      // The note is written in the same transaction as the work: after a failure neither remains,
      // and the next opening tries again.
      note("NORMALIZED");
    });
  // The planner weighs one index against another by the rows each narrows to, which it knows
  // only from the statistics of ANALYZE; without them it guesses, and for a settlement's keyed
  // reads it guesses wrong. Statistics taken on a small file mislead it just as much once the
  // file has grown: weighed on a few rows, reading a whole company through the primary key looks
  // as cheap as the employee index, and each contract's read scans the company. So they are
  // taken the first time the file holds rows, and again when a table has grown past twice the
  // rows they were taken on (its largest row id tells, without counting); any other open writes
  // nothing (`UPDATE VS_SCHEMA SET ANALYZED = NULL` asks for them again). They are for speed
  // only: a file another connection holds now is read without them, and they are taken another
  // time.
  try {
    std::map<std::string, int64_t> analysed;  // table, rows when its statistics were taken
    // SQLite creates sqlite_stat1 at the first ANALYZE; querying it before then would fail.
    if (ScalarInt(*this, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'") != 0) {
      // The stat text starts with the row count, and the cast keeps just its leading digits: "1200
      // 30 1" becomes 1200. MAX joins the entries of a table's several indexes.
      Statement st(*this, "SELECT tbl, MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl");
      while (st.Step())
        analysed[reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0))] =
            sqlite3_column_int64(st.Handle(), 1);
    }
    Statement tables(*this,
                     "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND "
                     "m.name NOT LIKE 'sqlite_%' AND EXISTS (SELECT 1 FROM sqlite_master i "
                     "WHERE i.type = 'index' AND i.tbl_name = m.name)");
    const bool asked = !noted("ANALYZED");
    bool take = false;
    // One table that needs it is enough, since ANALYZE covers the whole file.
    while (!take && tables.Step()) {
      const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(tables.Handle(), 0));
      const int64_t rows =
          ScalarInt(*this, ("SELECT IFNULL(MAX(rowid), 0) FROM \"" + t + "\"").c_str());
      const auto it = analysed.find(t);
      const int64_t before = it == analysed.end() ? 0 : it->second;
      // With statistics taken on 1000 rows, a largest row id of 2000 is left alone and 2001 takes
      // them anew. A table without statistics counts as 0, so its first row is enough. Empty
      // tables do not trigger it, so a file with no rows stays unmarked.
      take = rows > 0 && (asked || rows > 2 * before);
    }
    if (!take) return;
    RollbackOnFailure([&] {
      Exec("ANALYZE");
      note("ANALYZED");
    });
  } catch (const rtl::EDatabaseError&) {
  }
}

// Fills two maps: whether a column is NOT NULL, by TABLE.COLUMN, and one type per bare column
// name, merged over the tables. The second serves result columns that have lost their table.
void Database::LoadColumnTypes() {
  std::vector<std::string> tables;
  {
    Statement st(*this, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (st.Step())
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
  }
  for (const std::string& t : tables) {
    Statement st(*this, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    st.Bind(1, rtl::Variant(t));
    while (st.Step()) {
      std::string col =
          rtl::UpperCase(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
      const unsigned char* declText = sqlite3_column_text(st.Handle(), 1);
      DeclaredType dt = MapDeclaredType(declText ? reinterpret_cast<const char*>(declText) : "");
      bool notNull = sqlite3_column_int(st.Handle(), 2) != 0;
      required_[rtl::UpperCase(t) + "." + col] = notNull;
      auto it = typesByName_.find(col);
      // Equal types merge to the larger size: VARCHAR(30) and VARCHAR(50) give ftString 50.
      // Different types empty the entry but leave it in the map, so a later table cannot bring the
      // name back with a type of its own.
      if (it == typesByName_.end()) {
        typesByName_[col] = dt;
      } else if (it->second) {
        if (it->second->DataType != dt.DataType)
          it->second.reset();
        else if (dt.Size > it->second->Size)
          it->second->Size = dt.Size;
      }
    }
  }
}

std::optional<DeclaredType> Database::TypeOfColumnName(std::string_view name) const {
  auto it = typesByName_.find(rtl::UpperCase(name));
  // No answer for a name that is absent, that tables declare with different types, or whose
  // declaration was not recognised.
  if (it == typesByName_.end() || !it->second || it->second->DataType == TFieldType::ftUnknown)
    return std::nullopt;
  return it->second;
}

bool Database::ColumnIsRequired(std::string_view table, std::string_view column) const {
  auto it = required_.find(rtl::UpperCase(table) + "." + rtl::UpperCase(column));
  return it != required_.end() && it->second;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(const Database& db, std::string_view sql, bool reuse) : db_(db) {
  // The key also tells the destructor to return the statement to the cache. A cached text passed
  // the checks below when it was first compiled, so they are skipped.
  if (reuse) {
    cacheKey_ = std::string(sql);
    stmt_ = db.TakeCached(cacheKey_);
    if (stmt_) return;
  }
  const char* tail = nullptr;
  // The length is passed because a string_view need not end in a zero byte.
  int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    // A constructor that throws gets no destructor call, so the statement is released by hand
    // before Fail.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db.Fail("Error en la sentencia SQL", rc);
  }
  // SQLite reports success with no statement for a text holding just blanks or comments.
  if (!stmt_) throw rtl::EDatabaseError("La sentencia SQL está vacía");
  // One statement only: what follows may be blanks and semicolons, nothing else.
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    // "SELECT 1; " passes, while "SELECT 1; DELETE FROM T" is refused. So is a comment after the
    // closing semicolon.
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      cacheKey_.clear();
      throw rtl::EDatabaseError("El texto SQL contiene más de una sentencia; se admite una sola");
    }
  }
}

Statement::~Statement() {
  if (stmt_ && !cacheKey_.empty())
    db_.ReturnCached(cacheKey_, stmt_);
  else
    sqlite3_finalize(stmt_);
}

bool Statement::ReadOnly() const {
  return sqlite3_stmt_readonly(stmt_) != 0;
}
int Statement::ParameterCount() const {
  return sqlite3_bind_parameter_count(stmt_);
}
int64_t Statement::Changes() const {
  // The count belongs to the connection and covers its latest completed INSERT, UPDATE or DELETE,
  // so read it before another write runs.
  return sqlite3_changes64(db_.Handle());
}
void Statement::Reset() {
  // After this the parameters are NULL again and must be bound anew; resetting alone would keep
  // their values.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

namespace {

bool TextKind(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar ||
         t == TFieldType::ftWideString || t == TFieldType::ftMemo || t == TFieldType::ftWideMemo;
}

}  // namespace

// The declared type picks the SQLite form; with ftUnknown the value's own type decides. The order
// of the branches matters: nulls go first, and ordinals come before other numbers so that a 64-bit
// integer is not rounded through a double. Indexes start at 1.
void Statement::Bind(int index, const rtl::Variant& value, TFieldType type) {
  int rc = SQLITE_OK;
  if (value.IsEmptyOrNull() ||
      (type != TFieldType::ftBlob && type != TFieldType::ftGraphic && oracle::BindsAsNull(value))) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (value.IsArray()) {
    throw rtl::EDatabaseError("Un arreglo no puede enlazarse como valor de parámetro");
  } else if (type == TFieldType::ftBoolean ||
             (type == TFieldType::ftUnknown && value.Type() == rtl::VarType::Boolean)) {
    rc = sqlite3_bind_int(stmt_, index, value.AsBoolean() ? 1 : 0);
  } else if (data::IsIntegerType(type) || (type == TFieldType::ftUnknown && value.IsOrdinal())) {
    rc = sqlite3_bind_int64(stmt_, index, value.AsInt64());
  } else if (data::IsFloatType(type) || (type == TFieldType::ftUnknown && value.IsNumeric())) {
    rc = sqlite3_bind_double(stmt_, index, value.AsDouble());
  } else if (data::IsDateType(type) ||
             (type == TFieldType::ftUnknown && value.Type() == rtl::VarType::Date)) {
    // A text holding an ISO date is taken as it is; any other text converts by the regional
    // settings (and fails clearly when it holds no date).
    std::optional<rtl::TDateTime> iso;
    if (value.IsString()) iso = IsoToDateTime(value.AsString());
    // The ISO text is a temporary; SQLITE_TRANSIENT makes SQLite copy it before it is destroyed.
    rc = sqlite3_bind_text(stmt_, index, DateTimeToIso(iso ? *iso : value.AsDateTime()).c_str(), -1,
                           SQLITE_TRANSIENT);
  } else if (type == TFieldType::ftBlob || type == TFieldType::ftGraphic) {
    std::string bytes = value.AsString();
    rc = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                           SQLITE_TRANSIENT);
  } else if (TextKind(type) || type == TFieldType::ftUnknown || type == TFieldType::ftVariant) {
    // A date in a parameter declared as text is still written in ISO form, matching how dates are
    // stored, instead of in the regional format.
    if (value.Type() == rtl::VarType::Date) {
      rc = sqlite3_bind_text(stmt_, index, DateTimeToIso(value.AsDateTime()).c_str(), -1,
                             SQLITE_TRANSIENT);
    } else {
      std::string s = value.AsString();
      rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  } else {
    throw rtl::EDatabaseError("Tipo de parámetro no admitido en la posición " +
                              std::to_string(index));
  }
  if (rc != SQLITE_OK) db_.Fail("Error al enlazar el parámetro " + std::to_string(index), rc);
}

bool Statement::Step() {
  // True means a row is ready to read, false that the statement has finished. Other codes go to
  // Fail, which throws.
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail("Error al ejecutar la sentencia", rc);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A type of its own lets the variant tell binary bytes from text.
struct Blob {
  std::string bytes;
};
using Raw = std::variant<std::monostate, int64_t, double, std::string, Blob>;

size_t Utf8Length(const std::string& s) {
  return rtl::utf8::Count(s);
}

std::string RealToText(double d) {
  char buf[40];
  // Fifteen significant digits hide the noise of binary fractions: 0.1 prints as "0.1", where
  // seventeen would give 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// The type of a column that names no schema column: from the values it holds.
DeclaredType InferFromValues(const std::vector<std::vector<Raw>>& rows, size_t col) {
  // The widest kind seen wins: blob, then text, then real, then integer. The values 3 and 2.5 make
  // a float column; 3 and "A" make a string column. `col` counts among the undecided columns, not
  // among those of the result.
  bool anyInt = false, anyReal = false, anyText = false, anyBlob = false, allIso = true,
       wide = false;
  size_t maxLen = 0;
  for (const auto& row : rows) {
    const Raw& v = row[col];
    if (auto* i = std::get_if<int64_t>(&v)) {
      anyInt = true;
      // One value such as 3000000000, above 2147483647, makes the whole column ftLargeint.
      if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
        wide = true;
    } else if (std::holds_alternative<double>(v)) {
      anyReal = true;
    } else if (auto* s = std::get_if<std::string>(&v)) {
      anyText = true;
      maxLen = std::max(maxLen, Utf8Length(*s));
      if (allIso && !IsoToDateTime(*s)) allIso = false;
    } else if (std::holds_alternative<Blob>(v)) {
      anyBlob = true;
    }
  }
  if (anyBlob) return {TFieldType::ftBlob, 0};
  if (anyText) {
    // The column becomes a date when its non-null values are all ISO texts; a single number among
    // them makes it a string.
    if (!anyInt && !anyReal && allIso) return {TFieldType::ftDateTime, 0};
    return {TFieldType::ftString, static_cast<int>(std::max<size_t>(maxLen, 1))};
  }
  if (anyReal) return {TFieldType::ftFloat, 0};
  if (anyInt) return {wide ? TFieldType::ftLargeint : TFieldType::ftInteger, 0};
  // No value at all to judge by: the column takes whatever field the client has for it.
  return {TFieldType::ftUnknown, 0};
}

[[noreturn]] void BadValue(const std::string& column, const std::string& text, const char* kind) {
  throw rtl::EDatabaseError("El valor '" + text + "' de la columna " + column + " no es " + kind);
}

// Fits a stored value to its column's type, since SQLite lets a column hold values of other kinds.
// What cannot be represented raises an error naming the column, and null stays null whatever the
// type.
rtl::Variant Convert(Raw&& v, const data::ColumnDef& c) {
  if (std::holds_alternative<std::monostate>(v)) return rtl::Variant::Null();
  switch (c.DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
      int64_t i = 0;
      if (auto* pi = std::get_if<int64_t>(&v)) {
        i = *pi;
      } else if (auto* pd = std::get_if<double>(&v)) {
        // 2.0 goes on as the integer 2, while 2.5 is returned as a double even in an integer
        // column.
        if (*pd != std::floor(*pd)) return rtl::Variant(*pd);  // keep the fraction, never cut it
        i = static_cast<int64_t>(*pd);
      } else if (auto* ps = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        long long parsed = std::strtoll(ps->c_str(), &end, 10);
        // The whole text must be a number: "12a" stops at the "a" and is refused, as is an empty
        // text.
        if (ps->empty() || *end) BadValue(c.Name, *ps, "un número entero");
        i = parsed;
      } else {
        BadValue(c.Name, "(binario)", "un número entero");
      }
      // The Variant gets the declared width when the value fits and a wider one otherwise: 40000
      // in a SMALLINT column becomes 32 bits, and 3000000000 in an INTEGER column stays at 64.
      if (c.DataType == TFieldType::ftSmallint && i >= INT16_MIN && i <= INT16_MAX)
        return rtl::Variant(static_cast<int16_t>(i));
      if (c.DataType != TFieldType::ftLargeint && i >= INT32_MIN && i <= INT32_MAX)
        return rtl::Variant(static_cast<int32_t>(i));
      return rtl::Variant(i);
    }
    case TFieldType::ftFloat: {
      if (auto* pi = std::get_if<int64_t>(&v)) return rtl::Variant(static_cast<double>(*pi));
      if (auto* pd = std::get_if<double>(&v)) return rtl::Variant(*pd);
      if (auto* ps = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        double d = std::strtod(ps->c_str(), &end);
        if (ps->empty() || *end) BadValue(c.Name, *ps, "un número");
        return rtl::Variant(d);
      }
      BadValue(c.Name, "(binario)", "un número");
    }
    case TFieldType::ftDateTime: {
      if (auto* ps = std::get_if<std::string>(&v)) {
        // Dates are expected as ISO text; a numeric value is taken directly as the TDateTime's
        // number.
        if (auto dt = IsoToDateTime(*ps)) return rtl::Variant(*dt);
        BadValue(c.Name, *ps, "una fecha");
      }
      if (auto* pi = std::get_if<int64_t>(&v))
        return rtl::Variant(rtl::TDateTime(static_cast<double>(*pi)));
      if (auto* pd = std::get_if<double>(&v)) return rtl::Variant(rtl::TDateTime(*pd));
      BadValue(c.Name, "(binario)", "una fecha");
    }
    case TFieldType::ftBlob:
      if (auto* pb = std::get_if<Blob>(&v)) return rtl::Variant(std::move(pb->bytes));
      [[fallthrough]];
    default:
      if (auto* ps = std::get_if<std::string>(&v)) return rtl::Variant(std::move(*ps));
      if (auto* pb = std::get_if<Blob>(&v)) return rtl::Variant(std::move(pb->bytes));
      if (auto* pi = std::get_if<int64_t>(&v)) return rtl::Variant(std::to_string(*pi));
      // Null returned at the top and the other kinds just above, so a double is what remains.
      return rtl::Variant(RealToText(std::get<double>(v)));
  }
}

void BindNamed(Statement& st, const TranslatedSql& t, const std::vector<data::ParamValue>& params,
               const std::string& who) {
  // SQLite would take "?", "@x" and "$x" as parameters of its own and leave them null.
  if (st.ParameterCount() != static_cast<int>(t.Names.size()))
    throw rtl::EDatabaseError(who +
                              ": el texto SQL usa parámetros que no son de la forma :NOMBRE "
                              "(?, @ o $)");
  // Names holds one name per SQLite position, so Names[0] is bound to parameter 1. Supplied
  // parameters that the text does not use are ignored; one that it uses but was not supplied is an
  // error, not a null.
  for (size_t i = 0; i < t.Names.size(); ++i) {
    const data::ParamValue* p = FindParam(params, t.Names[i]);
    if (!p)
      throw rtl::EDatabaseError(who + ": no se recibió el parámetro '" + t.Names[i] +
                                "' que usa el texto SQL");
    st.Bind(static_cast<int>(i + 1), p->Value, p->DataType);
  }
}

}  // namespace

data::RowSet RunQuery(const Database& db, std::string_view text,
                      const std::vector<data::ParamValue>& params, bool readOnly,
                      const std::string& who) {
  const TranslatedSql& t = db.Translated(text);
  Statement st(db, t.Sql, true);
  // Checked before the first step, so a refused statement has changed nothing.
  if (readOnly && !st.ReadOnly())
    throw rtl::EDatabaseError(who +
                              " solo ejecuta consultas de lectura; la sentencia recibida modifica "
                              "la base de datos");
  BindNamed(st, t, params, who);
  sqlite3_stmt* h = st.Handle();
  const int n = sqlite3_column_count(h);
  data::RowSet rs;
  rs.Columns.resize(static_cast<size_t>(n));
  std::vector<bool> known(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    data::ColumnDef& c = rs.Columns[static_cast<size_t>(i)];
    c.Name = sqlite3_column_name(h, i);
    std::optional<DeclaredType> dt;
    // SQLite gives a declared type for plain table columns and null for expressions. The name is
    // tried next, so SUM(X) AS X takes the type that the schema's X columns agree on.
    if (const char* decl = sqlite3_column_decltype(h, i)) {
      DeclaredType m = MapDeclaredType(decl);
      if (m.DataType != TFieldType::ftUnknown) dt = m;
    }
    if (!dt) dt = db.TypeOfColumnName(c.Name);
    if (dt) {
      c.DataType = dt->DataType;
      c.Size = dt->Size;
      known[static_cast<size_t>(i)] = true;
    }
    const char* table = sqlite3_column_table_name(h, i);
    const char* origin = sqlite3_column_origin_name(h, i);
    // Expressions have no table or origin, so their Required keeps its default.
    if (table && origin) c.Required = db.ColumnIsRequired(table, origin);
  }
  // Columns of a known type are converted as they are read; the others wait for their values to
  // decide the type.
  std::vector<size_t> unknown;
  for (size_t i = 0; i < known.size(); ++i)
    if (!known[i]) unknown.push_back(i);
  // Holds just the undecided columns: pending[r][k] is the value of column unknown[k] in row r.
  std::vector<std::vector<Raw>> pending;
  auto read = [h](int i) -> Raw {
    switch (sqlite3_column_type(h, i)) {
      case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(h, i));
      case SQLITE_FLOAT:
        return sqlite3_column_double(h, i);
      case SQLITE_TEXT:
        // The length is tested before the text is copied, so a text that counts as null does not
        // reach Convert or the type inference.
        if (oracle::ReadsAsNull(sqlite3_column_bytes(h, i))) return std::monostate{};
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(h, i)),
                           static_cast<size_t>(sqlite3_column_bytes(h, i)));
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(h, i);
        size_t len = static_cast<size_t>(sqlite3_column_bytes(h, i));
        // SQLite returns a null pointer for a blob of length zero; it becomes an empty Blob, not a
        // null.
        return Blob{p ? std::string(static_cast<const char*>(p), len) : std::string()};
      }
      default:
        return std::monostate{};
    }
  };
  while (st.Step()) {
    // Undecided columns keep an empty Variant here until the pass after the loop fills them.
    std::vector<rtl::Variant> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      if (known[static_cast<size_t>(i)])
        out[static_cast<size_t>(i)] = Convert(read(i), rs.Columns[static_cast<size_t>(i)]);
    if (!unknown.empty()) {
      std::vector<Raw> later;
      later.reserve(unknown.size());
      for (size_t c : unknown) later.push_back(read(static_cast<int>(c)));
      pending.push_back(std::move(later));
    }
    rs.Rows.push_back(std::move(out));
  }
  for (size_t k = 0; k < unknown.size(); ++k) {
    data::ColumnDef& c = rs.Columns[unknown[k]];
    // With no rows, or nothing but nulls, the type comes out as ftUnknown.
    DeclaredType dt = InferFromValues(pending, k);
    c.DataType = dt.DataType;
    c.Size = dt.Size;
    for (size_t r = 0; r < pending.size(); ++r)
      rs.Rows[r][unknown[k]] = Convert(std::move(pending[r][k]), c);
  }
  return rs;
}

int64_t RunCommand(const Database& db, std::string_view text,
                   const std::vector<data::ParamValue>& params) {
  const TranslatedSql& t = db.Translated(text);
  // Compiled for this call and finalized at its end, without the statement cache that RunQuery
  // uses.
  Statement st(db, t.Sql);
  BindNamed(st, t, params, "La sentencia");
  // Stepping to the end completes the statement even when it returns rows, which are dropped.
  while (st.Step()) {
  }
  return st.Changes();
}

}  // namespace appserver
