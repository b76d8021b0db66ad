// A database of its own on the throwaway PostgreSQL cluster of the tests (scripts/pg-cluster.sh;
// .ci/run starts one and exports VESPRO_PG_DIR), loaded from an SQLite payroll file by the copy
// the demo uses too, and dropped at the end.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/appserver/Database.h"
#include "platform/appserver/Odbc.h"
#include "platform/appserver/OdbcAppServer.h"
#include "platform/appserver/OdbcCopy.h"

namespace appserver_test {

using appserver::OdbcAppServer;
using appserver::OdbcSettings;

inline std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The cluster's connection string for a database, without the login.
inline std::string ClusterSource(const std::string& dir, const std::string& database) {
  return "Driver=PostgreSQL Unicode;Servername=" + dir + ";Port=5432;Database=" + database;
}

// A database of the cluster loaded with the fixture's rows, dropped at the end.
class PgDatabase {
 public:
  PgDatabase(const std::string& dir, const appserver::Database& fixture) : dir_(dir) {
    password_ = ReadFirstLine(dir + "/password");
    name_ = "vespro_t" + std::to_string(getpid()) + "_" + std::to_string(++counter_);
    Admin("CREATE DATABASE " + name_);
    appserver::CopyToPostgres(fixture, Settings());
  }
  ~PgDatabase() {
    try {
      Admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // the cluster goes away with its folder
    }
  }
  OdbcSettings Settings(int queryTimeoutS = 30) const {
    OdbcSettings s;
    s.Source = ClusterSource(dir_, name_);
    s.User = "vespro";
    s.Password = password_;
    s.LoginTimeoutS = 10;
    s.QueryTimeoutS = queryTimeoutS;
    return s;
  }
  const std::string& Password() const { return password_; }
  // Runs a statement of the test's own on the database (not through the server), committed.
  void Exec(const std::string& sql) const { Run(ClusterSource(dir_, name_), sql); }
  int64_t Count(const std::string& table) const {
    OdbcAppServer server(Settings());
    data::RowSet rs = server.GetRecords("DtsPConsulta", "SELECT COUNT(*) AS N FROM " + table, {});
    return static_cast<int64_t>(rs.Rows.at(0).at(0).AsDouble());
  }

 private:
  void Admin(const std::string& sql) const { Run(ClusterSource(dir_, "vespro"), sql); }
  void Run(const std::string& source, const std::string& sql) const {
    appserver::odbc::Connection c(appserver::odbc::ConnectionString(source, "vespro", password_),
                                  "prueba", 10);
    appserver::odbc::Statement st(c, 30);
    st.Prepare(sql);
    st.Execute();
  }
  static inline int counter_ = 0;
  std::string dir_, password_, name_;
};

}  // namespace appserver_test
