// What a client dataset and the connection need of the application server: providers that
// answer a command text with typed rows, and methods called late-bound by name.
#pragma once

#include <string>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Variant.h"

namespace data {

struct ColumnDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;  // characters for texts, 0 otherwise
  bool Required = false;
};

struct RowSet {
  std::vector<ColumnDef> Columns;
  std::vector<std::vector<rtl::Variant>> Rows;  // each row has one value per column
};

struct ParamValue {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  TParamType ParamType = TParamType::ptInput;
  rtl::Variant Value;  // Null when unset
};

class IAppServer {
 public:
  virtual ~IAppServer() = default;

  // Runs the provider's query. Providers that hold their own query ignore commandText.
  // Raises rtl::EDatabaseError with a clear message (an unknown provider is named).
  virtual RowSet GetRecords(const std::string& providerName, const std::string& commandText,
                            const std::vector<ParamValue>& params) = 0;

  // Late-bound method call: input is usually a variant array; output receives the method's
  // result; error receives the error text. Returns the method's numeric result.
  // An unknown method name raises rtl::EDatabaseError naming it.
  virtual int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
                   std::string& error) = 0;

  // The database's dialect as the session reports it ("ORACLE" or "MSSQL").
  virtual std::string DriverName() const = 0;

  // Every read from BeginSnapshot to the matching EndSnapshot sees the database as it was at
  // BeginSnapshot (one read transaction held across them), while other connections go on
  // writing. The pairs nest; the outermost one counts. BeginSnapshot answers false when the
  // database cannot give one without making writers wait: the reads then see each statement's
  // own state, as outside a snapshot.
  virtual bool BeginSnapshot() { return false; }
  virtual void EndSnapshot() {}
};

// A connection component that reaches an application server (the host's remote connection).
// Client datasets name one as their RemoteServer; in a stream the reference is resolved by
// component name ("FrmZudaver.DCOMCnction"), so the connection class must also derive from
// rtl::TComponent.
class IRemoteConnection {
 public:
  virtual ~IRemoteConnection() = default;
  // The server behind the connection; connects first when the connection is not connected yet,
  // and raises rtl::EDatabaseError when it cannot.
  virtual IAppServer& AppServer() = 0;
  virtual bool Connected() const = 0;
};

// One snapshot of the connection's database for the life of the object (nothing without a
// connection). Ends it on the server the connection has at the end, only while connected: a
// server freed in between took its snapshot with it.
class SnapshotScope {
 public:
  explicit SnapshotScope(IRemoteConnection* connection) : connection_(connection) {
    if (connection_) held_ = connection_->AppServer().BeginSnapshot();
  }
  ~SnapshotScope() {
    if (!connection_ || !connection_->Connected()) return;
    try {
      connection_->AppServer().EndSnapshot();
    } catch (...) {
      // ending a read transaction changes nothing the caller could act on
    }
  }
  SnapshotScope(const SnapshotScope&) = delete;
  SnapshotScope& operator=(const SnapshotScope&) = delete;
  bool Held() const { return held_; }

 private:
  IRemoteConnection* connection_;
  bool held_ = false;
};

}  // namespace data
