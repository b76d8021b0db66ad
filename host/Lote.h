// One run of the host with the module: open it, load it with the session, find and size its main
// form, then either drive the form by control names (batch) or hand it to the window (GUI), and
// unload it before returning, also after a failure.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Modulo.h"
#include "host/Opciones.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedBackend.h"

namespace host {

// The loaded module's main form: the form of the application object whose native window is
// `ventana`; nullptr when none.
vcl::TCustomForm* FormaDeVentana(zudaver::TVentana ventana);

// "Forma principal: FrmZudaver (TFrmZudaver) "caption", ventana 0x1a0, 647 x 634".
std::string DescribirForma(const vcl::TCustomForm& forma, zudaver::TVentana ventana);

// One line for a dialog the scripted back-end showed: kind, caption, text and the answer.
void EcoRegistro(std::ostream& out, const vcl::TUiRecord& r);

// Runs the batch steps on `forma`: values and clicks through the control model, answers queued
// on the scripted back-end `ui` when their step is reached. Raises rtl::Exception with the
// step's origin in front of the message when a step fails; a step the form refuses silently
// takes the text of the message the form showed for it.
void EjecutarPasos(vcl::TCustomForm& forma, const std::vector<TPaso>& pasos,
                   vcl::TScriptedBackend& ui);

// What the dialogs of a batch run tell about it: whether a run ended with errors (its end
// message), and one line for each dialog that had no answer in the script and took its default
// (a message box with only an OK button has nothing to answer).
struct TVeredicto {
  bool ConErrores = false;
  std::vector<std::string> SinRespuesta;
};
TVeredicto Veredicto(const std::vector<vcl::TUiRecord>& registros);

// The error report's lines (the client error list, then the session's server-side log), taken
// through the form's "&Errores" button; empty when the form has no such button or it is disabled.
std::vector<std::string> LineasDelReporteDeErrores(vcl::TCustomForm& forma);

// What the run does with the loaded form: batch steps, or the GUI's event loop. Returns the
// exit code.
using TUsoForma = std::function<int(TModulo& modulo, vcl::TCustomForm& forma)>;

// Opens and loads the module, sizes its form, calls `uso`, unloads. Messages go to `out` and
// `err`; returns the exit code: 0 success, 1 failure of the module or of the run.
int EjecutarModulo(const TOpciones& o, std::ostream& out, std::ostream& err, const TUsoForma& uso);

// The batch run: scripted back-end (records echoed to `out`), previews into o.Vistas, else into
// kVistasPorOmision under the current folder. Returns 0 when every step ran, every run ended
// successfully and every dialog was answered; else 1, with the reasons (and the error report's
// lines) on `err`.
inline constexpr const char* kVistasPorOmision = "vespro-vistas";
int EjecutarLote(const TOpciones& o, std::ostream& out, std::ostream& err);

}  // namespace host
