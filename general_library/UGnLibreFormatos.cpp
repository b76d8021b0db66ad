// Rounding rules, number tests and formatting, text padding and word splitting, SQL-text helpers,
// a setting of the host's text file, and the choice of free file names.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/DBGrids.h"

namespace {

// Floating-point division by zero in C++ can quietly yield infinity, so the rounding methods test
// their divisor and call this instead.
[[noreturn]] void DivisionPorCero() {
  throw rtl::EZeroDivide("Floating point division by zero");
}

// Opens the file as asked and takes an exclusive lock without waiting: the nearest thing on this
// system to opening a file with no sharing. False when either fails.
bool AbrirSinCompartir(const std::string& ruta, int flags) {
  // No creation flag is added here, so with the flags passed in this unit a missing file makes the
  // open fail.
  const int fd = ::open(ruta.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  // The lock is advisory: it detects holders that also use flock, not every program that has the
  // file open. LOCK_NB makes a held lock fail at once instead of blocking the caller.
  const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (libre) ::flock(fd, LOCK_UN);
  ::close(fd);
  return libre;
}

bool Existe(const std::string& nombre) {
  return rtl::FileExists(nombre);
}

struct PartesNombre {
  std::string Carpeta, Base, Extension;
};

// Folder (with its trailing separator), base name and extension (with its dot) of a file name
// written with either separator.
PartesNombre SepararNombre(const std::string& nombre) {
  // The colon counts as a separator too, so "C:datos.txt" splits into "C:" and "datos.txt".
  const size_t corte = nombre.find_last_of("\\/:");
  PartesNombre p;
  p.Carpeta = corte == std::string::npos ? std::string() : nombre.substr(0, corte + 1);
  const std::string archivo = corte == std::string::npos ? nombre : nombre.substr(corte + 1);
  // The dot is sought after the folder has been removed, so a dot in a folder name is not taken
  // for an extension. The last dot counts: "inf.2024.txt" gives "inf.2024" and ".txt". A name such
  // as ".perfil" has an empty base.
  const size_t punto = archivo.rfind('.');
  if (punto == std::string::npos) {
    p.Base = archivo;
  } else {
    p.Base = archivo.substr(0, punto);
    p.Extension = archivo.substr(punto);
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------- rounding

long double TDtmGnLibre::RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) {
  // The power is held in single precision, as the original: 10^-2 is 0.0099999998.
  const float potencia = static_cast<float>(std::pow(10.0L, pSmPotenciaDiez));
  // Single precision has a narrow range: an exponent of -50 underflows to zero and one of 39
  // becomes infinity. Both are stopped before the division.
  if (potencia == 0.0f) DivisionPorCero();
  if (std::isinf(potencia)) throw rtl::EOverflow("Floating point overflow");
  long double q = pExNumero / static_cast<long double>(potencia);
  const long double entero = std::trunc(q);
  // A half goes up. With a power of 2, 1250 becomes 12.5, then 13, and returns 1300, while 1234
  // becomes 12.34 and returns 1200.
  q = (q - entero) >= 0.5L ? entero + 1.0L : entero;
  return q * static_cast<long double>(potencia);
}

// Rounds to a multiple of pNumeroDeRedondeo. For 1220 and 50 the quotient is 24.4, which gives
// 1200 with trNormal, 1250 with trPorArriba and 1200 with trPorAbajo.
long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) {
  if (pNumeroDeRedondeo == 0) DivisionPorCero();
  double q = static_cast<double>(pNumeroARedondear / pNumeroDeRedondeo);
  const double entero = std::trunc(q);
  const double fraccion = q - entero;
  // An exact multiple skips the switch, so trPorArriba does not push 1250 up to 1300.
  if (fraccion > 0.0) {
    switch (pTipoRedondeo) {
      case TTipoRedondeo::trNormal:
        q = fraccion >= 0.5 ? entero + 1.0 : entero;
        break;
      case TTipoRedondeo::trPorArriba:
        q = entero + 1.0;
        break;
      case TTipoRedondeo::trPorAbajo:
        q = entero;
        break;
    }
  }
  return static_cast<long double>(pNumeroDeRedondeo) * q;
}

// Rounds to two decimals in two steps: the digits after the second decimal are first rounded to a
// single digit, and that digit decides whether the hundredths go up.
long double TDtmGnLibre::RedondearVenez(long double pExNumero) {
  const long double centesimas = (pExNumero - std::trunc(pExNumero)) * 100.0L;
  const double fraccion = static_cast<double>(centesimas - std::trunc(centesimas));
  const double milesimas = std::nearbyint(fraccion * 10.0);  // ties to even
  // For 1.2367 the hundredths are 23.67, the rounded digit is 7, and the number is rebuilt as 1 +
  // 24/100. For 1.2312 the digit is 1 and the number stays as it was.
  if (milesimas >= 5.0)
    pExNumero = std::trunc(pExNumero) + (std::trunc(centesimas) + 1.0L) / 100.0L;
  const long double x = pExNumero * 100.0L;
  // Doubling the remainder and truncating adds one hundredth from a half upwards. It also repairs
  // a rebuilt value that binary arithmetic leaves just short: 123.9999 gives 123 + 1, hence 1.24.
  return (std::trunc(x) + std::trunc((x - std::trunc(x)) * 2.0L)) / 100.0L;
}

// ---------------------------------------------------------------- numbers and text

bool TDtmGnLibre::EsNumero(const rtl::Variant& pVrNumero) {
  // Any standard exception from the conversion counts as "not a number", a wider net than the one
  // in EsFecha.
  try {
    (void)pVrNumero.AsDouble();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TDtmGnLibre::FormatFloatDef(const std::string& Format, const rtl::Variant& Value,
                                        long double Default) {
  // Testing first keeps a non-numeric value from throwing here; Default then takes its place under
  // the same pattern.
  if (EsNumero(Value)) return rtl::FormatFloat(Format, Value.AsDouble());
  return rtl::FormatFloat(Format, static_cast<double>(Default));
}

// The number goes to text and back, so the decimals of the pattern decide the precision of the
// result. The pattern must therefore yield text that StrToFloat can read; added words would make
// the way back fail.
long double TDtmGnLibre::FormatearFloat(const std::string& pStFormato, long double pExNumero) {
  return rtl::StrToFloat(rtl::FormatFloat(pStFormato, static_cast<double>(pExNumero)));
}

std::string TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) {
  std::string texto = rtl::FloatToStr(static_cast<double>(PExValFlot));
  // The decimal comma of the regional settings becomes a dot, whatever those settings are:
  // "1234,5" turns into "1234.5".
  const size_t coma = texto.find(',');
  if (coma != std::string::npos) texto[coma] = '.';
  return texto;
}

std::string TDtmGnLibre::FormatearFecha(rtl::TDateTime pTDFecha, const std::string& pStFormato) {
  // Lower-casing lets callers write "DD/MM/YYYY", but it also lowers any literal text inside the
  // pattern.
  return rtl::FormatDateTime(rtl::LowerCase(pStFormato), pTDFecha);
}

std::string TDtmGnLibre::FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                                         int16_t pSmDecimales) {
  // The number rounded once to its decimals, so that a carry reaches the integer part
  // (2.999 with two decimals is 3 and 00, not 3 and 100), decimals padded with zeros and the
  // sign in front.
  const int decimales = pSmDecimales < 0 ? 0 : pSmDecimales;
  // The change is made on a local copy of the settings. Forcing the dot there means the search
  // below finds the decimal point whatever the regional settings, and the caller's separator, of
  // any length, can replace it.
  rtl::FormatSettings fs = rtl::CurrentFormatSettings();
  fs.DecimalSeparator = '.';
  std::string patron = "0";
  if (decimales > 0) patron += "." + std::string(static_cast<size_t>(decimales), '0');
  std::string texto = rtl::FormatFloat(patron, static_cast<double>(pExNumero), fs);
  const size_t punto = texto.find('.');
  if (punto != std::string::npos) texto.replace(punto, 1, pStSeparador);
  return texto;
}

// Fits a text to an exact width. To width 5 with '0', "abc" becomes "00abc" for 'D' and "abc00"
// for 'I'. Any other justification or truncation letter gives an empty text when that step is
// needed.
std::string TDtmGnLibre::CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                                          char pChTruncamiento, char pChRelleno,
                                          char pChJustificacion) {
  const int largo = static_cast<int>(rtl::Length(pStCadena));
  if (largo == pSmLongitud) return pStCadena;
  if (largo < pSmLongitud) {
    const std::string relleno(static_cast<size_t>(pSmLongitud - largo), pChRelleno);
    if (pChJustificacion == 'D') return relleno + pStCadena;
    if (pChJustificacion == 'I') return pStCadena + relleno;
    return {};
  }
  if (pSmLongitud <= 0) return {};
  // 'D' drops the right end and 'I' the left: "abcdef" cut to 4 is "abcd" or "cdef". Positions
  // count from 1, so the second case starts at 6 - 4 + 1 = 3.
  if (pChTruncamiento == 'D') return rtl::Copy(pStCadena, 1, pSmLongitud);
  if (pChTruncamiento == 'I') return rtl::Copy(pStCadena, largo - pSmLongitud + 1, pSmLongitud);
  return {};
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const std::string& pStFrase) {
  TArrayPalabras palabras;
  std::string palabra;
  auto agregar = [&]() {
    // Runs of blanks produce empty pieces, which are dropped here. Just the space divides words: a
    // tab stays inside its word, and the word is stored untrimmed.
    if (!rtl::Trim(palabra).empty()) palabras.push_back(palabra);
    palabra.clear();
  };
  for (const char c : pStFrase) {
    if (c == ' ')
      agregar();
    else
      palabra += c;
  }
  // The last word has no blank after it, so it is added here.
  agregar();
  return palabras;
}

// ---------------------------------------------------------------- SQL texts

std::string TDtmGnLibre::SentenciaWhere(const hostpkg::SClientDataSet* pQry) {
  const std::string& texto = pQry->CommandText();
  // The keywords are plain ASCII, so the byte positions of the upper-cased copy are those of
  // the text itself.
  const std::string mayusculas = rtl::UpperCase(texto);
  const size_t inicio = mayusculas.find("WHERE");
  if (inicio == std::string::npos) return {};
  size_t fin = texto.size();
  if (const size_t g = mayusculas.find("GROUP BY"); g != std::string::npos) fin = g;
  if (const size_t o = mayusculas.find("ORDER BY"); o != std::string::npos) fin = o;
  // A closing clause found before the first WHERE leaves nothing to return. Otherwise the result
  // keeps the keyword itself: "... WHERE A=1 ORDER BY B" gives "WHERE A=1".
  if (fin <= inicio) return {};
  std::string condicion = texto.substr(inicio, fin - inicio);
  // What stands before GROUP BY / ORDER BY is the blank that divides the clauses.
  if (fin < texto.size() && !condicion.empty()) condicion.pop_back();
  return condicion;
}

void TDtmGnLibre::VerOrden(hostpkg::SQuery* pQuery, const std::string& pStFiltro) {
  // The query is closed before its text changes and opened again at the end, so the caller gets
  // fresh rows placed at their start.
  pQuery->Close();
  const std::string& texto = pQuery->SQLText();
  const size_t orden = rtl::UpperCase(texto).find("ORDER BY");
  // The old order is removed before the new one is added, so repeated calls do not pile up
  // clauses. A blank pStFiltro leaves the query unordered.
  if (orden != std::string::npos) pQuery->SetSQL(texto.substr(0, orden));
  if (!rtl::Trim(pStFiltro).empty()) pQuery->SQLAdd(" ORDER BY " + pStFiltro);
  pQuery->Open();
}

// ---------------------------------------------------------------- settings

int16_t TDtmGnLibre::VersionMSSQL() {
  std::string valor = "65";
  if (rtl::FileExists(kArchivoTextos))
    valor = rtl::TIniFile(std::string(kArchivoTextos)).ReadString("VERSION", "MSSQL", "65");
  int32_t version = 0;
  // 65 is the answer in three cases: no text file, no entry, or an entry that is not an integer.
  if (!rtl::TryStrToInt(valor, version)) return 65;
  return static_cast<int16_t>(version);
}

// ---------------------------------------------------------------- lookups

data::TDataSet* TDtmGnLibre::BuscarDataset(data::TDataSet* pDataset) {
  const rtl::TComponent* duenio = pDataset->Owner();
  // A dataset without an owner, or whose owner has no underscore in its name, is returned as it
  // is. Otherwise the dataset of the same name is looked up in the application's component named
  // like the owner.
  if (duenio == nullptr || duenio->Name().find('_') == std::string::npos) return pDataset;
  rtl::TComponent* contenedor = vcl::Application().FindComponent(duenio->Name());
  if (contenedor == nullptr)
    throw rtl::Exception("No existe el componente " + duenio->Name() + " en la aplicación");
  auto* encontrado = dynamic_cast<data::TDataSet*>(contenedor->FindComponent(pDataset->Name()));
  // The cast gives null both when the component is missing and when it is not a dataset, so one
  // message covers the two cases.
  if (encontrado == nullptr)
    throw rtl::Exception("El componente " + duenio->Name() + " no tiene el conjunto de datos " +
                         pDataset->Name());
  return encontrado;
}

// The position counts from 0 among the grid's effective columns. Names are compared with case, and
// the first match wins if a field appears twice. An absent field throws, so there is no -1 to test
// for.
int32_t TDtmGnLibre::NumeroColumna(const vcl::TDBGrid* Grilla, const std::string& NomCampo) {
  const std::vector<vcl::TColumn> columnas = Grilla->EffectiveColumns();
  for (size_t i = 0; i < columnas.size(); ++i)
    if (columnas[i].FieldName == NomCampo) return static_cast<int32_t>(i);
  throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(columnas.size()) +
                        ")");
}

// ---------------------------------------------------------------- files

bool TDtmGnLibre::ArchivoenUso(const std::string& pStFileName) {
  if (!rtl::FileExists(pStFileName)) return false;
  // The file is opened for reading and writing, so one that the process may not write also counts
  // as in use.
  return !AbrirSinCompartir(rtl::ResolvePath(pStFileName), O_RDWR);
}

std::string TDtmGnLibre::GenerarSecuenciaArchivo(const std::string& pStFileName, bool pBoUseExist) {
  const PartesNombre partes = SepararNombre(pStFileName);
  auto candidato = [&](int n) {
    // "inf.txt" gives "inf_001.txt", then "inf_002.txt". Three digits are a minimum, so the series
    // goes on with "_1000".
    return partes.Carpeta + partes.Base + "_" + rtl::Format("%.3d", n) + partes.Extension;
  };
  int n = 1;
  std::string nombre = candidato(n);
  if (!Existe(nombre)) return nombre;
  for (;;) {
    // At this point the name is known to exist. With pBoUseExist an existing file that nobody
    // holds is accepted; otherwise the search moves on to the first number with no file. The file
    // is not created here.
    if (pBoUseExist && !ArchivoenUso(nombre)) return nombre;
    nombre = candidato(++n);
    if (!Existe(nombre)) return nombre;
  }
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const std::string& pStFileName,
                                          const std::string& pStFileExt,
                                          std::string& pStArchivoError) {
  std::mt19937 azar{std::random_device{}()};
  std::uniform_int_distribution<int> numero(0, 99);
  auto construir = [&](int n) {
    return pStFileName + rtl::FormatFloat("00#", n) + "." + pStFileExt;
  };
  // Only a hundred names exist: once every one of them was found taken, say so instead of
  // drawing forever.
  std::set<int> probados;
  int n = numero(azar);
  pStArchivoError = construir(n);
  for (;;) {
    // The chosen name may belong to an existing file, provided it can be opened for writing and
    // locked. The caller must be ready to find old content in it.
    if (!rtl::FileExists(pStArchivoError) ||
        AbrirSinCompartir(rtl::ResolvePath(pStArchivoError), O_WRONLY))
      return;
    // A set ignores repeated draws, so its size counts distinct numbers, and reaching 100 proves
    // that each one was tried.
    probados.insert(n);
    if (probados.size() == 100)
      throw rtl::EInOutError("No hay un nombre libre para el archivo " + pStFileName + "###." +
                             pStFileExt);
    n = numero(azar);
    pStArchivoError = construir(n);
  }
}
