// Parameters of a dataset's command text: an ordered list, each with a name, a declared data type
// (possibly still unknown), a direction and a value (null until set).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace data {

class TParam {
 public:
  TParam() = default;
  TParam(std::string name, TFieldType type, TParamType paramType)
      : Name(std::move(name)), DataType(type), ParamType(paramType) {}

  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  TParamType ParamType = TParamType::ptUnknown;

  const rtl::Variant& Value() const { return value_; }
  // Stores the value as it is; a parameter whose type is still unknown takes the value's type
  // (a 64-bit integer makes it ftLargeint, a text ftString, ...). Empty is stored as null.
  void SetValue(const rtl::Variant& v);
  bool IsNull() const { return value_.IsEmptyOrNull(); }
  void Clear() { value_ = rtl::Variant::Null(); }

  // The typed setters also set DataType, as the original's do.
  void SetAsString(const std::string& v);
  void SetAsSmallInt(int16_t v);
  void SetAsInteger(int32_t v);
  void SetAsLargeInt(int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(rtl::Currency v);
  void SetAsDate(rtl::TDateTime v);
  void SetAsDateTime(rtl::TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsMemo(const std::string& v);
  // Readers: a null value gives 0, "", false.
  std::string AsString() const { return value_.ToStringOr(); }
  int32_t AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
  int64_t AsLargeInt() const { return IsNull() ? 0 : value_.AsInt64(); }
  double AsFloat() const { return IsNull() ? 0.0 : value_.AsDouble(); }
  rtl::TDateTime AsDateTime() const { return IsNull() ? rtl::TDateTime() : value_.AsDateTime(); }
  bool AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }

  ParamValue ToValue() const { return ParamValue{Name, DataType, ParamType, value_}; }

 private:
  rtl::Variant value_ = rtl::Variant::Null();
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other) { Assign(other); }
  TParams& operator=(const TParams& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  size_t Count() const { return items_.size(); }
  // By position, counted from 0; raises EListError "Índice de lista fuera de límites (i)".
  TParam& Items(size_t index);
  const TParam& Items(size_t index) const;
  TParam& operator[](size_t index) { return Items(index); }
  const TParam& operator[](size_t index) const { return Items(index); }
  // By name, without regard to case; raises EDatabaseError "Parámetro 'X' no encontrado".
  TParam& ParamByName(std::string_view name);
  TParam* FindParam(std::string_view name);
  const TParam* FindParam(std::string_view name) const;

  // Appends a parameter (references to earlier parameters stay valid).
  TParam& CreateParam(TFieldType type, std::string name, TParamType paramType);
  void Clear() { items_.clear(); }
  void Assign(const TParams& other);  // copies names, types, directions and values

  // The list rebuilt from a command text: one input parameter of unknown type per distinct
  // name, in order of first appearance (see ParamNamesOf).
  void RebuildFromText(std::string_view text);
  std::vector<ParamValue> ToValues() const;

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// The parameter names of an SQL text: each colon followed by a name (letters, digits, '_', or
// any non-ASCII character) names a parameter; a doubled colon is not one ("::" stays a literal
// colon), nor is a colon inside a quoted literal ('...' or "...", a doubled quote staying inside).
// Distinct names without regard to case, in order of first appearance.
std::vector<std::string> ParamNamesOf(std::string_view text);

}  // namespace data
