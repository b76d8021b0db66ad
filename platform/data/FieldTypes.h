// Field and parameter kinds shared by datasets, the client datasets and the application server.
#pragma once

#include <string>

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
};

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

std::string FieldTypeName(TFieldType t);

}  // namespace data
