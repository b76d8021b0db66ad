// Field and parameter kinds shared by datasets, the client datasets and the application server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

namespace data {

enum class TFieldType {
  ftUnknown,
  ftString,     // text of n characters
  ftFixedChar,  // fixed text of n characters
  ftWideString,
  ftSmallint,  // 16-bit
  ftInteger,   // 32-bit
  ftWord,      // unsigned 16-bit
  ftLargeint,  // 64-bit
  ftAutoInc,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftFMTBcd,
  ftDate,
  ftTime,
  ftDateTime,
  ftTimeStamp,
  ftMemo,
  ftWideMemo,
  ftBlob,
  ftGraphic,
  ftVariant,
  ftShortint,  // signed 8-bit
  ftByte,      // unsigned 8-bit
  ftLongWord,  // unsigned 32-bit
};

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// Data fields come from the rows; calculated fields are filled by the dataset's OnCalcFields;
// lookup fields are looked up in another dataset (and may also be written by OnCalcFields).
enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

// "ftString", "ftSmallint", ... as a stream writes them.
std::string FieldTypeName(TFieldType t);
// The inverse of FieldTypeName (case-insensitive, the "ft" prefix optional); false when unknown.
bool TryFieldTypeFromName(std::string_view name, TFieldType& out);
std::string ParamTypeName(TParamType t);
bool TryParamTypeFromName(std::string_view name, TParamType& out);
std::string FieldKindName(TFieldKind k);
bool TryFieldKindFromName(std::string_view name, TFieldKind& out);

// Families of field types, for checks and comparisons.
bool IsTextType(TFieldType t);     // string, fixed, wide string
bool IsIntegerType(TFieldType t);  // every integer kind, signed or not
bool IsFloatType(TFieldType t);    // float, currency, BCD
bool IsNumericType(TFieldType t);  // integers and floats
bool IsDateType(TFieldType t);     // date, time, date-time, time stamp
bool IsBlobType(TFieldType t);     // memo, wide memo, blob, graphic
// The values an integer kind holds; the whole 64-bit range for any other kind.
void IntegerRange(TFieldType t, int64_t& lo, int64_t& hi);
// A value of an integer kind as the variant of that kind's width (64 bits for other kinds);
// the value must lie in IntegerRange.
rtl::Variant IntegerVariant(TFieldType t, int64_t n);

}  // namespace data
