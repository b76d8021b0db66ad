#include "process_framework/uTqsUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/data/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Forms.h"

namespace fs = std::filesystem;

namespace {

bool EsSeparador(char c) { return c == '\\' || c == '/'; }

// Byte offset of the character `n` (0-based) of a UTF-8 text; the text's size past its end.
size_t OffsetCaracter(std::string_view s, int n) {
  size_t i = 0;
  for (int k = 0; k < n && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t kCp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AgregarUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one code point; an invalid sequence gives U+FFFD and advances one byte.
char32_t SiguienteUTF8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

std::string DesdeAnsi(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t c = b;
    if (b >= 0x80 && b <= 0x9F) c = kCp1252Alto[b - 0x80] ? kCp1252Alto[b - 0x80] : b;
    AgregarUTF8(out, c);
  }
  return out;
}

std::string HaciaAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = SiguienteUTF8(s, i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char sustituto = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252Alto[k] == c && c != 0) sustituto = static_cast<char>(0x80 + k);
    out += sustituto;
  }
  return out;
}

std::string DesdeUTF16(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unidad = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unidad(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t d = unidad(i + 2);
      if (d >= 0xDC00 && d <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        i += 2;
      }
    }
    AgregarUTF8(out, c);
  }
  return out;
}

std::string HaciaUTF16(std::string_view s, bool bigEndian) {
  std::string out;
  auto poner = [&](char32_t u) {
    const char hi = static_cast<char>((u >> 8) & 0xFF), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  size_t i = 0;
  while (i < s.size()) {
    char32_t c = SiguienteUTF8(s, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      poner(0xD800 + (c >> 10));
      poner(0xDC00 + (c & 0x3FF));
    } else {
      poner(c);
    }
  }
  return out;
}

void CrearCarpetas(const fs::path& carpeta) {
  if (carpeta.empty()) return;
  std::error_code ec;
  if (fs::is_directory(carpeta, ec)) return;
  fs::create_directories(carpeta, ec);
  if (ec || !fs::is_directory(carpeta))
    throw rtl::EInOutError("No se pudo crear la carpeta \"" + carpeta.string() +
                           "\": " + (ec ? ec.message() : std::string("no es una carpeta")));
}

}  // namespace

// ---- characters ----------------------------------------------------------------------------

int LongitudTexto(std::string_view s) {
  int n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string CopiaTexto(std::string_view s, int desde, int cuantos) {
  if (desde < 0) desde = 0;
  if (cuantos <= 0) return {};
  const size_t a = OffsetCaracter(s, desde);
  const size_t b = OffsetCaracter(s.substr(a), cuantos);
  return std::string(s.substr(a, b));
}

std::string RellenarIzquierda(const std::string& pTexto, int pAncho, char pCaracter) {
  if (pAncho <= 0) return {};
  const std::string todo = std::string(static_cast<size_t>(pAncho), pCaracter) + pTexto;
  const int largo = LongitudTexto(todo);
  return CopiaTexto(todo, largo - pAncho, pAncho);
}

std::string TruncarTexto(const std::string& pTexto, int pLongitud) {
  const int largo = LongitudTexto(pTexto);
  if (largo <= pLongitud) return pTexto;
  if (pLongitud <= 0) return {};
  const int puntos = pLongitud < 3 ? pLongitud : 3;
  return CopiaTexto(pTexto, 0, pLongitud - puntos) + std::string(static_cast<size_t>(puntos), '.');
}

// ---- paths ---------------------------------------------------------------------------------

std::string NormalizarRuta(const std::string& pRuta) {
  size_t ultimo = std::string::npos;
  for (size_t i = pRuta.size(); i > 0; --i)
    if (EsSeparador(pRuta[i - 1])) {
      ultimo = i - 1;
      break;
    }
  // A bare name has no folder part to normalise and stays relative (the text form would put a
  // separator in front of it, turning it into a path from the root).
  if (ultimo == std::string::npos) return pRuta;
  std::string carpeta = pRuta.substr(0, ultimo + 1);
  const std::string nombre = pRuta.substr(ultimo + 1);
  size_t b = 0, e = carpeta.size();
  while (b < e && carpeta[b] == ' ') ++b;
  while (e > b && carpeta[e - 1] == ' ') --e;
  carpeta = carpeta.substr(b, e - b);
  const bool red = carpeta.size() >= 2 && EsSeparador(carpeta[0]) && EsSeparador(carpeta[1]);
  std::string unida;
  unida.reserve(carpeta.size());
  for (size_t i = 0; i < carpeta.size(); ++i) {
    unida += carpeta[i];
    if (EsSeparador(carpeta[i]) && i + 1 < carpeta.size() && EsSeparador(carpeta[i + 1])) ++i;
  }
  if (red) unida.insert(unida.begin(), unida[0]);
  return unida + nombre;  // the folder part ends in its last separator already
}

std::string RutaNativa(const std::string& pRuta) {
  std::string r = pRuta;
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

bool ExisteArchivo(const std::string& pRuta) {
  std::error_code ec;
  return !pRuta.empty() && fs::is_regular_file(fs::path(RutaNativa(pRuta)), ec);
}

std::string CarpetaEspecial(int pCarpeta, bool pCrear) {
  const char* home = std::getenv("HOME");
  const std::string casa = home && *home ? home : "/tmp";
  auto xdg = [&](const char* var, const char* def) {
    const char* v = std::getenv(var);
    return (v && *v == '/') ? std::string(v) : casa + def;
  };
  std::string r;
  switch (pCarpeta) {
    case CSIDL_LOCAL_APPDATA:
      r = xdg("XDG_DATA_HOME", "/.local/share");
      break;
    case CSIDL_APPDATA:
      r = xdg("XDG_CONFIG_HOME", "/.config");
      break;
    case CSIDL_PERSONAL:
      r = casa;
      break;
    default:
      return {};
  }
  if (pCrear) {
    std::error_code ec;
    fs::create_directories(r, ec);
  }
  return r;
}

std::string RutaCarpetaEspecial(int pCarpeta, const std::string& pSubRuta, bool pCrear) {
  std::string ruta = CarpetaEspecial(pCarpeta, false);
  if (!pSubRuta.empty()) {
    if (ruta.empty() || !EsSeparador(ruta.back())) ruta += '/';
    ruta += RutaNativa(pSubRuta);
  }
  ruta = NormalizarRuta(ruta);
  if (pCrear) {
    const fs::path carpeta = fs::path(ruta).parent_path();
    std::error_code ec;
    if (!carpeta.empty() && !fs::is_directory(carpeta, ec)) fs::create_directories(carpeta, ec);
  }
  return ruta;
}

std::string RutaAplicacion(const std::string& pSubRuta, bool pCrear) {
  return RutaCarpetaEspecial(CSIDL_LOCAL_APPDATA, "\\QuenorSoft\\Vespro\\" + pSubRuta, pCrear);
}

void AbrirArchivo(const std::string& pNombreArchivo, bool pConNotepad) {
  if (!ExisteArchivo(pNombreArchivo)) return;
  // The back-end starts the program with the name as one argument (no command line to quote);
  // like the shell's answer in the original, its outcome is not examined.
  try {
    vcl::Application().Backend().OpenDocument(RutaNativa(pNombreArchivo), pConNotepad);
  } catch (const std::exception&) {
  }
}

// ---- text files ----------------------------------------------------------------------------

std::vector<std::string> PartirLineas(std::string_view pTexto) {
  std::vector<std::string> lineas;
  size_t ini = 0, i = 0;
  while (i < pTexto.size()) {
    const char c = pTexto[i];
    if (c == '\r' || c == '\n') {
      lineas.emplace_back(pTexto.substr(ini, i - ini));
      if (c == '\r' && i + 1 < pTexto.size() && pTexto[i + 1] == '\n') ++i;
      ini = ++i;
    } else {
      ++i;
    }
  }
  if (ini < pTexto.size()) lineas.emplace_back(pTexto.substr(ini));
  return lineas;
}

std::vector<std::string> LeerLineas(const std::string& pRuta, bool pForzarUTF8,
                                    TCodificacion& pEncontrada) {
  std::ifstream in(RutaNativa(pRuta), std::ios::binary);
  if (!in) throw rtl::EInOutError("No se pudo leer el archivo \"" + pRuta + "\"");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw rtl::EInOutError("No se pudo leer el archivo \"" + pRuta + "\"");
  std::string texto;
  const bool bomUtf8 = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  if (pForzarUTF8) {
    pEncontrada = bomUtf8 ? TCodificacion::UTF8BOM : TCodificacion::UTF8;
    texto = bomUtf8 ? bytes.substr(3) : bytes;
  } else if (bomUtf8) {
    pEncontrada = TCodificacion::UTF8BOM;
    texto = bytes.substr(3);
  } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
    pEncontrada = TCodificacion::UTF16LE;
    texto = DesdeUTF16(std::string_view(bytes).substr(2), false);
  } else if (bytes.rfind("\xFE\xFF", 0) == 0) {
    pEncontrada = TCodificacion::UTF16BE;
    texto = DesdeUTF16(std::string_view(bytes).substr(2), true);
  } else {
    pEncontrada = TCodificacion::ANSI;
    texto = DesdeAnsi(bytes);
  }
  return PartirLineas(texto);
}

void EscribirLineas(const std::string& pRuta, const std::vector<std::string>& pLineas,
                    TCodificacion pCodificacion) {
  std::string texto;
  for (const std::string& l : pLineas) {
    texto += l;
    texto += "\r\n";
  }
  std::string bytes;
  switch (pCodificacion) {
    case TCodificacion::ANSI:
      bytes = HaciaAnsi(texto);
      break;
    case TCodificacion::UTF8:
      bytes = texto;
      break;
    case TCodificacion::UTF8BOM:
      bytes = "\xEF\xBB\xBF" + texto;
      break;
    case TCodificacion::UTF16LE:
      bytes = "\xFF\xFE" + HaciaUTF16(texto, false);
      break;
    case TCodificacion::UTF16BE:
      bytes = "\xFE\xFF" + HaciaUTF16(texto, true);
      break;
  }
  std::ofstream out(RutaNativa(pRuta), std::ios::binary | std::ios::trunc);
  if (!out) throw rtl::EInOutError("No se pudo escribir el archivo \"" + pRuta + "\"");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw rtl::EInOutError("No se pudo escribir el archivo \"" + pRuta + "\"");
}

std::string GuardarArchivoTexto(const std::string& pTexto, const std::string& pNombreArchivo,
                                bool pAdicionar, bool pUTF8, bool pEnCarpetaProducto) {
  const std::string nombre = RutaNativa(pNombreArchivo);
  std::string ruta;
  if (pEnCarpetaProducto) {
    ruta = RutaAplicacion("", true) + "/" + nombre;
  } else if (nombre.find('/') == std::string::npos) {
    ruta = RutaAplicacion("\\Tmp\\", true) + nombre;
  } else {
    ruta = nombre;
  }
  ruta = NormalizarRuta(ruta);
  CrearCarpetas(fs::path(ruta).parent_path());

  TCodificacion codificacion = pUTF8 ? TCodificacion::UTF8BOM : TCodificacion::ANSI;
  std::string contenido;
  if (pAdicionar && ExisteArchivo(ruta)) {
    TCodificacion encontrada = TCodificacion::ANSI;
    for (const std::string& l : LeerLineas(ruta, pUTF8, encontrada)) {
      contenido += l;
      contenido += "\r\n";
    }
    if (!pUTF8) codificacion = encontrada;
  }
  if (!contenido.empty()) contenido += '\r';
  contenido += pTexto;
  EscribirLineas(ruta, PartirLineas(contenido), codificacion);
  return ruta;
}

// ---- dataset copies ------------------------------------------------------------------------

namespace {

std::string ClaveCampo(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  std::string r(s.substr(b, e - b));
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool EsCampoExcluido(const std::string& pCampo, const std::vector<std::string>& pExcluidos) {
  const std::string campo = ClaveCampo(pCampo);
  for (const std::string& e : pExcluidos)
    if (ClaveCampo(e) == campo) return true;
  return false;
}

bool EditandoOInsertando(const data::TDataSet* ds) {
  return ds->State() == data::TDataSetState::dsEdit || ds->State() == data::TDataSetState::dsInsert;
}

}  // namespace

void CopiarRegistro(data::TDataSet* pDestino, data::TDataSet* pOrigen,
                    const std::vector<std::string>& pExcluidos) {
  if (!pOrigen->Active() || pOrigen->IsEmpty()) return;
  if (!EditandoOInsertando(pDestino)) {
    if (pDestino->IsEmpty())
      pDestino->Append();
    else
      pDestino->Edit();
  }
  for (data::TField* campo : pDestino->Fields().Items()) {
    if (EsCampoExcluido(campo->FieldName, pExcluidos)) continue;
    data::TField* fuente = pOrigen->FindField(campo->FieldName);
    if (!fuente) continue;
    if (campo->IsBlob()) {
      try {
        campo->SetAsBytes(fuente->AsBytes());
      } catch (const std::exception&) {
        // A blob that cannot be copied is left as it was; the other fields still are.
      }
      continue;
    }
    const rtl::Variant valor = fuente->Value();
    if (campo->Value() != valor) campo->SetValue(valor);
  }
}

void CopiarDataSet(data::TDataSet* pDestino, data::TDataSet* pOrigen,
                   const std::vector<std::string>& pExcluidos) {
  if (!pOrigen->Active() || pOrigen->IsEmpty()) return;
  if (EditandoOInsertando(pDestino)) pDestino->Cancel();
  pDestino->DisableControls();
  pOrigen->DisableControls();
  const data::TBookmark marca = pOrigen->GetBookmark();
  auto restaurar = [&] {
    if (marca != 0 && pOrigen->BookmarkValid(marca)) pOrigen->GotoBookmark(marca);
    pOrigen->EnableControls();
    pDestino->EnableControls();
  };
  try {
    pOrigen->First();
    while (!pOrigen->Eof()) {
      pDestino->Append();
      CopiarRegistro(pDestino, pOrigen, pExcluidos);
      pDestino->Post();
      pOrigen->Next();
    }
    pDestino->First();
  } catch (...) {
    restaurar();
    throw;
  }
  restaurar();
}

void CopiarDataSet(data::TDataSet* pDestino, data::TDataSet* pOrigen) {
  CopiarDataSet(pDestino, pOrigen, {});
}
