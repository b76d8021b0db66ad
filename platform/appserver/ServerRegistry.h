// Where connections find their application servers: server objects registered by GUID and by
// name, and the process-wide settings of the payroll database behind them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/data/RemoteServer.h"

namespace appserver {

// The settlement module's server object.
inline constexpr const char* kZudaverServerName = "VZudaver.VZudaverDmr";
inline constexpr const char* kZudaverServerGuid = "{6E1B8C42-3F5D-4A97-B2E0-9C7D15A4F3B8}";

// The database the registered servers open.
//   DatabasePath: an explicit path set by SetDatabasePath wins; else the environment variable
//   VESPRO_DB; else $XDG_DATA_HOME/vespro/vespro.db ($HOME/.local/share when XDG_DATA_HOME is
//   unset). The folder is created when a server first opens the file.
//   BusyTimeoutMs: how long a statement waits for another connection's lock (default 5000;
//   VESPRO_DB_BUSY_MS overrides the default).
std::string DatabasePath();
std::string DefaultDatabasePath();
void SetDatabasePath(std::string path);  // empty restores the default
int BusyTimeoutMs();
void SetBusyTimeoutMs(int ms);  // negative restores the default

// What a session says about its payroll database. The protocol "ODBC" (any letter case) opens
// the data source the alias names (a DSN of odbc.ini, or a whole connection string) with the
// session's user and password; any other protocol opens the embedded SQLite file.
// Whether a session's protocol names the site's database through ODBC ("ODBC", any letter case).
bool IsOdbcProtocol(const std::string& protocol);

struct SessionDatabase {
  std::string Protocol;
  std::string Alias;
  std::string Server;
  std::string User;
  std::string Password;
};

// The settlement module's server for a session: over ODBC or over DatabasePath(). The ODBC
// waits come from VESPRO_ODBC_LOGIN_TIMEOUT and VESPRO_ODBC_QUERY_TIMEOUT (seconds) when set.
std::unique_ptr<data::IAppServer> CreatePayrollServer(const SessionDatabase& session);

class ServerRegistry {
 public:
  using Factory = std::function<std::unique_ptr<data::IAppServer>()>;
  using SessionFactory = std::function<std::unique_ptr<data::IAppServer>(const SessionDatabase&)>;

  // The registry of the process. It holds the settlement module's server from the start: a
  // SqliteAppServer over DatabasePath().
  static ServerRegistry& Instance();

  // Registers (or replaces) a server object under a GUID (braces, any letter case) and a name.
  void Register(const std::string& guid, const std::string& name, Factory factory);
  void Register(const std::string& guid, const std::string& name, SessionFactory factory);
  void Unregister(const std::string& guid);

  // A new server object: found by GUID when one is given, else by name. Raises
  // rtl::EDatabaseError naming what was asked for when nothing is registered under it.
  std::unique_ptr<data::IAppServer> Create(const std::string& guid, const std::string& name,
                                           const SessionDatabase& session = {}) const;
  bool IsRegistered(const std::string& guid, const std::string& name) const;

 private:
  ServerRegistry();
  struct Entry {
    std::string Guid, Name;
    SessionFactory Make;
  };
  const Entry* Find(const std::string& guid, const std::string& name) const;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace appserver
