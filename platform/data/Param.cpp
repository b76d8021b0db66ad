/*
 * Keeps a command's parameters and finds their names in its SQL text. Rebuilding scans the text
 * for names, then swaps in a new list of null input parameters, so values have to be set after the
 * text. A value set as a variant fills in the data type only while that is unknown, whereas the
 * typed setters overwrite it. Replacing the list frees the old parameter objects, and with them
 * any reference a caller still holds.
 */
#include "platform/data/Param.h"

#include <cctype>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace data {

namespace {

// Used only to fill in an undeclared type. A kind not listed gives ftUnknown, which leaves the
// type open for the next value.
TFieldType TypeOfValue(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::SmallInt:
      return TFieldType::ftSmallint;
    case rtl::VarType::Integer:
      return TFieldType::ftInteger;
    case rtl::VarType::Int64:
    case rtl::VarType::UInt64:
      return TFieldType::ftLargeint;
    case rtl::VarType::Byte:
      return TFieldType::ftByte;
    case rtl::VarType::Word:
      return TFieldType::ftWord;
    case rtl::VarType::LongWord:
      return TFieldType::ftLongWord;
    case rtl::VarType::Single:
    case rtl::VarType::Double:
      return TFieldType::ftFloat;
    case rtl::VarType::Currency:
      return TFieldType::ftCurrency;
    case rtl::VarType::Boolean:
      return TFieldType::ftBoolean;
    case rtl::VarType::Date:
      return TFieldType::ftDateTime;
    case rtl::VarType::String:
      return TFieldType::ftString;
    default:
      return TFieldType::ftUnknown;
  }
}

// Takes an unsigned char because std::isalnum is undefined for negative values. Accepting bytes
// from 0x80 up keeps a multi-byte UTF-8 letter whole inside a name.
bool IsNameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c >= 0x80;
}

}  // namespace

void TParam::SetValue(const rtl::Variant& v) {
  // Null says nothing about a type, so DataType stays: an unknown parameter set to null and then
  // to a text still becomes ftString.
  if (v.IsEmptyOrNull()) {
    value_ = rtl::Variant::Null();
    return;
  }
  // A declared type wins and the value is not converted to it: an ftSmallint parameter given an
  // Integer variant stays ftSmallint and holds the Integer.
  if (DataType == TFieldType::ftUnknown) DataType = TypeOfValue(v);
  value_ = v;
}

void TParam::SetAsString(const std::string& v) {
  DataType = TFieldType::ftString;
  value_ = rtl::Variant(v);
}
void TParam::SetAsSmallInt(int16_t v) {
  DataType = TFieldType::ftSmallint;
  value_ = rtl::Variant(v);
}
void TParam::SetAsInteger(int32_t v) {
  DataType = TFieldType::ftInteger;
  value_ = rtl::Variant(v);
}
void TParam::SetAsLargeInt(int64_t v) {
  DataType = TFieldType::ftLargeint;
  value_ = rtl::Variant(v);
}
void TParam::SetAsFloat(double v) {
  DataType = TFieldType::ftFloat;
  value_ = rtl::Variant(v);
}
void TParam::SetAsCurrency(rtl::Currency v) {
  DataType = TFieldType::ftCurrency;
  value_ = rtl::Variant(v);
}
void TParam::SetAsDate(rtl::TDateTime v) {
  // The stored variant is built just as in SetAsDateTime; DataType alone tells a date from a date
  // with time.
  DataType = TFieldType::ftDate;
  value_ = rtl::Variant(v);
}
void TParam::SetAsDateTime(rtl::TDateTime v) {
  DataType = TFieldType::ftDateTime;
  value_ = rtl::Variant(v);
}
void TParam::SetAsBoolean(bool v) {
  DataType = TFieldType::ftBoolean;
  value_ = rtl::Variant(v);
}
void TParam::SetAsMemo(const std::string& v) {
  DataType = TFieldType::ftMemo;
  value_ = rtl::Variant(v);
}

TParam& TParams::Items(size_t index) {
  if (index >= items_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  return *items_[index];
}

const TParam& TParams::Items(size_t index) const {
  return const_cast<TParams*>(this)->Items(index);
}

TParam* TParams::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (rtl::SameText(p->Name, name)) return p.get();
  return nullptr;
}

const TParam* TParams::FindParam(std::string_view name) const {
  return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(std::string_view name) {
  if (TParam* p = FindParam(name)) return *p;
  throw rtl::EDatabaseError("Parámetro '" + std::string(name) + "' no encontrado");
}

// Does not look for an existing name. With duplicates, FindParam and ParamByName return the
// earliest one.
TParam& TParams::CreateParam(TFieldType type, std::string name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(std::move(name), type, paramType));
  return *items_.back();
}

void TParams::Assign(const TParams& other) {
  std::vector<std::unique_ptr<TParam>> copy;
  copy.reserve(other.items_.size());
  // Copies the objects, not the pointers, so the two lists stay independent. The old list is
  // replaced only once the copy is complete, so an exception while copying leaves it as it was.
  for (const auto& p : other.items_) copy.push_back(std::make_unique<TParam>(*p));
  items_ = std::move(copy);
}

void TParams::RebuildFromText(std::string_view text) {
  std::vector<std::unique_ptr<TParam>> fresh;
  for (auto& name : ParamNamesOf(text))
    fresh.push_back(
        std::make_unique<TParam>(std::move(name), TFieldType::ftUnknown, TParamType::ptInput));
  items_ = std::move(fresh);
}

std::vector<ParamValue> TParams::ToValues() const {
  std::vector<ParamValue> out;
  out.reserve(items_.size());
  for (const auto& p : items_) out.push_back(p->ToValue());
  return out;
}

// Walks the text once, byte by byte. In "A = ':X' AND B = :P_ID AND C = :p_id" the quoted :X is
// skipped, :P_ID is kept and :p_id is dropped as a repeat, giving just "P_ID".
std::vector<std::string> ParamNamesOf(std::string_view text) {
  std::vector<std::string> names;
  std::vector<std::string> keys;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      // A quoted literal or identifier; a doubled quote stays inside it.
      size_t j = i + 1;
      while (j < n) {
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Without a closing quote j ends at n, so i becomes n + 1 and the outer loop stops: the rest
      // of the text counts as quoted.
      i = j + 1;
      continue;
    }
    if (c == ':') {
      if (i + 1 < n && text[i + 1] == ':') {
        i += 2;
        continue;
      }
      size_t j = i + 1;
      while (j < n && IsNameChar(static_cast<unsigned char>(text[j]))) ++j;
      // A colon with no name character after it, as in ":=", adds nothing, and the scan goes on
      // from the next character.
      if (j > i + 1) {
        std::string name(text.substr(i + 1, j - i - 1));
        // The upper-case key serves for comparison only; the result keeps the spelling of the
        // first appearance.
        std::string key = rtl::UpperCase(name);
        bool seen = false;
        for (const auto& k : keys)
          if (k == key) seen = true;
        if (!seen) {
          keys.push_back(std::move(key));
          names.push_back(std::move(name));
        }
      }
      i = j;
      continue;
    }
    ++i;
  }
  return names;
}

}  // namespace data
