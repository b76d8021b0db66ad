#include "process_framework/uTqsUtils.h"

#include <cstdlib>

#include "platform/data/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Forms.h"

namespace {

bool EsSeparador(char c) {
  return c == '\\' || c == '/';
}

// Creates the folder and its parents; a folder that cannot be created raises.
void CrearCarpetas(const std::string& carpeta) {
  if (carpeta.empty() || rtl::DirectoryExists(carpeta)) return;
  if (!rtl::ForceDirectories(carpeta))
    throw rtl::EInOutError("No se pudo crear la carpeta \"" + rtl::MapPath(carpeta) + "\"");
}

rtl::TextEncoding Codificacion(TCodificacion c) {
  switch (c) {
    case TCodificacion::ANSI:
      return rtl::TextEncoding::Ansi;
    case TCodificacion::UTF8:
      return rtl::TextEncoding::Utf8NoBom;
    case TCodificacion::UTF8BOM:
      return rtl::TextEncoding::Utf8;
    case TCodificacion::UTF16LE:
      return rtl::TextEncoding::Utf16LE;
    case TCodificacion::UTF16BE:
      return rtl::TextEncoding::Utf16BE;
  }
  return rtl::TextEncoding::Ansi;
}

TCodificacion Codificacion(rtl::TextEncoding c) {
  switch (c) {
    case rtl::TextEncoding::Ansi:
      return TCodificacion::ANSI;
    case rtl::TextEncoding::Utf8NoBom:
      return TCodificacion::UTF8;
    case rtl::TextEncoding::Utf8:
      return TCodificacion::UTF8BOM;
    case rtl::TextEncoding::Utf16LE:
      return TCodificacion::UTF16LE;
    case rtl::TextEncoding::Utf16BE:
      return TCodificacion::UTF16BE;
  }
  return TCodificacion::ANSI;
}

}  // namespace

// ---- characters ----------------------------------------------------------------------------

std::string RellenarIzquierda(const std::string& pTexto, int pAncho, char pCaracter) {
  if (pAncho <= 0) return {};
  const std::string todo = std::string(static_cast<size_t>(pAncho), pCaracter) + pTexto;
  return rtl::RightStr(todo, pAncho);
}

std::string TruncarTexto(const std::string& pTexto, int pLongitud) {
  if (static_cast<int64_t>(rtl::Length(pTexto)) <= pLongitud) return pTexto;
  if (pLongitud <= 0) return {};
  const int puntos = pLongitud < 3 ? pLongitud : 3;
  return rtl::LeftStr(pTexto, pLongitud - puntos) + std::string(static_cast<size_t>(puntos), '.');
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
  return rtl::MapPath(pRuta);
}

bool ExisteArchivo(const std::string& pRuta) {
  return !pRuta.empty() && rtl::FileExists(pRuta);
}

std::string CarpetaEspecial(int pCarpeta, bool pCrear) {
  std::string r;
  switch (pCarpeta) {
    case CSIDL_LOCAL_APPDATA:
      r = rtl::GetLocalAppDataFolder();
      break;
    case CSIDL_APPDATA:
      r = rtl::GetUserConfigFolder();
      break;
    case CSIDL_PERSONAL: {
      const char* home = std::getenv("HOME");
      r = home && *home ? home : rtl::GetLocalAppDataFolder();
      break;
    }
    default:
      return {};  // a folder this platform does not have: the empty path, as the shell gives
  }
  if (pCrear) rtl::ForceDirectories(r);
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
    try {
      const std::string carpeta = rtl::ExtractFileDir(ruta);
      if (!carpeta.empty() && !rtl::DirectoryExists(carpeta)) rtl::ForceDirectories(carpeta);
    } catch (const std::exception&) {
      // The folder is the caller's to need; this routine only names it.
    }
  }
  return ruta;
}

std::string RutaAplicacion(const std::string& pSubRuta, bool pCrear) {
  return RutaCarpetaEspecial(CSIDL_LOCAL_APPDATA, "\\QuenorSoft\\Vespro\\" + pSubRuta, pCrear);
}

void AbrirArchivo(const std::string& pNombreArchivo, bool pConNotepad) {
  if (!ExisteArchivo(pNombreArchivo)) return;
  // The back-end starts the program with the name as one argument (no command line to quote);
  // opening a file is a courtesy to the user: whether a program came up is not examined.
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
  const std::string bytes = rtl::ReadFileBytes(pRuta);
  rtl::TextEncoding encontrada = rtl::TextEncoding::Ansi;
  const std::string texto = rtl::DecodeText(
      bytes, &encontrada, pForzarUTF8 ? rtl::TextEncoding::Utf8NoBom : rtl::TextEncoding::Ansi);
  pEncontrada = Codificacion(encontrada);
  return PartirLineas(texto);
}

void EscribirLineas(const std::string& pRuta, const std::vector<std::string>& pLineas,
                    TCodificacion pCodificacion) {
  rtl::WriteLines(pRuta, pLineas, Codificacion(pCodificacion));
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
  CrearCarpetas(rtl::ExtractFileDir(ruta));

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
  return rtl::UpperCase(rtl::Trim(s));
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
  rtl::Finally restaurar([&] {
    if (marca != 0 && pOrigen->BookmarkValid(marca)) pOrigen->GotoBookmark(marca);
    pOrigen->EnableControls();
    pDestino->EnableControls();
  });
  pOrigen->First();
  while (!pOrigen->Eof()) {
    pDestino->Append();
    CopiarRegistro(pDestino, pOrigen, pExcluidos);
    pDestino->Post();
    pOrigen->Next();
  }
  pDestino->First();
}

void CopiarDataSet(data::TDataSet* pDestino, data::TDataSet* pOrigen) {
  CopiarDataSet(pDestino, pOrigen, {});
}
