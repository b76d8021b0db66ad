// The database the run uses, and the demo: --database names the payroll database file (else
// VESPRO_DB, else $XDG_DATA_HOME/vespro/vespro.db). A file that is not there, or is empty, is
// refused: a mistyped path must not become a new empty payroll database. --create-database asks
// for the payroll schema in a new (or empty) file. --demo builds the demo database there when it
// is missing or empty (default: $XDG_DATA_HOME/vespro/demo.db), fills the session parameters the
// user did not give with the demo's, and, when no batch steps were given, runs the demo's own
// steps (host/demo.txt). A new database is built under a temporary name and renamed when
// complete, so that an interrupted build leaves nothing to be taken for a database.
#pragma once

#include <ostream>
#include <string>

#include "host/Opciones.h"

namespace host {

std::string RutaBaseDemo();

// Points the application server at the database and prepares the demo; raises on failure.
void PrepararBase(TOpciones& o, std::ostream& out);

}  // namespace host
