// The database the run uses, and the demo: --database names the payroll database file; --demo
// builds the demo database there when it is missing (default: $XDG_DATA_HOME/vespro/demo.db),
// fills the session parameters the user did not give with the demo's, and, when no batch steps
// were given, runs the demo's own steps (host/demo.txt).
#pragma once

#include <ostream>
#include <string>

#include "host/Opciones.h"

namespace host {

std::string RutaBaseDemo();

// Points the application server at the database and prepares the demo; raises on failure.
void PrepararBase(TOpciones& o, std::ostream& out);

}  // namespace host
