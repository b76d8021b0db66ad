/*
 * Keeps named values in insertion order and packs them into one variant array and back. Lookups go
 * through BuscarParametro, which compares normalised names, so reading, setting and deleting agree
 * on when two names are the same. Values are copied deeply by SetValor and again on the way out to
 * an array, so later changes to the caller's arrays do not reach the list. Typed reads pass
 * through Leer, which turns a failed conversion into a default.
 */
#include "process_framework/uTqsParametros.h"

#include <exception>

namespace {

// The matching key: blanks and control characters trimmed, ASCII letters upper-cased; other
// letters (accented ones included) are compared as they are.
std::string Clave(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  std::string r(s.substr(b, e - b));
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Runs conv only on a value that is present and swallows its std::exception, so a caller cannot
// tell a stored 0 or "" from a missing or unconvertible value.
template <class T, class F>
T Leer(const rtl::Variant& v, T def, F conv) {
  if (v.IsEmptyOrNull()) return def;
  try {
    return conv(v);
  } catch (const std::exception&) {
    return def;
  }
}

}  // namespace

rtl::Variant CopiaProfunda(const rtl::Variant& v) {
  if (!v.IsArray()) return v;
  std::vector<rtl::Variant> elems;
  elems.reserve(v.ArrayLength());
  for (const rtl::Variant& e : v.Elements()) elems.push_back(CopiaProfunda(e));
  return rtl::Variant(std::move(elems));
}

int ContarElementos(const rtl::Variant& v) {
  if (!v.IsArray()) return 0;
  return v.ArrayHighBound() + 1;
}

// n is the highest index, not the length: 4 gives five elements, 0 gives one, and a negative n
// gives an array with none.
rtl::Variant CrearArregloVariant(int n) {
  return rtl::Variant::Array(n < 0 ? 0 : static_cast<size_t>(n) + 1);
}

// ---- TqsParametro ---------------------------------------------------------------------------

void TqsParametro::SetValor(const rtl::Variant& v) {
  FValor = CopiaProfunda(v);
}

std::string TqsParametro::AsString() const {
  return Leer<std::string>(FValor, {}, [](const rtl::Variant& v) { return v.AsString(); });
}
void TqsParametro::SetAsString(const std::string& v) {
  FValor = rtl::Variant(v);
}

int32_t TqsParametro::AsInteger() const {
  return Leer<int32_t>(FValor, 0, [](const rtl::Variant& v) { return v.AsInteger(); });
}
void TqsParametro::SetAsInteger(int32_t v) {
  FValor = rtl::Variant(v);
}

double TqsParametro::AsFloat() const {
  return Leer<double>(FValor, 0.0, [](const rtl::Variant& v) { return v.AsDouble(); });
}
void TqsParametro::SetAsFloat(double v) {
  FValor = rtl::Variant(v);
}

bool TqsParametro::AsBoolean() const {
  return Leer<bool>(FValor, false, [](const rtl::Variant& v) { return v.AsBoolean(); });
}
void TqsParametro::SetAsBoolean(bool v) {
  FValor = rtl::Variant(v);
}

rtl::TDateTime TqsParametro::AsDate() const {
  return Leer<rtl::TDateTime>(FValor, rtl::TDateTime(0.0),
                              [](const rtl::Variant& v) { return v.AsDateTime(); });
}
void TqsParametro::SetAsDate(rtl::TDateTime v) {
  FValor = rtl::Variant(v.Val);
}

rtl::TDateTime TqsParametro::AsDateTime() const {
  return AsDate();
}
void TqsParametro::SetAsDateTime(rtl::TDateTime v) {
  FValor = rtl::Variant(v);
}

// ---- TqsParametros --------------------------------------------------------------------------

TqsParametros::TqsParametros(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TqsParametros::~TqsParametros() {
  Clear();
}

TqsParametros& TqsParametros::Clear() {
  while (!FLista.empty()) FLista.pop_back();  // last to first
  return *this;
}

TqsParametro* TqsParametros::ByIndex(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FLista[static_cast<size_t>(Index)].get();
}

// Returns the first match in list order, or null. Both names are normalised at each comparison
// because SetNombre can change an entry's name at any time; " fecha " finds "FECHA".
TqsParametro* TqsParametros::BuscarParametro(std::string_view pNombre) const {
  const std::string buscado = Clave(pNombre);
  for (const auto& p : FLista)
    if (Clave(p->Nombre()) == buscado) return p.get();
  return nullptr;
}

TqsParametro* TqsParametros::GetParametro(const std::string& pNombre) {
  if (TqsParametro* p = BuscarParametro(pNombre)) return p;
  // Entries are held by unique_ptr, so growth of the vector moves only the pointers and entries
  // already lent to callers stay valid.
  FLista.push_back(std::make_unique<TqsParametro>(pNombre));
  return FLista.back().get();
}

// An existing entry keeps its position and the spelling of its name; only the value changes. A new
// entry keeps pNombre untrimmed, since normalising happens only in lookups.
TqsParametros& TqsParametros::SetParam(const std::string& pNombre, const rtl::Variant& pValor) {
  TqsParametro* p = BuscarParametro(pNombre);
  if (!p) {
    FLista.push_back(std::make_unique<TqsParametro>(pNombre));
    p = FLista.back().get();
  }
  p->SetValor(pValor);
  return *this;
}

void TqsParametros::DeleteParam(const std::string& pNombre) {
  TqsParametro* p = BuscarParametro(pNombre);
  if (!p) return;
  for (auto it = FLista.begin(); it != FLista.end(); ++it)
    if (it->get() == p) {
      FLista.erase(it);
      break;
    }
  FLista.shrink_to_fit();
}

std::string TqsParametros::ToString() const {
  std::string r;
  for (const auto& p : FLista) {
    r += p->Nombre();
    r += " = ";
    r += p->Valor().ToStringOr();
    r += "\r\n";
  }
  return r;
}

TqsParametros& TqsParametros::AssignToVarArray(rtl::Variant& pVarArray) {
  if (FLista.empty()) {
    // An empty list becomes an array with no elements and no marker, which AssignFromVarArray
    // reads back as an empty list.
    pVarArray = rtl::Variant(std::vector<rtl::Variant>{});
    return *this;
  }
  std::string nombres;
  for (size_t i = 0; i < FLista.size(); ++i) {
    if (i > 0) nombres += ';';
    nombres += FLista[i]->Nombre();
  }
  // The argument is a high bound, so two entries give bounds 0 to 4: marker, names, two values and
  // a last element left empty.
  rtl::Variant arr = CrearArregloVariant(Count() + 2);
  arr[0] = rtl::Variant(std::string(kMarcaParametros));
  arr[1] = rtl::Variant(nombres);
  for (size_t i = 0; i < FLista.size(); ++i) arr[i + 2] = CopiaProfunda(FLista[i]->Valor());
  pVarArray = std::move(arr);
  return *this;
}

TqsParametros& TqsParametros::AssignFromVarArray(const rtl::Variant& pVarArray) {
  Clear();
  const int n = ContarElementos(pVarArray);
  if (n == 0) return *this;
  const rtl::Variant& marca = pVarArray[0];
  // The list is already cleared here, so an array without the marker leaves it empty rather than
  // unchanged.
  if (!marca.IsString() || marca.AsString() != kMarcaParametros) return *this;
  std::vector<std::string> nombres;
  if (n > 1) {
    const rtl::Variant& lista = pVarArray[1];
    std::string texto;
    try {
      texto = lista.ToStringOr();
    } catch (const std::exception&) {
      texto.clear();  // names that have no text form: no names
    }
    if (!texto.empty()) {
      size_t ini = 0;
      for (;;) {
        size_t pos = texto.find(';', ini);
        if (pos == std::string::npos) {
          nombres.push_back(texto.substr(ini));
          break;
        }
        nombres.push_back(texto.substr(ini, pos - ini));
        ini = pos + 1;
      }
    }
  }
  // k + 2 must not pass the last index, n - 1. With "a;b" and n = 5, slots 2 and 3 are read and
  // the empty slot 4 is left alone because no name points to it. Names without a slot are ignored,
  // and a repeated name overwrites its earlier value.
  for (size_t k = 0; k < nombres.size() && static_cast<int>(k) + 2 <= n - 1; ++k)
    GetParametro(nombres[k])->SetValor(pVarArray[k + 2]);
  return *this;
}
