// Datasets: a list of records with typed fields, a cursor, editing, local filters, bookmarks and
// events, as the system's data modules, reports and grids use them.
//
// API overview
// ------------
//   data::RegisterStreamClasses();          // once: field classes, TClientDataSet, TDataSource,
//                                           // hostpkg::SClientDataSet become stream classes
//   TClientDataSet* ds = new TClientDataSet(owner);   // in memory (ClientDataSet.h)
//   ds->FieldDefs().Add("COD_EMPL", TFieldType::ftFloat);
//   ds->FieldDefs().Add("NRO_CONT", TFieldType::ftString, 12);
//   ds->CreateDataSet();                    // fields from the definitions, open and empty
//   ds->Append(); ds->FieldByName("COD_EMPL").SetAsFloat(7); ds->Post();
//   ds->SetFilter("COD_EMPL = 7 AND NRO_CONT = '1'");  // narrows at once (Filtered turns on)
//   ds->SetFilter("TIPO = " + data::QuotedFilterText(outside));  // texts from outside (Filter.h)
//   for (ds->First(); !ds->Eof(); ds->Next()) use(ds->FieldByName("NRO_CONT").AsString());
//   ds->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({7.0, "1"}));   // exact match
//   TBookmark b = ds->GetBookmark(); ... if (ds->BookmarkValid(b)) ds->GotoBookmark(b);
//   std::string xml = ds->XMLData(); other->SetXMLData(xml);         // XML data packets
//   hostpkg::SClientDataSet (SClientDataSet.h): CommandText/SQL, Params rebuilt from the text,
//   ProviderName, RemoteServer; Open() asks the application server for the rows.
//   ds->ReadRecord(5, [&] { show(f->DisplayText()); });  // another record, the cursor stays
//   TDataSource src; src.SetDataSet(ds); link.SetDataSource(&src);  // TDataLink: controls
//   listen (data changed, record changed, scrolled, state changed), as many as they are
//
// Fields are components (Field.h). Persistent fields are created before opening (in a stream:
// the dataset's `components`; in code: `new TFloatField(owner)` then SetDataSet(ds)); without
// persistent fields, opening creates one field per column. Fields are listed in Fields() in the
// order they were attached; calculated and lookup fields sit among them.
//
// States: dsInactive (closed), dsBrowse, dsEdit (Edit), dsInsert (Append/Insert), and, inside
// the events, dsCalcFields (OnCalcFields: fields read the record being calculated; only
// calculated and lookup fields may be written) and dsFilter (OnFilterRecord).
// Moving the cursor (First, Next, Locate, ...) posts a pending edit first, when it changed
// something (else it cancels it).
//
// Events, each `std::function<void(TDataSet* DataSet)>`: BeforeOpen, AfterOpen, BeforeClose,
// AfterClose, BeforeScroll, AfterScroll, OnCalcFields, OnNewRecord, BeforeInsert, AfterInsert,
// BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
// AfterDelete; OnFilterRecord is `void(TDataSet*, bool& Accept)`.
//   Open: BeforeOpen, AfterOpen, AfterScroll.  First/Last/Next/Prior/Locate/GotoBookmark:
//   BeforeScroll, AfterScroll (Next at the end and Prior at the start do not scroll).
//   Append/Insert: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll. Delete:
//   BeforeDelete, BeforeScroll, AfterDelete, AfterScroll. A new filter goes to the first record
//   with scroll events. OnCalcFields runs for each record the cursor reaches (after lookup fields
//   were filled), for a record being edited when one of its fields changes, and for each record a
//   filter tests when the filter reads a calculated or lookup field.
//
// In a stream (after data::RegisterStreamClasses()):
//   - class: TClientDataSet                 # in memory
//     name: QryLocal
//     Active: true                          # CreateDataSet once the stream is loaded
//     AfterScroll: QryLocalAfterScroll      # events name methods of the root
//     FieldDefs:                            # optional when persistent fields are given
//       - {Name: COD_EMPL, DataType: ftFloat}
//       - {Name: NRO_CONT, DataType: ftString, Size: 12, Required: true}
//     components:                           # persistent fields, owned by the root
//       - class: TFloatField                # TStringField TSmallintField TIntegerField
//         name: QryLocalCOD_EMPL            # TWordField TLargeintField TFloatField
//         FieldName: COD_EMPL               # TCurrencyField TBooleanField TDateField
//         DisplayLabel: Identificación      # TDateTimeField TTimeField TMemoField
//         Required: true                    # TBlobField TGraphicField TVariantField ...
//       - class: TStringField
//         name: QryEmpleadoDtfNombMdeja
//         FieldName: DtfNombMdeja
//         Size: 40
//         FieldKind: fkLookup               # fkData (default), fkCalculated, fkLookup
//         LookupDataSet: QryNmMdeja
//         KeyFields: cod_mdej
//         LookupKeyFields: cod_mdej
//         LookupResultField: nom_mdej
//         OnGetText: QryEmpleadotip_docuGetText   # void(TField*, std::string&, bool)
//   - class: TDataSource
//     name: DtsEmpleado
//     DataSet: QryEmpleado
//     OnDataChange: DtsEmpleadoDataChange   # void(rtl::TComponent* Sender, TField* Field)
// Dataset keys: Filter, Filtered, ReadOnly, Active, the events above, OnFilterRecord; client
// datasets add ProviderName, RemoteServer, CommandText, Params, FieldDefs; SClientDataSet adds
// SQL, Company, SAuditFields (SClientDataSet.h shows one). Field keys: FieldName, Size,
// DisplayLabel, DisplayWidth, Required, ReadOnly, Visible, DisplayFormat, EditFormat, FieldKind,
// KeyFields, LookupDataSet, LookupKeyFields, LookupResultField, OnGetText, OnChange, OnValidate,
// DataSet (instead of nesting); TStringField: FixedChar; TFloatField: Currency, Precision;
// TBooleanField: DisplayValues ("Sí;No").
//
// Errors are rtl::EDatabaseError with the dataset's name: "QryEmpleado: Campo 'X' no encontrado",
// "QryEmpleado: El conjunto de datos no está abierto", "...no está en modo de edición o inserción",
// "...No se puede realizar esta operación en un conjunto de datos abierto"; a malformed or
// unbindable filter raises data::EFilterError (a kind of EDatabaseError) and leaves the filter
// in force as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Filter.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Variant.h"

namespace data {

class TDataSource;

enum class TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsCalcFields,
  dsFilter,
  dsOpening
};

// What a dataset tells the links of its data sources.
enum class TDataEvent {
  deDataSetChange,  // records came, went or were replaced (open, post, delete, a new filter)
  deRecordChange,   // a value of the current record changed (the field; nullptr: several)
  deDataSetScroll,  // the cursor moved to another record
  deUpdateState     // the state changed (open, close, edit, insert, post, cancel)
};

using TDataSetNotifyEvent = std::function<void(class TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(class TDataSet* DataSet, bool& Accept)>;

// Locate options (flags).
using TLocateOptions = unsigned;
inline constexpr TLocateOptions loCaseInsensitive = 1;
inline constexpr TLocateOptions loPartialKey = 2;

// A bookmark names one record; 0 names none. It stays valid while the record exists and is
// visible through the current filter.
using TBookmark = uint64_t;

// The dataset's field list.
class TFields {
 public:
  size_t Count() const { return items_.size(); }
  TField& operator[](size_t i) const;  // EListError out of bounds
  TField* Fields(size_t i) const { return &(*this)[i]; }
  TField* FindField(std::string_view name) const;  // without regard to case; nullptr when none
  const std::vector<TField*>& Items() const { return items_; }

 private:
  friend class TDataSet;
  std::vector<TField*> items_;
};

class TDataSet : public rtl::TComponent {
 public:
  explicit TDataSet(rtl::TComponent* owner = nullptr);
  ~TDataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  // ---- opening and state
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool v) { v ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  // ---- cursor
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance moved
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  int RecordCount() const;  // visible records (through the filter)
  int RecNo() const;        // 1-based position of the current record; 0 when none
  void SetRecNo(int recNo);

  // ---- fields
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.Count()); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  TField& FieldByName(std::string_view name) const;  // raises "<ds>: Campo 'X' no encontrado"
  rtl::Variant FieldValues(std::string_view name) const { return FieldByName(name).Value(); }
  TFieldDefs& FieldDefs() { return field_defs_; }
  const TFieldDefs& FieldDefs() const { return field_defs_; }

  // ---- searching: keyFields "A" or "A;B"; keyValues one value, or an array of one per key.
  // Exact match unless options say otherwise; searches the visible records from the first.
  bool Locate(std::string_view keyFields, const rtl::Variant& keyValues,
              TLocateOptions options = 0);
  // The value(s) of resultFields ("X" or "X;Y": then an array) of the first visible record
  // matching exactly, without moving the cursor; null when none matches.
  rtl::Variant Lookup(std::string_view keyFields, const rtl::Variant& keyValues,
                      std::string_view resultFields);

  // ---- bookmarks
  TBookmark GetBookmark() const;   // 0 when there is no current record
  void GotoBookmark(TBookmark b);  // raises "<ds>: Registro no encontrado" when not valid
  bool BookmarkValid(TBookmark b) const;
  void FreeBookmark(TBookmark) {}
  int CompareBookmarks(TBookmark a, TBookmark b) const;  // by position: -1, 0, 1

  // ---- editing
  void Append();
  void Insert();  // before the current record
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  void CheckBrowseMode();  // posts a changed edit, cancels an unchanged one
  bool CanModify() const { return !ReadOnly; }
  bool ReadOnly = false;

  // ---- controls (data sources): while disabled, data sources are not told of changes;
  // enabling them again (as often as disabled) tells them once.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  // ---- filters. Assigning a filter text compiles it and narrows the visible records at once
  // (a non-empty text switches Filtered on); SetFiltered(false) shows every record again and
  // keeps the text. A malformed text raises EFilterError and leaves everything as it was.
  const std::string& Filter() const { return filter_text_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool v);
  TFilterRecordEvent OnFilterRecord;
  // Re-applies the filter (after OnFilterRecord's conditions changed).
  void Refilter();

  // ---- events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
      OnCalcFields, OnNewRecord, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost,
      AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;

  // Bytes held by the records (0 when there are none).
  int64_t DataSize() const;

  // ---- reading another record: while `read` runs, the fields read the visible record at
  // `index` (0-based) instead of the current one. The cursor does not move, no scroll event
  // runs and an edit stays pending (the current record being edited reads its edit buffer);
  // calculated and lookup fields are worked out for that record first. Out of range: raises.
  void ReadRecord(int index, const std::function<void()>& read);

  // ---- for fields, data sources and subclasses
  rtl::Variant GetFieldValue(const TField& f) const;
  void SetFieldValue(TField& f, const rtl::Variant& v);
  void AttachField(TField* f);  // raises when the dataset is open
  void DetachField(TField* f);
  void AttachDataSource(TDataSource* ds);
  void DetachDataSource(TDataSource* ds);
  [[noreturn]] void DatabaseError(const std::string& message) const;
  std::string DisplayNameForErrors() const;

 protected:
  // Subclasses supply the records: InternalOpen calls OpenWith with the columns and rows.
  virtual void InternalOpen() = 0;
  // Binds the columns to the fields (creating one field per column when the dataset has no data
  // fields of its own; else each data field must find its column by name and a compatible
  // type), converts and stores the rows. Rows hold one value per column, in column order.
  void OpenWith(const std::vector<ColumnDef>& columns, std::vector<std::vector<rtl::Variant>> rows);
  // Raises as OpenWith would for these columns and rows, changing nothing (persistent fields
  // only: dynamic fields take whatever comes).
  void CheckRowsFitFields(const std::vector<ColumnDef>& columns,
                          const std::vector<std::vector<rtl::Variant>>& rows) const;
  // The structure as columns (one per data field), and the records as rows in that order.
  std::vector<ColumnDef> ColumnsOfFields() const;
  std::vector<std::vector<rtl::Variant>> RowsOfFields() const;  // every record, unfiltered
  // Removes every record (the dataset stays open).
  void ClearRecords();
  // Frees the fields the dataset created itself (those without a stream or code owner).
  void DestroyDynamicFields();
  bool HasPersistentDataFields() const;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Loaded() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  bool streamed_active_ = false;

 private:
  struct Record {
    uint64_t id;
    std::vector<rtl::Variant> values;
    uint32_t pos = 0;  // index in records_, kept while the field indexes are valid
  };
  struct FieldIndex;
  friend class TField;

  std::vector<std::pair<int, size_t>> MapColumns(const std::vector<ColumnDef>& columns) const;
  void CheckActive() const;
  void CheckInactive() const;
  void DoScrollTo(size_t pos, bool fireEvents = true);
  void CalculateRecord(std::vector<rtl::Variant>& values);
  void CalculateCurrent();
  bool HasCalcFields() const;
  bool AcceptRecord(Record& r);
  void RebuildView();
  // reuse: the view this filter had over the same records, taken instead of walking them.
  void ApplyFilter(std::unique_ptr<TBoundFilter> bound, std::vector<Record*>* reuse = nullptr);
  // Whether view_ is what the filter selects from the records as they are: nothing changed
  // since it was built, and no handler or calculated field takes part in the choice.
  bool ViewIsCurrent() const { return view_version_ == records_version_ && !OnFilterRecord; }
  std::unique_ptr<TBoundFilter> BindFilter(const TFilterExpression& expr) const;
  void NotifyDataChange(TDataEvent event, TField* field = nullptr);
  void NotifyStateChange();
  void GoFirst(TDataEvent event);
  void SetState(TDataSetState s);
  void Fire(const TDataSetNotifyEvent& e) {
    if (e) e(this);
  }
  const std::vector<rtl::Variant>* ReadValues() const;
  std::vector<int> ResolveKeys(std::string_view keyFields) const;
  std::vector<rtl::Variant> KeyValuesOf(const rtl::Variant& keyValues, size_t n) const;
  bool Matches(const std::vector<rtl::Variant>& values, const std::vector<int>& slots,
               const std::vector<rtl::Variant>& keys, TLocateOptions options) const;
  // The view position of the first visible record matching the keys; -1 when none.
  long FindRecord(const std::vector<int>& slots, const std::vector<rtl::Variant>& keys,
                  TLocateOptions options);
  void InvalidateIndexes();
  const FieldIndex& IndexFor(int slot, bool numeric);
  size_t PositionInRecords(const Record* r) const;
  void ResetSlots();

  TFields fields_;
  TFieldDefs field_defs_;
  std::vector<TField*> dynamic_fields_;
  std::vector<TDataSource*> sources_;
  TDataSetState state_ = TDataSetState::dsInactive;

  std::vector<std::unique_ptr<Record>> records_;  // every record, in order
  std::vector<Record*> view_;                     // the visible ones
  size_t cur_ = 0;                                // index into view_
  bool bof_ = true, eof_ = true;
  uint64_t next_id_ = 1;

  std::vector<rtl::Variant> buffer_;  // the record being edited or inserted
  bool modified_ = false;
  size_t insert_pos_ = 0;  // where an inserted record goes in view_
  const std::vector<rtl::Variant>* temp_values_ = nullptr;  // dsCalcFields / dsFilter
  std::vector<rtl::Variant>* calc_target_ = nullptr;
  TDataSetState saved_state_ = TDataSetState::dsInactive;

  int disable_count_ = 0;
  const std::vector<rtl::Variant>* read_values_ = nullptr;  // ReadRecord's record

  std::string filter_text_;
  bool filtered_ = false;
  bool has_filter_ = false;  // filter_text_ holds an expression, not blanks only
  std::unique_ptr<TBoundFilter> bound_filter_;
  bool filter_needs_calc_ = false;

  std::unordered_map<int64_t, std::unique_ptr<FieldIndex>> indexes_;

  // Every change of the records moves records_version_ on (InvalidateIndexes); view_version_
  // is the version view_ was built for, or kNoVersion when the view may change without it.
  static constexpr uint64_t kNoVersion = ~uint64_t{0};
  uint64_t records_version_ = 0;
  uint64_t view_version_ = kNoVersion;
  // The views of the last few filters assigned before the current one, while the records stay as
  // they are, most recent first: a list narrowed to one key or another and set back to its broad
  // filter, employee after employee, takes the broad view back instead of walking the whole list
  // each time.
  struct SavedView {
    std::string Text;
    std::vector<Record*> View;
  };
  static constexpr size_t kSavedViews = 4;
  std::vector<SavedView> saved_views_;
};

using TDataChangeEvent = std::function<void(rtl::TComponent* Sender, TField* Field)>;

// A listener on a data source, as data-aware controls hold one: several links may listen to one
// source, each told of every change while the source is enabled and its dataset's controls are
// not disabled (state changes always). A link detaches itself when freed and forgets a freed
// source.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;  // the source's dataset, or nullptr
  bool Active() const;        // the source has an open dataset

 protected:
  virtual void DataSetChanged() {}
  virtual void RecordChanged(TField* field) { (void)field; }
  virtual void DataSetScrolled() {}
  virtual void StateChanged() {}

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, TField* field);
  TDataSource* source_ = nullptr;
};

// Links a dataset to controls: tells them of data and state changes.
class TDataSource : public rtl::TComponent {
 public:
  explicit TDataSource(rtl::TComponent* owner = nullptr);
  ~TDataSource() override;
  std::string ClassName() const override { return "TDataSource"; }

  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* ds);
  bool Enabled = true;
  TDataSetState State() const;

  TDataChangeEvent OnDataChange;    // the current record or the data changed
  rtl::TNotifyEvent OnStateChange;  // the dataset's state changed

  // Tells the links and runs the events (when enabled).
  void DataEvent(TDataEvent event, TField* field = nullptr);

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  TDataSet* dataset_ = nullptr;
  std::vector<TDataLink*> links_;
};

// Registers the stream classes of the data layer (idempotent).
void RegisterStreamClasses();

}  // namespace data
