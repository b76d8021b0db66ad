// Named parameters of a process: an ordered list of name/value pairs.
//
// API overview
//   TqsParametro            one entry: Nombre, Valor (a variant) and typed accessors (AsString,
//                           AsInteger, AsFloat, AsBoolean, AsDate, AsDateTime) that never raise:
//                           an empty, null or unconvertible value reads as "", 0, false or date 0.
//   TqsParametros           a component owning its entries. Names match trimmed (characters up to
//                           code 32) and with the ASCII letters folded to upper case.
//     GetParametro(name)    the entry; a missing name is appended with a null value (lent, never
//                           owned by the caller; it dies with Clear, DeleteParam, the next
//                           AssignFromVarArray or the list).
//     SetParam(name, v)     stores a copy of v under the matching entry or appends a new one.
//     ToString()            "name = value" lines, each ended by CR LF.
//     AssignToVarArray(v)   v := { "<%PARAMETROS%>", "a;b", value a, value b, empty }.
//     AssignFromVarArray(v) the reverse; anything without the marker reads as an empty list.
//   ContarElementos(v)      elements of an array counted from 0 (0 when not an array).
//   CrearArregloVariant(n)  an array with bounds 0..n, every element empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

inline constexpr std::string_view kMarcaParametros = "<%PARAMETROS%>";

class TqsParametro {
 public:
  TqsParametro() = default;
  explicit TqsParametro(std::string nombre)
      : FNombre(std::move(nombre)), FValor(rtl::Variant::Null()) {}

  const std::string& Nombre() const { return FNombre; }
  void SetNombre(std::string v) { FNombre = std::move(v); }

  const rtl::Variant& Valor() const { return FValor; }
  void SetValor(const rtl::Variant& v);

  std::string AsString() const;
  void SetAsString(const std::string& v);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v);
  double AsFloat() const;
  void SetAsFloat(double v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  // Written as a plain number: the text form then shows the number, not a date.
  rtl::TDateTime AsDate() const;
  void SetAsDate(rtl::TDateTime v);
  rtl::TDateTime AsDateTime() const;
  void SetAsDateTime(rtl::TDateTime v);

 private:
  std::string FNombre;
  rtl::Variant FValor;
};

class TqsParametros : public rtl::TComponent {
 public:
  explicit TqsParametros(rtl::TComponent* AOwner);
  ~TqsParametros() override;
  std::string ClassName() const override { return "TqsParametros"; }

  TqsParametros& Clear();
  int Count() const { return static_cast<int>(FLista.size()); }
  TqsParametro* ByIndex(int Index) const;
  TqsParametro* GetParametro(const std::string& pNombre);
  TqsParametros& SetParam(const std::string& pNombre, const rtl::Variant& pValor);
  void DeleteParam(const std::string& pNombre);
  std::string ToString() const;
  TqsParametros& AssignToVarArray(rtl::Variant& pVarArray);
  TqsParametros& AssignFromVarArray(const rtl::Variant& pVarArray);

 private:
  TqsParametro* BuscarParametro(std::string_view pNombre) const;
  std::vector<std::unique_ptr<TqsParametro>> FLista;
};

int ContarElementos(const rtl::Variant& v);
rtl::Variant CrearArregloVariant(int n);
// A copy of a variant whose arrays (nested ones included) share nothing with the original.
rtl::Variant CopiaProfunda(const rtl::Variant& v);
