// Text work of the module's entry points that needs no form: the conversion of the host's wide
// texts, the split of the extra parameters and of the client version, and the identity of the
// module's application-server objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zudaver {

// Wide text of the host (UTF-32 on this platform) to the runtime's UTF-8 and back. A code
// point that is not a character (a surrogate, beyond U+10FFFF) becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
// A null pointer gives an empty text.
std::string WidePtrToUtf8(const wchar_t* text);

// The extra-parameter splitter, working on `hpv` in place: `params` receives the tokens (a
// double-quoted token keeps its blanks); the token nearest the front that begins with "AND", in
// any case, leaves the list and ends in `hpv`; `hpv` ends empty when there is none.
void SepararParametros(std::string& hpv, std::vector<std::string>& params);

// "version;date[;anything]": the version before the first ";", the date between the first and a
// second one; a missing part is empty.
struct TVersionCliente {
  std::string Version;
  std::string Fecha;
};
TVersionCliente SepararVersion(std::string_view text);

// The identity of the module's server objects. The values are settings: each has a default
// and can be replaced from the module's settings file (see LeerIdentidadServidor).
struct TIdentidadServidor {
  std::string ServerGUID;
  std::string ServerName;
  std::string ServerGUIDNet;
  std::string ServerNameNet;
  std::string PublicKeyToken;
};

// The defaults: the application-server GUID is the one under which the application server
// registers "VZudaver.VZudaverDmr".
TIdentidadServidor IdentidadPorOmision();

// Reads the section [Servidor] of an INI file (keys ServerGUID, ServerGUIDNet,
// PublicKeyToken) over the defaults. A missing file gives the defaults; a file that cannot be
// parsed or a value of the wrong form raises rtl::EConvertError naming the file and the key.
TIdentidadServidor LeerIdentidadServidor(const std::string& iniPath);

// The companies and the tax identifier that the settlement treats apart. The values are settings
// of the module's settings file (section [Liquidacion]); these are their defaults.
inline constexpr int16_t kSmEmprAportes = 2;          // whose contribution providers Peru reads
inline constexpr int32_t kInNitEspecial = 860002184;  // the special tax identifier
inline constexpr int16_t kSmEmprFechaRevision = 99;   // shows the review date as the start date
struct TAjustesLiquidacion {
  int16_t EmpresaAportes = kSmEmprAportes;
  int32_t NitEspecial = kInNitEspecial;
  int16_t EmpresaFechaRevision = kSmEmprFechaRevision;
};

// Reads the section [Liquidacion] of an INI file (keys EmpresaAportes, NitEspecial,
// EmpresaFechaRevision) over the defaults. A missing file or key gives the default; a file that
// cannot be parsed, or a value that is not a whole number of its range, raises
// rtl::EConvertError naming the file and the key.
TAjustesLiquidacion LeerAjustesLiquidacion(const std::string& iniPath);

// "{8-4-4-4-12 hexadecimal digits}", 38 characters.
bool EsGuidRegistro(std::string_view text);
// 16 lower-case hexadecimal digits.
bool EsTokenClavePublica(std::string_view text);

}  // namespace zudaver
