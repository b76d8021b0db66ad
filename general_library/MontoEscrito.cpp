/*
 * Writes an amount of money in Spanish words, with the currency words taken from a dataset row or
 * an INI file. CargarTextosMonto fills the shared words and the digit table; DescomponerDigitos
 * stores a number's digits in a shared buffer, and DigitosEnLetras turns them into words through
 * Numero, Millones and Grupo. MontoEnLetras runs that chain for the whole part and, when the
 * format asks for it, again for the cents. Since the buffer holds one number at a time, its words
 * must be taken before the next number is stored.
 */
#include "general_library/MontoEscrito.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"

namespace MontoEscrito {

// Selects the INI section: 1 reads MONTO, any other value reads MONTO followed by the number, so
// the initial 0 reads MONTO0.
int16_t gSmTextoMonto = 0;

namespace {

constexpr const char* kArchivoTextos = "c:\\Vespro\\Version\\textos.ini";

TTextosMonto gTextos;
// Row d - 1 holds the words for digit d as unit, ten and hundred. The strings are empty until
// AsignarTablaDigitos runs, so a load must come before any number is written.
std::array<rStUnidades, 9> gUnidades;

// The digits of the number being written, most significant first.
std::array<char, 16> gDigitos{};
int16_t gCantidadDigitos = 0;

void AsignarTablaDigitos() {
  gUnidades = {{{"UN", "DIEZ", "CIEN"},
                {"DOS", "VEINTE", "DOSCIENTOS"},
                {"TRES", "TREINTA", "TRESCIENTOS"},
                {"CUATRO", "CUARENTA", "CUATROCIENTOS"},
                {"CINCO", "CINCUENTA", "QUINIENTOS"},
                {"SEIS", "SESENTA", "SEISCIENTOS"},
                {"SIETE", "SETENTA", "SETECIENTOS"},
                {"OCHO", "OCHENTA", "OCHOCIENTOS"},
                {"NUEVE", "NOVENTA", "NOVECIENTOS"}}};
}

// The words of a group from 1 to 999, each followed by one blank.
std::string Grupo(unsigned g) {
  std::string texto;
  // For example 347 gives 3 hundreds and r = 47, hence TRESCIENTOS CUARENTA Y SIETE. The numbers
  // 10 to 29 have branches of their own because they are not built as ten, Y and unit: 21 is
  // VEINTIUN.
  const unsigned centenas = g / 100;
  if (centenas == 1)
    texto += g == 100 ? "CIEN " : "CIENTO  ";
  else if (centenas >= 2)
    texto += gUnidades[centenas - 1].lStcentena + " ";
  const unsigned r = g % 100;
  const unsigned unidad = r % 10;
  if (r == 0) {
  } else if (r < 10) {
    texto += gUnidades[r - 1].lStUnidad + " ";
  } else if (r == 10) {
    texto += "DIEZ ";
  } else if (r < 20) {
    texto += TextoOnceADiecinueve(std::to_string(r)) + " ";
  } else if (r == 20) {
    texto += "VEINTE ";
  } else if (r < 30) {
    texto += "VEINTI" + gUnidades[unidad - 1].lStUnidad + " ";
  } else {
    texto += gUnidades[r / 10 - 1].lStDecena;
    if (unidad != 0) texto += " Y " + gUnidades[unidad - 1].lStUnidad;
    texto += " ";
  }
  return texto;
}

// The words of n below 10^12: millions, thousands and units.
std::string Millones(uint64_t n) {
  std::string texto;
  // m counts millions and may itself reach 999999, so it is split again into thousands and units:
  // 2500000000 gives m = 2500, written DOS MIL QUINIENTOS MILLONES. Only m == 1 takes the
  // singular.
  const uint64_t m = (n / 1000000) % 1000000;
  const unsigned t = static_cast<unsigned>((n / 1000) % 1000);
  const unsigned u = static_cast<unsigned>(n % 1000);
  if (m > 0) {
    if (m / 1000 > 0) texto += Grupo(static_cast<unsigned>(m / 1000)) + "MIL ";
    if (m % 1000 > 0) texto += Grupo(static_cast<unsigned>(m % 1000));
    texto += m == 1 ? "MILLON " : "MILLONES ";
  }
  if (t > 0) texto += Grupo(t) + "MIL ";
  if (u > 0) texto += Grupo(u);
  return texto;
}

std::string Numero(uint64_t n) {
  std::string texto;
  // A billion here is 10^12. The 16-digit limit of the buffer keeps b at 9999 or less, well within
  // what Millones can write.
  const uint64_t b = n / 1000000000000ULL;
  // Past the billions (more than 15 digits) the billions are written as a number of their own:
  // "UN MIL BILLONES".
  if (b > 0) texto += Millones(b) + (b == 1 ? "BILLON " : "BILLONES ");
  texto += Millones(n % 1000000000000ULL);
  return texto;
}

// Raises when the query cannot be assigned or a column is missing, which makes CargarTextosMonto
// turn to the file. The words are stored one at a time, so a failure midway leaves the earlier
// ones already replaced. The dataset stays open afterwards.
void LeerDeDataset(int32_t codEmpr, data::TDataSet* ds) {
  static const std::string kConsulta =
      "SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO\n"
      "FROM GN_EMPRE\n"
      "WHERE COD_EMPR = :PSM_COD_EMPR";
  ds->Close();
  if (auto* cds = dynamic_cast<data::TClientDataSet*>(ds)) {
    cds->SetCommandText(kConsulta);
    // The parameter list is rebuilt from the text only if the parameter is not there yet, because
    // ParamByName needs it on the next line.
    if (cds->Params().FindParam("PSM_COD_EMPR") == nullptr)
      cds->Params().RebuildFromText(kConsulta);
    cds->Params().ParamByName("PSM_COD_EMPR").SetAsInteger(codEmpr);
  } else {
    auto* q = dynamic_cast<hostpkg::SQuery*>(ds);
    if (q == nullptr || !AsignarSQL(ds, "SQL", kConsulta))
      throw rtl::EDatabaseError("No se pudo asignar la consulta de textos del monto");
    q->ParamByName("PSM_COD_EMPR").SetAsInteger(codEmpr);
  }
  ds->Open();
  gTextos.Unidad = LeerCampoTexto(ds, "UNI_DADE", "PESO");
  gTextos.Unidades = LeerCampoTexto(ds, "UNI_DADS", "PESOS");
  gTextos.Centavos = LeerCampoTexto(ds, "CEN_TAVO", "CENTAVOS");
  gTextos.Terminal = LeerCampoTexto(ds, "TER_MINA", "MCTE");
  gTextos.FormatoCentavo = LeerCampoTexto(ds, "FOR_CTVO", "$U");
}

void LeerDeArchivo() {
  // A missing file returns quietly and keeps the current words, whereas a missing key in an
  // existing file takes the default given here.
  if (!rtl::FileExists(kArchivoTextos)) return;
  rtl::TIniFile ini(kArchivoTextos);
  const std::string seccion =
      gSmTextoMonto == 1 ? std::string("MONTO") : "MONTO" + std::to_string(gSmTextoMonto);
  gTextos.Unidad = ini.ReadString(seccion, "unidad", "PESO");
  gTextos.Unidades = ini.ReadString(seccion, "unidades", "PESOS");
  gTextos.Centavos = ini.ReadString(seccion, "Centavos", "CENTAVOS");
  gTextos.Terminal = ini.ReadString(seccion, "terminal", "MCTE");
  gTextos.FormatoCentavo = ini.ReadString(seccion, "formato_centavo", "$U");
}

std::string Digitos(uint64_t n) {
  return std::to_string(n);
}

}  // namespace

const TTextosMonto& TextosMonto() {
  return gTextos;
}

// With a null dataset the file is read directly. Read errors from either source stop here, so
// callers get no sign of which source was used. The digit table is refilled in every case, which
// also restores it after LiberarTextosMonto.
void CargarTextosMonto(int32_t pInCodEmpr, data::TDataSet* pDataSet) {
  bool leido = false;
  if (pDataSet != nullptr) {
    try {
      LeerDeDataset(pInCodEmpr, pDataSet);
      leido = true;
    } catch (const std::exception&) {
      // The company's row could not be read: the file road follows.
    }
  }
  if (!leido) {
    try {
      LeerDeArchivo();
    } catch (const std::exception&) {
      // An unreadable file keeps the words as they were.
    }
  }
  AsignarTablaDigitos();
}

void DescomponerDigitos(int16_t& pSmDigitos, long double pExValor) {
  // Infinity and NaN have no digits to store, so they are refused before formatting.
  if (!std::isfinite(pExValor))
    throw rtl::EConvertError("El valor no es un número finito y no se puede escribir en letras");
  char texto[64];
  // The sign and fraction are dropped: -12.9 is stored as 12. A number too long for the buffer is
  // cut to 63 characters, which is still over 16 and raises below.
  std::snprintf(texto, sizeof texto, "%.0Lf", std::trunc(std::fabs(pExValor)));
  const std::string digitos(texto);
  if (digitos.size() > gDigitos.size())
    throw rtl::EOverflow("El valor " + digitos + " tiene más de 16 dígitos");
  // Reached only after the length check, so a refused value leaves the previous digits intact. The
  // fill removes what a longer earlier number left behind.
  gDigitos.fill('0');
  for (size_t i = 0; i < digitos.size(); ++i) gDigitos[i] = digitos[i];
  gCantidadDigitos = static_cast<int16_t>(digitos.size());
  pSmDigitos = gCantidadDigitos;
}

// Reads the first pSmDigitos digits of the stored number, so the count should be the one
// DescomponerDigitos returned: with 1250 stored, a count of 2 reads 12. Counts outside 0 to 16 are
// clamped, and a value of zero gives an empty text.
std::string DigitosEnLetras(int16_t pSmDigitos) {
  const int cantidad = pSmDigitos < 0 ? 0 : std::min<int>(pSmDigitos, gDigitos.size());
  uint64_t n = 0;
  for (int i = 0; i < cantidad; ++i) n = n * 10 + static_cast<uint64_t>(gDigitos[i] - '0');
  if (n == 0) return {};
  std::string texto = Numero(n);
  // Exact millions take DE before the currency: 2000000 gives DOS MILLONES DE, while 2500000 does
  // not.
  if (cantidad >= 7 && n % 1000000 == 0) texto += "DE ";
  return texto;
}

// Takes the number as text; anything but 11 to 19 returns pStTexto unchanged.
std::string TextoOnceADiecinueve(const std::string& pStNumero, const std::string& pStTexto) {
  static constexpr std::array<const char*, 9> kPalabras = {"ONCE",       "DOCE",      "TRECE",
                                                           "CATORCE",    "QUINCE",    "DIECISEIS",
                                                           "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
  if (pStNumero.size() == 2 && pStNumero[0] == '1' && pStNumero[1] >= '1' && pStNumero[1] <= '9')
    return kPalabras[pStNumero[1] - '1'];
  return pStTexto;
}

// With the default words, 1250.50 gives UN MIL DOSCIENTOS CINCUENTA PESOS CON CINCUENTA CENTAVOS,
// then two blanks, MCTE and the closing asterisks.
std::string MontoEnLetras(long double pExMonto) {
  // Reloads from the file on every call, so an existing file replaces words read earlier from a
  // dataset; without one, those words stay.
  CargarTextosMonto(0, nullptr);
  if (pExMonto == 0.0L) return "CERO " + gTextos.Unidades + " " + gTextos.Terminal;

  std::string signo;
  if (pExMonto < 0.0L) {
    signo = "MENOS ";
    pExMonto = -pExMonto;
  }
  const long double entero = std::trunc(pExMonto);
  int16_t cantidad = 0;
  DescomponerDigitos(cantidad, entero);
  const std::string palabras = DigitosEnLetras(cantidad);

  // Ties go to the even number, as the original's rounding.
  const long double centavos = std::nearbyint((pExMonto - entero) * 100.0L);
  std::string clausula;
  if (centavos != 0.0L) {
    const uint64_t c = static_cast<uint64_t>(centavos);
    const std::string& formato = gTextos.FormatoCentavo;
    // This exact format writes the cents in words and must be tested first, since it also contains
    // a U. Otherwise the first U is replaced by the figure, so U/100 with 50 cents gives 50/100; a
    // format without U gives the bare figure.
    if (formato == "$U") {
      DescomponerDigitos(cantidad, centavos);
      clausula = "CON " + DigitosEnLetras(cantidad) + gTextos.Centavos + " ";
    } else if (const size_t u = formato.find('U'); u != std::string::npos) {
      std::string copia = formato;
      copia.replace(u, 1, Digitos(c));
      clausula = "CON " + copia + " " + gTextos.Centavos + " ";
    } else {
      clausula = "CON " + Digitos(c) + " " + gTextos.Centavos + " ";
    }
  }
  return signo + palabras + gTextos.Unidades + " " + clausula + " " + gTextos.Terminal + " *****";
}

// Returns false for a null dataset, another property name, an unsupported dataset class or any
// standard exception while assigning; it does not raise these to the caller.
bool AsignarSQL(data::TDataSet* pDataSet, const std::string& pStPropiedad,
                const std::string& pStTexto) {
  // The text-list properties named "SQL" that the datasets of this system publish.
  try {
    if (pDataSet == nullptr || !rtl::SameText(pStPropiedad, "SQL")) return false;
    if (auto* q = dynamic_cast<hostpkg::SQuery*>(pDataSet)) {
      q->SetSQL(pStTexto);
      return true;
    }
    if (auto* c = dynamic_cast<hostpkg::SClientDataSet*>(pDataSet)) {
      c->SQL().SetText(pStTexto);
      return true;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// A null field value yields the default, but a missing dataset or column raises, so a wrong query
// is not mistaken for an empty value.
std::string LeerCampoTexto(data::TDataSet* pDataSet, const std::string& pStCampo,
                           const std::string& pStDefecto) {
  if (pDataSet == nullptr) throw rtl::Exception("DataSet No Asignado");
  data::TField* campo = pDataSet->FindField(pStCampo);
  if (campo == nullptr) throw rtl::Exception("Campo No Asignado");
  if (campo->IsNull()) return pStDefecto;
  return campo->AsString();
}

// Empties the digit table too, so CargarTextosMonto must run again before DigitosEnLetras is used.
void LiberarTextosMonto() {
  gTextos = TTextosMonto{};
  gUnidades = {};
  gDigitos.fill('0');
  gCantidadDigitos = 0;
}

}  // namespace MontoEscrito
