// The database the run uses, and the demo: --database names the payroll database file (else
// VESPRO_DB, else $XDG_DATA_HOME/vespro/vespro.db). A file that is not there, or is empty, is
// refused: a mistyped path must not become a new empty payroll database. --create-database puts
// the payroll schema in a new (or empty) file and ends the run; a database that is there is
// refused and left as it is. --demo builds the demo database there when it
// is missing or empty (default: $XDG_DATA_HOME/vespro/demo.db), fills the session parameters the
// user did not give with the demo's, and, when no batch steps were given, runs the demo's own
// steps (host/demo.txt). A new database is built under a temporary name and renamed when
// complete, so that an interrupted build leaves nothing to be taken for a database.
// The protocol ODBC reads the data source's payroll: no local file is looked for, opened or
// created (LeerOpciones refuses --database and --create-database beside it), and --demo lays
// down only the demo's files, session and steps.
#pragma once

#include <ostream>
#include <string>

#include "host/Opciones.h"

namespace host {

std::string RutaBaseDemo();

// --create-database: the new database and one line that names it; raises when the file holds a
// database already or cannot be written.
void CrearBaseDeDatos(const TOpciones& o, std::ostream& out);

// Points the application server at the database and prepares the demo; raises on failure.
void PrepararBase(TOpciones& o, std::ostream& out);

}  // namespace host
