/*
 * Gathers the settings of a run from INI files, the environment, the command line and step scripts
 * into one TOpciones, and raises EOpcionInvalida for what it refuses. LeerOpciones applies the INI
 * files first, then the password variable, then the arguments from left to right, so for a single
 * value the later source wins. Steps are appended instead: those of an INI script, of --script
 * files and of single options end in one list, in the order read. Contradictions and positional
 * arguments are judged last, once everything has been collected, and a request for help returns
 * before that.
 */
#include "host/Opciones.h"

#include <INIReader.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/appserver/ServerRegistry.h"
#include "platform/report/Export.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ScriptedBackend.h"

namespace host {

namespace {

// Cuts spaces and control characters at both ends. Without the unsigned cast, the bytes of
// accented UTF-8 letters would be negative where char is signed and would be cut as well. A string
// of blanks gives an empty one.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string SinComillas(std::string s) {
  s = Trim(s);
  // Removes one outer pair, which is how a script writes an empty value or one with blanks at its
  // ends: "\" a \"" gives " a ". The size test keeps a single quote mark from counting as both its
  // opening and its closing.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

int Entero(const std::string& texto, const std::string& origen) {
  try {
    size_t usado = 0;
    const int v = std::stoi(texto, &usado);
    // stoi stops at the first character that is not a digit, so the whole text must have been
    // used: "640px" uses 3 of 5 characters and is refused. Zero, negative numbers and values too
    // large for int end in the same message, the last through the swallowed exception.
    if (usado == texto.size() && v > 0) return v;
  } catch (const std::exception&) {
  }
  throw EOpcionInvalida(origen + ": '" + texto + "' no es un número entero positivo");
}

// Names are matched exactly, in lower case; origen tells the user which setting was wrong.
TModo Modo(const std::string& texto, const std::string& origen) {
  if (texto == "lote" || texto == "batch") return TModo::Lote;
  if (texto == "ventana" || texto == "gui") return TModo::Ventana;
  throw EOpcionInvalida(origen + ": modo '" + texto + "' desconocido (lote o ventana)");
}

// A file holding the password must not be readable by anyone but its owner.
void ExigirPrivado(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw EOpcionInvalida("No se puede leer el archivo " + path);
  // One group or other bit is enough to refuse, write and execute included: 0640 leaves 0040,
  // while 0600 and 0400 leave 0. stat follows links, so the target's permissions are the ones
  // tested.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw EOpcionInvalida("El archivo " + path +
                          " contiene la clave y otros usuarios pueden leerlo; restrinja sus "
                          "permisos (chmod 600 " +
                          path + ")");
}

// An answer line in the scripted back-end's own grammar, checked now so that a typo is reported
// before the module is loaded.
std::string Respuesta(const std::string& linea, const std::string& origen) {
  // The back-end is a throwaway that only parses; the text itself is kept and loaded again into
  // the real one when its step is reached.
  try {
    vcl::TScriptedBackend prueba;
    prueba.LoadScript(linea);
  } catch (const rtl::Exception& e) {
    throw EOpcionInvalida(origen + ": respuesta no válida '" + linea + "': " + e.what());
  }
  return Trim(linea);
}

// Script lines beginning with these words go to the back-end whole. A new kind of answer has to be
// listed here as well, or LeerGuion rejects its line as an unknown command.
bool EsRespuesta(const std::string& orden) {
  return orden == "messagebox" || orden == "inputbox" || orden == "date" || orden == "modal";
}

// Looks anywhere in the text, which is wider than the prefix test for position 4, so a misplaced
// filter is recognised even with something written before it.
bool ContieneSQL(const std::string& s) {
  return s.find("SQL") != std::string::npos;
}

// The module reads one argument of the host's command line: the fourth, an employee filter that
// begins with "SQL". The three before it only hold their places. Anything else would be dropped
// without a word, so it is refused with where it goes.
void ComprobarPosicionales(const std::vector<std::string>& p, bool crearBase) {
  if (crearBase && !p.empty())
    throw EOpcionInvalida("Nadie lee el argumento '" + p.front() +
                          "': --create-database crea la base y termina sin cargar el módulo");
  // i counts from 0, while the positions in the messages and kPosicionFiltro count from 1.
  for (size_t i = 0; i < p.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (i + 1 < kPosicionFiltro && ContieneSQL(p[i]))
      throw EOpcionInvalida(
          "El argumento " + n + " '" + p[i] +
          "' es un filtro de empleados, y el módulo lo lee solo en la posición 4: ponga antes "
          "tres argumentos que ocupen su lugar, por ejemplo: - - - \"" +
          p[i] + "\"");
    if (i + 1 == kPosicionFiltro && p[i].rfind("SQL", 0) != 0)
      throw EOpcionInvalida("El argumento 4 '" + p[i] +
                            "' no es un filtro de empleados: en la posición 4 el módulo lee un "
                            "filtro que empieza por SQL, por ejemplo \"SQL A.COD_EMPL IN (1010, "
                            "1011)\"");
    if (i + 1 > kPosicionFiltro)
      throw EOpcionInvalida("Nadie lee el argumento " + n + " '" + p[i] +
                            "': el módulo lee solo el argumento 4, el filtro de empleados (vea "
                            "--help)");
  }
  // Up to three placeholders pass the loop, so they are refused here when no filter follows: "- -"
  // has size 2 and fails, while an empty list is fine.
  if (!p.empty() && p.size() < kPosicionFiltro)
    throw EOpcionInvalida("Nadie lee el argumento 1 '" + p.front() +
                          "': los argumentos 1 a 3 solo ocupan su lugar antes del filtro de "
                          "empleados, el argumento 4 (vea --help)");
}

// Does not return, so callers need nothing after the call to stop the parsing.
void Contradiccion(const std::string& a, const std::string& b, const std::string& porque) {
  throw EOpcionInvalida("Las opciones " + a + " y " + b + " se contradicen: " + porque);
}

}  // namespace

// A mode set explicitly, in the INI file or by option, wins. Otherwise a demo or at least one
// step, from whatever source, means batch.
TModo TOpciones::ModoEfectivo() const {
  if (Modo) return *Modo;
  return Demo || !Pasos.empty() ? TModo::Lote : TModo::Ventana;
}

// Normalises a comma-separated list to known names in lower case, without duplicates and in order
// of first appearance: " PDF,,ods,pdf" gives pdf, ods.
std::vector<std::string> FormatosDeExportacion(const std::string& lista,
                                               const std::string& origen) {
  const auto& conocidos = report::ExportExtensions();
  std::vector<std::string> formatos;
  size_t desde = 0;
  // With no comma left, coma becomes the list's size and desde goes one past it, which ends the
  // loop. Equality is still allowed, so an empty list or a trailing comma makes one harmless pass
  // over an empty piece.
  while (desde <= lista.size()) {
    const size_t coma = std::min(lista.find(',', desde), lista.size());
    std::string f = Trim(lista.substr(desde, coma - desde));
    desde = coma + 1;
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f.empty()) continue;
    if (std::find(conocidos.begin(), conocidos.end(), f) == conocidos.end()) {
      std::string todos;
      for (const auto& k : conocidos) todos += (todos.empty() ? "" : ", ") + k;
      throw EOpcionInvalida(origen + ": formato de exportación desconocido '" + f +
                            "' (formatos: " + todos + ")");
    }
    if (std::find(formatos.begin(), formatos.end(), f) == formatos.end()) formatos.push_back(f);
  }
  // A list of nothing but commas and blanks ends here, so a caller gets at least one format or an
  // exception.
  if (formatos.empty()) throw EOpcionInvalida(origen + " espera uno o más formatos (pdf,ods...)");
  return formatos;
}

// Only the line ending is removed: blanks around the password are part of it, and later lines are
// ignored. An empty file yields an empty password, not an error.
std::string LeerArchivoClave(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw EOpcionInvalida("No se puede leer el archivo de clave " + path);
  ExigirPrivado(path);
  std::string linea;
  std::getline(in, linea);
  // getline leaves the '\r' of a file with Windows line ends, which would otherwise become the
  // password's last character.
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  return linea;
}

// Changes just the fields whose keys are present, so a second INI file can be laid over the first.
void LeerIni(const std::string& path, TOpciones& o) {
  // INIReader gives -1 when it cannot open a file, which the message below would present as a line
  // number, so this case is told apart first.
  if (!std::ifstream(path).good()) throw EOpcionInvalida("No se puede leer el archivo " + path);
  INIReader ini(path);
  if (ini.ParseError() != 0)
    throw EOpcionInvalida("El archivo " + path + " tiene un error en la línea " +
                          std::to_string(ini.ParseError()));
  // An absent key leaves destino as it was; Get's own default would overwrite an earlier value.
  auto tomar = [&](const char* seccion, const char* clave, std::string& destino) {
    if (ini.HasValue(seccion, clave)) destino = ini.Get(seccion, clave, "");
  };
  tomar("Sesion", "Protocolo", o.Sesion.Protocolo);
  tomar("Sesion", "Alias", o.Sesion.Alias);
  tomar("Sesion", "Servidor", o.Sesion.Servidor);
  tomar("Sesion", "Usuario", o.Sesion.Usuario);
  tomar("Sesion", "Empresa", o.Sesion.Empresa);
  tomar("Sesion", "Parametros", o.Sesion.Parametros);
  tomar("Sesion", "Version", o.Sesion.Version);
  // The permissions are demanded only of a file that holds the password; an INI file without this
  // key may be readable by others.
  if (ini.HasValue("Sesion", "Clave")) {
    ExigirPrivado(path);
    o.Sesion.Clave = ini.Get("Sesion", "Clave", "");
  }
  tomar("Host", "Modulo", o.Modulo);
  tomar("Host", "Base", o.Base);
  tomar("Host", "Vistas", o.Vistas);
  tomar("Host", "Impresion", o.Impresion);
  if (ini.HasValue("Host", "Exportar"))
    o.Exportar = FormatosDeExportacion(ini.Get("Host", "Exportar", ""), path + " [Host] Exportar");
  const std::string origen = path + " [Host] ";
  if (ini.HasValue("Host", "Modo")) o.Modo = Modo(ini.Get("Host", "Modo", ""), origen + "Modo");
  if (ini.HasValue("Host", "Ancho"))
    o.Ancho = Entero(ini.Get("Host", "Ancho", ""), origen + "Ancho");
  if (ini.HasValue("Host", "Alto")) o.Alto = Entero(ini.Get("Host", "Alto", ""), origen + "Alto");
  // The script's path is used as written, so a relative one starts at the current folder and not
  // at the INI file's.
  if (ini.HasValue("Host", "Guion")) {
    const std::string guion = ini.Get("Host", "Guion", "");
    std::ifstream in(guion);
    if (!in) throw EOpcionInvalida("No se puede leer el guion " + guion);
    // The origin of these steps is the script's name and line, and they stand before the command
    // line's, since LeerOpciones reads the INI files first.
    for (auto& p : LeerGuion(in, guion)) o.Pasos.push_back(std::move(p));
  }
}

// Builds one step from an option and its value, with the option's name as its origin. LeerOpciones
// calls it for four options only, so the last branch is --answer.
TPaso PasoDeOpcion(const std::string& opcion, const std::string& valor) {
  TPaso p;
  p.Origen = opcion;
  if (opcion == "--set" || opcion == "--expect") {
    // The first '=' separates, and later ones belong to the value: "A=b=c" sets A to "b=c".
    const size_t igual = valor.find('=');
    if (igual == std::string::npos || Trim(valor.substr(0, igual)).empty())
      throw EOpcionInvalida(opcion + " espera CONTROL=VALOR, no '" + valor + "'");
    p.Accion = opcion == "--set" ? TAccion::Fijar : TAccion::Comprobar;
    p.Control = Trim(valor.substr(0, igual));
    // The value is kept untouched, blanks and quotes included, because the shell has already dealt
    // with quoting. A script's set line trims and unquotes instead.
    p.Valor = valor.substr(igual + 1);
  } else if (opcion == "--click") {
    if (Trim(valor).empty()) throw EOpcionInvalida("--click espera el nombre de un control");
    p.Accion = TAccion::Pulsar;
    p.Control = Trim(valor);
  } else {
    p.Accion = TAccion::Responder;
    p.Valor = Respuesta(valor, opcion);
  }
  return p;
}

// Parses the whole script before returning, so a mistake in its last line is reported before its
// first step has run.
std::vector<TPaso> LeerGuion(std::istream& in, const std::string& nombre) {
  std::vector<TPaso> pasos;
  std::string linea;
  // n counts blank and comment lines too, so that the origin "name:line" matches what an editor
  // shows.
  for (int n = 1; std::getline(in, linea); ++n) {
    const std::string t = Trim(linea);
    if (t.empty() || t.front() == '#') continue;
    const std::string origen = nombre + ":" + std::to_string(n);
    const size_t sep = t.find_first_of(" \t");
    const std::string orden = t.substr(0, sep);
    // A command without arguments leaves sep at npos; substr(0, npos) above takes the whole line,
    // but substr(npos) would throw out_of_range, hence the test.
    const std::string resto = sep == std::string::npos ? std::string() : Trim(t.substr(sep));
    TPaso p;
    p.Origen = origen;
    if (orden == "set") {
      const size_t s2 = resto.find_first_of(" \t");
      // The text was trimmed, so a blank after the control guarantees that a value follows. An
      // empty value must be written as "": set A "" gives control A and no text.
      if (resto.empty() || s2 == std::string::npos)
        throw EOpcionInvalida(origen + ": set espera un control y un valor");
      p.Accion = TAccion::Fijar;
      p.Control = resto.substr(0, s2);
      p.Valor = SinComillas(resto.substr(s2));
    } else if (orden == "expect") {
      if (resto.empty()) throw EOpcionInvalida(origen + ": expect espera un control y un valor");
      const size_t s2 = resto.find_first_of(" \t");
      p.Accion = TAccion::Comprobar;
      p.Control = resto.substr(0, s2);
      // Unlike set, expect takes a control name alone and then requires that the control be empty.
      p.Valor = s2 == std::string::npos ? std::string() : SinComillas(resto.substr(s2));
    } else if (orden == "click") {
      // One word only, since a second one would otherwise become part of the control's name.
      if (resto.empty() || resto.find_first_of(" \t") != std::string::npos)
        throw EOpcionInvalida(origen + ": click espera el nombre de un control");
      p.Accion = TAccion::Pulsar;
      p.Control = resto;
    } else if (EsRespuesta(orden)) {
      p.Accion = TAccion::Responder;
      // Passes the whole line, command word included, because that word is part of the back-end's
      // grammar: "messagebox IDOK" goes through as it stands.
      p.Valor = Respuesta(t, origen);
    } else {
      throw EOpcionInvalida(
          origen + ": orden '" + orden +
          "' desconocida (set, click, expect, messagebox, inputbox, date, modal)");
    }
    pasos.push_back(std::move(p));
  }
  return pasos;
}

TOpciones LeerOpciones(const std::vector<std::string>& args, const char* (*entorno)(const char*)) {
  // The lookup is a parameter, so a caller can supply its own environment; null selects the
  // process's. The lambda captures nothing, which lets it convert to the plain function pointer.
  if (entorno == nullptr) entorno = [](const char* n) -> const char* { return std::getenv(n); };
  TOpciones o;
  // The INI file first, so that options given beside it win.
  for (size_t i = 0; i < args.size(); ++i) {
    // Several --ini options are read in order: a later file replaces single values, while the
    // steps of each add up.
    if (args[i] == "--ini") {
      if (i + 1 >= args.size()) throw EOpcionInvalida("La opción --ini espera un valor");
      LeerIni(args[i + 1], o);
    }
  }
  // Stands between the two passes: it overrides Clave from the INI file, and --password-file
  // overrides it in turn. A variable that is set but empty also counts.
  if (const char* clave = entorno("VESPRO_PASSWORD"); clave != nullptr) o.Sesion.Clave = clave;

  // Options that merely store text need no branch of their own: the table points into o and also
  // serves as the list of known names.
  const std::map<std::string, std::string*> textos = {
      {"--protocol", &o.Sesion.Protocolo},
      {"--alias", &o.Sesion.Alias},
      {"--server", &o.Sesion.Servidor},
      {"--user", &o.Sesion.Usuario},
      {"--company", &o.Sesion.Empresa},
      {"--params", &o.Sesion.Parametros},
      {"--version", &o.Sesion.Version},
      {"--module", &o.Modulo},
      {"--database", &o.Base},
      {"--previews", &o.Vistas},
      {"--print-to-file", &o.Impresion},
  };
  // What the command line itself asks for, to refuse options that contradict each other.
  bool lote = false, ventana = false, pasos = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A single dash is an ordinary positional, which is how "- - -" fills the places before the
    // filter. Positionals may stand between options; their order among themselves is what counts.
    if (a.rfind("--", 0) != 0 || a == "--") {
      o.Posicionales.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h") {
      o.Ayuda = true;
      continue;
    }
    if (a == "--demo") {
      o.Demo = true;
      continue;
    }
    if (a == "--create-database") {
      o.CrearBase = true;
      continue;
    }
    if (a == "--batch") {
      o.Modo = TModo::Lote;
      lote = true;
      continue;
    }
    if (a == "--gui") {
      o.Modo = TModo::Ventana;
      ventana = true;
      continue;
    }
    // Tested before the check for unknown options, so that the user learns where the password
    // goes. --password-file does not match, as the prefix includes the '='.
    if (a == "--password" || a.rfind("--password=", 0) == 0)
      throw EOpcionInvalida(
          "La clave no se acepta como opción (otros usuarios la verían en la lista de "
          "procesos); use --password-file, la variable VESPRO_PASSWORD o Clave en [Sesion] del "
          "archivo INI");
    static const char* const kConValor[] = {"--ini",    "--password-file", "--script", "--set",
                                            "--click",  "--answer",        "--expect", "--width",
                                            "--height", "--export"};
    const bool conocida =
        textos.count(a) != 0 ||
        std::find(std::begin(kConValor), std::end(kConValor), a) != std::end(kConValor);
    if (!conocida) throw EOpcionInvalida("Opción desconocida: " + a + " (vea --help)");
    if (i + 1 >= args.size()) throw EOpcionInvalida("La opción " + a + " espera un valor");
    // The next argument is taken as the value whatever it looks like, even with leading dashes,
    // and i moves past it so it is not read again as an option.
    const std::string& v = args[++i];
    if (auto it = textos.find(a); it != textos.end()) {
      *it->second = v;
    } else if (a == "--ini") {
      // already read
    } else if (a == "--password-file") {
      o.Sesion.Clave = LeerArchivoClave(v);
    } else if (a == "--script") {
      std::ifstream in(v);
      if (!in) throw EOpcionInvalida("No se puede leer el guion " + v);
      for (auto& p : LeerGuion(in, v)) o.Pasos.push_back(std::move(p));
      // Set only for steps given on the command line. A script named in the INI file leaves it
      // false, so --gui can be used beside such a file without counting as a contradiction.
      pasos = true;
    } else if (a == "--set" || a == "--expect" || a == "--click" || a == "--answer") {
      o.Pasos.push_back(PasoDeOpcion(a, v));
      pasos = true;
    } else if (a == "--export") {
      o.Exportar = FormatosDeExportacion(v, a);
    } else if (a == "--width") {
      o.Ancho = Entero(v, a);
    } else if (a == "--height") {
      o.Alto = Entero(v, a);
    }
  }
  // Help skips the checks below, but an unknown option or a bad value has already been refused in
  // the loop.
  if (o.Ayuda) return o;
  const std::string deLote = "los pasos de lote (--script, --set, --click, --expect, --answer)";
  if (lote && ventana)
    Contradiccion("--batch", "--gui",
                  "--batch corre sin ventana y --gui abre una; use una de las dos");
  // Compared with the command line's --gui, not with o.Modo, so a window mode set in the INI file
  // does not block creating a database.
  if (o.CrearBase) {
    const std::string termina = "--create-database crea la base y termina sin cargar el módulo";
    if (o.Demo)
      Contradiccion("--create-database", "--demo", termina + "; --demo prepara su propia base");
    if (ventana) Contradiccion("--create-database", "--gui", termina + " ni abrir una ventana");
    if (pasos) Contradiccion("--create-database", deLote, termina);
  }
  if (ventana && pasos) Contradiccion("--gui", deLote, "los pasos se ejecutan solo en lote");
  // Over ODBC the payroll is the data source's: a local file named beside it is a mistake.
  if (appserver::IsOdbcProtocol(o.Sesion.Protocolo) && (!o.Base.empty() || o.CrearBase))
    Contradiccion("--protocol ODBC", o.CrearBase ? "--create-database" : "--database",
                  "con el protocolo ODBC la nómina es la del origen de datos '" + o.Sesion.Alias +
                      "', y no se busca, abre ni crea una base SQLite");
  ComprobarPosicionales(o.Posicionales, o.CrearBase);
  return o;
}

// Returns a string literal, so the caller has nothing to free. The export formats and default
// paths are written out by hand here, while FormatosDeExportacion asks the report library, so a
// change there has to be repeated in this text.
const char* TextoAyuda() {
  return "Uso: vespro [opciones] [- - - \"SQL CONDICIÓN\"]\n"
         "  --ini ARCHIVO            lee la configuración ([Sesion], [Host]) de ARCHIVO\n"
         "  --protocol P --alias A --server S --user U --company C\n"
         "  --params TEXTO           parámetros adicionales de la sesión\n"
         "  --version V;F            versión y fecha del cliente\n"
         "  --password-file ARCHIVO  la clave es la primera línea de ARCHIVO (permisos 600);\n"
         "                           también VESPRO_PASSWORD o Clave en [Sesion]\n"
         "  --module RUTA            el módulo (por omisión ../lib/CZudaver.ovxl)\n"
         "  --demo                   prepara la base de demostración y carga el módulo en ella\n"
         "  --database ARCHIVO       la base de datos de nómina (con --demo: la de demostración);\n"
         "                           se rechaza si no existe o está vacía\n"
         "  --create-database        crea la base de --database con el esquema y sin datos, y\n"
         "                           termina (no carga el módulo; una base existente se rechaza)\n"
         "  --batch | --gui          sin ventana (pasos por nombre de control) o con ventana\n"
         "  --script ARCHIVO         pasos, uno por línea: set CONTROL VALOR | click CONTROL |\n"
         "                           una respuesta para el próximo diálogo:\n"
         "                           messagebox IDOK | inputbox \"texto\" | inputbox cancel |\n"
         "                           date 2020-12-31 | modal FORMA: set C V; click C\n"
         "                           expect CONTROL VALOR: falla si el control no vale VALOR\n"
         "  --set CONTROL=VALOR --click CONTROL --expect CONTROL=VALOR --answer \"RESPUESTA\"\n"
         "  --previews CARPETA       donde se escriben las vistas previas (PDF) en lote\n"
         "                           (por omisión ./vespro-vistas)\n"
         "  --export F[,F...]        exporta además cada vista previa con los filtros del\n"
         "                           reporte: pdf txt csv html png jpg bmp tif gif ods odt\n"
         "                           xlsx xml rtf dbf\n"
         "  --print-to-file PDF      imprimir escribe este PDF en lugar de usar la impresora\n"
         "  --width N --height N     tamaño de la forma del módulo\n"
         "Argumentos (lo que no es una opción), por su posición:\n"
         "  1, 2, 3                  no los lee nadie: solo ocupan su lugar antes del 4\n"
         "                           (por ejemplo - - -)\n"
         "  4                        filtro de empleados del módulo, aplicado al abrir la lista:\n"
         "                           SQL seguido de una condición sobre sus columnas, por\n"
         "                           ejemplo \"SQL A.COD_EMPL IN (1010, 1011)\"\n"
         "  Un filtro en otra posición, o un argumento que nadie lee, se rechaza.\n";
}

}  // namespace host
