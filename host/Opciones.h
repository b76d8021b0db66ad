// The host's settings: the session parameters it hands to the module, where the module is, how
// it runs (window or batch) and the batch steps. They come from an INI file and from options;
// an option given on the command line wins over the INI file.
//
// Command line (every option also has an INI key, given in brackets):
//   --ini FILE              read the settings from FILE first
//   --protocol P            [Sesion] Protocolo
//   --alias A               [Sesion] Alias
//   --server S              [Sesion] Servidor
//   --user U                [Sesion] Usuario
//   --password-file FILE    the password is the first line of FILE; also the environment
//                           variable VESPRO_PASSWORD or [Sesion] Clave. The password is never
//                           taken as an option's value (other users would see it) and is never
//                           printed.
//   --company C             [Sesion] Empresa
//   --params TEXT           [Sesion] Parametros (extra parameters)
//   --version V;D           [Sesion] Version (client version and date)
//   --module PATH           [Host] Modulo; default: ../lib/CZudaver.ovxl from the executable
//   --database FILE         [Host] Base: the payroll database (with --demo: the demo's); a file
//                           that is missing or empty is refused
//   --create-database       create the database named by --database with the payroll schema and
//                           no data, say so and end: nothing else runs (no display, no module);
//                           a database that exists is refused
//   --demo                  prepare the demo database when missing and load the module on it
//   --batch | --gui         [Host] Modo = lote | ventana; --demo and batch steps imply batch.
//                           Options that contradict each other are refused: --batch with --gui,
//                           --gui with batch steps, --create-database with anything that runs
//   --script FILE           [Host] Guion: batch steps, one per line (below)
//   --set CONTROL=VALUE     batch step: set a control's value
//   --click CONTROL         batch step: click a control
//   --expect CONTROL=VALUE  batch step: the run fails unless the control's value is VALUE
//   --answer ANSWER         batch step: an answer line (below) for a coming dialog
//   --previews DIR          [Host] Vistas: where batch previews are written (PDF)
//   --export F[,F...]       [Host] Exportar: each batch preview is also exported through the
//                           report's own filters to these formats (pdf, txt, csv, html, png,
//                           jpg, bmp, tif, gif, ods, odt, xlsx, xml, rtf, dbf), beside its PDF
//   --print-to-file PDF     [Host] Impresion: printing writes this PDF instead of using the
//                           system printer
//   --width N --height N    [Host] Ancho, Alto: size of the embedded form
//   --help
// Arguments that are not options become the process's command line as the module sees it. The
// module reads only its fourth argument, as the host's employee filter ("SQL condition"); the
// three before it hold places. A filter in another position, or an argument nobody reads, is
// refused.
//
// A script line is "set CONTROL VALUE", "click CONTROL" or "expect CONTROL VALUE" (on the main
// form; VALUE is the rest of the line, double quotes around it are removed), or an answer in the
// scripted back-end's grammar, queued when the step is reached and used by the next dialog of its
// kind: "messagebox IDOK", "inputbox \"text\"", "inputbox cancel", "date 2020-12-31", "modal
// FrmMenu: set RadioGroup1 1; click BitBtn1". Blank lines and lines starting with "#" are skipped.
#pragma once

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// A wrong option, file or script line; the text says which.
class EOpcionInvalida : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSesion {
  std::string Protocolo;
  std::string Alias;
  std::string Servidor;
  std::string Usuario;
  std::string Clave;
  std::string Empresa;
  std::string Parametros;
  std::string Version;
};

enum class TAccion { Fijar, Pulsar, Comprobar, Responder };

struct TPaso {
  TAccion Accion = TAccion::Pulsar;
  std::string Control;  // Fijar, Pulsar and Comprobar
  std::string Valor;    // Fijar: the value; Comprobar: the value expected; Responder: the line
  std::string Origen;   // "script.txt:3" or "--click" for messages
};

enum class TModo { Ventana, Lote };

struct TOpciones {
  TSesion Sesion;
  std::string Modulo;
  std::string Base;
  std::string Vistas;
  std::string Impresion;
  std::vector<std::string> Exportar;  // extensions, checked and in the order given
  bool Demo = false;
  bool CrearBase = false;
  std::optional<TModo> Modo;
  std::vector<TPaso> Pasos;
  int Ancho = 0;
  int Alto = 0;
  bool Ayuda = false;
  std::vector<std::string> Posicionales;

  TModo ModoEfectivo() const;
};

// The position of the module's employee filter among the arguments that are not options.
inline constexpr size_t kPosicionFiltro = 4;

// Parses the command line (argv[0] excluded), reading the INI file named by --ini first.
// `entorno` looks up an environment variable (nullptr when unset), so that tests need not
// change the process's environment.
TOpciones LeerOpciones(const std::vector<std::string>& args,
                       const char* (*entorno)(const char*) = nullptr);

// Applies an INI file to `o`. Raises EOpcionInvalida when it cannot be read, and when it holds
// the password but other users may read it.
void LeerIni(const std::string& path, TOpciones& o);

// Batch steps from a script; `nombre` names the script in messages.
std::vector<TPaso> LeerGuion(std::istream& in, const std::string& nombre);
// One step given as an option: "--set", "--click" or "--answer" with its argument.
TPaso PasoDeOpcion(const std::string& opcion, const std::string& valor);

// The formats of --export ("pdf,ods"); raises EOpcionInvalida naming the known ones when one is
// not known.
std::vector<std::string> FormatosDeExportacion(const std::string& lista, const std::string& origen);

// The first line of a password file, refused when others may read the file.
std::string LeerArchivoClave(const std::string& path);

const char* TextoAyuda();

}  // namespace host
