// The re-query of parameterised datasets: values bound by position, a server round trip only
// when forced, when the dataset is closed or when a value changed.
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/data/Param.h"
#include "platform/rtl/Format.h"

namespace {

using data::TFieldType;

// Assigns by the parameter's declared type; a type the table does not name (still unknown,
// Boolean, BCD, time, 64-bit) goes by the value's own type.
void Asignar(data::TParam& p, const rtl::Variant& v) {
  // The declared type wins over the value's own: an integer 7 for an ftString parameter is bound
  // through AsString, as text.
  switch (p.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
      p.SetAsString(v.AsString());
      return;
    case TFieldType::ftSmallint:
      p.SetAsSmallInt(static_cast<int16_t>(v.AsInteger()));
      return;
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
      p.SetAsInteger(v.AsInteger());
      return;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
      p.SetAsFloat(v.AsDouble());
      return;
    case TFieldType::ftDate:
      p.SetAsDate(v.AsDouble());
      return;
    case TFieldType::ftDateTime:
      p.SetAsDateTime(v.AsDouble());
      return;
    default:
      break;
  }
  // Reached only through the default above, since each named type returns. Here the value's own
  // type picks the setter, and a type not listed here either goes through SetValue.
  switch (v.Type()) {
    case rtl::VarType::SmallInt:
      p.SetAsSmallInt(static_cast<int16_t>(v.AsInteger()));
      return;
    case rtl::VarType::Integer:
    case rtl::VarType::Byte:
    case rtl::VarType::Word:
    case rtl::VarType::LongWord:
    case rtl::VarType::UInt64:
      p.SetAsInteger(v.AsInteger());
      return;
    case rtl::VarType::Single:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
      p.SetAsFloat(v.AsDouble());
      return;
    case rtl::VarType::Date:
      p.SetAsDateTime(v.AsDateTime());
      return;
    case rtl::VarType::String:
      p.SetAsString(v.AsString());
      return;
    default:
      p.SetValue(v);
      return;
  }
}

// Shared by the client dataset and query overloads below. The caller passes the dataset's own
// parameter list by reference, so what is assigned here is what Open uses.
template <class TConsulta>
void ReConsultarConsulta(TConsulta* q, data::TParams& params,
                         const std::vector<rtl::Variant>& valores, bool forzar) {
  // With no values there is nothing to compare, so an empty list queries each time.
  bool reconsultar = forzar || !q->Active() || valores.empty();
  // Stops at the first reason found. On an open dataset with parameters 1 and 5, the values 1 and
  // 5 cause no query, while 1 and 6 do at i = 1. An empty or null value also counts as a change.
  for (size_t i = 0; !reconsultar && i < valores.size(); ++i) {
    const rtl::Variant& v = valores[i];
    if (v.IsEmptyOrNull() || v != params[i].Value()) reconsultar = true;
  }
  if (reconsultar) {
    q->Close();
    // An empty or null value is not assigned: its parameter keeps what it held before.
    for (size_t i = 0; i < valores.size(); ++i)
      if (!valores[i].IsEmptyOrNull()) Asignar(params[i], valores[i]);
    // Covers the whole list, including parameters beyond the values given, which must already be
    // bound. The message counts from 1. A throw here comes after Close, so the dataset is not
    // reopened.
    for (size_t i = 0; i < params.Count(); ++i)
      if (params[i].ParamType == data::TParamType::ptInput && params[i].IsNull())
        throw rtl::Exception(rtl::Format("No se ha asignado el parámetro %d de la consulta %s",
                                         static_cast<int>(i + 1), q->Name()));
    q->Open();
  }
  // Runs without a query too, so the caller starts at the first row either way.
  if (q->Active() && !q->IsEmpty()) q->First();
}

}  // namespace

void TDtmGnLibre::ReConsultar(hostpkg::SClientDataSet* pQry,
                              const std::vector<rtl::Variant>& pVrValores) {
  ReConsultar(pQry, pVrValores, false);
}

void TDtmGnLibre::ReConsultar(hostpkg::SClientDataSet* pQry,
                              const std::vector<rtl::Variant>& pVrValores, bool pBoForzar) {
  ReConsultarConsulta(pQry, pQry->Params(), pVrValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(hostpkg::SQuery* pQry, const std::vector<rtl::Variant>& pVrValores) {
  ReConsultar(pQry, pVrValores, false);
}

void TDtmGnLibre::ReConsultar(hostpkg::SQuery* pQry, const std::vector<rtl::Variant>& pVrValores,
                              bool pBoForzar) {
  ReConsultarConsulta(pQry, pQry->Params(), pVrValores, pBoForzar);
}
