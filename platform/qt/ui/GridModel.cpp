/*
 * Answers a Qt view from a snapshot of columns, titles and row count, and fetches a row's cells
 * only when the view asks for them. Notifications from the data link lead to a new snapshot, a
 * repaint of the current row or a call to OnCurrentChanged. The row cache ties these together:
 * data() fills it through Row(), and changes to records drop what they make stale.
 */
#include "platform/qt/ui/GridModel.h"

namespace qtui {

GridModel::GridModel(vcl::TDBGrid* grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
  Refresh();
}

GridModel::~GridModel() = default;

void GridModel::Refresh() {
  SetDataSource(grid_ ? grid_->DataSource() : nullptr);
  Reset();
}

void GridModel::Detach() {
  SetDataSource(nullptr);
  // With grid_ null, Reset takes an empty snapshot, so the view has no rows or columns left to ask
  // for.
  grid_ = nullptr;
  Reset();
}

void GridModel::Reset() {
  beginResetModel();
  cache_.clear();
  data::TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  // The state this snapshot was taken in; StateChanged compares against it.
  active_ = ds && ds->Active();
  columns_ = grid_ ? grid_->EffectiveColumns() : std::vector<vcl::TColumn>{};
  titles_.clear();
  for (const auto& c : columns_) titles_.push_back(QString::fromStdString(grid_->ColumnTitle(c)));
  rows_ = grid_ ? grid_->RowCount() : 0;
  endResetModel();
  // Comes after endResetModel because a Qt view loses its current index on a reset; the listener
  // can then set it again.
  if (OnCurrentChanged) OnCurrentChanged();
}

int GridModel::CurrentRow() const {
  data::TDataSet* ds = grid_ && active_ ? grid_->DataSet() : nullptr;
  // RecNo counts from 1: record 1 is row 0, and 0 gives -1.
  const int row = ds && ds->Active() ? ds->RecNo() - 1 : -1;
  // With rows_ at 5, record 6 gives row 5, which the view doesn't have yet, hence -1.
  return row < rows_ ? row : -1;
}

void GridModel::CurrentRowChanged() {
  const int row = CurrentRow();
  if (row < 0) return;
  // Must precede the signal, or the repaint would get the old text from the cache.
  cache_.erase(row);
  emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

void GridModel::DataSetChanged() {
  Reset();
}

void GridModel::RecordChanged(data::TField*) {
  CurrentRowChanged();
}

void GridModel::DataSetScrolled() {
  if (OnCurrentChanged) OnCurrentChanged();
}

void GridModel::StateChanged() {
  // Opening or closing changes the rows; editing and posting only the current one.
  data::TDataSet* ds = DataSet();
  if ((ds && ds->Active()) != active_)
    Reset();
  else
    CurrentRowChanged();
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The pointer leads into cache_ and holds until that row is erased or the cache cleared; adding
// other rows doesn't move it.
const std::vector<std::string>* GridModel::Row(int row) const {
  auto it = cache_.find(row);
  if (it != cache_.end()) return &it->second;
  data::TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  // While a run walks the dataset with its controls disabled, the rows shown may be more than
  // the records left; those show empty until the dataset tells of the change.
  if (!ds || !ds->Active() || row >= ds->RecordCount()) return nullptr;
  std::vector<std::vector<std::string>> rows;
  try {
    rows = grid_->Rows(row, 1);
  } catch (const std::exception&) {
    // Nothing is cached here, so the next cell drawn tries the row again.
    return nullptr;  // a display handler that fails shows an empty row, not a crash of the paint
  }
  if (rows.empty()) return nullptr;
  return &cache_.emplace(row, std::move(rows.front())).first->second;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::vector<std::string>* row = Row(index.row());
  const auto col = static_cast<size_t>(index.column());
  if (!row || col >= row->size()) return {};
  return QString::fromStdString((*row)[col]);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Qt's default numbers the rows from 1.
  if (orientation == Qt::Vertical)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role != Qt::DisplayRole) return {};
  if (section < 0 || static_cast<size_t>(section) >= titles_.size()) return {};
  return titles_[static_cast<size_t>(section)];
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace qtui
