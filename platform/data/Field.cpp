#include "platform/data/Field.h"

#include <cmath>
#include <limits>

#include "platform/data/DataInternal.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

namespace data {

using rtl::Variant;

// ------------------------------------------------------------------ TField

TField::TField(rtl::TComponent* owner, TFieldType type)
    : rtl::TComponent(owner), data_type_(type) {}

TField::~TField() {
  if (dataset_) dataset_->DetachField(this);
}

void TField::SetDataSet(TDataSet* ds) {
  if (ds == dataset_) return;
  if (ds) {
    ds->AttachField(this);  // raises when ds is open; then nothing changed
  } else if (dataset_) {
    dataset_->DetachField(this);
  }
}

void TField::SetLookupDataSet(TDataSet* ds) {
  if (lookup_dataset_ == ds) return;
  if (lookup_dataset_) RemoveFreeNotification(lookup_dataset_);
  lookup_dataset_ = ds;
  if (ds) FreeNotification(ds);
}

void TField::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::TOperation::opRemove) return;
  if (component == lookup_dataset_) lookup_dataset_ = nullptr;
}

void TField::SetParentComponent(rtl::TComponent* parent) {
  parent_ = parent;
  if (auto* ds = dynamic_cast<TDataSet*>(parent)) SetDataSet(ds);
}

int TField::Index() const {
  if (!dataset_) return -1;
  const auto& items = dataset_->Fields().Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == this) return static_cast<int>(i);
  return -1;
}

int TField::FieldNo() const {
  if (!dataset_ || IsCalculated()) return 0;
  int n = 0;
  for (TField* f : dataset_->Fields().Items()) {
    if (!f->IsCalculated()) ++n;
    if (f == this) return n;
  }
  return 0;
}

int TField::GetDisplayWidth() const {
  if (DisplayWidth > 0) return DisplayWidth;
  if (IsTextType(data_type_)) return Size > 0 ? Size : 20;
  return 10;
}

std::string TField::MessageName() const {
  return FieldName.empty() ? Name() : FieldName;
}

Variant TField::Value() const {
  if (!dataset_) return Variant::Null();
  return dataset_->GetFieldValue(*this);
}

void TField::SetValue(const Variant& v) {
  if (!dataset_)
    throw rtl::EDatabaseError("El campo '" + MessageName() + "' no tiene conjunto de datos");
  dataset_->SetFieldValue(*this, v);
}

bool TField::IsNull() const {
  return Value().IsEmptyOrNull();
}

std::string TField::AsString() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? std::string() : TextOf(v);
}

void TField::SetAsString(const std::string& v) {
  if (IsTextType(data_type_) || IsBlobType(data_type_) || data_type_ == TFieldType::ftVariant ||
      data_type_ == TFieldType::ftUnknown) {
    SetValue(Variant(v));
  } else if (detail::Trim(v).empty()) {
    Clear();
  } else {
    SetValue(Variant(v));
  }
}

int32_t TField::AsInteger() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

int64_t TField::AsLargeInt() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

rtl::Currency TField::AsCurrency() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? rtl::Currency{} : v.AsCurrency();
}

rtl::TDateTime TField::AsDateTime() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? rtl::TDateTime() : v.AsDateTime();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return v.IsEmptyOrNull() ? false : v.AsBoolean();
}

std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField*>(this), text, true);
    return text;
  }
  const Variant v = Value();
  return v.IsEmptyOrNull() ? std::string() : FormatValue(v, true);
}

std::string TField::Text() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField*>(this), text, false);
    return text;
  }
  const Variant v = Value();
  return v.IsEmptyOrNull() ? std::string() : FormatValue(v, false);
}

Variant TField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  return v;
}

std::string TField::FormatValue(const Variant& stored, bool) const {
  return TextOf(stored);
}

std::string TField::TextOf(const Variant& stored) const {
  return stored.AsString();
}

void TField::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  FieldName = props.String("FieldName", FieldName);
  Size = props.Int("Size", Size);
  if (props.Has("DisplayLabel")) SetDisplayLabel(props.String("DisplayLabel"));
  DisplayWidth = props.Int("DisplayWidth", DisplayWidth);
  Required = props.Bool("Required", Required);
  ReadOnly = props.Bool("ReadOnly", ReadOnly);
  Visible = props.Bool("Visible", Visible);
  DisplayFormat = props.String("DisplayFormat", DisplayFormat);
  EditFormat = props.String("EditFormat", EditFormat);
  if (props.Has("FieldKind")) {
    const std::string k = props.String("FieldKind");
    if (!TryFieldKindFromName(k, FieldKind))
      props.Fail("FieldKind", "tipo de campo desconocido '" + k + "'");
  }
  KeyFields = props.String("KeyFields", KeyFields);
  LookupKeyFields = props.String("LookupKeyFields", LookupKeyFields);
  LookupResultField = props.String("LookupResultField", LookupResultField);
  if (props.Has("LookupDataSet"))
    loader.Reference(props, "LookupDataSet", [this, ctx = props.Context()](rtl::TComponent* c) {
      auto* ds = dynamic_cast<TDataSet*>(c);
      if (!ds)
        throw rtl::EParserError(ctx + ", propiedad LookupDataSet: " + c->Describe() +
                                " no es un conjunto de datos");
      SetLookupDataSet(ds);
    });
  if (props.Has("DataSet"))
    loader.Reference(props, "DataSet", [this, ctx = props.Context()](rtl::TComponent* c) {
      auto* ds = dynamic_cast<TDataSet*>(c);
      if (!ds)
        throw rtl::EParserError(ctx + ", propiedad DataSet: " + c->Describe() +
                                " no es un conjunto de datos");
      SetDataSet(ds);
    });
  loader.BindEvent(props, "OnGetText", OnGetText);
  loader.BindEvent(props, "OnChange", OnChange);
  loader.BindEvent(props, "OnValidate", OnValidate);
}

// ------------------------------------------------------------------ texts

TStringField::TStringField(rtl::TComponent* owner, TFieldType type) : TField(owner, type) {
  Size = 20;
}

Variant TStringField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  return Variant(detail::CutChars(v.AsString(), Size));
}

void TStringField::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TField::ReadProperties(props, loader);
  if (props.Has("FixedChar")) SetFixedChar(props.Bool("FixedChar"));
}

// ------------------------------------------------------------------ integers

TIntegerFieldBase::TIntegerFieldBase(rtl::TComponent* owner, TFieldType type)
    : TField(owner, type) {
  IntegerRange(type, min_, max_);
}

Variant TIntegerFieldBase::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  int64_t n = 0;
  if (v.Type() == rtl::VarType::Single || v.Type() == rtl::VarType::Double ||
      v.Type() == rtl::VarType::Currency || v.Type() == rtl::VarType::Date) {
    const double d = v.AsDouble();
    if (!std::isfinite(d) || d < static_cast<double>(min_) - 0.5 ||
        d > static_cast<double>(max_) + 0.5)
      throw rtl::EDatabaseError(rtl::FloatToStr(d) + " no es un valor válido para el campo '" +
                                MessageName() + "'. El rango permitido es de " +
                                std::to_string(min_) + " a " + std::to_string(max_));
    n = v.AsInt64();
  } else if (v.Type() == rtl::VarType::UInt64) {
    const std::string s = v.AsString();
    try {
      n = v.AsInt64();
    } catch (const rtl::EVariantError&) {
      throw rtl::EDatabaseError(s + " no es un valor válido para el campo '" + MessageName() +
                                "'. El rango permitido es de " + std::to_string(min_) + " a " +
                                std::to_string(max_));
    }
  } else {
    n = v.AsInt64();
  }
  if (n < min_ || n > max_)
    throw rtl::EDatabaseError(std::to_string(n) + " no es un valor válido para el campo '" +
                              MessageName() + "'. El rango permitido es de " +
                              std::to_string(min_) + " a " + std::to_string(max_));
  return IntegerVariant(data_type_, n);
}

std::string TIntegerFieldBase::FormatValue(const Variant& stored, bool display) const {
  const std::string& pattern = display ? DisplayFormat : EditFormat;
  if (!pattern.empty()) return rtl::FormatFloat(pattern, stored.AsDouble());
  return TextOf(stored);
}

// ------------------------------------------------------------------ reals

TFloatField::TFloatField(rtl::TComponent* owner, TFieldType type) : TField(owner, type) {}

Variant TFloatField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  const double d = v.AsDouble();
  if (!std::isfinite(d))
    throw rtl::EDatabaseError("Valor no válido para el campo '" + MessageName() + "'");
  return Variant(d);
}

std::string TFloatField::TextOf(const Variant& stored) const {
  return rtl::FloatToStrF(stored.AsDouble(), rtl::TFloatFormat::ffGeneral,
                          Precision > 0 && Precision <= 15 ? Precision : 15, 0);
}

std::string TFloatField::FormatValue(const Variant& stored, bool display) const {
  const std::string& pattern = display ? DisplayFormat : EditFormat;
  const double d = stored.AsDouble();
  if (!pattern.empty()) return rtl::FormatFloat(pattern, d);
  if (Currency && display)
    return rtl::FloatToStrF(d, rtl::TFloatFormat::ffCurrency, 15,
                            rtl::CurrentFormatSettings().CurrencyDecimals);
  return TextOf(stored);
}

void TFloatField::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TField::ReadProperties(props, loader);
  Currency = props.Bool("Currency", Currency);
  Precision = props.Int("Precision", Precision);
}

TCurrencyField::TCurrencyField(rtl::TComponent* owner)
    : TFloatField(owner, TFieldType::ftCurrency) {
  Currency = true;
}

// ------------------------------------------------------------------ Booleans

TBooleanField::TBooleanField(rtl::TComponent* owner) : TField(owner, TFieldType::ftBoolean) {}

Variant TBooleanField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  if (v.IsString() && !DisplayValues.empty()) {
    const size_t semi = DisplayValues.find(';');
    const std::string t = DisplayValues.substr(0, semi);
    const std::string f =
        semi == std::string::npos ? std::string() : DisplayValues.substr(semi + 1);
    const std::string s = v.AsString();
    if (detail::SameText(s, t)) return Variant(true);
    if (!f.empty() && detail::SameText(s, f)) return Variant(false);
  }
  return Variant(v.AsBoolean());
}

std::string TBooleanField::TextOf(const Variant& stored) const {
  return stored.AsBoolean() ? "True" : "False";
}

std::string TBooleanField::FormatValue(const Variant& stored, bool) const {
  if (DisplayValues.empty()) return TextOf(stored);
  const size_t semi = DisplayValues.find(';');
  if (stored.AsBoolean()) return DisplayValues.substr(0, semi);
  return semi == std::string::npos ? std::string() : DisplayValues.substr(semi + 1);
}

void TBooleanField::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TField::ReadProperties(props, loader);
  DisplayValues = props.String("DisplayValues", DisplayValues);
}

// ------------------------------------------------------------------ dates

TDateTimeField::TDateTimeField(rtl::TComponent* owner, TFieldType type) : TField(owner, type) {}

Variant TDateTimeField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  const double d = v.AsDateTime().Val;
  if (!std::isfinite(d) || std::fabs(d) > 2958466.0)
    throw rtl::EDatabaseError("Valor no válido para el campo '" + MessageName() + "'");
  return Variant(rtl::TDateTime(detail::NormalizeDateTime(d, data_type_)));
}

std::string TDateTimeField::TextOf(const Variant& stored) const {
  const rtl::TDateTime d = stored.AsDateTime();
  if (data_type_ == TFieldType::ftDate) return rtl::DateToStr(d);
  if (data_type_ == TFieldType::ftTime) return rtl::TimeToStr(d);
  return rtl::DateTimeToStr(d);
}

std::string TDateTimeField::FormatValue(const Variant& stored, bool display) const {
  const std::string& pattern = display ? DisplayFormat : EditFormat;
  if (!pattern.empty()) return rtl::FormatDateTime(pattern, stored.AsDateTime());
  return TextOf(stored);
}

// ------------------------------------------------------------------ blobs

TBlobField::TBlobField(rtl::TComponent* owner, TFieldType type) : TField(owner, type) {}

Variant TBlobField::Convert(const Variant& v) const {
  if (v.IsEmptyOrNull()) return Variant::Null();
  return Variant(v.AsString());
}

std::string TBlobField::FormatValue(const Variant& stored, bool display) const {
  if (display && (data_type_ == TFieldType::ftBlob || data_type_ == TFieldType::ftGraphic))
    return data_type_ == TFieldType::ftGraphic ? "(GRAPHIC)" : "(BLOB)";
  return TextOf(stored);
}

// ------------------------------------------------------------------ factory, definitions

TField* CreateField(TFieldType type, rtl::TComponent* owner) {
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
      return new TStringField(owner, type);
    case TFieldType::ftWideString:
      return new TWideStringField(owner);
    case TFieldType::ftShortint:
      return new TShortintField(owner);
    case TFieldType::ftByte:
      return new TByteField(owner);
    case TFieldType::ftSmallint:
      return new TSmallintField(owner);
    case TFieldType::ftWord:
      return new TWordField(owner);
    case TFieldType::ftInteger:
      return new TIntegerField(owner);
    case TFieldType::ftLongWord:
      return new TLongWordField(owner);
    case TFieldType::ftLargeint:
      return new TLargeintField(owner);
    case TFieldType::ftAutoInc:
      return new TAutoIncField(owner);
    case TFieldType::ftBoolean:
      return new TBooleanField(owner);
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
      return new TFloatField(owner, type);
    case TFieldType::ftCurrency:
      return new TCurrencyField(owner);
    case TFieldType::ftDate:
      return new TDateField(owner);
    case TFieldType::ftTime:
      return new TTimeField(owner);
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return new TDateTimeField(owner, type);
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
      return new TMemoField(owner);
    case TFieldType::ftBlob:
      return new TBlobField(owner);
    case TFieldType::ftGraphic:
      return new TGraphicField(owner);
    case TFieldType::ftVariant:
    case TFieldType::ftUnknown:
      return new TVariantField(owner);
  }
  return new TVariantField(owner);
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  items_.push_back(TFieldDef{std::move(name), type, size, required});
  return items_.back();
}

TFieldDef& TFieldDefs::operator[](size_t i) {
  if (i >= items_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return items_[i];
}

const TFieldDef& TFieldDefs::operator[](size_t i) const {
  return const_cast<TFieldDefs*>(this)->operator[](i);
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
  for (const auto& d : items_)
    if (detail::SameText(d.Name, name)) return &d;
  return nullptr;
}

}  // namespace data
