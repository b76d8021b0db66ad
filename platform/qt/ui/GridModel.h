// The data grid's rows for a Qt view: a table model that reads cells from the dataset's records
// on demand (never moving its cursor) and hears of changes through a data link, so a redraw
// costs no dataset event and no server round trip.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/vcl/DBGrids.h"

namespace qtui {

class GridModel : public QAbstractTableModel, private data::TDataLink {
 public:
  GridModel(vcl::TDBGrid* grid, QObject* parent);
  ~GridModel() override;

  // The grid's data source or columns changed: listen to the source it has now and show it anew.
  void Refresh();
  // The grid is being freed: nothing is read or heard any more.
  void Detach();
  // The columns shown (their widths are the view's to set).
  const std::vector<vcl::TColumn>& Columns() const { return columns_; }
  // The row of the dataset's current record; -1 when none.
  int CurrentRow() const;
  // Runs when the dataset's cursor moved or its records were shown anew (the view follows).
  std::function<void()> OnCurrentChanged;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void DataSetChanged() override;
  void RecordChanged(data::TField* field) override;
  void DataSetScrolled() override;
  void StateChanged() override;
  void Reset();
  void CurrentRowChanged();
  const std::vector<std::string>* Row(int row) const;

  vcl::TDBGrid* grid_;
  std::vector<vcl::TColumn> columns_;
  std::vector<QString> titles_;
  int rows_ = 0;
  bool active_ = false;
  // Rows read since the last change: a row is read once however many cells are drawn.
  mutable std::unordered_map<int, std::vector<std::string>> cache_;
};

}  // namespace qtui
