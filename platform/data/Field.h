// Fields of a dataset: typed columns of the current record, read and written as variants or as
// typed values. See DataSet.h for the overview.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace data {

class TDataSet;
class TField;

// Display-text handler: fills Text for the field's current value. DisplayText is true when the
// text is for display, false when it is for editing.
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;

class TField : public rtl::TComponent {
 public:
  explicit TField(rtl::TComponent* owner, TFieldType type);
  ~TField() override;
  std::string ClassName() const override { return "TField"; }

  // Definition. Change only while the dataset is closed.
  std::string FieldName;
  int Size = 0;  // characters for texts, 0 for fixed-size kinds
  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  int DisplayWidth = 0;       // 0: the default for the kind (Size for texts)
  std::string DisplayFormat;  // numbers: FormatFloat patterns; dates: FormatDateTime patterns
  std::string EditFormat;
  TFieldKind FieldKind = TFieldKind::fkData;
  // Lookup fields: the values of KeyFields ("A;B") of this dataset are looked up as
  // LookupKeyFields of LookupDataSet, and the field shows LookupResultField of the row found.
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;
  TDataSet* LookupDataSet() const { return lookup_dataset_; }
  void SetLookupDataSet(TDataSet* ds);

  TFieldGetTextEvent OnGetText;
  TFieldNotifyEvent OnChange;    // after a new value was written
  TFieldNotifyEvent OnValidate;  // before a new value is written; may raise to refuse it

  TFieldType DataType() const { return data_type_; }
  // The dataset the field belongs to (a persistent field names it in a stream by nesting).
  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* ds);
  // Position in the dataset's field list (0-based), -1 when the field has no dataset.
  int Index() const;
  // 1-based number among the data fields, 0 for calculated and lookup fields.
  int FieldNo() const;
  bool IsCalculated() const { return FieldKind != TFieldKind::fkData; }
  bool IsLookup() const { return FieldKind == TFieldKind::fkLookup; }
  bool IsBlob() const { return IsBlobType(data_type_); }
  // The label the grids show: DisplayLabel, or FieldName when none was given.
  std::string DisplayLabel() const { return display_label_.empty() ? FieldName : display_label_; }
  void SetDisplayLabel(std::string label) { display_label_ = std::move(label); }
  std::string DisplayName() const { return DisplayLabel(); }
  int GetDisplayWidth() const;

  // Values of the current record (of the row being calculated or filtered inside those events).
  // Reading a null field gives 0, "", false; reading with no current record gives null.
  // Writing needs the dataset in edit or insert state (calculated and lookup fields: also while
  // calculating); the value is converted to the field's kind (conversion failures raise the
  // variant conversion error; integers out of the kind's range raise EDatabaseError) and texts
  // are cut to Size characters.
  rtl::Variant Value() const;
  void SetValue(const rtl::Variant& v);
  bool IsNull() const;
  void Clear() { SetValue(rtl::Variant::Null()); }
  std::string AsString() const;
  void SetAsString(const std::string& v);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v) { SetValue(rtl::Variant(v)); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v) { SetValue(rtl::Variant(v)); }
  double AsFloat() const;
  void SetAsFloat(double v) { SetValue(rtl::Variant(v)); }
  rtl::Currency AsCurrency() const;
  void SetAsCurrency(rtl::Currency v) { SetValue(rtl::Variant(v)); }
  rtl::TDateTime AsDateTime() const;
  void SetAsDateTime(rtl::TDateTime v) { SetValue(rtl::Variant(v)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetValue(rtl::Variant(v)); }
  // Blob and memo content as bytes (any other kind: its text).
  std::string AsBytes() const { return AsString(); }
  void SetAsBytes(const std::string& v) { SetAsString(v); }

  // The text for display: OnGetText when bound, else the value formatted with DisplayFormat,
  // else AsString. Text() is the same for editing (EditFormat).
  std::string DisplayText() const;
  std::string Text() const;

  // Converts a value to the field's storage form (the variant kind the rows hold). Null and
  // empty give null. Raises as SetValue does.
  virtual rtl::Variant Convert(const rtl::Variant& v) const;
  // Formats a stored (non-null) value; `display` picks DisplayFormat over EditFormat.
  virtual std::string FormatValue(const rtl::Variant& stored, bool display) const;
  // The plain text of a stored (non-null) value, as AsString gives it.
  virtual std::string TextOf(const rtl::Variant& stored) const;

  // The field's name as messages give it: "QryEmpleadoCOD_EMPR" or the field name.
  std::string MessageName() const;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void SetParentComponent(rtl::TComponent* parent) override;
  TFieldType data_type_;

 private:
  friend class TDataSet;
  TDataSet* dataset_ = nullptr;
  TDataSet* lookup_dataset_ = nullptr;
  std::string display_label_;
  int slot_ = -1;  // position of the value in a record; the dataset keeps it
};

// Texts of at most Size characters (the fixed kind keeps its blanks).
class TStringField : public TField {
 public:
  explicit TStringField(rtl::TComponent* owner = nullptr, TFieldType type = TFieldType::ftString);
  std::string ClassName() const override { return "TStringField"; }
  bool FixedChar() const { return data_type_ == TFieldType::ftFixedChar; }
  void SetFixedChar(bool v) { data_type_ = v ? TFieldType::ftFixedChar : TFieldType::ftString; }
  rtl::Variant Convert(const rtl::Variant& v) const override;

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

class TWideStringField : public TStringField {
 public:
  explicit TWideStringField(rtl::TComponent* owner = nullptr)
      : TStringField(owner, TFieldType::ftWideString) {}
  std::string ClassName() const override { return "TWideStringField"; }
};

// Integer kinds: the range is checked on writing.
class TIntegerFieldBase : public TField {
 public:
  TIntegerFieldBase(rtl::TComponent* owner, TFieldType type);
  int64_t MinValue() const { return min_; }
  int64_t MaxValue() const { return max_; }
  rtl::Variant Convert(const rtl::Variant& v) const override;
  std::string FormatValue(const rtl::Variant& stored, bool display) const override;

 private:
  int64_t min_, max_;
};

#define VESPRO_DATA_INT_FIELD(Class, Type)                    \
  class Class : public TIntegerFieldBase {                    \
   public:                                                    \
    explicit Class(rtl::TComponent* owner = nullptr)          \
        : TIntegerFieldBase(owner, TFieldType::Type) {}       \
    std::string ClassName() const override { return #Class; } \
  };
VESPRO_DATA_INT_FIELD(TShortintField, ftShortint)
VESPRO_DATA_INT_FIELD(TByteField, ftByte)
VESPRO_DATA_INT_FIELD(TSmallintField, ftSmallint)
VESPRO_DATA_INT_FIELD(TWordField, ftWord)
VESPRO_DATA_INT_FIELD(TIntegerField, ftInteger)
VESPRO_DATA_INT_FIELD(TLongWordField, ftLongWord)
VESPRO_DATA_INT_FIELD(TLargeintField, ftLargeint)
VESPRO_DATA_INT_FIELD(TAutoIncField, ftAutoInc)
#undef VESPRO_DATA_INT_FIELD

// Doubles. Currency shows as money when no DisplayFormat is given.
class TFloatField : public TField {
 public:
  explicit TFloatField(rtl::TComponent* owner = nullptr, TFieldType type = TFieldType::ftFloat);
  std::string ClassName() const override { return "TFloatField"; }
  bool Currency = false;
  int Precision = 15;
  rtl::Variant Convert(const rtl::Variant& v) const override;
  std::string FormatValue(const rtl::Variant& stored, bool display) const override;
  std::string TextOf(const rtl::Variant& stored) const override;

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(rtl::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TCurrencyField"; }
};

// Booleans; DisplayValues "Sí;No" gives the texts for true and false.
class TBooleanField : public TField {
 public:
  explicit TBooleanField(rtl::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TBooleanField"; }
  std::string DisplayValues;
  rtl::Variant Convert(const rtl::Variant& v) const override;
  std::string FormatValue(const rtl::Variant& stored, bool display) const override;
  std::string TextOf(const rtl::Variant& stored) const override;

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// Date-times are kept to the millisecond (the precision of the data packets); a date field
// drops the time of day, a time field the date.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(rtl::TComponent* owner = nullptr,
                          TFieldType type = TFieldType::ftDateTime);
  std::string ClassName() const override { return "TDateTimeField"; }
  rtl::Variant Convert(const rtl::Variant& v) const override;
  std::string FormatValue(const rtl::Variant& stored, bool display) const override;
  std::string TextOf(const rtl::Variant& stored) const override;
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(rtl::TComponent* owner = nullptr)
      : TDateTimeField(owner, TFieldType::ftDate) {}
  std::string ClassName() const override { return "TDateField"; }
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(rtl::TComponent* owner = nullptr)
      : TDateTimeField(owner, TFieldType::ftTime) {}
  std::string ClassName() const override { return "TTimeField"; }
};

// Long texts and bytes: stored as std::string, never cut.
class TBlobField : public TField {
 public:
  explicit TBlobField(rtl::TComponent* owner = nullptr, TFieldType type = TFieldType::ftBlob);
  std::string ClassName() const override { return "TBlobField"; }
  rtl::Variant Convert(const rtl::Variant& v) const override;
  std::string FormatValue(const rtl::Variant& stored, bool display) const override;
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(rtl::TComponent* owner = nullptr) : TBlobField(owner, TFieldType::ftMemo) {}
  std::string ClassName() const override { return "TMemoField"; }
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(rtl::TComponent* owner = nullptr)
      : TBlobField(owner, TFieldType::ftGraphic) {}
  std::string ClassName() const override { return "TGraphicField"; }
};

// Any variant as it comes (columns of unknown type).
class TVariantField : public TField {
 public:
  explicit TVariantField(rtl::TComponent* owner = nullptr) : TField(owner, TFieldType::ftVariant) {}
  std::string ClassName() const override { return "TVariantField"; }
};

// Creates a field of the class that holds `type` (owner may be null).
TField* CreateField(TFieldType type, rtl::TComponent* owner);

// Field definitions: what CreateDataSet builds the fields from.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
};

class TFieldDefs {
 public:
  TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  TFieldDef& operator[](size_t i);  // EListError out of bounds
  const TFieldDef& operator[](size_t i) const;
  const TFieldDef* Find(std::string_view name) const;  // without regard to case
  const std::vector<TFieldDef>& Items() const { return items_; }

 private:
  std::vector<TFieldDef> items_;
};

}  // namespace data
