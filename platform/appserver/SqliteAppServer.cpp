/*
 * Serves data requests from one SQLite database by two routes. GetRecords lets the provider table
 * turn a provider name, text and parameters into a statement and runs it; Call picks a method by
 * name and hands the query-based ones a function bound to the same database. Both work on db_,
 * which may be shared with the caller, except that EjecutarSQL moves to writer_ while a snapshot
 * is held.
 */
#include "platform/appserver/SqliteAppServer.h"

#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

SqliteAppServer::SqliteAppServer(std::string databasePath, DatabaseOptions options)
    : db_(std::make_shared<Database>(std::move(databasePath), options)) {}

SqliteAppServer::SqliteAppServer(std::shared_ptr<Database> database) : db_(std::move(database)) {
  // The other methods dereference db_ without a check, so a null database is refused here.
  if (!db_) throw rtl::EDatabaseError("Servidor de aplicaciones sin base de datos");
}

void SqliteAppServer::RegisterTextProvider(const std::string& name) {
  providers_.RegisterText(name);
}

void SqliteAppServer::RegisterQueryProvider(const std::string& name, std::string sql) {
  providers_.RegisterQuery(name, std::move(sql));
}

bool SqliteAppServer::HasProvider(std::string_view name) const {
  return providers_.Has(name);
}

data::RowSet SqliteAppServer::GetRecords(const std::string& providerName,
                                         const std::string& commandText,
                                         const std::vector<data::ParamValue>& params) {
  ProviderTable::Request r = providers_.Resolve(providerName, commandText, params);
  return RunQuery(*db_, r.Text, r.Params, true, r.Who);
}

int SqliteAppServer::Call(const std::string& method, const rtl::Variant& input,
                          rtl::Variant& output, std::string& error) {
  std::string m = rtl::UpperCase(method);
  // Only DiasTrabajados and DiviPol receive this function, so the choice between two names is
  // enough.
  auto query = [this, &m](const char* sql, const std::vector<data::ParamValue>& params) {
    return RunQuery(*db_, sql, params, true, m == "DIVIPOL" ? "DiviPol" : "DiasTrabajados");
  };
  if (m == "EJECUTARSQL") return EjecutarSQL(input, output, error);
  if (m == "DIASTRABAJADOS") return appserver::DiasTrabajados(query, input, output, error);
  if (m == "DIVIPOL") return appserver::DiviPol(query, input, output, error);
  if (m == "BUSCARFECHASERVIDOR") {
    output = rtl::Variant(rtl::Now());
    return 0;
  }
  throw rtl::EDatabaseError("El servidor de aplicaciones no tiene el método '" + method + "'");
}

int SqliteAppServer::EjecutarSQL(const rtl::Variant& input, rtl::Variant& output,
                                 std::string& error) {
  // Reading the input and opening the writer happen inside the function given to Answer, so their
  // failures take the same path as a failing statement.
  return Answer(error, [&] {
    StatementInput s = ReadEjecutarSqlInput(input, Dialect::Oracle);
    // Written inside the snapshot's transaction it would wait for the snapshot's end, and be
    // refused once another connection has written since its start.
    Database* on = db_.get();
    if (db_->InSnapshot()) {
      // Opened at the first write under a snapshot and kept for later ones; without a snapshot db_
      // does the writing.
      if (!writer_) {
        DatabaseOptions options = db_->Options();
        options.CreateIfMissing = false;
        writer_ = std::make_unique<Database>(db_->Path(), options);
      }
      on = writer_.get();
    }
    output = rtl::Variant(RunCommand(*on, s.Text, s.Params));
  });
}

}  // namespace appserver
