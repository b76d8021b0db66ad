// vespro: the host program. Reads the session from options and an INI file, prepares the demo
// database when asked, loads the settlement module, embeds and sizes its main form, runs it in a
// window or in batch, and unloads it before it exits.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/Demo.h"
#include "host/Lote.h"
#include "host/Opciones.h"
#include "host/Ventana.h"
#include "platform/qt/report/QtReport.h"
#include "platform/report/Output.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"

namespace {
bool Definida(const char* variable) {
  const char* v = std::getenv(variable);
  return v != nullptr && *v != '\0';
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  host::TOpciones o;
  try {
    o = host::LeerOpciones(args);
  } catch (const host::EOpcionInvalida& e) {
    std::cerr << "vespro: " << e.what() << "\n";
    return 2;
  }
  if (o.Ayuda) {
    std::cout << host::TextoAyuda();
    return 0;
  }
  // Creating the database is all such a run does: no display, no module.
  if (o.CrearBase) {
    try {
      host::CrearBaseDeDatos(o, std::cout);
    } catch (const std::exception& e) {
      std::cerr << "vespro: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  // The module sees the program and the arguments that are not options as the command line.
  std::vector<std::string> linea{argv[0]};
  linea.insert(linea.end(), o.Posicionales.begin(), o.Posicionales.end());
  rtl::SetCommandLine(linea);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  vcl::Application().SetExeName(ec ? std::string(argv[0]) : exe.string());

  // A batch run ended by SIGINT or SIGTERM removes the files it was writing and exits with
  // 128 + the signal; the window mode closes its window instead (host/Ventana.cpp).
  const bool lote = o.ModoEfectivo() == host::TModo::Lote;
  if (lote) rtl::EndCleanlyOnSignals();
  // Reports measure text and write PDF through Qt in both modes; a batch run shows nothing, so it
  // runs on the offscreen platform unless told otherwise.
  if (lote) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  } else if (!Definida("QT_QPA_PLATFORM") && !Definida("DISPLAY") && !Definida("WAYLAND_DISPLAY")) {
    std::cerr << "vespro: no hay pantalla para la ventana (DISPLAY no está definida); use --batch "
                 "o QT_QPA_PLATFORM=offscreen\n";
    return 1;
  }
  try {
    host::PrepararBase(o, std::cout);
    rtl::LoadCurrentFormatSettings();  // a bad regional file is refused before the run
  } catch (const std::exception& e) {
    std::cerr << "vespro: " << e.what() << "\n";
    return 1;
  }
  QApplication app(argc, argv);
  qtreport::InstallReportBackend();
  if (!o.Impresion.empty()) report::CurrentPrinter().PrintToFile = o.Impresion;
  if (lote) return host::EjecutarLote(o, std::cout, std::cerr);
  return host::EjecutarVentana(o, std::cout, std::cerr);
}
