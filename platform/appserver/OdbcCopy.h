// Copies the tables of an embedded payroll database into an empty PostgreSQL database reached
// through ODBC: each table is created with the same columns, types and primary key, and its rows
// are inserted with bound parameters, all in one transaction. It loads the demo payroll into the
// PostgreSQL cluster that stands in for a site's database in the tests and the ODBC demo.
#pragma once

#include <string>

#include "platform/appserver/OdbcAppServer.h"

namespace appserver {

class Database;

struct CopyCount {
  int Tables = 0;
  long Rows = 0;
};

// Raises rtl::EDatabaseError naming the table when a statement fails; the target is then left
// as it was (the transaction is rolled back).
CopyCount CopyToPostgres(const Database& from, const OdbcSettings& to);

// The PostgreSQL type for a declared type of the schema ("DATETIME" -> "timestamp(3)").
std::string PostgresType(const std::string& declared);

}  // namespace appserver
