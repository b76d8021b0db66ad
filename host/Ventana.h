// GUI mode: the host window with the module's main form embedded in its client area; resizing
// the host window sizes the form through the module's CambiarTamano. Needs the QApplication.
#pragma once

#include <ostream>

#include "host/Opciones.h"

namespace host {

int EjecutarVentana(const TOpciones& o, std::ostream& out, std::ostream& err);

}  // namespace host
