#include "host/Demo.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "embedded/host/demo.txt.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/ServerRegistry.h"

namespace host {

std::string RutaBaseDemo() {
  std::filesystem::path datos;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
    datos = x;
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    datos = std::filesystem::path(h) / ".local" / "share";
  } else {
    datos = std::filesystem::temp_directory_path();
  }
  return (datos / "vespro" / "demo.db").string();
}

void PrepararBase(TOpciones& o, std::ostream& out) {
  if (!o.Demo) {
    if (!o.Base.empty()) appserver::SetDatabasePath(o.Base);
    return;
  }
  const std::string ruta = o.Base.empty() ? RutaBaseDemo() : o.Base;
  if (!std::filesystem::exists(ruta)) {
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
    appserver::BuildDemoDatabase(ruta);
    out << "Base de demostración creada: " << ruta << "\n";
  } else {
    out << "Base de demostración: " << ruta << "\n";
  }
  appserver::SetDatabasePath(ruta);

  auto porOmision = [](std::string& campo, const char* valor) {
    if (campo.empty()) campo = valor;
  };
  porOmision(o.Sesion.Protocolo, "LOCAL");
  porOmision(o.Sesion.Alias, "VESPRO");
  porOmision(o.Sesion.Servidor, "localhost");
  porOmision(o.Sesion.Usuario, "ADMIN");
  porOmision(o.Sesion.Empresa, "1");
  porOmision(o.Sesion.Version, "1.0;2026-11-30");
  if (o.Pasos.empty()) {
    std::istringstream in{std::string(embedded::host_demo_txt)};
    o.Pasos = LeerGuion(in, "demo.txt");
  }
}

}  // namespace host
