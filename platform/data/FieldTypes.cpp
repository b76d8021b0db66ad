/*
 * Maps field types, parameter directions and field kinds to their names and back, sorts field
 * types into families, and gives integer kinds their limits and variant widths. The name functions
 * all run through two templates, NameOf and FromName, over one constant table per enum, so writing
 * and reading a name use the same spelling. Nothing here keeps state. IntegerVariant narrows
 * without checking, so a value has to be within IntegerRange before it gets there.
 */
#include "platform/data/FieldTypes.h"

#include <array>
#include <cctype>
#include <limits>
#include <utility>

#include "platform/rtl/Strings.h"

namespace data {

namespace {

using rtl::SameText;

// Both directions search this table, so a new enumerator needs a row here and a larger array size.
// Without a row its name comes out as "?" and cannot be read back; a size larger than the number
// of rows would leave null name pointers for FromName to read.
constexpr std::array<std::pair<TFieldType, const char*>, 26> kFieldTypes{{
    {TFieldType::ftUnknown, "ftUnknown"},
    {TFieldType::ftString, "ftString"},
    {TFieldType::ftFixedChar, "ftFixedChar"},
    {TFieldType::ftWideString, "ftWideString"},
    {TFieldType::ftSmallint, "ftSmallint"},
    {TFieldType::ftInteger, "ftInteger"},
    {TFieldType::ftWord, "ftWord"},
    {TFieldType::ftLargeint, "ftLargeint"},
    {TFieldType::ftAutoInc, "ftAutoInc"},
    {TFieldType::ftBoolean, "ftBoolean"},
    {TFieldType::ftFloat, "ftFloat"},
    {TFieldType::ftCurrency, "ftCurrency"},
    {TFieldType::ftBCD, "ftBCD"},
    {TFieldType::ftFMTBcd, "ftFMTBcd"},
    {TFieldType::ftDate, "ftDate"},
    {TFieldType::ftTime, "ftTime"},
    {TFieldType::ftDateTime, "ftDateTime"},
    {TFieldType::ftTimeStamp, "ftTimeStamp"},
    {TFieldType::ftMemo, "ftMemo"},
    {TFieldType::ftWideMemo, "ftWideMemo"},
    {TFieldType::ftBlob, "ftBlob"},
    {TFieldType::ftGraphic, "ftGraphic"},
    {TFieldType::ftVariant, "ftVariant"},
    {TFieldType::ftShortint, "ftShortint"},
    {TFieldType::ftByte, "ftByte"},
    {TFieldType::ftLongWord, "ftLongWord"},
}};

constexpr std::array<std::pair<TParamType, const char*>, 5> kParamTypes{{
    {TParamType::ptUnknown, "ptUnknown"},
    {TParamType::ptInput, "ptInput"},
    {TParamType::ptOutput, "ptOutput"},
    {TParamType::ptInputOutput, "ptInputOutput"},
    {TParamType::ptResult, "ptResult"},
}};

constexpr std::array<std::pair<TFieldKind, const char*>, 4> kFieldKinds{{
    {TFieldKind::fkData, "fkData"},
    {TFieldKind::fkCalculated, "fkCalculated"},
    {TFieldKind::fkLookup, "fkLookup"},
    {TFieldKind::fkInternalCalc, "fkInternalCalc"},
}};

template <class E, size_t N>
std::string NameOf(const std::array<std::pair<E, const char*>, N>& table, E v) {
  for (const auto& [k, n] : table)
    if (k == v) return n;
  // A value with no row gets a printable marker rather than an error. The marker is in no table,
  // so FromName does not read it back.
  return "?";
}

// Accepts the full name or the name without its two-letter prefix.
template <class E, size_t N>
bool FromName(const std::array<std::pair<E, const char*>, N>& table, std::string_view name,
              E& out) {
  for (const auto& [k, n] : table) {
    std::string_view full(n);
    // substr(2) relies on each name in the tables starting with a two-letter prefix: "ftInteger"
    // also matches "Integer", and "ptInput" matches "Input". out is written only on a match, so a
    // caller's default survives a failed lookup.
    if (SameText(name, full) || SameText(name, full.substr(2))) {
      out = k;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FieldTypeName(TFieldType t) {
  return NameOf(kFieldTypes, t);
}
bool TryFieldTypeFromName(std::string_view name, TFieldType& out) {
  return FromName(kFieldTypes, name, out);
}
std::string ParamTypeName(TParamType t) {
  return NameOf(kParamTypes, t);
}
bool TryParamTypeFromName(std::string_view name, TParamType& out) {
  return FromName(kParamTypes, name, out);
}
std::string FieldKindName(TFieldKind k) {
  return NameOf(kFieldKinds, k);
}
bool TryFieldKindFromName(std::string_view name, TFieldKind& out) {
  return FromName(kFieldKinds, name, out);
}

// Memo kinds are left out although they hold characters; IsBlobType claims them.
bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString;
}
bool IsIntegerType(TFieldType t) {
  switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftLongWord:
      return true;
    default:
      return false;
  }
}
bool IsFloatType(TFieldType t) {
  return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD ||
         t == TFieldType::ftFMTBcd;
}
// Built from the other two tests, so a kind added to either becomes numeric as well.
bool IsNumericType(TFieldType t) {
  return IsIntegerType(t) || IsFloatType(t);
}
bool IsDateType(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
         t == TFieldType::ftTimeStamp;
}
bool IsBlobType(TFieldType t) {
  return t == TFieldType::ftMemo || t == TFieldType::ftWideMemo || t == TFieldType::ftBlob ||
         t == TFieldType::ftGraphic;
}

void IntegerRange(TFieldType t, int64_t& lo, int64_t& hi) {
  switch (t) {
    case TFieldType::ftShortint:
      lo = -128, hi = 127;
      break;
    case TFieldType::ftByte:
      lo = 0, hi = 255;
      break;
    case TFieldType::ftSmallint:
      lo = -32768, hi = 32767;
      break;
    case TFieldType::ftWord:
      lo = 0, hi = 65535;
      break;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      break;
    case TFieldType::ftLongWord:
      lo = 0, hi = std::numeric_limits<uint32_t>::max();
      break;
    // ftLargeint lands here along with the kinds that are not integers.
    default:
      lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  }
}

// The casts drop high bits silently: 300 passed as ftByte would become 44. The grouping of kinds
// has to stay in step with IntegerRange, so that each range fits the type chosen here.
rtl::Variant IntegerVariant(TFieldType t, int64_t n) {
  switch (t) {
    // ftShortint travels in a 16-bit variant, which holds its whole range of -128 to 127.
    case TFieldType::ftShortint:
    case TFieldType::ftSmallint:
      return rtl::Variant(static_cast<int16_t>(n));
    case TFieldType::ftByte:
      return rtl::Variant(static_cast<uint8_t>(n));
    case TFieldType::ftWord:
      return rtl::Variant(static_cast<uint16_t>(n));
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      return rtl::Variant(static_cast<int32_t>(n));
    case TFieldType::ftLongWord:
      return rtl::Variant(static_cast<uint32_t>(n));
    default:
      return rtl::Variant(n);
  }
}

}  // namespace data
