/*
 * Decides which application server object a connection gets and with what settings. Callers go
 * through the single registry, which looks an entry up by GUID or name and runs its factory; the
 * entry present from the start builds a server over ODBC or over the SQLite file, depending on the
 * session's protocol. Path and lock wait are process-wide, kept behind their own mutex and read
 * anew for each SQLite server, so a change reaches only servers created afterwards.
 */
#include "platform/appserver/ServerRegistry.h"

#include <cstdlib>
#include <filesystem>

#include "platform/appserver/OdbcAppServer.h"
#include "platform/appserver/SqlText.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

namespace {

struct Settings {
  std::mutex mutex;
  std::string path;
  // Negative means not set; 0 is a valid explicit wait.
  int busyMs = -1;
};
// Built on first use, so code running during static initialization can already call the setters.
Settings& TheSettings() {
  static Settings s;
  return s;
}

}  // namespace

std::string DefaultDatabasePath() {
  // A variable that is set but empty counts as unset, here and below. With neither XDG_DATA_HOME
  // nor HOME, the file goes under the system's temporary folder.
  if (const char* env = std::getenv("VESPRO_DB"); env && *env) return env;
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = std::filesystem::temp_directory_path();
  return (base / "vespro" / "vespro.db").string();
}

std::string DatabasePath() {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  return s.path.empty() ? DefaultDatabasePath() : s.path;
}

void SetDatabasePath(std::string path) {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.path = std::move(path);
}

int BusyTimeoutMs() {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  if (s.busyMs >= 0) return s.busyMs;
  if (const char* env = std::getenv("VESPRO_DB_BUSY_MS"); env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    // The whole text must be a number: "250" gives 250, while "250ms" leaves end on the 'm' and
    // the built-in default applies.
    if (!*end && v >= 0) return static_cast<int>(v);
  }
  return DatabaseOptions{}.BusyTimeoutMs;
}

void SetBusyTimeoutMs(int ms) {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.busyMs = ms;
}

namespace {
// Accepts whole numbers from 1 to 99999; "0", "100000" or "30s" give the fallback.
int SecondsFromEnvironment(const char* name, int fallback) {
  if (const char* env = std::getenv(name); env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (!*end && v > 0 && v < 100000) return static_cast<int>(v);
  }
  return fallback;
}
}  // namespace

bool IsOdbcProtocol(const std::string& protocol) {
  return rtl::UpperCase(protocol) == "ODBC";
}

std::unique_ptr<data::IAppServer> CreatePayrollServer(const SessionDatabase& session) {
  if (IsOdbcProtocol(session.Protocol)) {
    OdbcSettings odbc;
    odbc.Source = session.Alias;
    odbc.User = session.User;
    odbc.Password = session.Password;
    // The field's own initial value is passed as the fallback, so an unset variable leaves it as
    // it was.
    odbc.LoginTimeoutS = SecondsFromEnvironment("VESPRO_ODBC_LOGIN_TIMEOUT", odbc.LoginTimeoutS);
    odbc.QueryTimeoutS = SecondsFromEnvironment("VESPRO_ODBC_QUERY_TIMEOUT", odbc.QueryTimeoutS);
    return std::make_unique<OdbcAppServer>(std::move(odbc));
  }
  std::string path = DatabasePath();
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // A bare file name has no parent folder to create. With the error_code overload a failure does
  // not raise here, and the server is constructed either way.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  DatabaseOptions options;
  options.BusyTimeoutMs = BusyTimeoutMs();
  return std::make_unique<SqliteAppServer>(path, options);
}

ServerRegistry::ServerRegistry() {
  Register(kZudaverServerGuid, kZudaverServerName, SessionFactory(CreatePayrollServer));
}

ServerRegistry& ServerRegistry::Instance() {
  static ServerRegistry registry;
  return registry;
}

void ServerRegistry::Register(const std::string& guid, const std::string& name, Factory factory) {
  // Wraps the factory in one that ignores the session, so entries hold a single kind of callable.
  Register(guid, name,
           SessionFactory([f = std::move(factory)](const SessionDatabase&) { return f(); }));
}

void ServerRegistry::Register(const std::string& guid, const std::string& name,
                              SessionFactory factory) {
  std::lock_guard lock(mutex_);
  std::string key = rtl::UpperCase(guid);
  for (Entry& e : entries_)
    if (rtl::UpperCase(e.Guid) == key) {
      // The entry keeps its place and the GUID spelling it was first registered with.
      e.Name = name;
      e.Make = std::move(factory);
      return;
    }
  entries_.push_back(Entry{guid, name, std::move(factory)});
}

void ServerRegistry::Unregister(const std::string& guid) {
  std::lock_guard lock(mutex_);
  std::string key = rtl::UpperCase(guid);
  std::erase_if(entries_, [&](const Entry& e) { return rtl::UpperCase(e.Guid) == key; });
}

// The caller must hold mutex_ for as long as it uses the result: the pointer goes into entries_,
// which Register and Unregister change. A GUID that matches nothing does not fall back to the
// name. When entries share a name, the earliest registered is found.
const ServerRegistry::Entry* ServerRegistry::Find(const std::string& guid,
                                                  const std::string& name) const {
  if (!guid.empty()) {
    std::string key = rtl::UpperCase(guid);
    for (const Entry& e : entries_)
      if (rtl::UpperCase(e.Guid) == key) return &e;
    return nullptr;
  }
  std::string key = rtl::UpperCase(name);
  for (const Entry& e : entries_)
    if (rtl::UpperCase(e.Name) == key) return &e;
  return nullptr;
}

bool ServerRegistry::IsRegistered(const std::string& guid, const std::string& name) const {
  std::lock_guard lock(mutex_);
  return Find(guid, name) != nullptr;
}

std::unique_ptr<data::IAppServer> ServerRegistry::Create(const std::string& guid,
                                                         const std::string& name,
                                                         const SessionDatabase& session) const {
  // The factory is copied under the lock and run after its release, so a slow factory does not
  // block other threads, and one that calls the registry does not deadlock on the non-recursive
  // mutex.
  SessionFactory make;
  {
    std::lock_guard lock(mutex_);
    const Entry* e = Find(guid, name);
    if (!e) {
      if (!guid.empty())
        throw rtl::EDatabaseError("No hay un servidor de aplicaciones registrado con el GUID " +
                                  guid);
      if (name.empty())
        throw rtl::EDatabaseError(
            "La conexión no indica el servidor de aplicaciones (GUID o "
            "nombre)");
      throw rtl::EDatabaseError("No hay un servidor de aplicaciones registrado con el nombre '" +
                                name + "'");
    }
    make = e->Make;
  }
  return make(session);
}

}  // namespace appserver
