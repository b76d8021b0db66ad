// vespro-copiar-odbc: loads a copy of an embedded payroll database (the demo's, say) into an
// empty PostgreSQL database reached through ODBC, so that the module can run on it as on a
// site's own database.
//   vespro-copiar-odbc ARCHIVO ORIGEN [--user USUARIO] [--password-file ARCHIVO]
// ORIGEN is a data source name of odbc.ini or a whole connection string. The password is the
// first line of the password file, or the environment variable VESPRO_PASSWORD; never an
// option's value.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/Opciones.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/Odbc.h"
#include "platform/appserver/OdbcCopy.h"

int main(int argc, char** argv) {
  std::string archivo, origen, usuario, clave;
  if (const char* v = std::getenv("VESPRO_PASSWORD")) clave = v;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if ((a == "--user" || a == "--password-file") && i + 1 < argc) {
        const std::string v = argv[++i];
        if (a == "--user")
          usuario = v;
        else
          clave = host::LeerArchivoClave(v);
      } else if (!a.empty() && a[0] == '-') {
        throw host::EOpcionInvalida("Opción desconocida: " + a);
      } else if (archivo.empty()) {
        archivo = a;
      } else if (origen.empty()) {
        origen = a;
      } else {
        throw host::EOpcionInvalida("Sobra el argumento " + a);
      }
    }
    if (origen.empty())
      throw host::EOpcionInvalida(
          "uso: vespro-copiar-odbc ARCHIVO ORIGEN [--user USUARIO] [--password-file ARCHIVO]");
    if (!std::filesystem::exists(archivo))
      throw host::EOpcionInvalida("No existe la base de datos '" + archivo + "'");
  } catch (const host::EOpcionInvalida& e) {
    std::cerr << "vespro-copiar-odbc: " << e.what() << "\n";
    return 2;
  }
  try {
    appserver::DatabaseOptions opciones;
    opciones.CreateIfMissing = false;
    appserver::Database base(archivo, opciones);
    appserver::OdbcSettings destino;
    destino.Source = origen;
    destino.User = usuario;
    destino.Password = clave;
    const appserver::CopyCount n = appserver::CopyToPostgres(base, destino);
    std::cout << "Copiadas " << n.Tables << " tablas y " << n.Rows << " filas a '"
              << appserver::odbc::SourceLabel(origen) << "'\n";
  } catch (const std::exception& e) {
    std::cerr << "vespro-copiar-odbc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
