/*
 * Presents a dataset's records as columns of text for a back-end to draw. The grid stores just its
 * data source and the configured columns; titles, row counts and cell texts are worked out from
 * the dataset on each call. A missing source or a closed dataset gives no rows. The source is a
 * raw pointer, kept valid by a free notification that is moved whenever the source changes.
 */
#include "platform/vcl/DBGrids.h"

#include <algorithm>

#include "platform/data/DataSet.h"
#include "platform/rtl/Stream.h"

namespace vcl {

TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
}

TDBGrid::~TDBGrid() {
  DetachPeer();
  if (source_) source_->RemoveFreeNotification(this);
}

// The registration follows the pointer: dropped from the old source, added to the new one.
// Otherwise a freed source would leave source_ dangling.
void TDBGrid::SetDataSource(data::TDataSource* ds) {
  if (ds == source_) return;
  if (source_) source_->RemoveFreeNotification(this);
  source_ = ds;
  if (source_) source_->FreeNotification(this);
  Changed(TProp::Data);
}

data::TDataSet* TDBGrid::DataSet() const {
  return source_ ? source_->DataSet() : nullptr;
}

void TDBGrid::SetColumns(std::vector<TColumn> columns) {
  columns_ = std::move(columns);
  Changed(TProp::Columns);
}

void TDBGrid::Notification(TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == source_) {
    source_ = nullptr;
    Changed(TProp::Data);
  }
}

// Configured columns win even when all of them are hidden; the result is then empty and the
// dataset's fields are not used instead.
std::vector<TColumn> TDBGrid::EffectiveColumns() const {
  std::vector<TColumn> out;
  if (!columns_.empty()) {
    for (const auto& c : columns_)
      if (c.Visible) out.push_back(c);
    return out;
  }
  data::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return out;
  for (data::TField* f : ds->Fields().Items())
    if (f->Visible) {
      TColumn c;
      c.FieldName = f->FieldName;
      // Seven pixels per character, capped at 40 characters, with a floor of 40 pixels: width 3
      // gives 40 (21 raised), an unset width counts as 10 and gives 70, and 60 gives 280.
      c.Width = std::max(40, std::min(f->DisplayWidth > 0 ? f->DisplayWidth : 10, 40) * 7);
      out.push_back(c);
    }
  return out;
}

std::string TDBGrid::ColumnTitle(const TColumn& c) const {
  if (!c.Title.empty()) return c.Title;
  if (data::TDataSet* ds = DataSet())
    if (data::TField* f = ds->FindField(c.FieldName)) return f->DisplayLabel();
  return c.FieldName;
}

int TDBGrid::RowCount() const {
  data::TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

std::vector<std::vector<std::string>> TDBGrid::Rows(int first, int count) const {
  std::vector<std::vector<std::string>> out;
  data::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return out;
  std::vector<data::TField*> fields;
  // Fields are looked up once per call, not per row. An unknown name yields nullptr and an empty
  // cell, so the cells stay lined up with the columns.
  for (const auto& c : EffectiveColumns()) fields.push_back(ds->FindField(c.FieldName));
  const int n = ds->RecordCount();
  // A negative count means up to the last record. With 4 records, first 2 and count 3, last is 4
  // and records 2 and 3 are returned.
  const int last = count < 0 ? n : std::min(n, std::max(first, 0) + count);
  for (int i = std::max(first, 0); i < last; ++i)
    ds->ReadRecord(i, [&] {
      std::vector<std::string> row;
      row.reserve(fields.size());
      for (data::TField* f : fields) row.push_back(f ? f->DisplayText() : std::string());
      out.push_back(std::move(row));
    });
  return out;
}

void TDBGrid::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  ReadOnly = props.Bool("ReadOnly", ReadOnly);
  TabStop = props.Bool("TabStop", TabStop);
  loader.Reference(props, "DataSource", [this](TComponent* c) {
    auto* ds = dynamic_cast<data::TDataSource*>(c);
    if (!ds) throw rtl::EParserError(c->Describe() + " no es un origen de datos");
    SetDataSource(ds);
  });
  if (props.Has("Columns")) {
    YAML::Node n = props.Node("Columns");
    if (!n.IsSequence()) props.Fail("Columns", "se esperaba una lista de columnas");
    // A Columns key replaces the whole list, inherited columns included.
    columns_.clear();
    for (const auto& e : n) {
      TColumn c;
      if (e.IsScalar()) {
        c.FieldName = e.Scalar();
      } else {
        // The list still lacks this column, so size() + 1 is its position counted from 1 in error
        // messages.
        rtl::StreamNode cn(e, props.Context() + ", columna " + std::to_string(columns_.size() + 1));
        c.FieldName = cn.String("FieldName");
        c.Title = cn.String("Title");
        c.Width = cn.Int("Width", c.Width);
        c.Visible = cn.Bool("Visible", c.Visible);
        auto unread = cn.UnreadKeys();
        if (!unread.empty()) cn.Fail(unread.front(), "propiedad desconocida");
        if (c.FieldName.empty()) cn.Fail("FieldName", "falta el nombre del campo");
      }
      columns_.push_back(c);
    }
  }
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
  Changed(TProp::Columns);
}

}  // namespace vcl
