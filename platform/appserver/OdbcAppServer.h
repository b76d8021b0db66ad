// The application server on the site's own payroll database, reached through ODBC (an Oracle or a
// Microsoft SQL Server data source). The same contract as the SQLite server:
//   - providers ("DtsP" + dataset name, "DtsPTemporal", "DtsPGnDloge", "DtsPGnRgpro") run one
//     reading statement (SELECT or WITH), inside a transaction that is always rolled back, so a
//     provider never changes the database;
//   - every :NAME occurrence becomes a bound ODBC parameter; no value is written into the text;
//   - EjecutarSQL deletes only the module's own log rows (GN_DLOGE, GN_LOGPR, GN_RGPRO), in a
//     transaction committed when the statement succeeds (while a snapshot is held, on a
//     connection of its own);
//   - a snapshot (BeginSnapshot) is one transaction at the isolation that reads one state of the
//     database without holding locks: repeatable read on PostgreSQL, serializable on Oracle,
//     snapshot on Microsoft SQL Server (the database must allow snapshot isolation); rolled back
//     at its end. A driver that refuses the isolation gets no snapshot (false);
//   - DiasTrabajados reads the absences with a statement on the server; BuscarFechaServidor asks
//     the server for its clock.
// The dialect follows the database product the driver names: Oracle keeps the {IF ORA} texts,
// Microsoft SQL Server the {IF MSSQL} texts. PostgreSQL runs the Oracle texts (it stands in for
// Oracle in the tests; the README lists where the two differ).
// Failures (refused login, lost connection, timeout, SQL errors) raise rtl::EDatabaseError (an
// odbc::Error) naming the data source; a lost connection is opened anew by the next operation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appserver/ServerMethods.h"
#include "platform/data/RemoteServer.h"

namespace appserver {

class Database;
namespace odbc {
class Connection;
}

struct OdbcSettings {
  std::string Source;  // a data source name (odbc.ini), or a whole connection string
  std::string User;
  std::string Password;  // sent to the driver only; never in a message
  int LoginTimeoutS = 15;
  int QueryTimeoutS = 300;
};

class OdbcAppServer : public data::IAppServer {
 public:
  // Connects at once; raises rtl::EDatabaseError naming the source when it cannot, or when the
  // source's database is of a product the server does not know.
  explicit OdbcAppServer(OdbcSettings settings);
  ~OdbcAppServer() override;

  data::RowSet GetRecords(const std::string& providerName, const std::string& commandText,
                          const std::vector<data::ParamValue>& params) override;
  int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
           std::string& error) override;
  std::string DriverName() const override {
    return dialect_ == Dialect::MsSql ? "MSSQL" : "ORACLE";
  }
  bool BeginSnapshot() override;
  void EndSnapshot() override;

  void RegisterTextProvider(const std::string& name) { providers_.RegisterText(name); }
  void RegisterQueryProvider(const std::string& name, std::string sql) {
    providers_.RegisterQuery(name, std::move(sql));
  }

  const std::string& SourceLabel() const { return label_; }
  const std::string& DbmsName() const;

 private:
  odbc::Connection& Open();
  std::unique_ptr<odbc::Connection> Connect() const;
  // The snapshot's transaction on the connection: its isolation, then a first read that fixes
  // the snapshot. False, and the connection as it was, when the driver offers no such isolation.
  bool StartSnapshot(odbc::Connection& con);
  void StopSnapshot(odbc::Connection& con);
  // EjecutarSQL's connection while a snapshot is held.
  odbc::Connection& Writer();
  data::RowSet Read(const std::string& text, const std::vector<data::ParamValue>& params,
                    const std::string& who);
  int EjecutarSQL(const rtl::Variant& input, rtl::Variant& output, std::string& error);
  rtl::TDateTime ServerNow();

  OdbcSettings settings_;
  std::string label_;
  Dialect dialect_ = Dialect::Oracle;
  bool postgres_ = false;
  std::unique_ptr<odbc::Connection> con_;
  std::unique_ptr<odbc::Connection> writer_;
  int snapshotDepth_ = 0;
  bool snapshot_ = false;
  unsigned long isolationBefore_ = 0;
  std::unique_ptr<Database> schema_;  // the payroll schema: types of the result columns by name
  ProviderTable providers_;
};

// The dialect for a database product as a driver names it; raises rtl::EDatabaseError for a
// product the server does not know. postgres is set for PostgreSQL (the Oracle texts).
Dialect DialectOfDbms(const std::string& dbms, const std::string& label, bool* postgres = nullptr);

}  // namespace appserver
