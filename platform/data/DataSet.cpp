/*
 * Keeps a table in memory: records_ owns the rows in storage order, view_ points at the ones the
 * filter accepts, and cur_ is an index into view_. A field's slot_ is both its place in fields_
 * and the place of its value in a record. Edit and Append fill buffer_, SetFieldValue changes it,
 * and Post moves it into a record while Cancel drops it. Loading, posting and deleting go through
 * InvalidateIndexes, because the indexes and saved views refer to the records as they were.
 * Changes travel from the dataset to its TDataSource objects and from these to their TDataLink
 * listeners.
 */
#include "platform/data/DataSet.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/data/DataInternal.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace data {

using rtl::Variant;

namespace {

// Below this many records a filter scans them all; an index would not pay for itself.
constexpr size_t kIndexMinRecords = 64;

const char* kNotEditing = "El conjunto de datos no está en modo de edición o inserción";

bool IsEditState(TDataSetState s) {
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// Splits at semicolons, trims each part and drops the empty ones, so "Serie; Numero;" gives two
// names and an empty list gives none.
std::vector<std::string> SplitNames(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t semi = list.find(';', start);
    if (semi == std::string_view::npos) semi = list.size();
    std::string name = detail::Trim(list.substr(start, semi - start));
    if (!name.empty()) out.push_back(std::move(name));
    start = semi + 1;
  }
  return out;
}

enum class Family { Text, Number, Date, Boolean, Binary, Any };

// A type that no test recognises ends as Any, which Compatible accepts on either side.
Family FamilyOf(TFieldType t) {
  if (IsTextType(t) || t == TFieldType::ftMemo || t == TFieldType::ftWideMemo) return Family::Text;
  if (IsNumericType(t)) return Family::Number;
  if (IsDateType(t)) return Family::Date;
  if (t == TFieldType::ftBoolean) return Family::Boolean;
  if (t == TFieldType::ftBlob || t == TFieldType::ftGraphic) return Family::Binary;
  return Family::Any;
}

// Whether a column of type `column` can fill a field of type `field`.
bool Compatible(TFieldType field, TFieldType column) {
  const Family f = FamilyOf(field), c = FamilyOf(column);
  if (f == Family::Any || c == Family::Any) return true;
  // The rule works one way: a binary field takes a text column, but a text field with a binary
  // column falls to the comparison below and is refused.
  if (f == Family::Binary) return c == Family::Text || c == Family::Binary;
  return f == c;
}

}  // namespace

// Maps a value to the positions in records_ that hold it. Positions are in ascending order because
// IndexFor walks the records from the start; FindRecord and RebuildView rely on that. One of the
// two maps is filled, depending on how the index was asked for.
struct TDataSet::FieldIndex {
  std::unordered_map<double, std::vector<uint32_t>> numbers;
  std::unordered_map<std::string, std::vector<uint32_t>> texts;
};

// ------------------------------------------------------------------ TFields

TField& TFields::operator[](size_t i) const {
  if (i >= items_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return *items_[i];
}

// Returns null for an unknown name, where FieldByName raises. With two fields of the same name the
// first one wins.
TField* TFields::FindField(std::string_view name) const {
  for (TField* f : items_)
    if (detail::SameText(f->FieldName, name)) return f;
  return nullptr;
}

// ------------------------------------------------------------------ life

TDataSet::TDataSet(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TDataSet::~TDataSet() {
  // No events here: handlers may belong to components already gone.
  for (TDataSource* s : sources_) s->dataset_ = nullptr;
  sources_.clear();
  // All fields are unlinked first, whoever created them. DestroyDynamicFields then finds dataset_
  // null and merely deletes those that OpenWith created; the others belong to someone else and
  // live on.
  for (TField* f : fields_.items_) {
    f->dataset_ = nullptr;
    f->slot_ = -1;
  }
  fields_.items_.clear();
  DestroyDynamicFields();
}

// Frees the fields that OpenWith created. The list is moved out first and each field leaves
// fields_ before its delete, so neither list holds a pointer to a freed field while a destructor
// runs.
void TDataSet::DestroyDynamicFields() {
  auto dyn = std::move(dynamic_fields_);
  dynamic_fields_.clear();
  for (TField* f : dyn) {
    if (f->dataset_ == this) {
      fields_.items_.erase(std::remove(fields_.items_.begin(), fields_.items_.end(), f),
                           fields_.items_.end());
      f->dataset_ = nullptr;
    }
    delete f;
  }
  ResetSlots();
}

// Tells whether a data field exists that OpenWith did not create. Calculated fields do not count:
// a dataset with nothing but those still gets one field per column when it opens.
bool TDataSet::HasPersistentDataFields() const {
  for (TField* f : fields_.items_)
    if (!f->IsCalculated() &&
        std::find(dynamic_fields_.begin(), dynamic_fields_.end(), f) == dynamic_fields_.end())
      return true;
  return false;
}

// Must run after any change to the order or number of fields, since slot_ is used directly as an
// index into the values of a record.
void TDataSet::ResetSlots() {
  for (size_t i = 0; i < fields_.items_.size(); ++i) fields_.items_[i]->slot_ = static_cast<int>(i);
}

void TDataSet::AttachField(TField* f) {
  if (!f || f->dataset_ == this) return;
  // Existing records have no value for a new field, so fields join a closed dataset only. The
  // check comes before the detach, so a refused field stays with its former dataset.
  CheckInactive();
  if (f->dataset_) f->dataset_->DetachField(f);
  fields_.items_.push_back(f);
  f->dataset_ = this;
  ResetSlots();
}

void TDataSet::DetachField(TField* f) {
  auto it = std::find(fields_.items_.begin(), fields_.items_.end(), f);
  if (it == fields_.items_.end()) return;
  // The slot is taken before the renumbering, as the records still have the old layout. Removing
  // slot 1 of 4 turns slots 2 and 3 into 1 and 2, and erasing value 1 of each record shifts the
  // values the same way.
  const size_t slot = static_cast<size_t>(it - fields_.items_.begin());
  fields_.items_.erase(it);
  f->dataset_ = nullptr;
  f->slot_ = -1;
  // A field left in this list would be deleted a second time by DestroyDynamicFields.
  dynamic_fields_.erase(std::remove(dynamic_fields_.begin(), dynamic_fields_.end(), f),
                        dynamic_fields_.end());
  ResetSlots();
  if (Active()) {
    // A field going while the dataset is open (its owner is being freed): drop its column in
    // place, without events.
    for (auto& r : records_) r->values.erase(r->values.begin() + static_cast<long>(slot));
    // buffer_ has values only while a record is being edited or inserted, hence the size test.
    if (buffer_.size() > slot) buffer_.erase(buffer_.begin() + static_cast<long>(slot));
    InvalidateIndexes();
    // A bound filter refers to fields by slot, and the slots have just moved, so it is bound again
    // from its text. If that raises, the dataset is left without a bound filter and view_ keeps
    // the records it had.
    bound_filter_.reset();
    if (has_filter_) {
      try {
        bound_filter_ = BindFilter(TFilterExpression(filter_text_));
      } catch (const rtl::Exception&) {
        bound_filter_.reset();
      }
    }
  }
}

void TDataSet::AttachDataSource(TDataSource* ds) {
  // A source is listed once even when attached twice, so it hears each event once.
  if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
}

void TDataSet::DetachDataSource(TDataSource* ds) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
}

void TDataSet::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
}

std::string TDataSet::DisplayNameForErrors() const {
  return Name().empty() ? ClassName() : Name();
}

void TDataSet::DatabaseError(const std::string& message) const {
  throw rtl::EDatabaseError(DisplayNameForErrors() + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("El conjunto de datos no está abierto");
}

void TDataSet::CheckInactive() const {
  if (Active())
    DatabaseError("No se puede realizar esta operación en un conjunto de datos abierto");
}

TField& TDataSet::FieldByName(std::string_view name) const {
  if (TField* f = fields_.FindField(name)) return *f;
  // DatabaseError throws, so no return is needed after it.
  DatabaseError("Campo '" + std::string(name) + "' no encontrado");
}

// ------------------------------------------------------------------ open and close

void TDataSet::Open() {
  // Opening an open dataset does nothing and fires no event.
  if (Active()) return;
  Fire(BeforeOpen);
  {
    // If InternalOpen raises, whatever it had loaded is dropped and the dataset is closed again
    // before the exception reaches the caller.
    rtl::ScopeFailure reset([this] {
      records_.clear();
      view_.clear();
      buffer_.clear();
      bound_filter_.reset();
      state_ = TDataSetState::dsInactive;
    });
    InternalOpen();
  }
  // InternalOpen has to leave the dataset in an active state, as OpenWith does by setting
  // dsBrowse.
  if (!Active()) DatabaseError("No se pudo abrir el conjunto de datos");
  NotifyStateChange();
  // Loading does not work out calculated fields unless a filter needs them. They are filled when a
  // record becomes current, here before AfterOpen so that its handler can read them.
  CalculateCurrent();
  Fire(AfterOpen);
  Fire(AfterScroll);
  NotifyDataChange(TDataEvent::deDataSetChange);
}

// Loads a result into the dataset. The rows are converted into a separate list and the filter is
// bound before records_ is replaced, so a bad row or filter raises while the former records are
// still there.
void TDataSet::OpenWith(const std::vector<ColumnDef>& columns,
                        std::vector<std::vector<Variant>> rows) {
  // Fields that exist beforehand fix the layout and the columns have to supply them; without any,
  // one field is made per column.
  if (!HasPersistentDataFields()) {
    DestroyDynamicFields();
    for (const ColumnDef& c : columns) {
      TField* f = CreateField(c.DataType, this);
      f->FieldName = c.Name;
      // A text field takes the column's size even when it is 0. Other types take it only when it
      // is positive and otherwise keep the size CreateField gave them.
      if (IsTextType(c.DataType) || c.Size > 0) f->Size = c.Size;
      f->Required = c.Required;
      // Added directly because AttachField raises on an open dataset, and OpenWith may be
      // reloading one. The slots are numbered once, after the loop.
      fields_.items_.push_back(f);
      f->dataset_ = this;
      dynamic_fields_.push_back(f);
    }
    ResetSlots();
  }
  const std::vector<std::pair<int, size_t>> map = MapColumns(columns);
  const size_t nfields = fields_.items_.size();
  std::vector<std::unique_ptr<Record>> recs;
  recs.reserve(rows.size());
  for (auto& row : rows) {
    if (row.size() != columns.size()) DatabaseError("Fila con un número de valores incorrecto");
    auto r = std::make_unique<Record>();
    // next_id_ is not reset on a reload, so a bookmark taken from the earlier records does not
    // match one of the new ones.
    r->id = next_id_++;
    // Calculated fields have no column in the map, so their values start as null.
    r->values.assign(nfields, Variant::Null());
    for (const auto& [slot, c] : map)
      r->values[static_cast<size_t>(slot)] =
          fields_.items_[static_cast<size_t>(slot)]->Convert(row[c]);
    recs.push_back(std::move(r));
    // The received row is spent: freeing it now keeps a large result from being held twice
    // (as received and as converted) until the last row is stored.
    std::vector<Variant>().swap(row);
  }
  std::unique_ptr<TBoundFilter> bound;
  if (has_filter_) bound = BindFilter(TFilterExpression(filter_text_));
  records_ = std::move(recs);
  // Needed straight after the swap: the indexes hold positions in the old list, and the saved
  // views hold pointers to records that are now freed.
  InvalidateIndexes();
  buffer_.clear();
  modified_ = false;
  state_ = TDataSetState::dsBrowse;
  ApplyFilter(std::move(bound));
  cur_ = 0;
  bof_ = true;
  // An empty result is at both ends at once, so a loop that tests Eof does not start.
  eof_ = view_.empty();
}

// Pairs the slot of each data field with the column of the same name. Fields Id and Total over
// columns Total, Id and Nota give (0,1) and (1,0); Nota is ignored. A field without a column, or
// with one of another family, raises.
std::vector<std::pair<int, size_t>> TDataSet::MapColumns(
    const std::vector<ColumnDef>& columns) const {
  // Each data field takes its column.
  std::vector<std::pair<int, size_t>> map;  // slot, column
  for (TField* f : fields_.items_) {
    if (f->IsCalculated()) continue;
    size_t c = 0;
    while (c < columns.size() && !detail::SameText(columns[c].Name, f->FieldName)) ++c;
    if (c == columns.size()) DatabaseError("Campo '" + f->FieldName + "' no encontrado");
    if (!Compatible(f->DataType(), columns[c].DataType))
      DatabaseError("Tipo incompatible para el campo '" + f->FieldName + "': se esperaba " +
                    FieldTypeName(f->DataType()) + ", es " + FieldTypeName(columns[c].DataType));
    map.emplace_back(f->slot_, c);
  }
  return map;
}

// Does the matching and conversions of OpenWith against the present fields and throws the results
// away, so rows that do not fit raise without changing the dataset.
void TDataSet::CheckRowsFitFields(const std::vector<ColumnDef>& columns,
                                  const std::vector<std::vector<Variant>>& rows) const {
  const auto map = MapColumns(columns);
  for (const auto& row : rows) {
    if (row.size() != columns.size()) DatabaseError("Fila con un número de valores incorrecto");
    for (const auto& [slot, c] : map)
      (void)fields_.items_[static_cast<size_t>(slot)]->Convert(row[c]);
  }
}

void TDataSet::Close() {
  if (!Active()) return;
  // A pending edit is discarded here, whereas moving the cursor posts it through CheckBrowseMode.
  if (IsEditState(state_)) Cancel();
  Fire(BeforeClose);
  state_ = TDataSetState::dsInactive;
  records_.clear();
  // view_ holds plain pointers into records_, so the two are emptied together.
  view_.clear();
  buffer_.clear();
  InvalidateIndexes();
  bound_filter_.reset();
  cur_ = 0;
  bof_ = eof_ = true;
  modified_ = false;
  // Runs once state_ is inactive, because DetachField on an active dataset would edit the records
  // and bind the filter again.
  DestroyDynamicFields();
  NotifyStateChange();  // controls hear of the state, not of a data change
  Fire(AfterClose);
}

// Empties the dataset but leaves it open with its fields and filter. No scroll events fire; the
// sources get one data change.
void TDataSet::ClearRecords() {
  CheckActive();
  if (IsEditState(state_)) Cancel();
  records_.clear();
  view_.clear();
  InvalidateIndexes();
  cur_ = 0;
  bof_ = eof_ = true;
  NotifyDataChange(TDataEvent::deDataSetChange);
}

// Gives the columns in the same field order as RowsOfFields, calculated fields left out, so that
// the two results can be passed together to OpenWith or WriteDataPacket.
std::vector<ColumnDef> TDataSet::ColumnsOfFields() const {
  std::vector<ColumnDef> cols;
  for (TField* f : fields_.items_)
    if (!f->IsCalculated())
      cols.push_back(ColumnDef{f->FieldName, f->DataType(), f->Size, f->Required});
  return cols;
}

// Copies from records_, not view_: records hidden by the filter are included, and an edit still in
// buffer_ is not.
std::vector<std::vector<Variant>> TDataSet::RowsOfFields() const {
  std::vector<int> slots;
  for (TField* f : fields_.items_)
    if (!f->IsCalculated()) slots.push_back(f->slot_);
  std::vector<std::vector<Variant>> rows;
  rows.reserve(records_.size());
  for (const auto& r : records_) {
    std::vector<Variant> row;
    row.reserve(slots.size());
    for (int s : slots) row.push_back(r->values[static_cast<size_t>(s)]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// An estimate: a string counts its length plus 4, any other value 8. A row with "ABC", a number
// and a null gives 7 + 8 + 8 = 23.
int64_t TDataSet::DataSize() const {
  int64_t size = 0;
  for (const auto& r : records_)
    for (const Variant& v : r->values)
      size += v.IsString() ? static_cast<int64_t>(v.AsString().size()) + 4 : 8;
  return size;
}

// ------------------------------------------------------------------ values

const std::vector<Variant>* TDataSet::ReadValues() const {
  // Calculation and filtering come before ReadRecord's override: a handler that runs inside
  // ReadRecord has to see the record being worked on, which temp_values_ points to.
  if (read_values_ && state_ != TDataSetState::dsCalcFields && state_ != TDataSetState::dsFilter)
    return read_values_;
  switch (state_) {
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsFilter:
      return temp_values_;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      return &buffer_;
    case TDataSetState::dsBrowse:
      return view_.empty() ? nullptr : &view_[cur_]->values;
    default:
      return nullptr;
  }
}

Variant TDataSet::GetFieldValue(const TField& f) const {
  // Reading is lenient where writing raises: a detached field, a closed dataset or one without a
  // current record reads as null.
  if (f.dataset_ != this || f.slot_ < 0) return Variant::Null();
  const std::vector<Variant>* vals = ReadValues();
  if (!vals || static_cast<size_t>(f.slot_) >= vals->size()) return Variant::Null();
  return (*vals)[static_cast<size_t>(f.slot_)];
}

void TDataSet::SetFieldValue(TField& f, const Variant& v) {
  CheckActive();
  if (f.dataset_ != this || f.slot_ < 0) DatabaseError("Campo '" + f.FieldName + "' no encontrado");
  const auto slot = static_cast<size_t>(f.slot_);
  // Inside a calculation only calculated fields can be written. The value goes to the record being
  // calculated, with no validation, change event or modified_ flag, so working out a record does
  // not count as editing it.
  if (state_ == TDataSetState::dsCalcFields) {
    if (!f.IsCalculated()) DatabaseError(kNotEditing);
    (*calc_target_)[slot] = f.Convert(v);
    return;
  }
  if (!IsEditState(state_)) DatabaseError(kNotEditing);
  if (f.ReadOnly) DatabaseError("El campo '" + f.FieldName + "' no se puede modificar");
  // Converted before the buffer is touched, so a value the field cannot hold changes nothing.
  Variant nv = f.Convert(v);
  Variant old = buffer_[slot];
  buffer_[slot] = std::move(nv);
  if (f.OnValidate) {
    // The new value is already in the buffer while OnValidate runs, so the handler reads it
    // through the field. If the handler raises, the old value is put back and modified_ stays as
    // it was.
    rtl::ScopeFailure undo([&] { buffer_[slot] = old; });
    f.OnValidate(&f);
  }
  modified_ = true;
  // Calculated fields are refreshed before OnChange and the notification, so both see results that
  // match the new value.
  if (!f.IsCalculated() && HasCalcFields()) CalculateRecord(buffer_);
  if (f.OnChange) f.OnChange(&f);
  NotifyDataChange(TDataEvent::deRecordChange, &f);
}

bool TDataSet::HasCalcFields() const {
  for (TField* f : fields_.items_)
    if (f->IsCalculated()) return true;
  return false;
}

// Works out the calculated fields of one set of values, either a stored record or buffer_. While
// it runs, field reads and writes go to that set; the restorers put state and pointers back on
// leaving, also after an exception, so it can be called in the middle of an edit or a filter.
void TDataSet::CalculateRecord(std::vector<Variant>& values) {
  if (!HasCalcFields()) return;
  rtl::ValueRestorer keepState(state_, TDataSetState::dsCalcFields);
  rtl::ValueRestorer keepTemp(temp_values_, &values);
  rtl::ValueRestorer keepTarget(calc_target_, &values);
  {
    // Cleared first, so a field that the handler does not set ends as null and not with its
    // earlier result.
    for (TField* f : fields_.items_)
      if (f->IsCalculated()) values[static_cast<size_t>(f->slot_)] = Variant::Null();
    for (TField* f : fields_.items_) {
      // Lookups are filled in field order and before OnCalcFields, so the handler can use their
      // results. A lookup keyed on another lookup field has to come after it in fields_, or it
      // finds a key that is still null.
      if (!f->IsLookup()) continue;
      TDataSet* ld = f->LookupDataSet();
      // A lookup that is not fully set up, or whose dataset is closed, is skipped without an
      // error.
      if (!ld || !ld->Active() || f->KeyFields.empty() || f->LookupKeyFields.empty() ||
          f->LookupResultField.empty())
        continue;
      const std::vector<int> keys = ResolveKeys(f->KeyFields);
      std::vector<Variant> kv;
      for (int s : keys) kv.push_back(values[static_cast<size_t>(s)]);
      // One key goes as a plain value and several as an array, the two forms KeyValuesOf takes.
      const Variant key = kv.size() == 1 ? kv[0] : Variant(kv);
      values[static_cast<size_t>(f->slot_)] =
          f->Convert(ld->Lookup(f->LookupKeyFields, key, f->LookupResultField));
    }
    Fire(OnCalcFields);
  }
}

void TDataSet::CalculateCurrent() {
  // Browse state only: during an edit the values that count are in buffer_, which SetFieldValue
  // and Append calculate themselves.
  if (state_ == TDataSetState::dsBrowse && !view_.empty()) CalculateRecord(view_[cur_]->values);
}

// ------------------------------------------------------------------ cursor

void TDataSet::DoScrollTo(size_t pos, bool fireEvents) {
  if (fireEvents) Fire(BeforeScroll);
  // A position past the end is brought back to the last record.
  cur_ = view_.empty() ? 0 : std::min(pos, view_.size() - 1);
  // Both flags are cleared unless the view is empty, even when the move lands on the first or last
  // record.
  bof_ = eof_ = view_.empty();
  CalculateCurrent();
  if (fireEvents) Fire(AfterScroll);
  NotifyDataChange(TDataEvent::deDataSetScroll);
}

void TDataSet::First() {
  GoFirst(TDataEvent::deDataSetScroll);
}

// After the visible records changed, the links hear of new records rather than of a move.
void TDataSet::GoFirst(TDataEvent event) {
  CheckActive();
  // Settles a pending edit before the cursor moves. If posting raises, the cursor stays where it
  // was.
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_ = 0;
  bof_ = true;
  eof_ = view_.empty();
  CalculateCurrent();
  Fire(AfterScroll);
  NotifyDataChange(event);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_ = view_.empty() ? 0 : view_.size() - 1;
  // Last sets eof_ at once, while reaching the last record with Next does not.
  eof_ = true;
  bof_ = view_.empty();
  CalculateCurrent();
  Fire(AfterScroll);
  NotifyDataChange(TDataEvent::deDataSetScroll);
}

void TDataSet::Next() {
  MoveBy(1);
}
void TDataSet::Prior() {
  MoveBy(-1);
}

// Returns the signed number of records really moved. With 5 records and the cursor on the fourth,
// MoveBy(3) stops on the fifth, returns 1 and sets eof_.
int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (distance == 0) return 0;
  Fire(BeforeScroll);
  int moved = 0;
  if (distance > 0) {
    while (moved < distance && !view_.empty() && cur_ + 1 < view_.size()) {
      ++cur_;
      ++moved;
    }
    // eof_ means a move was asked for beyond the last record, not that the cursor is on it. A loop
    // that calls Next until Eof therefore still handles the last record, and the Next after it
    // sets the flag.
    if (moved < distance) eof_ = true;
    if (moved > 0) {
      bof_ = false;
      if (moved == distance) eof_ = false;
    }
  } else {
    while (moved > distance && cur_ > 0) {
      --cur_;
      --moved;
    }
    if (moved > distance) bof_ = true;
    if (moved < 0) {
      eof_ = false;
      if (moved == distance) bof_ = false;
    }
  }
  // A move that went nowhere can still set eof_ or bof_, but fires no AfterScroll and tells the
  // sources nothing; BeforeScroll has already fired by then.
  if (moved != 0) {
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyDataChange(TDataEvent::deDataSetScroll);
  }
  return moved;
}

bool TDataSet::Eof() const {
  // A closed dataset is at both ends, so loops over it stop at once.
  return !Active() || eof_;
}
bool TDataSet::Bof() const {
  return !Active() || bof_;
}

bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  // A record being inserted counts, although it is not in view_ until it is posted.
  return view_.empty() && state_ != TDataSetState::dsInsert;
}

// Counts the records the filter lets through, not all that are stored. On a closed dataset it
// raises, whereas RecNo gives 0.
int TDataSet::RecordCount() const {
  if (!Active())
    DatabaseError("No se puede realizar esta operación en un conjunto de datos cerrado");
  return static_cast<int>(view_.size());
}

// Counts from 1 within the visible records; 0 means there is no stored current record.
int TDataSet::RecNo() const {
  if (!Active() || view_.empty()) return 0;
  if (state_ == TDataSetState::dsInsert) return 0;
  return static_cast<int>(cur_) + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  // A number outside 1 to RecordCount is ignored without an error, though a pending edit has been
  // settled by then.
  if (recNo < 1 || static_cast<size_t>(recNo) > view_.size()) return;
  DoScrollTo(static_cast<size_t>(recNo - 1));
}

// ------------------------------------------------------------------ searching

std::vector<int> TDataSet::ResolveKeys(std::string_view keyFields) const {
  std::vector<int> slots;
  for (const std::string& name : SplitNames(keyFields)) slots.push_back(FieldByName(name).slot_);
  // A list without a single name, such as ";", is refused, so callers can count on at least one
  // slot.
  if (slots.empty()) DatabaseError("Campo '' no encontrado");
  return slots;
}

// Brings the search values into one list with exactly n entries, which Matches needs because it
// reads one key per slot. A plain value does for one field only; an array must have n elements.
std::vector<Variant> TDataSet::KeyValuesOf(const Variant& keyValues, size_t n) const {
  std::vector<Variant> keys;
  if (keyValues.IsArray()) {
    if (keyValues.ArrayLength() != n)
      DatabaseError("Se esperaban " + std::to_string(n) + " valores de búsqueda y se dieron " +
                    std::to_string(keyValues.ArrayLength()));
    keys = keyValues.Elements();
  } else {
    if (n != 1)
      DatabaseError("Se esperaban " + std::to_string(n) + " valores de búsqueda y se dio uno");
    keys.push_back(keyValues);
  }
  return keys;
}

bool TDataSet::Matches(const std::vector<Variant>& values, const std::vector<int>& slots,
                       const std::vector<Variant>& keys, TLocateOptions options) const {
  for (size_t i = 0; i < slots.size(); ++i) {
    const Variant& a = values[static_cast<size_t>(slots[i])];
    const Variant& k = keys[i];
    // A null or empty key finds only null or empty values, and such a value matches no other key.
    if (k.IsEmptyOrNull()) {
      if (!a.IsEmptyOrNull()) return false;
      continue;
    }
    if (a.IsEmptyOrNull()) return false;
    const TField* f = fields_.items_[static_cast<size_t>(slots[i])];
    if (IsTextType(f->DataType()) || IsBlobType(f->DataType())) {
      std::string sa = a.AsString(), sk = k.AsString();
      if (options & loCaseInsensitive) {
        sa = rtl::UpperCase(sa);
        sk = rtl::UpperCase(sk);
      }
      // The value has to begin with the key: "AB" finds "ABC" but not "XAB".
      if (options & loPartialKey) {
        if (sa.compare(0, sk.size(), sk) != 0) return false;
      } else if (sa != sk) {
        return false;
      }
      continue;
    }
    if (!(a == k)) return false;
  }
  return true;
}

namespace {

// Keys in the fields' own forms, so that 5 finds 5.0 and a date-time finds its stored value.
bool ConvertKeys(const TFields& fields, const std::vector<int>& slots, std::vector<Variant>& keys) {
  for (size_t i = 0; i < slots.size(); ++i) {
    const TField& f = fields[static_cast<size_t>(slots[i])];
    // Text and blob keys stay as given because Matches compares them through AsString, and an
    // empty key is tested before any comparison.
    if (keys[i].IsEmptyOrNull() || IsTextType(f.DataType()) || IsBlobType(f.DataType()) ||
        f.DataType() == TFieldType::ftVariant)
      continue;
    try {
      keys[i] = f.Convert(keys[i]);
    } catch (const rtl::Exception&) {
      return false;  // a key that the field cannot hold matches nothing
    }
  }
  return true;
}

}  // namespace

// Moves to the first visible match. When there is none the cursor stays, but a pending edit has
// already been posted or cancelled.
bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<int> slots = ResolveKeys(keyFields);
  std::vector<Variant> keys = KeyValuesOf(keyValues, slots.size());
  if (!ConvertKeys(fields_, slots, keys)) return false;
  const long at = FindRecord(slots, keys, options);
  if (at < 0) return false;
  DoScrollTo(static_cast<size_t>(at));
  return true;
}

long TDataSet::FindRecord(const std::vector<int>& slots, const std::vector<Variant>& keys,
                          TLocateOptions options) {
  // An exact search on a big dataset goes through the index of one key field: its candidates
  // come in record order, and the visible records keep that order, so the first candidate that
  // matches and is visible is the first match.
  if (options == 0 && records_.size() >= kIndexMinRecords) {
    // Takes the first key that can be indexed and leaves the other keys to Matches. Calculated
    // fields are passed over because their stored values may not be worked out yet, and null keys
    // because the index leaves nulls out.
    for (size_t k = 0; k < slots.size(); ++k) {
      const TField* f = fields_.items_[static_cast<size_t>(slots[k])];
      if (f->IsCalculated() || keys[k].IsEmptyOrNull()) continue;
      const bool numeric = IsNumericType(f->DataType()) || IsDateType(f->DataType());
      if (!numeric && !IsTextType(f->DataType())) continue;
      const FieldIndex& idx = IndexFor(slots[k], numeric);
      const std::vector<uint32_t>* list = nullptr;
      if (numeric) {
        double d = keys[k].AsDouble();
        if (d == 0.0) d = 0.0;
        auto it = idx.numbers.find(d);
        if (it != idx.numbers.end()) list = &it->second;
      } else {
        auto it = idx.texts.find(keys[k].AsString());
        if (it != idx.texts.end()) list = &it->second;
      }
      // The index covers every record, hidden ones too, so a missing entry proves that nothing
      // matches.
      if (!list) return -1;
      for (uint32_t pos : *list) {
        Record* r = records_[pos].get();
        if (!Matches(r->values, slots, keys, options)) continue;
        // view_ is ordered by pos, which IndexFor has just set or left valid, so a binary search
        // finds where the record would stand. If another record is there, this one is hidden by
        // the filter and the next candidate is tried.
        auto it = std::lower_bound(view_.begin(), view_.end(), pos,
                                   [](const Record* a, uint32_t p) { return a->pos < p; });
        if (it != view_.end() && *it == r) return static_cast<long>(it - view_.begin());
      }
      return -1;
    }
  }
  for (size_t i = 0; i < view_.size(); ++i)
    if (Matches(view_[i]->values, slots, keys, options)) return static_cast<long>(i);
  return -1;
}

// Searches without moving the cursor, firing scroll events or settling an edit; what it reads are
// stored values, not buffer_. No match gives null, one result field a plain value, several an
// array in the order asked.
Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields) {
  CheckActive();
  const std::vector<int> slots = ResolveKeys(keyFields);
  std::vector<Variant> keys = KeyValuesOf(keyValues, slots.size());
  const std::vector<int> results = ResolveKeys(resultFields);
  if (!ConvertKeys(fields_, slots, keys)) return Variant::Null();
  const long at = FindRecord(slots, keys, 0);
  if (at < 0) return Variant::Null();
  const Record* r = view_[static_cast<size_t>(at)];
  if (results.size() == 1) return r->values[static_cast<size_t>(results[0])];
  std::vector<Variant> out;
  for (int s : results) out.push_back(r->values[static_cast<size_t>(s)]);
  return Variant(out);
}

// ------------------------------------------------------------------ bookmarks

TBookmark TDataSet::GetBookmark() const {
  // 0 stands for no bookmark. A record being inserted gets its id only in Post, so it has none
  // yet.
  if (state_ != TDataSetState::dsBrowse && state_ != TDataSetState::dsEdit) return 0;
  return view_.empty() ? 0 : view_[cur_]->id;
}

// Only visible records count: the bookmark of one that the filter hides is not valid until the
// filter shows it again.
bool TDataSet::BookmarkValid(TBookmark b) const {
  if (b == 0 || !Active()) return false;
  for (const Record* r : view_)
    if (r->id == b) return true;
  return false;
}

void TDataSet::GotoBookmark(TBookmark b) {
  CheckActive();
  CheckBrowseMode();
  for (size_t i = 0; i < view_.size(); ++i)
    if (view_[i]->id == b) {
      DoScrollTo(i);
      return;
    }
  DatabaseError("Registro no encontrado");
}

// Compares places in storage order, hidden records included. An id that is no longer there has
// place -1 and so comes before any that is; two different missing ids compare as equal.
int TDataSet::CompareBookmarks(TBookmark a, TBookmark b) const {
  if (a == b) return 0;
  long pa = -1, pb = -1;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->id == a) pa = static_cast<long>(i);
    if (records_[i]->id == b) pb = static_cast<long>(i);
  }
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ------------------------------------------------------------------ editing

void TDataSet::SetState(TDataSetState s) {
  // Tells the sources only of a real change. Post and Cancel set state_ directly and notify later,
  // once the records are in order.
  if (state_ == s) return;
  state_ = s;
  NotifyStateChange();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (!IsEditState(state_)) return;
  // An edit with changes is posted and one without is dropped. Post can raise, for example for an
  // empty required field, and then the caller's own operation does not take place.
  if (modified_)
    Post();
  else
    Cancel();
}

void TDataSet::Append() {
  CheckActive();
  CheckBrowseMode();
  if (ReadOnly) DatabaseError("No se puede modificar un conjunto de datos de solo lectura");
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  // One null per field, calculated ones included, so that any slot_ is a valid index into the
  // buffer.
  buffer_.assign(fields_.Count(), Variant::Null());
  insert_pos_ = view_.size();
  SetState(TDataSetState::dsInsert);
  if (OnNewRecord) {
    // If the handler raises, the insertion is cancelled and the dataset returns to browsing.
    rtl::ScopeFailure cancel([this] { Cancel(); });
    OnNewRecord(this);
  }
  // Defaults set by OnNewRecord do not count as changes, so a new record nobody touched is dropped
  // by CheckBrowseMode, not posted.
  modified_ = false;
  CalculateRecord(buffer_);
  Fire(AfterInsert);
  Fire(AfterScroll);
  NotifyDataChange(TDataEvent::deDataSetChange);
}

void TDataSet::Insert() {
  CheckActive();
  CheckBrowseMode();
  // Taken after CheckBrowseMode, which may post a record and move the cursor. Append sets
  // insert_pos_ to the end, so the position is put in place after it.
  const size_t pos = view_.empty() ? 0 : cur_;
  Append();
  insert_pos_ = pos;
}

void TDataSet::Edit() {
  CheckActive();
  if (IsEditState(state_)) return;
  // With no record to edit, Edit starts a new one.
  if (view_.empty()) {
    Append();
    return;
  }
  if (ReadOnly) DatabaseError("No se puede modificar un conjunto de datos de solo lectura");
  Fire(BeforeEdit);
  // The edit works on a copy, so Cancel has nothing to undo in the stored record.
  buffer_ = view_[cur_]->values;
  modified_ = false;
  SetState(TDataSetState::dsEdit);
  Fire(AfterEdit);
  NotifyDataChange(TDataEvent::deRecordChange);
}

size_t TDataSet::PositionInRecords(const Record* r) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].get() == r) return i;
  return records_.size();
}

void TDataSet::Post() {
  CheckActive();
  if (!IsEditState(state_)) DatabaseError(kNotEditing);
  // BeforePost comes before the required-field check, so its handler can still fill a missing
  // value. If the handler or the check raises, the dataset stays in its editing state with the
  // buffer untouched.
  Fire(BeforePost);
  for (TField* f : fields_.items_)
    if (f->Required && !f->IsCalculated() && buffer_[static_cast<size_t>(f->slot_)].IsEmptyOrNull())
      DatabaseError("Se requiere un valor para el campo '" + f->FieldName + "'");
  if (state_ == TDataSetState::dsEdit) {
    Record* r = view_[cur_];
    r->values = std::move(buffer_);
    buffer_.clear();
    state_ = TDataSetState::dsBrowse;
    InvalidateIndexes();
    // After the change the record may no longer pass the filter. It then leaves the view but stays
    // in records_, and the cursor falls on the next visible record, or on the last one if it was
    // at the end.
    if (filtered_ && !AcceptRecord(*r)) {
      view_.erase(view_.begin() + static_cast<long>(cur_));
      if (cur_ >= view_.size() && cur_ > 0) cur_ = view_.size() - 1;
      if (view_.empty()) bof_ = eof_ = true;
    }
  } else {
    auto rec = std::make_unique<Record>();
    rec->id = next_id_++;
    rec->values = std::move(buffer_);
    buffer_.clear();
    Record* r = rec.get();
    // insert_pos_ counts visible records, so the place in records_ is found through the record now
    // standing there. With A B C D stored, B D visible and insert_pos_ 1, the new record goes
    // before D in both lists: A B C new D, and B new D. This keeps view_ in storage order.
    if (insert_pos_ >= view_.size()) {
      records_.push_back(std::move(rec));
    } else {
      const size_t at = PositionInRecords(view_[insert_pos_]);
      records_.insert(records_.begin() + static_cast<long>(at), std::move(rec));
    }
    state_ = TDataSetState::dsBrowse;
    InvalidateIndexes();
    // A new record that the filter refuses is stored but not shown, and the cursor stays on a
    // valid visible record.
    if (!filtered_ || AcceptRecord(*r)) {
      const size_t at = std::min(insert_pos_, view_.size());
      view_.insert(view_.begin() + static_cast<long>(at), r);
      cur_ = at;
      bof_ = eof_ = false;
    } else if (!view_.empty()) {
      cur_ = std::min(cur_, view_.size() - 1);
    }
  }
  modified_ = false;
  CalculateCurrent();
  // The sources hear of the state only now, when they can read the posted record.
  NotifyStateChange();
  Fire(AfterPost);
  NotifyDataChange(TDataEvent::deDataSetChange);
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  Fire(BeforeCancel);
  buffer_.clear();
  modified_ = false;
  state_ = TDataSetState::dsBrowse;
  // cur_ was not moved by Edit or Append, so cancelling returns to the record that was current
  // before.
  if (!view_.empty()) cur_ = std::min(cur_, view_.size() - 1);
  CalculateCurrent();
  NotifyStateChange();
  Fire(AfterCancel);
  NotifyDataChange(TDataEvent::deDataSetChange);
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not stored yet, so deleting it is the same as cancelling.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (view_.empty())
    DatabaseError("No se puede realizar esta operación en un conjunto de datos vacío");
  CheckBrowseMode();
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  Record* r = view_[cur_];
  // The pointer leaves view_ before the erase from records_ frees the record; r is kept to find
  // its place there.
  view_.erase(view_.begin() + static_cast<long>(cur_));
  records_.erase(records_.begin() + static_cast<long>(PositionInRecords(r)));
  InvalidateIndexes();
  // The cursor keeps its index, which is now the next record. After deleting the last of 3, cur_
  // goes from 2 to 1.
  if (cur_ >= view_.size() && cur_ > 0) cur_ = view_.size() - 1;
  bof_ = eof_ = view_.empty();
  CalculateCurrent();
  Fire(AfterDelete);
  Fire(AfterScroll);
  NotifyDataChange(TDataEvent::deDataSetChange);
}

// ------------------------------------------------------------------ controls

void TDataSet::DisableControls() {
  ++disable_count_;
}

// Calls nest: the sources are told again when the last DisableControls has been matched, with one
// data change in place of those held back. A surplus call is ignored.
void TDataSet::EnableControls() {
  if (disable_count_ == 0) return;
  if (--disable_count_ == 0) {
    // A closed dataset has no data to show.
    if (Active()) NotifyDataChange(TDataEvent::deDataSetChange);
  }
}

void TDataSet::NotifyDataChange(TDataEvent event, TField* field) {
  if (disable_count_ > 0) return;
  // Works on a copy, so a listener that attaches or detaches a source does not disturb the loop.
  auto sources = sources_;
  for (TDataSource* s : sources) s->DataEvent(event, field);
}

// Not held back by DisableControls: listeners keep hearing of state changes while data events are
// off.
void TDataSet::NotifyStateChange() {
  auto sources = sources_;
  for (TDataSource* s : sources) s->DataEvent(TDataEvent::deUpdateState);
}

// Lets the caller read any visible record through the fields while read runs, without moving the
// cursor or firing scroll events. The index counts from 0.
void TDataSet::ReadRecord(int index, const std::function<void()>& read) {
  CheckActive();
  if (index < 0 || static_cast<size_t>(index) >= view_.size())
    DatabaseError("Registro no encontrado");
  const auto at = static_cast<size_t>(index);
  // The record being edited is read from buffer_, so its unposted values show; buffer_ has its
  // calculated fields kept up to date by SetFieldValue.
  const bool editing = at == cur_ && state_ == TDataSetState::dsEdit;
  if (!editing && state_ != TDataSetState::dsCalcFields) CalculateRecord(view_[at]->values);
  rtl::ValueRestorer keep(read_values_, editing ? &buffer_ : &view_[at]->values);
  read();
}

// ------------------------------------------------------------------ filters

std::unique_ptr<TBoundFilter> TDataSet::BindFilter(const TFilterExpression& expr) const {
  return std::make_unique<TBoundFilter>(
      expr, [this](std::string_view name) -> std::optional<FilterField> {
        // An unknown name is reported as no field. A known one is bound to its slot, so the result
        // is good only while the slots stay as they are.
        TField* f = fields_.FindField(name);
        if (!f) return std::nullopt;
        return FilterField{f->slot_, f->DataType()};
      });
}

void TDataSet::ApplyFilter(std::unique_ptr<TBoundFilter> bound, std::vector<Record*>* reuse) {
  bound_filter_ = std::move(bound);
  filter_needs_calc_ = false;
  if (bound_filter_)
    for (int s : bound_filter_->Slots())
      if (fields_.items_[static_cast<size_t>(s)]->IsCalculated()) filter_needs_calc_ = true;
  // A saved view can be reused only if stored values alone decide. With OnFilterRecord or a
  // calculated field in the filter the outcome may differ although no record changed, so the view
  // is built anew.
  if (reuse && !filter_needs_calc_ && !OnFilterRecord) {
    view_ = std::move(*reuse);
    view_version_ = records_version_;
    cur_ = 0;
    return;
  }
  RebuildView();
}

void TDataSet::SetFilter(const std::string& text) {
  const bool narrowing = filtered_ && has_filter_;
  if (narrowing && text == filter_text_) {
    // The same filter again: the view already shows what it selects.
    if (!Active()) return;
    CheckBrowseMode();
    if (ViewIsCurrent()) {
      GoFirst(TDataEvent::deDataSetChange);
      return;
    }
  }
  // Parsed here so that a malformed text is refused at once; only the text is kept (a list
  // narrowed to thousands of contracts would hold its parse tree beside the bound filter), and
  // it is parsed again the few times it is bound anew.
  const TFilterExpression expr(text);
  std::unique_ptr<TBoundFilter> bound;
  // Bound before anything is changed, so a filter that cannot be bound leaves the present one
  // working.
  if (Active() && !expr.Empty()) bound = BindFilter(expr);
  // A pending edit is posted while the old filter is still in force, and before the view is judged
  // current or saved.
  if (Active()) CheckBrowseMode();
  std::optional<SavedView> previous;
  // Moves the old view out to be kept with its text, so that going back to that filter needs no
  // scan. A view that is no longer current is not worth keeping.
  if (Active() && narrowing && ViewIsCurrent())
    previous = SavedView{filter_text_, std::move(view_)};
  filter_text_ = text;
  has_filter_ = !expr.Empty();
  // A filter text with content switches filtering on; an empty one leaves the Filtered setting
  // alone.
  if (has_filter_) filtered_ = true;
  if (!Active()) return;
  // saved_views_ only holds views of the records as they are (InvalidateIndexes empties it).
  auto saved = std::find_if(saved_views_.begin(), saved_views_.end(),
                            [&](const SavedView& v) { return v.Text == text; });
  if (has_filter_ && saved != saved_views_.end()) {
    ApplyFilter(std::move(bound), &saved->View);
    // Erased before the insertion below, which would make the iterator invalid.
    saved_views_.erase(saved);
  } else {
    ApplyFilter(std::move(bound));
  }
  if (previous) {
    // The newest view goes to the front, and beyond kSavedViews the one at the back is dropped.
    saved_views_.insert(saved_views_.begin(), std::move(*previous));
    if (saved_views_.size() > kSavedViews) saved_views_.pop_back();
  }
  GoFirst(TDataEvent::deDataSetChange);
}

void TDataSet::SetFiltered(bool v) {
  if (!Active()) {
    filtered_ = v;
    return;
  }
  std::unique_ptr<TBoundFilter> bound;
  // Bound before filtered_ changes, so a failure leaves the dataset as it was. Switching off keeps
  // the bound filter, which RebuildView ignores while filtered_ is false.
  if (v && has_filter_) bound = BindFilter(TFilterExpression(filter_text_));
  CheckBrowseMode();
  filtered_ = v;
  if (v)
    ApplyFilter(std::move(bound));
  else
    RebuildView();
  GoFirst(TDataEvent::deDataSetChange);
}

// Judges all records again with the same filter, for when something that OnFilterRecord or a
// calculated field depends on has changed.
void TDataSet::Refilter() {
  if (!Active()) return;
  CheckBrowseMode();
  RebuildView();
  GoFirst(TDataEvent::deDataSetChange);
}

// A record has to pass both the filter text and OnFilterRecord; the text goes first, so the
// handler is not called for records it refuses.
bool TDataSet::AcceptRecord(Record& r) {
  if (bound_filter_) {
    // Calculated only if the text uses a calculated field, as it may mean lookups and a handler
    // call for every record.
    if (filter_needs_calc_) CalculateRecord(r.values);
    if (!bound_filter_->Evaluate(r.values.data())) return false;
  }
  if (OnFilterRecord) {
    // The handler may read any field, so the calculated ones are needed here even if the text does
    // not use them, unless they were worked out just above.
    if (HasCalcFields() && !filter_needs_calc_) CalculateRecord(r.values);
    // In this state the fields read from r, not from the current record, and SetFieldValue refuses
    // to write.
    rtl::ValueRestorer keepState(state_, TDataSetState::dsFilter);
    rtl::ValueRestorer keepTemp(temp_values_, &r.values);
    // A handler that does not set accept lets the record through.
    bool accept = true;
    OnFilterRecord(this, accept);
    return accept;
  }
  return true;
}

// Has to be called whenever records_ or the stored field values change. Indexes hold positions and
// saved views hold record pointers, both wrong after an insertion or deletion; the new version
// number also parts records_version_ from the one noted in view_version_.
void TDataSet::InvalidateIndexes() {
  indexes_.clear();
  ++records_version_;
  saved_views_.clear();
}

const TDataSet::FieldIndex& TDataSet::IndexFor(int slot, bool numeric) {
  // Keeps the two kinds of index on a slot apart: slot 3 has key 6 for texts and 7 for numbers.
  const int64_t key = static_cast<int64_t>(slot) * 2 + (numeric ? 1 : 0);
  auto it = indexes_.find(key);
  if (it != indexes_.end()) return *it->second;
  auto idx = std::make_unique<FieldIndex>();
  for (size_t i = 0; i < records_.size(); ++i) {
    records_[i]->pos = static_cast<uint32_t>(i);  // valid as long as the indexes are
    const Variant& v = records_[i]->values[static_cast<size_t>(slot)];
    if (v.IsEmptyOrNull()) continue;
    if (numeric) {
      double d = v.AsDouble();
      if (d == 0.0) d = 0.0;  // one key for +0 and -0
      // NaN equals nothing, itself included, so it could not be found again and each one would add
      // an entry of its own.
      if (std::isnan(d)) continue;
      idx->numbers[d].push_back(static_cast<uint32_t>(i));
    } else {
      idx->texts[v.AsString()].push_back(static_cast<uint32_t>(i));
    }
  }
  // The index is held by pointer, so the reference stays good while other indexes are added, until
  // InvalidateIndexes. RebuildView needs this to keep its best list while it builds the next
  // index.
  return *indexes_.emplace(key, std::move(idx)).first->second;
}

void TDataSet::RebuildView() {
  view_.clear();
  const bool filtering = filtered_ && (bound_filter_ || OnFilterRecord);
  // When a handler or a calculated field takes part, the view is marked kNoVersion: an unchanged
  // records_version_ would not prove that it still holds.
  view_version_ =
      filtering && (OnFilterRecord || filter_needs_calc_) ? kNoVersion : records_version_;
  if (!filtering) {
    view_.reserve(records_.size());
    for (auto& r : records_) view_.push_back(r.get());
    cur_ = 0;
    return;
  }
  // Narrow the candidates through an index on a "field = constant" term that every accepted
  // record meets; the whole filter still decides on each candidate.
  const std::vector<uint32_t>* best = nullptr;
  // Stands for a term that no record meets, so that it competes as a list of length 0.
  static const std::vector<uint32_t> kNone;
  bool useIndex = false;
  if (bound_filter_ && records_.size() >= kIndexMinRecords) {
    for (const auto& term : bound_filter_->EqualityTerms()) {
      // Calculated values may not be worked out yet, so an index on them could leave out records
      // that match.
      if (fields_.items_[static_cast<size_t>(term.Slot)]->IsCalculated()) continue;
      const FieldIndex& idx = IndexFor(term.Slot, term.Numeric);
      const std::vector<uint32_t>* list = &kNone;
      if (term.Numeric) {
        const double key = term.Number == 0.0 ? 0.0 : term.Number;
        auto it = idx.numbers.find(key);
        if (it != idx.numbers.end()) list = &it->second;
      } else {
        auto it = idx.texts.find(term.Text);
        if (it != idx.texts.end()) list = &it->second;
      }
      // The shortest list wins: with terms that leave 40 and 3 candidates, only the 3 are
      // evaluated.
      if (!best || list->size() < best->size()) best = list;
      useIndex = true;
      if (best->empty()) break;
    }
  }
  if (useIndex) {
    // Positions are ascending, so view_ comes out in storage order as with the full scan, which
    // the binary search in FindRecord depends on.
    for (uint32_t pos : *best)
      if (AcceptRecord(*records_[pos])) view_.push_back(records_[pos].get());
  } else {
    for (auto& r : records_)
      if (AcceptRecord(*r)) view_.push_back(r.get());
  }
  cur_ = 0;
}

// ------------------------------------------------------------------ streams

void TDataSet::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  // Filter is read before Filtered because setting a text switches filtering on; a Filtered value
  // of false in the stream then has the last word.
  if (props.Has("Filter")) {
    try {
      SetFilter(props.String("Filter"));
    } catch (const EFilterError& e) {
      props.Fail("Filter", e.what());
    }
  }
  if (props.Has("Filtered")) SetFiltered(props.Bool("Filtered"));
  ReadOnly = props.Bool("ReadOnly", ReadOnly);
  // Only noted here. Opening waits for Loaded, so that the events bound below are in place when
  // BeforeOpen and AfterOpen fire.
  streamed_active_ = props.Bool("Active", streamed_active_);
  loader.BindEvent(props, "BeforeOpen", BeforeOpen);
  loader.BindEvent(props, "AfterOpen", AfterOpen);
  loader.BindEvent(props, "BeforeClose", BeforeClose);
  loader.BindEvent(props, "AfterClose", AfterClose);
  loader.BindEvent(props, "BeforeScroll", BeforeScroll);
  loader.BindEvent(props, "AfterScroll", AfterScroll);
  loader.BindEvent(props, "OnCalcFields", OnCalcFields);
  loader.BindEvent(props, "OnNewRecord", OnNewRecord);
  loader.BindEvent(props, "BeforeInsert", BeforeInsert);
  loader.BindEvent(props, "AfterInsert", AfterInsert);
  loader.BindEvent(props, "BeforeEdit", BeforeEdit);
  loader.BindEvent(props, "AfterEdit", AfterEdit);
  loader.BindEvent(props, "BeforePost", BeforePost);
  loader.BindEvent(props, "AfterPost", AfterPost);
  loader.BindEvent(props, "BeforeCancel", BeforeCancel);
  loader.BindEvent(props, "AfterCancel", AfterCancel);
  loader.BindEvent(props, "BeforeDelete", BeforeDelete);
  loader.BindEvent(props, "AfterDelete", AfterDelete);
  loader.BindEvent(props, "OnFilterRecord", OnFilterRecord);
}

void TDataSet::Loaded() {
  rtl::TComponent::Loaded();
  if (streamed_active_) Open();
}

// ------------------------------------------------------------------ TDataSource

TDataSource::TDataSource(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TDataSource::~TDataSource() {
  // The links may outlive the source, so they are told it is gone; DataSet then gives them null.
  for (TDataLink* l : links_) l->source_ = nullptr;
  if (dataset_) dataset_->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataset_) return;
  if (dataset_) {
    dataset_->DetachDataSource(this);
    // Balances the FreeNotification made when the dataset was set.
    RemoveFreeNotification(dataset_);
  }
  dataset_ = ds;
  if (ds) {
    ds->AttachDataSource(this);
    FreeNotification(ds);
  }
  auto links = links_;
  for (TDataLink* l : links) l->DataSetChanged();  // another dataset, other records
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
  // A disabled source passes on nothing, state changes included.
  if (!Enabled) return;
  auto links = links_;  // a listener may detach itself
  for (TDataLink* l : links)
    if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->DataEvent(event, field);
  if (event == TDataEvent::deUpdateState) {
    if (OnStateChange) OnStateChange(this);
  } else if (OnDataChange) {
    OnDataChange(this, field);
  }
}

TDataSetState TDataSource::State() const {
  return dataset_ ? dataset_->State() : TDataSetState::dsInactive;
}

void TDataSource::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  // The dataset is being freed: it is forgotten first, so the links already find no dataset when
  // they refresh.
  if (operation == rtl::TOperation::opRemove && component == dataset_) {
    dataset_ = nullptr;
    auto links = links_;
    for (TDataLink* l : links) l->DataSetChanged();
  }
}

// ------------------------------------------------------------------ TDataLink

TDataLink::~TDataLink() {
  // Takes the link off the source's list, which would otherwise keep a pointer to a destroyed
  // object.
  SetDataSource(nullptr);
}

// Moves the link between the lists of the two sources. It does not call DataSetChanged, whereas
// SetDataSet on a source does.
void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_)
    source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this),
                          source_->links_.end());
  source_ = source;
  if (source_) source_->links_.push_back(this);
}

TDataSet* TDataLink::DataSet() const {
  return source_ ? source_->DataSet() : nullptr;
}

bool TDataLink::Active() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active();
}

// Passes each event to its own method. The field matters for a record change only, and may be null
// when the whole record is meant, as after Edit.
void TDataLink::DataEvent(TDataEvent event, TField* field) {
  switch (event) {
    case TDataEvent::deDataSetChange:
      DataSetChanged();
      break;
    case TDataEvent::deRecordChange:
      RecordChanged(field);
      break;
    case TDataEvent::deDataSetScroll:
      DataSetScrolled();
      break;
    case TDataEvent::deUpdateState:
      StateChanged();
      break;
  }
}

void TDataSource::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  Enabled = props.Bool("Enabled", Enabled);
  // The dataset is set from a callback handed to the loader. The context text is copied into it,
  // so the error message does not depend on props at the time it runs.
  if (props.Has("DataSet"))
    loader.Reference(props, "DataSet", [this, ctx = props.Context()](rtl::TComponent* c) {
      auto* ds = dynamic_cast<TDataSet*>(c);
      if (!ds)
        throw rtl::EParserError(ctx + ", propiedad DataSet: " + c->Describe() +
                                " no es un conjunto de datos");
      SetDataSet(ds);
    });
  loader.BindEvent(props, "OnDataChange", OnDataChange);
  loader.BindEvent(props, "OnStateChange", OnStateChange);
}

}  // namespace data
