// A money amount in Spanish words for printed receipts: "UN MIL DOSCIENTOS CINCUENTA PESOS CON
// CINCUENTA CENTAVOS  MCTE *****".
//
// The currency words come from a company's row of GN_EMPRE (columns UNI_DADE, UNI_DADS,
// CEN_TAVO, TER_MINA, FOR_CTVO) or, without a dataset or when that read fails, from the host's
// "C:\Vespro\Version\textos.ini" (section "MONTO" when gSmTextoMonto is 1, else "MONTO" followed
// by gSmTextoMonto; keys "unidad", "unidades", "Centavos", "terminal", "formato_centavo"). They
// are reloaded at every MontoEnLetras call; a missing file keeps the words last loaded (empty
// before the first successful load).
//
// The words and the digit buffer are state of this unit: calls are not reentrant (user-interface
// thread only).
#pragma once

#include <cstdint>
#include <string>

namespace data {
class TDataSet;
}

namespace MontoEscrito {

// One digit's words as units, tens and hundreds.
struct rStUnidades {
  std::string lStUnidad;
  std::string lStDecena;
  std::string lStcentena;
};

// The five configured words.
struct TTextosMonto {
  std::string Unidad;    // singular currency word (loaded and kept; the text writes the plural)
  std::string Unidades;  // plural currency word
  std::string Centavos;  // cents word
  std::string Terminal;  // closing word
  std::string FormatoCentavo;
};

// The words in force (as the last load left them).
const TTextosMonto& TextosMonto();

// Selects the section of "textos.ini"; 0 at start.
extern int16_t gSmTextoMonto;

// The amount in words; loads the words first.
std::string MontoEnLetras(long double pExMonto);
// Loads the five configured words and the digit word table. With a dataset, the company's row
// of GN_EMPRE is read through it (a client dataset receives the query as its command text, any
// other dataset through AsignarSQL(..., "SQL", ...)); without one, or when that fails, the file.
void CargarTextosMonto(int32_t pInCodEmpr, data::TDataSet* pDataSet);
// Writes the decimal digits of the whole part of |value| into the digit buffer (at most 16;
// more raise EOverflow) and gives their count.
void DescomponerDigitos(int16_t& pSmDigitos, long double pExValor);
// The words of the number whose first `pSmDigitos` digits stand in the digit buffer; every word
// is followed by one blank; zero gives the empty text.
std::string DigitosEnLetras(int16_t pSmDigitos);
// "ONCE" .. "DIECINUEVE" for the two-digit texts "11" .. "19"; any other text gives back
// `pStTexto`, the caller's text, unchanged.
std::string TextoOnceADiecinueve(const std::string& pStNumero, const std::string& pStTexto = {});
// Replaces the lines of the dataset's text-list property of that name ("SQL") by the text;
// false when the dataset has no such property or setting it fails. Never raises.
bool AsignarSQL(data::TDataSet* pDataSet, const std::string& pStPropiedad,
                const std::string& pStTexto);
// The field's value as text, or the default when the field is null. Raises "DataSet No
// Asignado" without a dataset and "Campo No Asignado" for a field the dataset does not have.
std::string LeerCampoTexto(data::TDataSet* pDataSet, const std::string& pStCampo,
                           const std::string& pStDefecto);

// Frees the loaded words, as unloading the module does: they are empty again until the next
// successful load.
void LiberarTextosMonto();

}  // namespace MontoEscrito
