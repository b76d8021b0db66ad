// The data grid: shows the records of a dataset through a data source, one column per
// configured field (or per visible field when no columns are configured).
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace data {
class TDataSource;
class TDataSet;
class TField;
}  // namespace data

namespace vcl {

struct TColumn {
  std::string FieldName;
  std::string Title;  // empty: the field's display label
  int Width = 64;     // pixels
  bool Visible = true;
};

class TDBGrid : public TWinControl {
 public:
  explicit TDBGrid(TComponent* owner = nullptr);
  ~TDBGrid() override;
  std::string ClassName() const override { return "TDBGrid"; }

  data::TDataSource* DataSource() const { return source_; }
  void SetDataSource(data::TDataSource* ds);
  data::TDataSet* DataSet() const;  // the source's dataset, or nullptr

  const std::vector<TColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TColumn> columns);
  bool ReadOnly = false;

  // What the grid shows now: the columns in force (configured, else one per visible field of
  // the open dataset) and their titles; the cell texts of the visible rows from `first`
  // (0-based) as the fields display them, read from the records without moving the cursor (no
  // scroll event runs; a record being edited shows its edit, which stays pending).
  std::vector<TColumn> EffectiveColumns() const;
  std::string ColumnTitle(const TColumn& c) const;
  int RowCount() const;  // 0 when closed
  std::vector<std::vector<std::string>> Rows(int first = 0, int count = -1) const;
  // The back-end asks for a fresh look after it saw a change it cannot name.
  void DataChanged() { Changed(TProp::Data); }

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(TComponent* component, rtl::TOperation operation) override;

 private:
  data::TDataSource* source_ = nullptr;
  std::vector<TColumn> columns_;
};

}  // namespace vcl
