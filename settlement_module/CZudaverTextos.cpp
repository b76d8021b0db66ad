/*
 * Converts the host's wide texts to UTF-8 and back, cuts the extra-parameter and version texts
 * into their parts, and reads two sections of an INI file over built-in defaults. The two readers
 * follow one path: they start from the defaults, open the file through a shared helper, return the
 * defaults untouched when there is no file, and otherwise trim, check and store one key after the
 * other. Nothing is kept between calls, so each read parses the file again and the functions can
 * be called in any order.
 */
#include "settlement_module/CZudaverTextos.h"

#include <INIReader.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/appserver/ServerRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace zudaver {

namespace {

// The runtime's Trim: every character up to the blank counts as white space.
std::string_view Trim(std::string_view s) {
  // The casts to unsigned char matter: the bytes of a multi-byte UTF-8 character are 0x80 or more
  // and, where char is signed, would compare as negative and be cut off as blanks. The result is a
  // view into the argument and is valid only as long as that text.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool EmpiezaConAnd(std::string_view s) {
  return s.size() >= 3 && std::toupper(static_cast<unsigned char>(s[0])) == 'A' &&
         std::toupper(static_cast<unsigned char>(s[1])) == 'N' &&
         std::toupper(static_cast<unsigned char>(s[2])) == 'D';
}

bool EsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// wchar_t holds one code point on this platform.
static_assert(sizeof(wchar_t) == sizeof(char32_t));

std::string WideToUtf8(std::wstring_view text) {
  std::u32string u(text.begin(), text.end());
  return rtl::Utf32ToUtf8(u);
}

std::wstring Utf8ToWide(std::string_view text) {
  const std::u32string u = rtl::Utf8ToUtf32(text);
  return std::wstring(u.begin(), u.end());
}

std::string WidePtrToUtf8(const wchar_t* text) {
  return text == nullptr ? std::string() : WideToUtf8(std::wstring_view(text));
}

void SepararParametros(std::string& hpv, std::vector<std::string>& params) {
  params.clear();
  // The scan eats a copy; hpv itself is rewritten only after the split. Each pass removes at least
  // one character, so the loop ends.
  std::string resto = hpv;
  while (!Trim(resto).empty()) {
    if (resto.front() == '"') {
      const size_t cierre = resto.find('"', 1);
      if (cierre == std::string::npos) {
        // No closing quote: one empty entry, and the scan goes on after the opening quote.
        params.emplace_back();
        // For example, a quote followed by abc def without a closing quote gives an empty entry,
        // then abc, then def.
        resto = std::string(Trim(std::string_view(resto).substr(1)));
      } else {
        params.emplace_back(Trim(std::string_view(resto).substr(1, cierre - 1)));
        resto = std::string(Trim(std::string_view(resto).substr(cierre + 1)));
      }
    } else {
      // The run up to the first blank; a text that starts with a blank gives an empty token.
      const size_t blanco = resto.find(' ');
      const size_t largo = blanco == std::string::npos ? resto.size() : blanco;
      params.emplace_back(Trim(std::string_view(resto).substr(0, largo)));
      resto = std::string(Trim(std::string_view(resto).substr(largo)));
    }
  }
  // From the last entry to the first, so that the entry nearest the front wins.
  hpv.clear();
  // Walking backwards lets erase run without shifting the entries still to be visited. Every
  // matching entry leaves the list, not only the winner: x AND1 y and2 ends with AND1 in hpv and
  // x, y in the list.
  for (size_t i = params.size(); i-- > 0;) {
    if (EmpiezaConAnd(params[i])) {
      hpv = params[i];
      params.erase(params.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

TVersionCliente SepararVersion(std::string_view text) {
  TVersionCliente r;
  const size_t p1 = text.find(';');
  if (p1 == std::string_view::npos) {
    r.Version = std::string(text);
    return r;
  }
  r.Version = std::string(text.substr(0, p1));
  const std::string_view resto = text.substr(p1 + 1);
  // Without a second semicolon find gives npos and substr takes the whole rest. So 3.1;hoy;x and
  // 3.1;hoy both give version 3.1 and date hoy; neither part is trimmed.
  r.Fecha = std::string(resto.substr(0, resto.find(';')));
  return r;
}

TIdentidadServidor IdentidadPorOmision() {
  TIdentidadServidor id;
  // The GUID under which the application server registers the module's server object.
  id.ServerGUID = appserver::kZudaverServerGuid;
  id.ServerName = appserver::kZudaverServerName;
  id.ServerGUIDNet = "{A4E97C30-2B18-4D5E-8F63-91B7C2D0E548}";
  id.ServerNameNet = "VZudaverBD.VZudaver";
  id.PublicKeyToken = "3f9a1c7e5b2d8046";
  return id;
}

bool EsGuidRegistro(std::string_view t) {
  // The length test comes first: it makes front and back valid on an empty text and bounds the
  // loop, which checks positions 1 to 36 between the braces.
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool guion = i == 9 || i == 14 || i == 19 || i == 24;
    if (guion ? t[i] != '-' : !EsHex(t[i])) return false;
  }
  return true;
}

bool EsTokenClavePublica(std::string_view t) {
  if (t.size() != 16) return false;
  for (char c : t)
    if (!EsHex(c) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

namespace {

// The settings file, parsed; nullopt when there is none.
std::optional<INIReader> AbrirConfiguracion(const std::string& iniPath) {
  // Tested apart from the parser, so that a file that cannot be opened means defaults, while one
  // that opens but does not parse raises an error.
  if (!std::ifstream(iniPath).good()) return std::nullopt;
  std::optional<INIReader> ini(std::in_place, iniPath);
  if (ini->ParseError() != 0)
    throw rtl::EConvertError("El archivo de configuración " + iniPath + " no se pudo leer (línea " +
                             std::to_string(ini->ParseError()) + ")");
  return ini;
}

[[noreturn]] void ValorInvalido(const std::string& valor, const char* clave,
                                const std::string& iniPath, const std::string& forma) {
  throw rtl::EConvertError("El valor '" + valor + "' de " + clave + " en " + iniPath + " no es " +
                           forma);
}

}  // namespace

TIdentidadServidor LeerIdentidadServidor(const std::string& iniPath) {
  TIdentidadServidor id = IdentidadPorOmision();
  const std::optional<INIReader> ini = AbrirConfiguracion(iniPath);
  if (!ini) return id;
  auto leer = [&](const char* clave, std::string& valor, bool (*valido)(std::string_view),
                  const char* forma) {
    // The current value serves as the fallback, so an absent key simply passes the default through
    // the same check. A key that is present but empty fails it and raises.
    const std::string v(Trim(ini->Get("Servidor", clave, valor)));
    if (!valido(v)) ValorInvalido(v, clave, iniPath, forma);
    valor = v;
  };
  leer("ServerGUID", id.ServerGUID, EsGuidRegistro, "un GUID entre llaves");
  leer("ServerGUIDNet", id.ServerGUIDNet, EsGuidRegistro, "un GUID entre llaves");
  leer("PublicKeyToken", id.PublicKeyToken, EsTokenClavePublica,
       "un token de 16 dígitos hexadecimales en minúscula");
  return id;
}

TAjustesLiquidacion LeerAjustesLiquidacion(const std::string& iniPath) {
  TAjustesLiquidacion a;
  const std::optional<INIReader> ini = AbrirConfiguracion(iniPath);
  if (!ini) return a;
  auto leer = [&](const char* clave, auto& valor) {
    using T = std::remove_reference_t<decltype(valor)>;
    const std::string v(Trim(ini->Get("Liquidacion", clave, std::to_string(valor))));
    int64_t n = 0;
    // Parsed as 64 bits and compared with the field's own range before the cast: 40000 for a
    // 16-bit field is refused instead of wrapping. Trailing characters, as in 12x, leave fin short
    // of the end and are refused too.
    const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || fin != v.data() + v.size() ||
        n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
      ValorInvalido(v, clave, iniPath,
                    "un número entero entre " + std::to_string(std::numeric_limits<T>::min()) +
                        " y " + std::to_string(std::numeric_limits<T>::max()));
    valor = static_cast<T>(n);
  };
  leer("EmpresaAportes", a.EmpresaAportes);
  leer("NitEspecial", a.NitEspecial);
  leer("EmpresaFechaRevision", a.EmpresaFechaRevision);
  return a;
}

}  // namespace zudaver
