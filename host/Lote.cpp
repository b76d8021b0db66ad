/*
 * EjecutarLote installs a scripted back-end and a preview sink, then gives EjecutarModulo a
 * callback, which runs once the module is loaded and its form found. The callback plays the steps
 * and afterwards judges the run from the records the back-end has gathered. A failing step travels
 * as an exception up to EjecutarModulo, which turns it into exit code 1 and still unloads. The
 * preview sink is shared state: the batch run sets it before the module is opened, and the error
 * report redirects it for the length of one click.
 */
#include "host/Lote.h"

#include <unistd.h>

#include <sstream>

#include "host/Progreso.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ScriptedBackend.h"

namespace host {

namespace {

// The stream is local, so std::hex does not stick to the caller's stream; 416 gives "0x1a0".
std::string Hex(uintptr_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

// A message's line breaks are the Windows ones (the end-of-run message puts one carriage return
// between its lines); written raw, a terminal draws the second line over the first and a log
// glues them. The echo writes them as line breaks.
std::string Lineas(const std::string& s) {
  std::string o;
  o.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone '\n' takes this branch unchanged. A '\r' becomes one break and swallows a '\n' right
    // after it, so "a\r\nb\rc" comes out as three lines with no blank one between them.
    if (s[i] != '\r') {
      o += s[i];
    } else {
      o += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
  }
  return o;
}

}  // namespace

void EcoRegistro(std::ostream& out, const vcl::TUiRecord& r) {
  out << vcl::KindName(r.kind) << ": ";
  // The meaning of r.result depends on the kind: a button for a message box, a number printed as
  // it is for a modal form, and a mere yes or no for an input box or a date, whose value is in
  // r.answer.
  switch (r.kind) {
    case vcl::TUiRecord::Kind::MessageBox:
      out << "\"" << Lineas(r.caption) << "\" \"" << Lineas(r.text) << "\" -> "
          << vcl::ButtonName(r.result);
      break;
    case vcl::TUiRecord::Kind::InputBox:
      out << "\"" << Lineas(r.caption) << "\" \"" << Lineas(r.text) << "\" -> "
          << (r.result ? "\"" + r.answer + "\"" : std::string("cancel"));
      break;
    case vcl::TUiRecord::Kind::Modal:
      out << r.caption << " -> " << r.result;
      break;
    case vcl::TUiRecord::Kind::PickDate:
      out << (r.result ? r.answer : std::string("none"));
      break;
    case vcl::TUiRecord::Kind::OpenDocument:
      out << r.text;
      break;
  }
  if (r.defaulted) out << " (sin respuesta: por omisión)";
  out << "\n";
}

vcl::TCustomForm* FormaDeVentana(zudaver::TVentana ventana) {
  auto& app = vcl::Application();
  for (size_t i = 0; i < app.ComponentCount(); ++i) {
    // The cast passes over components that are not forms. HandleAllocated is asked before Handle,
    // so a form without a native window is skipped without requesting its handle.
    auto* f = dynamic_cast<vcl::TCustomForm*>(app.Components(i));
    if (f != nullptr && f->HandleAllocated() && f->Handle() == ventana) return f;
  }
  return nullptr;
}

std::string DescribirForma(const vcl::TCustomForm& f, zudaver::TVentana ventana) {
  return "Forma principal: " + f.Name() + " (" + f.ClassName() + ") \"" + f.Caption() +
         "\", ventana " + Hex(ventana) + ", " + std::to_string(f.Width()) + " x " +
         std::to_string(f.Height());
}

void EjecutarPasos(vcl::TCustomForm& forma, const std::vector<TPaso>& pasos,
                   vcl::TScriptedBackend& ui) {
  for (const auto& p : pasos) {
    // Marks where this step's records begin, so that a message left by an earlier step is not
    // blamed for this one's refusal.
    const size_t antes = ui.Records().size();
    try {
      switch (p.Accion) {
        case TAccion::Fijar:
          vcl::SetControlValue(&forma, p.Control, p.Valor);
          break;
        case TAccion::Pulsar:
          vcl::ClickControl(&forma, p.Control);
          break;
        case TAccion::Comprobar: {
          const std::string valor = vcl::GetControlValue(&forma, p.Control);
          // The comparison is exact text: "10" does not match "10.0" or " 10". The exception is
          // caught by this function's own handler below, which adds the step's origin.
          if (valor != p.Valor)
            throw rtl::Exception(p.Control + " vale '" + valor + "', se esperaba '" + p.Valor +
                                 "'");
          break;
        }
        case TAccion::Responder:
          // Nothing is shown here; the answer waits in the back-end, so this step has to come
          // before the one that opens the dialog.
          ui.LoadScript(p.Valor);
          break;
      }
      // Work the step posted runs before the next step starts, and inside the try, so that its
      // failure is reported with the origin of the step that caused it.
      vcl::Application().ProcessMessages();
    } catch (const rtl::EAbort&) {
      // The silent exception: the form refused the step, and says why in a message it posts
      // for itself; the run reports that message.
      vcl::Application().ProcessMessages();
      // Walks from the newest record back, with i one past the record read so the unsigned index
      // never goes below zero. With antes 3 and five records it looks at index 4, then 3, and the
      // latest message box wins.
      for (size_t i = ui.Records().size(); i > antes; --i) {
        const vcl::TUiRecord& r = ui.Records()[i - 1];
        if (r.kind == vcl::TUiRecord::Kind::MessageBox)
          throw rtl::Exception(p.Origen + ": " + r.text);
      }
      throw rtl::Exception(p.Origen + ": el paso fue cancelado");
    } catch (const std::exception& e) {
      throw rtl::Exception(p.Origen + ": " + e.what());
    }
  }
}

TVeredicto Veredicto(const std::vector<vcl::TUiRecord>& registros) {
  TVeredicto v;
  for (const auto& r : registros) {
    const bool mensaje = r.kind == vcl::TUiRecord::Kind::MessageBox;
    // rfind with position 0 is a prefix test, so text after that sentence does not matter. This is
    // checked before the skip below, because the end message may itself have been defaulted.
    if (mensaje && r.text.rfind("Proceso terminado con errores.", 0) == 0) v.ConErrores = true;
    // The low four bits of the flags select the button set, and MB_OK is 0 there. A defaulted
    // message with flags 0x30 is skipped; one with 0x34 leaves 4 and is reported.
    if (!r.defaulted || (mensaje && (r.flags & 0x0F) == vcl::MB_OK)) continue;
    std::string cual;
    switch (r.kind) {
      case vcl::TUiRecord::Kind::Modal:
        cual = "el diálogo " + r.caption;
        break;
      case vcl::TUiRecord::Kind::PickDate:
        cual = "la selección de fecha";
        break;
      default:
        cual = "el " + std::string(mensaje ? "mensaje" : "cuadro de texto") + " \"" + r.caption +
               "\" \"" + r.text + "\"";
        break;
    }
    v.SinRespuesta.push_back(cual + " no tuvo respuesta en el guion");
  }
  return v;
}

namespace {

// The report renders simple tags (a coded error prints its code in bold); the terminal does not.
std::string SinEtiquetas(const std::string& s) {
  std::string o;
  bool dentro = false;
  for (char c : s) {
    // Opening is tested before the copy and closing after it, so both brackets are dropped with
    // what they enclose: "<b>E12</b> x" gives "E12 x".
    if (c == '<') dentro = true;
    if (!dentro) o += c;
    if (c == '>') dentro = false;
  }
  return o;
}

// Restores the batch run's directory sink after the error report went to a callback.
class TSumideroTemporal {
 public:
  TSumideroTemporal(std::function<void(report::TCustomReport&)> f, std::string dir)
      : dir_(std::move(dir)) {
    report::SetPreviewSinkCallback(std::move(f));
  }
  ~TSumideroTemporal() {
    // An empty dir_ means there is no directory to go back to.
    if (dir_.empty())
      report::ClearPreviewSink();
    else
      report::SetPreviewSinkDirectory(dir_);
  }
  // Not copyable, since each copy's destructor would change the sink again.
  TSumideroTemporal(const TSumideroTemporal&) = delete;
  TSumideroTemporal& operator=(const TSumideroTemporal&) = delete;

 private:
  std::string dir_;
};

}  // namespace

std::vector<std::string> LineasDelReporteDeErrores(vcl::TCustomForm& forma) {
  auto* boton = dynamic_cast<vcl::TControl*>(vcl::FindControl(&forma, "btnErrores"));
  if (boton == nullptr || !boton->Enabled()) return {};
  std::vector<std::string> lineas;
  // The click below runs the report, and this callback collects its rows while the sink is in
  // place. It holds lineas by reference, so it is declared after it and destroyed first.
  TSumideroTemporal sumidero(
      [&](report::TCustomReport& r) {
        for (const char* nombre : {"CdsRptErrores", "QryGnDloge"}) {
          report::TReportDataSet* ds = r.FindDataSet(nombre);
          if (ds == nullptr || ds->DataSet() == nullptr) continue;
          report::IReportCursor& c = ds->Cursor();
          // A data set that is absent, unbound or not open contributes no lines, and the other one
          // is still read.
          if (!c.Active()) continue;
          for (c.First(); !c.Eof(); c.Next()) lineas.push_back(SinEtiquetas(ds->Text("TXT_ERRO")));
        }
      },
      std::string());
  vcl::ClickControl(&forma, "btnErrores");
  return lineas;
}

int EjecutarModulo(const TOpciones& o, std::ostream& out, std::ostream& err, const TUsoForma& uso) {
  const std::string ruta = o.Modulo.empty() ? RutaModuloPorOmision() : o.Modulo;
  std::unique_ptr<TModulo> modulo;
  // Opening has its own try: on failure nothing has been loaded, so the function returns without
  // reaching the unload.
  try {
    modulo = TModulo::Abrir(ruta);
  } catch (const EModulo& e) {
    err << "vespro: " << e.what() << "\n";
    return 1;
  }
  int rc = 0;
  try {
    // If this throws, the module still counts as loaded, and the unload further down runs for it.
    const zudaver::TVentana ventana = modulo->Cargar(o.Sesion);
    vcl::TCustomForm* forma = FormaDeVentana(ventana);
    if (forma == nullptr)
      throw rtl::Exception("El módulo no devolvió la ventana de una forma (" + Hex(ventana) + ")");
    // One dimension may be given alone: Ancho 800 with Alto 0 resizes to 800 by the current
    // height. This precedes the description, which therefore shows the new size.
    if (o.Ancho > 0 || o.Alto > 0)
      modulo->CambiarTamano(o.Ancho > 0 ? o.Ancho : forma->Width(),
                            o.Alto > 0 ? o.Alto : forma->Height());
    out << DescribirForma(*forma, ventana) << std::endl;
    rc = uso(*modulo, *forma);
  } catch (const std::exception& e) {
    err << "vespro: " << e.what() << "\n";
    rc = 1;
  } catch (...) {
    err << "vespro: el módulo falló con un error desconocido\n";
    rc = 1;
  }
  try {
    // Reached after success and failure alike. An error while unloading turns even a 0 from the
    // callback into 1.
    if (modulo->Cargado()) {
      modulo->Descargar();
      out << "Módulo descargado\n";
    }
  } catch (const std::exception& e) {
    err << "vespro: al descargar el módulo: " << e.what() << "\n";
    rc = 1;
  } catch (...) {
    err << "vespro: al descargar el módulo: error desconocido\n";
    rc = 1;
  }
  return rc;
}

int EjecutarLote(const TOpciones& o, std::ostream& out, std::ostream& err) {
  // Declared before ui and the sink, whose callbacks refer to it, so that it is destroyed after
  // them.
  TProgresoTerminal progreso(err, ::isatty(STDERR_FILENO) != 0);
  vcl::TScriptedBackend ui;
  ui.OnRecord = [&](const vcl::TUiRecord& r) {
    // The progress line is cleared first, or the record would be written onto it.
    progreso.Limpiar();
    EcoRegistro(out, r);
  };
  ui.OnProgress = [&progreso](const vcl::TProgressView& v) { progreso.Mostrar(v); };
  vcl::ScopedBackend usar(ui);
  // A batch run never opens a preview window: previews become files, each named the moment it
  // is whole, so that a run that is interrupted has said which of its files are complete.
  report::SetPreviewSinkDirectory(o.Vistas.empty() ? std::string(kVistasPorOmision) : o.Vistas);
  report::SetPreviewSinkExports(o.Exportar);
  report::SetPreviewSinkFileWritten([&](const std::string& f) {
    progreso.Limpiar();
    out << "Vista previa: " << f << std::endl;
  });
  // Runs on every way out, before progreso, which the sink's callback refers to, is destroyed.
  rtl::Finally olvidar([] { report::ClearPreviewSink(); });
  return EjecutarModulo(o, out, err, [&](TModulo&, vcl::TCustomForm& forma) {
    {
      // The inner block ends the progress line as soon as the steps finish or throw, before the
      // messages below are written.
      rtl::Finally limpiar([&] { progreso.Limpiar(); });
      EjecutarPasos(forma, o.Pasos, ui);
    }
    // Leftover answers are only mentioned; they do not change the exit code.
    if (ui.PendingAnswers() > 0) out << "Respuestas sin usar: " << ui.PendingAnswers() << "\n";
    // Taken before the error report is requested, so dialogs opened by that click do not enter the
    // verdict.
    const TVeredicto v = Veredicto(ui.Records());
    for (const auto& s : v.SinRespuesta) err << "vespro: " << s << "\n";
    if (!v.ConErrores) return v.SinRespuesta.empty() ? 0 : 1;
    err << "vespro: Proceso terminado con errores:\n";
    for (const auto& l : LineasDelReporteDeErrores(forma)) err << "  " << l << "\n";
    return 1;
  });
}

}  // namespace host
