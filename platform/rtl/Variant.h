// The variant of the original's runtime: empty, null, integers, reals, currency, Boolean,
// date-time, text (UTF-8) and one-dimensional arrays of variants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace rtl {

enum class VarType : uint16_t {
  Empty,
  Null,
  SmallInt,  // int16_t
  Integer,   // int32_t
  Int64,
  Byte,      // uint8_t
  Word,      // uint16_t
  LongWord,  // uint32_t
  UInt64,
  Single,
  Double,
  Currency,
  Boolean,
  Date,
  String,
  Array,
};

class Variant {
 public:
  Variant() = default;  // Empty
  // Value semantics: a copy of an array variant copies its elements.
  Variant(const Variant& other);
  Variant& operator=(const Variant& other);
  // A moved-from variant is Empty.
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { Release(); }
  Variant(int16_t v);
  Variant(int32_t v);
  Variant(int64_t v);
  Variant(long long v) : Variant(static_cast<int64_t>(v)) {}
  Variant(uint8_t v);
  Variant(uint16_t v);
  Variant(uint32_t v);
  Variant(uint64_t v);
  Variant(unsigned long long v) : Variant(static_cast<uint64_t>(v)) {}
  Variant(float v);
  Variant(double v);
  Variant(long double v) : Variant(static_cast<double>(v)) {}
  Variant(Currency v);
  Variant(bool v);
  Variant(TDateTime v);
  Variant(std::string v);
  Variant(std::string_view v);
  Variant(const char* v) : Variant(std::string_view(v ? v : "")) {}
  Variant(std::vector<Variant> elements);  // an array, bounds 0..n-1

  static Variant Null();
  static Variant Empty() { return Variant(); }
  // An array of n empty elements, bounds 0..n-1.
  static Variant Array(size_t n);

  VarType Type() const;
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsArray() const { return Type() == VarType::Array; }
  bool IsNumeric() const;  // integer kinds, reals, currency
  bool IsOrdinal() const;  // integer kinds and Boolean
  bool IsString() const { return Type() == VarType::String; }

  // Standard conversions. Empty converts to 0, "" or false; Null raises EVariantTypeCastError
  // (except AsString in its null-tolerant form below); text converts through the regional
  // settings; failures raise EVariantTypeCastError with a clear message, values outside the
  // target's range EVariantOverflowError.
  // As in the original, True converts to the number -1 and any non-zero number to True; a
  // Boolean's text is "True"/"False"; a date's text is DateTimeToStr; reals keep 15 significant
  // digits (singles 7).
  std::string AsString() const;
  int32_t AsInteger() const;  // reals round half to even, as the original's conversion
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;  // negative values overflow
  double AsDouble() const;
  long double AsExtended() const { return AsDouble(); }
  Currency AsCurrency() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // The value converted to another variant type (the original's VarAsType): Empty becomes
  // 0, "" or False (and stays Empty for Empty); Null raises for any type but Null; arrays
  // convert only to Array.
  Variant AsType(VarType t) const;

  // Null and empty give the default; anything else as the standard conversion.
  std::string ToStringOr(std::string def = {}) const;

  // Arrays.
  size_t ArrayLength() const;                 // 0 when not an array
  int ArrayHighBound() const;                 // n-1; -1 for an empty array
  const Variant& operator[](size_t i) const;  // EVariantError when out of bounds / not array
  Variant& operator[](size_t i);
  const std::vector<Variant>& Elements() const;  // EVariantError when not an array
  // Changes the element count, keeping the first elements (the original's VarArrayRedim with
  // the new high bound n-1). EVariantError when not an array.
  void ArrayResize(size_t n);

  // The original's variant comparison: Null equals Null, Empty equals Empty, 5 equals 5.0,
  // text against a number compares by conversion (a text that does not convert differs).
  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
  // Ordering for numbers, dates and texts; raises EVariantError when the kinds don't compare.
  // Null orders before everything else; Empty compares as 0, "" or False.
  static int Compare(const Variant& a, const Variant& b);
  friend bool operator<(const Variant& a, const Variant& b) { return Compare(a, b) < 0; }
  friend bool operator<=(const Variant& a, const Variant& b) { return Compare(a, b) <= 0; }
  friend bool operator>(const Variant& a, const Variant& b) { return Compare(a, b) > 0; }
  friend bool operator>=(const Variant& a, const Variant& b) { return Compare(a, b) >= 0; }

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  // Sixteen bytes: the type in the first byte; a text of up to kInlineText bytes in place (its
  // length in the second byte), a longer one and an array's elements on the heap; every other
  // value in the last eight bytes. A dataset holds one variant per field of every record, so this
  // size is what a large result takes in memory.
  static constexpr size_t kInlineText = 14;
  static constexpr unsigned char kHeapText = 0xFF;
  alignas(8) unsigned char raw_[16] = {};

  template <typename T>
  T Load() const;
  template <typename T>
  void Store(VarType t, T v);
  void SetText(std::string_view s);
  std::string_view Text() const;
  std::vector<Variant>* Elems() const;
  bool OnHeap() const;
  void Release() noexcept;
  void CopyFrom(const Variant& other);
  template <typename F>
  decltype(auto) Visit(F&& f) const;
};

// The original's free functions on variants.
inline bool VarIsNull(const Variant& v) {
  return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
  return v.IsEmpty();
}
inline bool VarIsArray(const Variant& v) {
  return v.IsArray();
}
Variant VarArrayOf(std::vector<Variant> elements);
std::string VarTypeName(VarType t);

}  // namespace rtl
