// The host's direct database connection and its query, over the payroll database on SQLite.
//
// SDatabase holds the connection parameters and the driver name ("ORA" or "MSSQL": data that
// callers read to choose a dialect; the statements always run on SQLite, which takes the Oracle
// form of the dialect markers). The session statements those drivers need ("SET NOCOUNT ON/OFF",
// "SET DATEFORMAT ...", "ALTER SESSION SET ...") are accepted by ExecSQL and do nothing here.
// The database file is DatabasePath when set, else the process-wide setting
// (appserver::DatabasePath()); Params (server, database, user, password of the other drivers) are
// kept as data and never name the file.
//
// SQuery runs its SQL text with named parameters (one per distinct ":NAME", in order of first
// appearance, rebuilt when the text changes; values and types of a name already present are
// kept), as a dataset (Open) or as a command (ExecSQL). With CachedUpdates, appended rows wait in
// the dataset and ApplyUpdates inserts them into UpdateTableName (or the first table after FROM).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/Param.h"
#include "platform/rtl/Component.h"

namespace appserver {
class Database;
}

namespace hostpkg {

class SDatabase : public rtl::TComponent {
 public:
  explicit SDatabase(rtl::TComponent* owner = nullptr);
  ~SDatabase() override;
  std::string ClassName() const override { return "SDatabase"; }

  std::string DriverName = "ORA";
  // "Name=Value" lines: Server, Database, User_Name, Password, DriverID ...
  std::vector<std::string> Params;
  std::string ParamValue(const std::string& name) const;  // without regard to case; "" if none
  std::string DatabasePath;  // the SQLite file; empty: the process-wide setting
  bool LoginPrompt = false;
  bool STransac = false;
  int SIsolationLevel = 0;
  rtl::TNotifyEvent AfterConnect;

  bool Connected() const { return db_ != nullptr; }
  // Opens the database file (created with the payroll schema on first use) and runs AfterConnect.
  // Raises rtl::EDatabaseError when the file cannot be opened or holds another schema.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // Runs a statement without parameters on the connection (connecting first). Returns the rows
  // changed; the other drivers' session statements are accepted and change nothing.
  int64_t ExecSQL(const std::string& sql);

  appserver::Database& Db();  // connects first

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Loaded() override;

 private:
  std::unique_ptr<appserver::Database> db_;
  bool streamed_connected_ = false;
};

class SQuery : public data::TDataSet {
 public:
  explicit SQuery(rtl::TComponent* owner = nullptr);
  ~SQuery() override;
  std::string ClassName() const override { return "SQuery"; }

  SDatabase* Connection() const { return connection_; }
  void SetConnection(SDatabase* db);

  const std::string& SQLText() const { return sql_; }
  void SetSQL(const std::string& text);  // rebuilds the parameter list
  // Line by line, as the original's string list: Clear, then Add each line.
  void SQLClear() { SetSQL(""); }
  void SQLAdd(const std::string& line);

  data::TParams& Params() { return params_; }
  data::TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  // Runs the text as a command; the dataset stays closed. Raises rtl::EDatabaseError.
  void ExecSQL();
  int64_t RowsAffected() const { return rows_affected_; }

  bool CachedUpdates = false;
  std::string UpdateTableName;
  // Rows appended since the dataset was opened or the updates were last applied.
  int ChangeCount() const;
  // Inserts the pending rows in one transaction; on success they are no longer pending and 0 is
  // returned, on failure nothing is inserted, they stay pending and the number of failed rows is
  // returned. Fields with AutoGenerate set are left out.
  int ApplyUpdates();
  // Fields (by name) whose value the database generates: left out of ApplyUpdates.
  std::vector<std::string> AutoGenerate;

 protected:
  void InternalOpen() override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  SDatabase& RequireConnection();
  std::vector<data::ParamValue> Values() const;
  std::string TargetTable() const;
  SDatabase* connection_ = nullptr;
  std::string sql_;
  data::TParams params_;
  int64_t rows_affected_ = 0;
  size_t applied_rows_ = 0;
};

}  // namespace hostpkg
