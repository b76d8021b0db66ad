/*
 * Creates the application server through ServerRegistry and keeps it in server_, whose presence is
 * what Connected reports. A Connected value read from a stream is held back until Loaded, when the
 * other properties are in place.
 */
#include "platform/host_packages/SDCOMConnection.h"

#include "platform/appserver/ServerRegistry.h"
#include "platform/rtl/Stream.h"

namespace hostpkg {

namespace {
[[maybe_unused]] const bool registered = [] {
  rtl::StreamLoader::RegisterClass<SDCOMConnection>("SDCOMConnection");
  return true;
}();
}  // namespace

SDCOMConnection::SDCOMConnection(rtl::TComponent* owner) : rtl::TComponent(owner) {}

SDCOMConnection::~SDCOMConnection() = default;

void SDCOMConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value) {
    // If Create throws, server_ stays null and the connection still counts as closed. It is set
    // before the event, so an AfterConnect handler can already call AppServer.
    server_ = appserver::ServerRegistry::Instance().Create(ServerGUID, ServerName, Session);
    if (AfterConnect) AfterConnect(this);
  } else {
    server_.reset();
    if (AfterDisconnect) AfterDisconnect(this);
  }
}

data::IAppServer& SDCOMConnection::AppServer() {
  if (!server_) SetConnected(true);
  return *server_;
}

void SDCOMConnection::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  ServerGUID = props.String("ServerGUID", ServerGUID);
  ServerName = props.String("ServerName", ServerName);
  streamed_connected_ = props.Bool("Connected", streamed_connected_);
  loader.BindEvent(props, "AfterConnect", AfterConnect);
  loader.BindEvent(props, "AfterDisconnect", AfterDisconnect);
}

void SDCOMConnection::Loaded() {
  rtl::TComponent::Loaded();
  if (streamed_connected_) SetConnected(true);
}

}  // namespace hostpkg
