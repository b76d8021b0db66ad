#include "host/Demo.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "embedded/host/demo.txt.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextFile.h"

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

namespace {

// Missing, or a file of no bytes (a database the schema was never written to).
bool SinBase(const std::string& ruta) {
  std::error_code ec;
  if (!std::filesystem::exists(ruta, ec)) return true;
  return std::filesystem::is_regular_file(ruta, ec) && std::filesystem::file_size(ruta, ec) == 0;
}

void Crear(const std::string& ruta, const std::function<void(const std::string&)>& llenar) {
  const std::filesystem::path carpeta = std::filesystem::path(ruta).parent_path();
  std::error_code ec;
  if (!carpeta.empty()) std::filesystem::create_directories(carpeta, ec);
  if (ec)
    throw rtl::EInOutError("No se pudo crear la carpeta '" + carpeta.string() +
                           "': " + ec.message());
  rtl::WriteFileAtomically(ruta, llenar);
}

namespace fs = std::filesystem;

// Writes the file only when it is missing: a file the user keeps there is left alone. Answers
// whether it wrote it.
bool PonerSiFalta(const fs::path& ruta, const std::string& texto) {
  std::error_code ec;
  if (fs::exists(ruta, ec)) return false;
  Crear(ruta.string(),
        [&texto](const std::string& temporal) { rtl::WriteFileInPlace(temporal, texto); });
  return true;
}

// The files a payroll office's machine has besides the database: the product's "textos.ini"
// (the currency words of the amounts in words) and the regional settings of the office of the
// session's company. The regional settings are the demo's own unless
// VESPRO_REGIONAL_SETTINGS names others.
void PonerArchivosDemo(const std::string& base, const std::string& empresa, std::ostream& out) {
  const fs::path textos = rtl::ResolvePath("C:\\Vespro\\Version\\textos.ini");
  if (PonerSiFalta(textos, appserver::DemoTextsIni()))
    out << "Textos de montos de demostración: " << textos.string() << "\n";
  const char* propia = std::getenv("VESPRO_REGIONAL_SETTINGS");
  if (propia != nullptr && *propia != '\0') return;
  const int codigo = empresa == std::to_string(appserver::demo::kCompanyPeru)
                         ? appserver::demo::kCompanyPeru
                         : appserver::demo::kCompanyColombia;
  const fs::path regional =
      fs::path(base).parent_path() /
      (codigo == appserver::demo::kCompanyPeru ? "regional-peru.ini" : "regional-colombia.ini");
  PonerSiFalta(regional, appserver::DemoRegionalSettings(codigo));
  rtl::SetFormatSettingsPath(regional.string());
}

}  // namespace

void CrearBaseDeDatos(const TOpciones& o, std::ostream& out) {
  const std::string ruta = o.Base.empty() ? appserver::DefaultDatabasePath() : o.Base;
  if (!SinBase(ruta))
    throw rtl::EDatabaseError("La base de datos '" + ruta +
                              "' ya existe; --create-database no cambia una base existente");
  Crear(ruta, [](const std::string& temporal) { appserver::Database base(temporal); });
  out << "Base de datos creada (vacía): " << ruta << "\n";
}

void PrepararBase(TOpciones& o, std::ostream& out) {
  // Over ODBC the payroll is the data source's: no local file is asked for, opened or created.
  // (LeerOpciones refuses --database and --create-database beside it.)
  const bool odbc = appserver::IsOdbcProtocol(o.Sesion.Protocolo);
  if (!o.Demo && odbc) return;
  if (!o.Demo) {
    const std::string ruta = o.Base.empty() ? appserver::DefaultDatabasePath() : o.Base;
    if (SinBase(ruta)) {
      std::error_code ec;
      if (std::filesystem::exists(ruta, ec))
        throw rtl::EDatabaseError("La base de datos '" + ruta +
                                  "' está vacía; --create-database crea en ella el esquema "
                                  "de nómina");
      throw rtl::EDatabaseError("No existe la base de datos '" + ruta + "'");
    }
    if (!o.Base.empty()) appserver::SetDatabasePath(o.Base);
    return;
  }
  const std::string ruta = o.Base.empty() ? RutaBaseDemo() : o.Base;
  if (odbc) {
    out << "Demostración sobre el origen de datos ODBC '" << o.Sesion.Alias << "'\n";
  } else if (SinBase(ruta)) {
    Crear(ruta, [](const std::string& temporal) { appserver::BuildDemoDatabase(temporal); });
    out << "Base de demostración creada: " << ruta << "\n";
  } else {
    out << "Base de demostración: " << ruta << "\n";
  }
  if (!odbc) appserver::SetDatabasePath(ruta);

  auto porOmision = [](std::string& campo, const char* valor) {
    if (campo.empty()) campo = valor;
  };
  porOmision(o.Sesion.Protocolo, "LOCAL");
  porOmision(o.Sesion.Alias, "VESPRO");
  porOmision(o.Sesion.Servidor, "localhost");
  porOmision(o.Sesion.Usuario, "ADMIN");
  porOmision(o.Sesion.Empresa, "1");
  porOmision(o.Sesion.Version, "1.0;2026-11-30");
  PonerArchivosDemo(ruta, o.Sesion.Empresa, out);
  // The demo's steps are a batch run; in a window the user takes them.
  if (o.Pasos.empty() && o.ModoEfectivo() == TModo::Lote) {
    std::istringstream in{std::string(embedded::host_demo_txt)};
    o.Pasos = LeerGuion(in, "demo.txt");
  }
}

}  // namespace host
