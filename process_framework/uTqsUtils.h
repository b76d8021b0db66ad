// Text, path, file and dataset-copy utilities of the process framework (unit uTqsUtils).
//
// API overview
//   RellenarIzquierda(text, width, fill)   left padding; a longer text loses its leading characters
//   TruncarTexto(text, max)                cut to max characters, the last three become "..."
//   NormalizarRuta(path)                   collapses doubled separators in the folder part ("\" and
//                                          "/" are both separators), keeps a leading "\\" pair
//   CarpetaEspecial(n, create)             the per-user folder of a special-folder number (28 is
//                                          the local application data: $XDG_DATA_HOME, default
//                                          ~/.local/share); "" for numbers this platform lacks
//   RutaCarpetaEspecial(n, sub, create)    that folder joined with a sub-path, normalised
//   RutaAplicacion(sub, create)            the product folder ".../QuenorSoft/Vespro/" + sub
//   GuardarArchivoTexto(text, name, append, utf8, inProductFolder)   writes (or appends to) a text
//                                          file with CR LF line ends; returns the full path
//   AbrirArchivo(name, notepad)            asks the UI back-end's shell to open an existing file
//                                          (with the text editor when notepad is true)
//   CopiarRegistro(dst, src, excluded)     copies the current record field by field (by name)
//   CopiarDataSet(dst, src[, excluded])    appends every source record to dst
// Paths returned by these routines are native paths of this platform ("/" separators); a name
// handed in in the Windows form ("C:\x\f.txt", "\Wrk\a.log") is mapped first.
// Lengths and cuts count characters (UTF-8 code points), not bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int CSIDL_LOCAL_APPDATA = 28;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_PERSONAL = 5;

namespace data {
class TDataSet;
}

std::string RellenarIzquierda(const std::string& pTexto, int pAncho, char pCaracter);
std::string TruncarTexto(const std::string& pTexto, int pLongitud);
std::string NormalizarRuta(const std::string& pRuta);
std::string CarpetaEspecial(int pCarpeta, bool pCrear);
std::string RutaCarpetaEspecial(int pCarpeta, const std::string& pSubRuta, bool pCrear);
std::string RutaAplicacion(const std::string& pSubRuta, bool pCrear);
std::string GuardarArchivoTexto(const std::string& pTexto, const std::string& pNombreArchivo,
                                bool pAdicionar, bool pUTF8, bool pEnCarpetaProducto);
void AbrirArchivo(const std::string& pNombreArchivo, bool pConNotepad);

void CopiarRegistro(data::TDataSet* pDestino, data::TDataSet* pOrigen,
                    const std::vector<std::string>& pExcluidos);
void CopiarDataSet(data::TDataSet* pDestino, data::TDataSet* pOrigen,
                   const std::vector<std::string>& pExcluidos);
void CopiarDataSet(data::TDataSet* pDestino, data::TDataSet* pOrigen);

// Helpers of this port: the Windows form of a path mapped to this platform, and the text-file
// reading and writing behind GuardarArchivoTexto.
std::string RutaNativa(const std::string& pRuta);
bool ExisteArchivo(const std::string& pRuta);

enum class TCodificacion { ANSI, UTF8, UTF8BOM, UTF16LE, UTF16BE };
// Reads a text file into lines (split at CR LF, CR or LF). With pForzarUTF8 the bytes are read as
// UTF-8 (a byte-order mark skipped); otherwise a byte-order mark decides and the ANSI code page
// (Windows-1252) is the fallback. Raises rtl::EInOutError when the file cannot be read.
std::vector<std::string> LeerLineas(const std::string& pRuta, bool pForzarUTF8,
                                    TCodificacion& pEncontrada);
// Writes the lines, each followed by CR LF. Characters the ANSI code page lacks become "?".
void EscribirLineas(const std::string& pRuta, const std::vector<std::string>& pLineas,
                    TCodificacion pCodificacion);
// The text split as a string list does: at CR LF, CR or LF; a final line break adds no line.
std::vector<std::string> PartirLineas(std::string_view pTexto);
