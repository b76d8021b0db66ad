// A small layer over the ODBC API (unixODBC): one connection to a data source, prepared
// statements with bound parameters, typed reads, and failures turned into messages that name the
// data source. Texts cross the API as UTF-16 (the wide calls), so no driver or locale code page
// comes between the UTF-8 of the program and the database.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/RemoteServer.h"
#include "platform/rtl/Exception.h"

namespace appserver::odbc {

// A failure of an ODBC call. Kind sorts the failures a user must tell apart.
class Error : public rtl::EDatabaseError {
 public:
  // NotPermitted: the login lacks a right on an object the statement uses.
  enum class Kind { Other, LoginRefused, ConnectionLost, Timeout, NotPermitted };
  Error(const std::string& message, Kind kind, std::string state)
      : rtl::EDatabaseError(message), kind_(kind), state_(std::move(state)) {}
  Kind kind() const { return kind_; }
  const std::string& sqlState() const { return state_; }

 private:
  Kind kind_;
  std::string state_;
};

// A connection string for a data source name with the session's login; values are quoted as
// ODBC wants ({...}, "}" doubled) so that no value can add attributes of its own. A source
// given as a whole connection string (it holds "=") is taken as it is, the login added to it.
std::string ConnectionString(const std::string& source, const std::string& user,
                             const std::string& password);
// What messages call the source: its DSN, else its driver; never the password.
std::string SourceLabel(const std::string& source);

class Statement;

// One connection; used by one thread at a time.
class Connection {
 public:
  // Connects; raises Error (LoginRefused when the source refuses the login, Timeout when it does
  // not answer within loginTimeoutS seconds).
  Connection(const std::string& connectionString, std::string label, int loginTimeoutS);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& Label() const { return label_; }
  // The database product as the driver names it ("Oracle", "Microsoft SQL Server",
  // "PostgreSQL").
  const std::string& DbmsName() const { return dbms_; }

  // Statements of a transaction are committed or rolled back together by EndTransaction.
  void SetAutoCommit(bool on);
  void EndTransaction(bool commit);
  // The isolation of the transactions that start from now on: a connection attribute
  // (SQL_ATTR_TXN_ISOLATION, or a driver's own) and its value. False when the driver refuses it.
  bool SetIsolation(int attribute, unsigned long level);
  // SQL_ATTR_TXN_ISOLATION as the driver reports it; 0 when it does not.
  unsigned long Isolation();

  // Set once a call has failed because the connection is gone.
  bool Lost() const { return lost_; }

  // Raises the failure of the last call on a handle of this connection, prefixed by `what`.
  [[noreturn]] void Fail(const std::string& what, short handleType, void* handle);

 private:
  friend class Statement;
  void* env_ = nullptr;
  void* dbc_ = nullptr;
  std::string label_;
  std::string dbms_;
  bool lost_ = false;
};

// The description of a result column.
struct ColumnInfo {
  std::string Name;
  short SqlType = 0;
  uint64_t Size = 0;  // characters for texts, digits for numbers
  short Digits = 0;   // decimals
  bool Nullable = true;
};

// The field type a column of an ODBC type reads as.
data::ColumnDef MapColumn(const ColumnInfo& c);

class Statement {
 public:
  // queryTimeoutS > 0: a statement that runs longer fails with Error::Kind::Timeout.
  Statement(Connection& connection, int queryTimeoutS);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Prepare(const std::string& sql);
  // Binds parameter index (1-based) by the declared type where known, else by the value's kind:
  // integers, reals, texts, date-times, Boolean as 1 or 0, null and empty as NULL.
  void Bind(unsigned short index, const rtl::Variant& value, data::TFieldType type);
  void Execute();
  // Closes the result and forgets the bound values, for the next execution.
  void Reset();

  int ColumnCount();
  ColumnInfo Describe(unsigned short column);  // 1-based
  bool Fetch();
  // The value of a column of the current row, read as the field type; NULL gives a null variant.
  rtl::Variant Get(unsigned short column, data::TFieldType type);
  int64_t RowCount();

 private:
  [[noreturn]] void Fail(const std::string& what);
  Connection& con_;
  void* stmt_ = nullptr;
  // Bound values live here until the statement is executed.
  struct Bound {
    std::vector<unsigned char> Data;
    long Indicator = 0;
  };
  std::deque<Bound> bound_;
};

}  // namespace appserver::odbc
