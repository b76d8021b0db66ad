// The host's remote connection: names an application-server object by GUID and by name, and
// hands out its interface for providers and late-bound method calls. The server runs in-process;
// it is found through appserver::ServerRegistry.
//
// In a stream:
//   - class: SDCOMConnection
//     name: DCOMCnction
//     ServerGUID: "{6E1B8C42-3F5D-4A97-B2E0-9C7D15A4F3B8}"
//     ServerName: VZudaver.VZudaverDmr
//     Connected: false
#pragma once

#include <memory>
#include <string>

#include "platform/appserver/ServerRegistry.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/Component.h"

namespace hostpkg {

class SDCOMConnection : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit SDCOMConnection(rtl::TComponent* owner = nullptr);
  ~SDCOMConnection() override;
  std::string ClassName() const override { return "SDCOMConnection"; }

  std::string ServerGUID;
  std::string ServerName;
  // What the session says about its database (protocol, alias, login); the server object
  // receives it when the connection connects.
  appserver::SessionDatabase Session;

  bool Connected() const override { return server_ != nullptr; }
  // Connecting creates the server object registered under ServerGUID (or, without a GUID, under
  // ServerName); raises rtl::EDatabaseError when none is registered or its database cannot be
  // opened. Disconnecting frees it.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The application-server interface; connects first when needed.
  data::IAppServer& AppServer() override;

  rtl::TNotifyEvent AfterConnect;
  rtl::TNotifyEvent AfterDisconnect;

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Loaded() override;

 private:
  std::unique_ptr<data::IAppServer> server_;
  bool streamed_connected_ = false;
};

}  // namespace hostpkg
