/*
 * Runs the host's SQL on a SQLite file through an SDatabase connection and SQuery datasets. The
 * connection opens on demand: code that needs the database goes through Db, which connects when
 * db_ is null. SQuery parses its text into parameters, then opens as a dataset or runs as a
 * command, and holds a plain pointer to its connection that Notification clears. applied_rows_
 * separates rows already stored from those ApplyUpdates must still insert, so it moves only after
 * a load or a commit.
 */
#include "platform/host_packages/SDatabase.h"

#include <sqlite3.h>

#include <cctype>

#include "platform/appserver/Database.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace hostpkg {

namespace {

// The trailing set also holds the semicolon, so "SELECT 1; " becomes "SELECT 1".
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n;");
  return s.substr(b, e - b + 1);
}

// Session statements of the other databases' drivers, which have no meaning on SQLite.
bool IsForeignSessionStatement(const std::string& sql) {
  std::string u = rtl::UpperCase(Trimmed(sql));
  std::string squeezed;
  // Runs of spaces shrink to one so that the prefixes below match: "set  nocount   on;" becomes
  // "SET NOCOUNT ON".
  for (char c : u)
    if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed.push_back(c);
  return squeezed.rfind("SET NOCOUNT ", 0) == 0 || squeezed.rfind("SET DATEFORMAT ", 0) == 0 ||
         squeezed.rfind("ALTER SESSION SET ", 0) == 0;
}

// Runs during static initialization, so both classes are known to the loader without an explicit
// call.
[[maybe_unused]] const bool registered = [] {
  rtl::StreamLoader::RegisterClass<SDatabase>("SDatabase");
  rtl::StreamLoader::RegisterClass<SQuery>("SQuery");
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------

SDatabase::SDatabase(rtl::TComponent* owner) : rtl::TComponent(owner) {}
SDatabase::~SDatabase() = default;

std::string SDatabase::ParamValue(const std::string& name) const {
  // The "=" is part of the key, so asking for "user" looks for "USER=" and does not match
  // "User_Name=x". The first matching line wins and its value is returned exactly as written.
  std::string key = rtl::UpperCase(name) + "=";
  for (const std::string& p : Params)
    if (rtl::UpperCase(p.substr(0, key.size())) == key) return p.substr(key.size());
  return "";
}

void SDatabase::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    db_.reset();
    return;
  }
  std::string path = DatabasePath.empty() ? appserver::DatabasePath() : DatabasePath;
  appserver::DatabaseOptions options;
  options.BusyTimeoutMs = appserver::BusyTimeoutMs();
  // db_ is assigned only once the Database is built, so an exception here leaves the connection
  // closed. AfterConnect comes later and can use Db without connecting again.
  db_ = std::make_unique<appserver::Database>(path, options);
  if (AfterConnect) AfterConnect(this);
}

appserver::Database& SDatabase::Db() {
  if (!db_) SetConnected(true);
  return *db_;
}

int64_t SDatabase::ExecSQL(const std::string& sql) {
  // Connects before looking at the statement, so even an ignored session statement reports a
  // database that cannot be opened.
  appserver::Database& db = Db();
  if (IsForeignSessionStatement(sql)) return 0;
  return appserver::RunCommand(db, sql, {});
}

void SDatabase::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  DriverName = props.String("DriverName", DriverName);
  // Without the property the current list stays; with it the whole list is replaced.
  if (props.Has("Params")) Params = props.Strings("Params");
  DatabasePath = props.String("DatabasePath", DatabasePath);
  LoginPrompt = props.Bool("LoginPrompt", LoginPrompt);
  STransac = props.Bool("STransac", STransac);
  SIsolationLevel = props.Int("SIsolationLevel", SIsolationLevel);
  // Only remembered here. Connecting at this point could use a path or miss a handler that is
  // still to be read, so Loaded does it.
  streamed_connected_ = props.Bool("Connected", streamed_connected_);
  loader.BindEvent(props, "AfterConnect", AfterConnect);
}

void SDatabase::Loaded() {
  rtl::TComponent::Loaded();
  if (streamed_connected_) SetConnected(true);
}

// ---------------------------------------------------------------------------------------------

SQuery::SQuery(rtl::TComponent* owner) : data::TDataSet(owner) {}

// Withdraws the request for notice, as the connection may outlive the query and would otherwise
// keep a pointer to a destroyed object.
SQuery::~SQuery() {
  if (connection_) connection_->RemoveFreeNotification(this);
}

void SQuery::SetConnection(SDatabase* db) {
  // Setting the same connection again must not register for its notice twice.
  if (db == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = db;
  if (connection_) connection_->FreeNotification(this);
}

void SQuery::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  data::TDataSet::Notification(component, operation);
  // The connection is not owned here; without this reset the pointer would dangle once it is
  // freed.
  if (operation == rtl::TOperation::opRemove && component == connection_) connection_ = nullptr;
}

void SQuery::SetSQL(const std::string& text) {
  sql_ = text;
  // The old list is copied before Clear so its values can be carried over. Going from ":A, :B" to
  // ":B, :C" keeps the type and value of B, drops A and leaves C untyped and without a value.
  data::TParams old = params_;
  params_.Clear();
  for (const std::string& name : appserver::TranslateParameters(text).Names) {
    data::TParam& p =
        params_.CreateParam(data::TFieldType::ftUnknown, name, data::TParamType::ptInput);
    if (const data::TParam* before = old.FindParam(name)) {
      p.DataType = before->DataType;
      p.ParamType = before->ParamType;
      p.SetValue(before->Value());
    }
  }
}

void SQuery::SQLAdd(const std::string& line) {
  // The text is parsed again after each line, so parameters can be set between calls and keep
  // their values.
  SetSQL(sql_ + line + "\n");
}

SDatabase& SQuery::RequireConnection() {
  if (!connection_)
    throw rtl::EDatabaseError(DisplayNameForErrors() + ": la consulta no tiene conexión");
  return *connection_;
}

std::vector<data::ParamValue> SQuery::Values() const {
  return params_.ToValues();
}

void SQuery::InternalOpen() {
  SDatabase& conn = RequireConnection();
  data::RowSet rs =
      appserver::RunQuery(conn.Db(), sql_, Values(), true, "La consulta " + DisplayNameForErrors());
  // Counted before the rows are moved out. Loaded rows start as applied, and only rows appended
  // after them are pending.
  size_t n = rs.Rows.size();
  OpenWith(rs.Columns, std::move(rs.Rows));
  applied_rows_ = n;
}

void SQuery::ExecSQL() {
  SDatabase& conn = RequireConnection();
  if (IsForeignSessionStatement(sql_)) {
    // Called just for its effect of connecting, so that a skipped statement fails on a bad
    // connection like a real one.
    conn.Db();
    rows_affected_ = 0;
    return;
  }
  rows_affected_ = appserver::RunCommand(conn.Db(), sql_, Values());
}

int SQuery::ChangeCount() const {
  if (!Active()) return 0;
  size_t rows = RowsOfFields().size();
  // With 10 rows applied and 12 present the answer is 2. The comparison comes first because the
  // subtraction is unsigned and would wrap if there were fewer rows than applied.
  return rows > applied_rows_ ? static_cast<int>(rows - applied_rows_) : 0;
}

std::string SQuery::TargetTable() const {
  if (!UpdateTableName.empty()) return UpdateTableName;
  std::string u = rtl::UpperCase(sql_);
  for (size_t pos = u.find("FROM"); pos != std::string::npos; pos = u.find("FROM", pos + 4)) {
    bool before = pos == 0 || !std::isalnum(static_cast<unsigned char>(u[pos - 1]));
    // A blank must follow the word, so a name such as FROMAGE is passed over.
    bool after = pos + 4 < u.size() && std::isspace(static_cast<unsigned char>(u[pos + 4]));
    if (!before || !after) continue;
    size_t b = u.find_first_not_of(" \t\r\n", pos + 4);
    size_t e = b;
    while (e < u.size() && (std::isalnum(static_cast<unsigned char>(u[e])) || u[e] == '_')) ++e;
    // In "FROM (SELECT X FROM EMP)" no name follows the first FROM, so the search goes on and
    // finds EMP. The name is cut from sql_ at positions found in the capitals copy, which keeps
    // its case but needs both texts to have equal length.
    if (e > b) return sql_.substr(b, e - b);
  }
  throw rtl::EDatabaseError(DisplayNameForErrors() +
                            ": no se sabe en qué tabla aplicar los cambios");
}

int SQuery::ApplyUpdates() {
  int pending = ChangeCount();
  // Returns before asking for a connection, so a query with nothing pending needs none.
  if (pending == 0) return 0;
  SDatabase& conn = RequireConnection();
  appserver::Database& db = conn.Db();
  std::vector<data::ColumnDef> cols = ColumnsOfFields();
  std::vector<std::vector<rtl::Variant>> rows = RowsOfFields();
  // Maps each marker to its column. For ID, COD, NOM with ID generated, used is {1, 2}, names is
  // "COD, NOM" and marks is "?1, ?2".
  std::vector<size_t> used;
  std::string names, marks;
  for (size_t i = 0; i < cols.size(); ++i) {
    bool generated = false;
    for (const std::string& g : AutoGenerate)
      generated = generated || rtl::UpperCase(g) == rtl::UpperCase(cols[i].Name);
    if (generated) continue;
    names += (used.empty() ? "" : ", ") + cols[i].Name;
    marks += (used.empty() ? "?" : ", ?") + std::to_string(used.size() + 1);
    used.push_back(i);
  }
  try {
    appserver::Statement st(
        db, "INSERT INTO " + TargetTable() + " (" + names + ") VALUES (" + marks + ")");
    db.Exec("BEGIN");
    // Runs when an exception leaves this scope. It calls SQLite directly and ignores the result,
    // so nothing is thrown while the first exception is still in flight.
    rtl::ScopeFailure rollback(
        [&db] { sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); });
    for (size_t r = applied_rows_; r < rows.size(); ++r) {
      // One prepared statement serves all rows; it must be reset before new values are bound.
      st.Reset();
      for (size_t k = 0; k < used.size(); ++k)
        st.Bind(static_cast<int>(k + 1), rows[r][used[k]], cols[used[k]].DataType);
      while (st.Step()) {
      }
    }
    db.Exec("COMMIT");
  } catch (const rtl::Exception&) {
    // applied_rows_ has not moved, so the same rows are tried again on the next call. The cause of
    // the failure is not passed on.
    return pending;
  }
  applied_rows_ = rows.size();
  return 0;
}

void SQuery::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  data::TDataSet::ReadProperties(props, loader);
  if (props.Has("SQL")) SetSQL(props.String("SQL"));
  CachedUpdates = props.Bool("CachedUpdates", CachedUpdates);
  UpdateTableName = props.String("UpdateTableName", UpdateTableName);
  if (props.Has("Connection"))
    loader.Reference(props, "Connection", [this, ctx = props.Context()](rtl::TComponent* c) {
      auto* db = dynamic_cast<SDatabase*>(c);
      if (!db)
        throw rtl::EParserError(ctx + ", propiedad Connection: " + c->Describe() +
                                " no es un SDatabase");
      SetConnection(db);
    });
}

}  // namespace hostpkg
