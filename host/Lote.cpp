#include "host/Lote.h"

#include <sstream>

#include "platform/report/Output.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ScriptedBackend.h"

namespace host {

namespace {

std::string Hex(uintptr_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

}  // namespace

void EcoRegistro(std::ostream& out, const vcl::TUiRecord& r) {
  out << vcl::KindName(r.kind) << ": ";
  switch (r.kind) {
    case vcl::TUiRecord::Kind::MessageBox:
      out << "\"" << r.caption << "\" \"" << r.text << "\" -> " << vcl::ButtonName(r.result);
      break;
    case vcl::TUiRecord::Kind::InputBox:
      out << "\"" << r.caption << "\" \"" << r.text << "\" -> "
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
          if (valor != p.Valor)
            throw rtl::Exception(p.Control + " vale '" + valor + "', se esperaba '" + p.Valor +
                                 "'");
          break;
        }
        case TAccion::Responder:
          ui.LoadScript(p.Valor);
          break;
      }
      vcl::Application().ProcessMessages();
    } catch (const rtl::EAbort&) {
      // the silent exception: the control refused the step without a message
      throw rtl::Exception(p.Origen + ": el paso fue cancelado");
    } catch (const std::exception& e) {
      throw rtl::Exception(p.Origen + ": " + e.what());
    }
  }
}

int EjecutarModulo(const TOpciones& o, std::ostream& out, std::ostream& err, const TUsoForma& uso) {
  const std::string ruta = o.Modulo.empty() ? RutaModuloPorOmision() : o.Modulo;
  std::unique_ptr<TModulo> modulo;
  try {
    modulo = TModulo::Abrir(ruta);
  } catch (const EModulo& e) {
    err << "vespro: " << e.what() << "\n";
    return 1;
  }
  int rc = 0;
  try {
    const zudaver::TVentana ventana = modulo->Cargar(o.Sesion);
    vcl::TCustomForm* forma = FormaDeVentana(ventana);
    if (forma == nullptr)
      throw rtl::Exception("El módulo no devolvió la ventana de una forma (" + Hex(ventana) + ")");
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
  vcl::TScriptedBackend ui;
  ui.OnRecord = [&out](const vcl::TUiRecord& r) { EcoRegistro(out, r); };
  vcl::ScopedBackend usar(ui);
  // A batch run never opens a preview window: previews become files.
  report::SetPreviewSinkDirectory(o.Vistas.empty() ? std::string(kVistasPorOmision) : o.Vistas);
  const int rc = EjecutarModulo(o, out, err, [&](TModulo&, vcl::TCustomForm& forma) {
    EjecutarPasos(forma, o.Pasos, ui);
    if (ui.PendingAnswers() > 0) out << "Respuestas sin usar: " << ui.PendingAnswers() << "\n";
    return 0;
  });
  for (const auto& f : report::PreviewSinkFiles()) out << "Vista previa: " << f << "\n";
  report::ClearPreviewSink();
  return rc;
}

}  // namespace host
