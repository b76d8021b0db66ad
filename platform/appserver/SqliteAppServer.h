// The application server on SQLite: providers by name, the late-bound methods, the payroll
// database behind them. Runs in-process behind data::IAppServer.
//
// Providers
//   "DtsP" + dataset name  runs the command text it receives (read statements only)
//   "DtsPTemporal"         the same, for texts written at run time
//   "DtsPGnDloge"          its own query: the server error log GN_DLOGE of a company and session
//                          (PSM_COD_EMPR, PIN_RMT_LOGP; PST_COD_PROG narrows to a program when set)
//   "DtsPGnRgpro"          its own query: the process registration GN_RGPRO of a company and
//                          session (PSM_COD_EMPR, PIN_RMT_IPRO; PST_COD_PROG, PST_COD_USUA narrow
//                          when set)
// Any other name raises an error naming it; more names can be registered.
//
// Methods (names without regard to case; the result 0 is success unless stated)
//   EjecutarSQL          [statement, v1, v2, v3, v4]: one DELETE of the module's log rows
//                        (GN_DLOGE, GN_LOGPR, GN_RGPRO), as over ODBC; any other statement is
//                        refused. The distinct :NAME parameters of the statement, in order of
//                        first appearance, take v1 to v4. Output: the number of rows changed.
//                        Failure: result 1 and the error text. While a snapshot is held it writes
//                        on a connection of its own, committed at once (the snapshot's reads do
//                        not see it).
//   DiasTrabajados       [company, employee, contract, start, end, calendar, paid, unpaid]: the
//   days
//                        not worked from start to end (both included, times of day ignored) by the
//                        absences of NM_AUSEN. "paid" = "S" counts paid absences (IND_REMU 'S') as
//                        days not worked, "N" does not; "unpaid" = "S" counts unpaid absences
//                        (IND_REMU 'N'), "N" does not. The module sends "N", "S": only unpaid
//                        absences reduce the days worked. Calendar "A" counts actual days, "C"
//                        commercial days (30-day months), as the general library's day count.
//                        Output: [days in the span, days not worked]. Failure: 1 and the error
//                        text.
//   BuscarFechaServidor  no input; output: the server's date and time (a date-time).
//   DiviPol              [country, department, municipality, locality] (missing or null = 0):
//                        output [country name, department name, municipality name, locality name]
//                        from gn_paise and gn_divip; a code 0 gives an empty name. A non-zero code
//                        with no row: result 1 and an error text naming it.
// An unknown method raises rtl::EDatabaseError naming it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/ServerMethods.h"
#include "platform/data/RemoteServer.h"

namespace appserver {

class SqliteAppServer : public data::IAppServer {
 public:
  explicit SqliteAppServer(std::string databasePath, DatabaseOptions options = {});
  explicit SqliteAppServer(std::shared_ptr<Database> database);

  data::RowSet GetRecords(const std::string& providerName, const std::string& commandText,
                          const std::vector<data::ParamValue>& params) override;
  int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
           std::string& error) override;
  // SQLite runs the Oracle form of the texts.
  std::string DriverName() const override { return "ORACLE"; }
  // Only on a file in write-ahead-log mode (Database::BeginSnapshot).
  bool BeginSnapshot() override { return db_->BeginSnapshot(); }
  void EndSnapshot() override { db_->EndSnapshot(); }

  // A provider that runs the text it receives.
  void RegisterTextProvider(const std::string& name);
  // A provider with its own query; the command text is ignored.
  void RegisterQueryProvider(const std::string& name, std::string sql);
  bool HasProvider(std::string_view name) const;

  Database& Db() { return *db_; }

 private:
  int EjecutarSQL(const rtl::Variant& input, rtl::Variant& output, std::string& error);

  std::shared_ptr<Database> db_;
  std::unique_ptr<Database> writer_;  // EjecutarSQL's own connection while a snapshot is held
  ProviderTable providers_;
};

}  // namespace appserver
