/*
 * Implements a tagged value held in a small byte buffer, with its conversions, its array access
 * and its comparisons. Constructors write a type tag and a payload through Store or SetText, and
 * long texts and arrays own a heap block that Release frees. Conversions read the payload back by
 * the tag, either through Visit or a switch, and raise a cast or overflow error naming both types.
 * Equality and ordering share CompareValues, which relies on those conversions once Null, Empty,
 * arrays and pairs of texts have been dealt with.
 */
#include "platform/rtl/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace rtl {
namespace {

using VarArray = std::vector<Variant>;

// Half to even, as the original's conversion of reals to integers.
double RoundHalfEven(double v) {
  // nearbyint follows the current floating-point rounding mode, and the default mode gives ties to
  // even: 2.5 becomes 2 and 3.5 becomes 4.
  return std::nearbyint(v);
}

// Being noreturn, these helpers can end a switch case or a value-returning lambda branch without a
// return statement after them.
[[noreturn]] void CastError(VarType from, VarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) +
                              ") into type (" + VarTypeName(to) + ")");
}

[[noreturn]] void CastError(VarType from, VarType to, std::string_view text) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) +
                              ") into type (" + VarTypeName(to) + "): '" + std::string(text) + "'");
}

[[noreturn]] void Overflow(VarType from, VarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeName(from) +
                              ") into type (" + VarTypeName(to) + ")");
}

}  // namespace

// ---- Storage ----------------------------------------------------------------------------------

static_assert(sizeof(Variant) == 16, "a variant is sixteen bytes (see its storage)");

// T must be the type that Store wrote for the current tag, since nothing here checks it. Copying
// the bytes out avoids reading the buffer through a pointer of another type.
template <typename T>
T Variant::Load() const {
  static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
  T t;
  std::memcpy(&t, raw_ + 8, sizeof(T));
  return t;
}

// Overwrites without releasing, so the variant must not own a heap block when this is called. Byte
// 1 is left alone, which lets SetText mark a heap text before storing its pointer.
template <typename T>
void Variant::Store(VarType t, T v) {
  static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
  raw_[0] = static_cast<unsigned char>(t);
  std::memcpy(raw_ + 8, &v, sizeof(T));
}

// A long text's heap block: its length, then its bytes.
void Variant::SetText(std::string_view s) {
  // Like Store, this expects storage that owns nothing. A three-byte text puts 3 in byte 1 and its
  // bytes at 2 to 4; fourteen bytes fill the buffer exactly up to byte 15.
  raw_[0] = static_cast<unsigned char>(VarType::String);
  if (s.size() <= kInlineText) {
    raw_[1] = static_cast<unsigned char>(s.size());
    if (!s.empty()) std::memcpy(raw_ + 2, s.data(), s.size());
    return;
  }
  // The block carries its own length because the pointer takes up all eight payload bytes. An
  // in-place length is at most 14, so it can't be mistaken for the kHeapText mark.
  const size_t n = s.size();
  auto* block = static_cast<char*>(::operator new(sizeof(size_t) + n));
  std::memcpy(block, &n, sizeof(size_t));
  std::memcpy(block + sizeof(size_t), s.data(), n);
  raw_[1] = kHeapText;
  Store(VarType::String, block);
}

// The view points into this object or its block, so it ends with any assignment, move or
// destruction of the variant. For a short text even a move matters, because the bytes lie in the
// object itself.
std::string_view Variant::Text() const {
  if (raw_[1] != kHeapText) return {reinterpret_cast<const char*>(raw_ + 2), raw_[1]};
  const auto* block = Load<const char*>();
  size_t n = 0;
  std::memcpy(&n, block, sizeof(size_t));
  return {block + sizeof(size_t), n};
}

// Meaningful only while the tag is Array. The variant keeps ownership, and the pointer is
// non-const even though the method is const.
std::vector<Variant>* Variant::Elems() const {
  return Load<VarArray*>();
}

// Byte 1 counts only for a String, so the tag has to be tested first; in other types it carries no
// meaning.
bool Variant::OnHeap() const {
  return Type() == VarType::Array || (Type() == VarType::String && raw_[1] == kHeapText);
}

void Variant::Release() noexcept {
  if (!OnHeap()) return;
  // Each kind is freed the way it was obtained: an array by delete, which also destroys its
  // elements, and a text block by the plain operator delete that matches its operator new.
  if (Type() == VarType::Array)
    delete Elems();
  else
    ::operator delete(Load<char*>());
  // Resetting the tag makes a second Release do nothing, so the block is freed once.
  raw_[0] = static_cast<unsigned char>(VarType::Empty);
}

// Fills storage that owns nothing yet; the copy constructor is its caller. Without a heap block
// the sixteen bytes are the whole value. Otherwise the new variant gets its own block, and an
// array copies its elements through this same path, nested arrays included.
void Variant::CopyFrom(const Variant& other) {
  if (!other.OnHeap()) {
    std::memcpy(raw_, other.raw_, sizeof raw_);
  } else if (other.Type() == VarType::Array) {
    Store(VarType::Array, new VarArray(*other.Elems()));
  } else {
    SetText(other.Text());
  }
}

// Calls f with the value as its own type: std::monostate for Empty, NullTag for Null, the
// number, Currency, bool or TDateTime, a string_view for a text, the elements for an array.
template <typename F>
decltype(auto) Variant::Visit(F&& f) const {
  // Each case instantiates f with a different argument type, yet the deduced return type must be
  // the same for them all. That is why the lambdas passed in spell out their return type.
  switch (Type()) {
    case VarType::Empty:
      return f(std::monostate{});
    case VarType::Null:
      return f(NullTag{});
    case VarType::SmallInt:
      return f(Load<int16_t>());
    case VarType::Integer:
      return f(Load<int32_t>());
    case VarType::Int64:
      return f(Load<int64_t>());
    case VarType::Byte:
      return f(Load<uint8_t>());
    case VarType::Word:
      return f(Load<uint16_t>());
    case VarType::LongWord:
      return f(Load<uint32_t>());
    case VarType::UInt64:
      return f(Load<uint64_t>());
    case VarType::Single:
      return f(Load<float>());
    case VarType::Double:
      return f(Load<double>());
    case VarType::Currency:
      return f(Load<Currency>());
    case VarType::Boolean:
      return f(Load<bool>());
    case VarType::Date:
      return f(Load<TDateTime>());
    case VarType::String:
      return f(Text());
    case VarType::Array:
      // The array case leaves the switch so that the function ends in a return on every path.
      break;
  }
  return f(static_cast<const VarArray&>(*Elems()));
}

Variant::Variant(const Variant& other) {
  CopyFrom(other);
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // The copy is made before the old value is released. If an allocation throws, this variant is
    // unchanged, and assigning an array's own element to it, as in v = v[0], reads the element
    // while it still exists.
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant::Variant(Variant&& other) noexcept {
  // Takes over the bytes, with any heap pointer among them. Clearing the source's tag is enough to
  // end its ownership, because OnHeap looks at the tag first.
  std::memcpy(raw_, other.raw_, sizeof raw_);
  other.raw_[0] = static_cast<unsigned char>(VarType::Empty);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    // The old block must go before the bytes are overwritten, as they hold the only pointer to it.
    Release();
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.raw_[0] = static_cast<unsigned char>(VarType::Empty);
  }
  return *this;
}

// The value constructors can store directly because raw_ starts zeroed and owns nothing. The
// argument's type alone picks the tag, so an int16_t and an int32_t of equal value give different
// types.
Variant::Variant(int16_t v) {
  Store(VarType::SmallInt, v);
}
Variant::Variant(int32_t v) {
  Store(VarType::Integer, v);
}
Variant::Variant(int64_t v) {
  Store(VarType::Int64, v);
}
Variant::Variant(uint8_t v) {
  Store(VarType::Byte, v);
}
Variant::Variant(uint16_t v) {
  Store(VarType::Word, v);
}
Variant::Variant(uint32_t v) {
  Store(VarType::LongWord, v);
}
Variant::Variant(uint64_t v) {
  Store(VarType::UInt64, v);
}
Variant::Variant(float v) {
  Store(VarType::Single, v);
}
Variant::Variant(double v) {
  Store(VarType::Double, v);
}
Variant::Variant(Currency v) {
  Store(VarType::Currency, v);
}
Variant::Variant(bool v) {
  Store(VarType::Boolean, v);
}
Variant::Variant(TDateTime v) {
  Store(VarType::Date, v);
}
Variant::Variant(std::string v) {
  SetText(v);
}
Variant::Variant(std::string_view v) {
  SetText(v);
}
Variant::Variant(std::vector<Variant> elements) {
  // The vector is moved into the heap object, so its elements are not copied again here.
  Store(VarType::Array, new VarArray(std::move(elements)));
}

Variant Variant::Null() {
  Variant v;
  v.raw_[0] = static_cast<unsigned char>(VarType::Null);
  return v;
}

Variant Variant::Array(size_t n) {
  // The parentheses matter: in braces, n would itself convert to a Variant and give an array of
  // one element.
  return Variant(std::vector<Variant>(n));
}

VarType Variant::Type() const {
  return static_cast<VarType>(raw_[0]);
}

// Boolean and Date are left out, although both convert to numbers.
bool Variant::IsNumeric() const {
  switch (Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return true;
    default:
      return false;
  }
}

// Unlike IsNumeric, this takes in Boolean and leaves out Currency and the reals.
bool Variant::IsOrdinal() const {
  switch (Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
    case VarType::Boolean:
      return true;
    default:
      return false;
  }
}

namespace {

// The integer kinds read as one signed or unsigned 64-bit value.
bool SignedValue(const Variant& v, int64_t& out) {
  // Accepts the integer kinds whose whole range fits int64_t, so AsInt64 can't overflow here.
  // UInt64 gives false and leaves out untouched, and AsCurrency then takes it through a double.
  switch (v.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
      out = v.AsInt64();
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Variant::AsString() const {
  return Visit([this](const auto& x) -> std::string {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      return "";
    } else if constexpr (std::is_same_v<T, NullTag>) {
      CastError(VarType::Null, VarType::String);
    } else if constexpr (std::is_same_v<T, bool>) {
      return x ? "True" : "False";
    } else if constexpr (std::is_same_v<T, float>) {
      // Seven digits keep the widening to double from showing: 0.1 held as a Single would read
      // 0.100000001490116 with fifteen.
      return FloatToStrF(x, TFloatFormat::ffGeneral, 7, 0);
    } else if constexpr (std::is_same_v<T, double>) {
      return FloatToStr(x);
    } else if constexpr (std::is_same_v<T, Currency>) {
      return CurrToStr(x);
    } else if constexpr (std::is_same_v<T, TDateTime>) {
      return DateTimeToStr(x);
    } else if constexpr (std::is_same_v<T, std::string_view>) {
      return std::string(x);
    } else if constexpr (std::is_same_v<T, VarArray>) {
      CastError(Type(), VarType::String);
    } else {
      // Small integers are promoted to int by the call, so a Byte of 65 gives "65" and not a
      // letter.
      return std::to_string(x);
    }
  });
}

int64_t Variant::AsInt64() const {
  return Visit([this](const auto& x) -> int64_t {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      return 0;
    } else if constexpr (std::is_same_v<T, NullTag> || std::is_same_v<T, VarArray>) {
      CastError(Type(), VarType::Int64);
    } else if constexpr (std::is_same_v<T, bool>) {
      return x ? -1 : 0;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> ||
                         std::is_same_v<T, TDateTime>) {
      // Rounding comes before the range test, so the value tested is the one cast. The lower
      // limit, -2^63, is a valid result, while 2^63 is one too many. The negated test also turns
      // away NaN, for which both comparisons are false.
      double r = RoundHalfEven(static_cast<double>(x));
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        Overflow(Type(), VarType::Int64);
      return static_cast<int64_t>(r);
    } else if constexpr (std::is_same_v<T, Currency>) {
      // Rounds half to even in integers, as Scaled counts ten-thousandths. 2.5 is 25000: whole 2,
      // rest 5000, and an even whole stays 2. 3.5 has an odd whole and becomes 4, and -3.5 becomes
      // -4 by the second test.
      int64_t whole = x.Scaled / 10000;
      int64_t rest = x.Scaled % 10000;  // sign of Scaled
      if (rest > 5000 || (rest == 5000 && (whole & 1))) ++whole;
      if (rest < -5000 || (rest == -5000 && (whole & 1))) --whole;
      return whole;
    } else if constexpr (std::is_same_v<T, std::string_view>) {
      // Whole numbers are tried first because a double would lose digits beyond 2^53. Only text
      // that fails as an integer, such as one with a fraction, is read as a real and rounded.
      int64_t i = 0;
      if (TryStrToInt64(x, i)) return i;
      double d = 0;
      if (TryStrToFloat(x, d)) {
        double r = RoundHalfEven(d);
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
          Overflow(Type(), VarType::Int64);
        return static_cast<int64_t>(r);
      }
      CastError(VarType::String, VarType::Int64, x);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      if (x > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        Overflow(Type(), VarType::Int64);
      return static_cast<int64_t>(x);
    } else {
      return static_cast<int64_t>(x);
    }
  });
}

uint64_t Variant::AsUInt64() const {
  if (Type() == VarType::UInt64) return Load<uint64_t>();
  // Text is read here first because its value may lie above the int64_t range, as
  // 18446744073709551615 does. Leading spaces are skipped, and the rest must be digits to the very
  // end. A sign, a fraction, trailing characters or too large a number falls through to AsInt64.
  if (Type() == VarType::String) {
    const std::string_view s = Text();
    size_t i = s.find_first_not_of(' ');
    if (i != std::string::npos && s[i] >= '0' && s[i] <= '9') {
      uint64_t u = 0;
      auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), u);
      if (ec == std::errc() && ptr == s.data() + s.size()) return u;
    }
  }
  int64_t v = 0;
  try {
    v = AsInt64();
  } catch (const EVariantOverflowError&) {
    // A real from 2^63 up to just below 2^64 overflows AsInt64 but still fits here: 1e19 is
    // returned this way. Other overflows are raised again with UInt64 as the target.
    if (Type() == VarType::Double || Type() == VarType::Single) {
      double r = RoundHalfEven(AsDouble());
      if (r >= 0 && r < 18446744073709551616.0) return static_cast<uint64_t>(r);
    }
    Overflow(Type(), VarType::UInt64);
  }
  // True fails here too, since it converts to -1.
  if (v < 0) Overflow(Type(), VarType::UInt64);
  return static_cast<uint64_t>(v);
}

int32_t Variant::AsInteger() const {
  if (IsString()) {
    int32_t i = 0;
    if (TryStrToInt(Text(), i)) return i;
  }
  int64_t v = 0;
  try {
    // Errors from the 64-bit step are raised again with Integer as the target, the type the caller
    // asked for, and a text is quoted in the message.
    v = AsInt64();
  } catch (const EVariantOverflowError&) {
    Overflow(Type(), VarType::Integer);
  } catch (const EVariantTypeCastError&) {
    if (IsString()) CastError(VarType::String, VarType::Integer, Text());
    CastError(Type(), VarType::Integer);
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    Overflow(Type(), VarType::Integer);
  return static_cast<int32_t>(v);
}

double Variant::AsDouble() const {
  return Visit([this](const auto& x) -> double {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      return 0.0;
    } else if constexpr (std::is_same_v<T, NullTag> || std::is_same_v<T, VarArray>) {
      CastError(Type(), VarType::Double);
    } else if constexpr (std::is_same_v<T, bool>) {
      return x ? -1.0 : 0.0;
    } else if constexpr (std::is_same_v<T, Currency>) {
      return x.ToDouble();
    } else if constexpr (std::is_same_v<T, TDateTime>) {
      return x.Val;
    } else if constexpr (std::is_same_v<T, std::string_view>) {
      double d = 0;
      if (TryStrToFloat(x, d)) return d;
      CastError(VarType::String, VarType::Double, x);
    } else {
      // Integers of 64 bits beyond 2^53 may be rounded to the nearest double here, which is why
      // integer comparisons don't go through this method.
      return static_cast<double>(x);
    }
  });
}

Currency Variant::AsCurrency() const {
  int64_t i = 0;
  if (SignedValue(*this, i)) {
    // The limit is in whole units. Times 10000, 922337203685477 gives 9223372036854770000, which
    // fits a signed 64-bit value; one unit more would not.
    if (i > 922337203685477 || i < -922337203685477) Overflow(Type(), VarType::Currency);
    return Currency::FromInt(i);
  }
  switch (Type()) {
    case VarType::Currency:
      return Load<Currency>();
    case VarType::String: {
      Currency c;
      if (TryStrToCurr(Text(), c, CurrentFormatSettings())) return c;
      double d = 0;
      // Text that reads as a number but not as a currency is reported as an overflow; text that is
      // no number at all is a cast error.
      if (TryStrToFloat(Text(), d)) Overflow(VarType::String, VarType::Currency);
      CastError(VarType::String, VarType::Currency, Text());
    }
    case VarType::Null:
    case VarType::Array:
      CastError(Type(), VarType::Currency);
    default: {
      // Reached by Empty, UInt64, the reals, Boolean and Date. The finiteness test is needed
      // because NaN would pass the magnitude comparison.
      double d = AsDouble();
      if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.5)
        Overflow(Type(), VarType::Currency);
      return Currency::FromDouble(d);
    }
  }
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Empty:
      return false;
    case VarType::Boolean:
      return Load<bool>();
    case VarType::String: {
      bool b = false;
      if (TryStrToBool(Text(), b)) return b;
      CastError(VarType::String, VarType::Boolean, Text());
    }
    case VarType::Null:
    case VarType::Array:
      CastError(Type(), VarType::Boolean);
    case VarType::Currency:
      // Testing the scaled integer makes even 0.0001 True without a detour through a double.
      return Load<Currency>().Scaled != 0;
    default:
      // A large integer may lose digits as a double, but a non-zero one never turns into 0.
      return AsDouble() != 0.0;
  }
}

TDateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Empty:
      return TDateTime(0.0);
    case VarType::Date:
      return Load<TDateTime>();
    case VarType::String: {
      TDateTime d;
      if (TryStrToDateTime(Text(), d)) return d;
      CastError(VarType::String, VarType::Date, Text());
    }
    case VarType::Null:
    case VarType::Array:
      CastError(Type(), VarType::Date);
    default: {
      // The number becomes the date's value as it stands, fraction included. NaN fails the negated
      // range test below and raises as well.
      double d = AsDouble();
      // Beyond the years 1..9999 no date can be encoded, nor decoded later.
      if (!(d > -693594.0 && d < 2958466.0)) Overflow(Type(), VarType::Date);
      return TDateTime(d);
    }
  }
}

Variant Variant::AsType(VarType t) const {
  VarType from = Type();
  // The guards run from here to the array test, and their order decides the outcome: past them,
  // the source is neither Null nor an array and the target is neither Empty, Null nor Array.
  if (from == t && t != VarType::Array) return *this;
  if (t == VarType::Empty) {
    if (from == VarType::Empty) return Variant();
    CastError(from, t);
  }
  if (from == VarType::Null) {
    if (t == VarType::Null) return Null();
    CastError(from, t);
  }
  if (t == VarType::Null) CastError(from, t);
  if (from == VarType::Array || t == VarType::Array) {
    if (from == VarType::Array && t == VarType::Array) return *this;
    CastError(from, t);
  }
  // Goes through AsInt64, so text and reals are accepted and rounding precedes the range test. To
  // Byte, 255.4 gives 255, while 255.5 rounds to 256 and overflows. True is -1, which fits
  // SmallInt but overflows the unsigned kinds.
  auto ranged = [&](int64_t lo, int64_t hi) {
    int64_t v = AsInt64();
    if (v < lo || v > hi) Overflow(from, t);
    return v;
  };
  switch (t) {
    case VarType::SmallInt:
      return Variant(static_cast<int16_t>(ranged(-32768, 32767)));
    case VarType::Integer:
      return Variant(AsInteger());
    case VarType::Int64:
      return Variant(AsInt64());
    case VarType::Byte:
      return Variant(static_cast<uint8_t>(ranged(0, 255)));
    case VarType::Word:
      return Variant(static_cast<uint16_t>(ranged(0, 65535)));
    case VarType::LongWord:
      return Variant(static_cast<uint32_t>(ranged(0, 4294967295LL)));
    case VarType::UInt64: {
      if (from == VarType::UInt64) return *this;
      return Variant(AsUInt64());
    }
    case VarType::Single: {
      double d = AsDouble();
      // An infinity raises here too, while NaN compares false and is kept as a Single NaN.
      if (std::fabs(d) > std::numeric_limits<float>::max()) Overflow(from, t);
      return Variant(static_cast<float>(d));
    }
    case VarType::Double:
      return Variant(AsDouble());
    case VarType::Currency:
      return Variant(AsCurrency());
    case VarType::Boolean:
      return Variant(AsBoolean());
    case VarType::Date:
      return Variant(AsDateTime());
    case VarType::String:
      return Variant(AsString());
    default:
      CastError(from, t);
  }
}

// Only Empty and Null take the default: a text of length zero is returned as it is, and an array
// still raises.
std::string Variant::ToStringOr(std::string def) const {
  if (IsEmptyOrNull()) return def;
  return AsString();
}

size_t Variant::ArrayLength() const {
  return IsArray() ? Elems()->size() : 0;
}

int Variant::ArrayHighBound() const {
  // The cast precedes the subtraction because a size_t of 0 minus 1 would wrap round. A variant
  // that isn't an array gives -1 as well.
  return static_cast<int>(ArrayLength()) - 1;
}

const std::vector<Variant>& Variant::Elements() const {
  if (IsArray()) return *Elems();
  throw EVariantError("Variant of type (" + VarTypeName(Type()) + ") is not an array");
}

const Variant& Variant::operator[](size_t i) const {
  const std::vector<Variant>& e = Elements();
  if (i >= e.size()) {
    // The signed cast lets an empty array report its bounds as 0..-1.
    throw EVariantError("Variant array index " + std::to_string(i) + " out of bounds 0.." +
                        std::to_string(static_cast<long long>(e.size()) - 1));
  }
  return e[i];
}

Variant& Variant::operator[](size_t i) {
  // Reuses the checked const version. Casting const away is legitimate because this object isn't
  // const, and since copies are deep, a write through the result changes no other variant.
  return const_cast<Variant&>(static_cast<const Variant&>(*this)[i]);
}

// Added elements are Empty, and dropped ones are destroyed. References obtained earlier from
// operator[] or Elements may no longer be valid afterwards.
void Variant::ArrayResize(size_t n) {
  Elements();  // raises when not an array
  Elems()->resize(n);
}

// ---- Comparison -------------------------------------------------------------------------------

namespace {

// Groups the types by how they compare, so the code below deals with pairs of kinds and not pairs
// of types.
enum class Kind { Empty, Null, Integer, Real, Currency, Boolean, Date, String, Array };

Kind KindOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return Kind::Empty;
    case VarType::Null:
      return Kind::Null;
    case VarType::Single:
    case VarType::Double:
      return Kind::Real;
    case VarType::Currency:
      return Kind::Currency;
    case VarType::Boolean:
      return Kind::Boolean;
    case VarType::Date:
      return Kind::Date;
    case VarType::String:
      return Kind::String;
    case VarType::Array:
      return Kind::Array;
    // The default stands for the seven integer types, so a VarType added without its own case
    // would be compared as an integer.
    default:
      return Kind::Integer;
  }
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Exact comparison of two integer kinds (an unsigned 64-bit value may exceed int64).
int CompareIntegers(const Variant& a, const Variant& b) {
  bool ua = a.Type() == VarType::UInt64, ub = b.Type() == VarType::UInt64;
  if (!ua && !ub) return Sign(a.AsInt64(), b.AsInt64());
  if (ua && ub) return Sign(a.AsUInt64(), b.AsUInt64());
  // With one unsigned side, a negative signed value is smaller by definition; casting it would
  // make -1 the largest value of all. The result is the order of s against u, so it is flipped
  // when a is the unsigned side: UInt64 5 against Integer -1 gives r = -1 and returns 1.
  const Variant& u = ua ? a : b;
  const Variant& s = ua ? b : a;
  int64_t sv = s.AsInt64();
  int r = sv < 0 ? -1 : Sign(static_cast<uint64_t>(sv), u.AsUInt64());
  return ua ? -r : r;
}

// Compares two variants that are not Null, Empty, arrays or both texts (the callers compare
// two texts in place); `ok` false when text does not convert to the other side's kind.
int CompareValues(const Variant& a, const Variant& b, bool& ok) {
  ok = true;
  Kind ka = KindOf(a), kb = KindOf(b);
  if (ka == Kind::String || kb == Kind::String) {
    const Variant& text = ka == Kind::String ? a : b;
    const Variant& other = ka == Kind::String ? b : a;
    Kind ko = KindOf(other);
    // The text takes the other side's kind: Boolean, Date, or a double for every number. The
    // second call then sees no text and can't recurse further. For 9 against "10", the converted
    // 10.0 is above 9, so r is 1, and the swap makes it -1.
    Variant converted;
    try {
      if (ko == Kind::Boolean)
        converted = Variant(text.AsBoolean());
      else if (ko == Kind::Date)
        converted = Variant(text.AsDateTime());
      else
        converted = Variant(text.AsDouble());
    } catch (const EVariantError&) {
      // A failed conversion is reported through ok because the callers differ: equality treats it
      // as a difference, Compare raises.
      ok = false;
      return 0;
    }
    int r = CompareValues(converted, other, ok);
    return ka == Kind::String ? r : -r;
  }
  if (ka == Kind::Integer && kb == Kind::Integer) return CompareIntegers(a, b);
  if ((ka == Kind::Currency || ka == Kind::Integer) &&
      (kb == Kind::Currency || kb == Kind::Integer)) {
    // Both sides are compared as ten-thousandths, so a decimal amount doesn't pass through a
    // binary fraction.
    return Sign(a.AsCurrency().Scaled, b.AsCurrency().Scaled);
  }
  // The sign is turned because True stands for -1: True orders before False, in line with the
  // comparison of a Boolean against a number.
  if (ka == Kind::Boolean && kb == Kind::Boolean) return Sign(a.AsBoolean(), b.AsBoolean()) * -1;
  // The remaining pairs meet as doubles, so a date compares with a number by its numeric value,
  // and True equals -1.
  return Sign(a.AsDouble(), b.AsDouble());
}

// Empty stands for the zero of the other side's kind.
Variant ZeroLike(const Variant& other) {
  // Callers have already handled Null, arrays and a second Empty. One Integer zero serves every
  // numeric kind, as CompareValues can compare it with each of them.
  switch (KindOf(other)) {
    case Kind::String:
      return Variant(std::string());
    case Kind::Boolean:
      return Variant(false);
    case Kind::Date:
      return Variant(TDateTime(0.0));
    default:
      return Variant(int32_t{0});
  }
}

}  // namespace

// Equality here isn't transitive, so it can't back a hash or a grouping across mixed types: the
// texts "5" and "05" differ from each other even where both convert to the number 5.
bool operator==(const Variant& a, const Variant& b) {
  // Two texts byte for byte, where they are held: a dataset's lookups compare texts the most.
  if (a.IsString() && b.IsString()) return a.Text() == b.Text();
  Kind ka = KindOf(a), kb = KindOf(b);
  if (ka == Kind::Null || kb == Kind::Null) return ka == kb;
  if (ka == Kind::Empty && kb == Kind::Empty) return true;
  if (ka == Kind::Array || kb == Kind::Array) {
    if (ka != kb) return false;
    // The vectors compare by length and then element by element through this same operator, so
    // nested arrays and mixed number types work inside arrays too.
    return a.Elements() == b.Elements();
  }
  if (ka == Kind::Empty) return ZeroLike(b) == b;
  if (kb == Kind::Empty) return a == ZeroLike(a);
  bool ok = true;
  int r = CompareValues(a, b, ok);
  return ok && r == 0;
}

int Variant::Compare(const Variant& a, const Variant& b) {
  // Sign reduces the result to -1, 0 or 1. Bytes compare as unsigned, so valid UTF-8 orders by
  // code point, without regard to language or case.
  if (a.IsString() && b.IsString()) return Sign(a.Text().compare(b.Text()), 0);
  Kind ka = KindOf(a), kb = KindOf(b);
  // False sorts below true, so a Null side comes first and two Nulls give 0. As this precedes the
  // array test, Null against an array is ordered and doesn't raise.
  if (ka == Kind::Null || kb == Kind::Null) return Sign(ka != Kind::Null, kb != Kind::Null);
  if (ka == Kind::Array || kb == Kind::Array) {
    throw EVariantError("Variants of type (" + VarTypeName(a.Type()) + ") and (" +
                        VarTypeName(b.Type()) + ") cannot be compared");
  }
  if (ka == Kind::Empty && kb == Kind::Empty) return 0;
  if (ka == Kind::Empty) return Compare(ZeroLike(b), b);
  if (kb == Kind::Empty) return Compare(a, ZeroLike(a));
  bool ok = true;
  int r = CompareValues(a, b, ok);
  // An order can't be given for text that doesn't convert, so this raises where operator== would
  // just say the two differ.
  if (!ok) {
    const Variant& text = ka == Kind::String ? a : b;
    const Variant& other = ka == Kind::String ? b : a;
    CastError(VarType::String, other.Type(), text.AsString());
  }
  return r;
}

Variant VarArrayOf(std::vector<Variant> elements) {
  return Variant(std::move(elements));
}

// These names go into the error messages above. With no default in the switch, a compiler can warn
// about an enumerator left out; the final return serves values outside the enumeration.
std::string VarTypeName(VarType t) {
  switch (t) {
    case VarType::Empty:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::SmallInt:
      return "SmallInt";
    case VarType::Integer:
      return "Integer";
    case VarType::Int64:
      return "Int64";
    case VarType::Byte:
      return "Byte";
    case VarType::Word:
      return "Word";
    case VarType::LongWord:
      return "LongWord";
    case VarType::UInt64:
      return "UInt64";
    case VarType::Single:
      return "Single";
    case VarType::Double:
      return "Double";
    case VarType::Currency:
      return "Currency";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Date:
      return "Date";
    case VarType::String:
      return "String";
    case VarType::Array:
      return "Array Variant";
  }
  return "Unknown";
}

}  // namespace rtl
