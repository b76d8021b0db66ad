// A data grid: a QTableView over the grid's rows (GridModel); the view follows the dataset's
// cursor and the user's pick of a row moves it.
#include <QHeaderView>
#include <QTableView>

#include "platform/data/DataSet.h"
#include "platform/qt/ui/GridModel.h"
#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/DBGrids.h"

namespace qtui {

namespace {

// Rows a grid measures to size its columns: enough for a settlement run's employees, few
// enough that showing a large list stays quick.
constexpr int kGridRowsMeasured = 500;

class GridAdapter final : public Peer {
 public:
  GridAdapter(TQtBackend* be, vcl::TControl* c, QWidget* w, GridModel* model)
      : Peer(be, c, w), grid_model(model) {}
  void ControlDestroying() override {
    grid_model->Detach();
    Peer::ControlDestroying();
  }

 protected:
  void Apply(TProp p) override {
    if (p == TProp::Columns || p == TProp::Data)
      ApplyGrid();
    else
      Peer::Apply(p);
  }
  bool FillsBackground() const override { return true; }

 private:
  void ApplyGrid() {
    grid_model->Refresh();  // the view sizes its columns when the rows are shown anew
  }
  GridModel* grid_model;  // the grid's rows
};

Peer* MakeGrid(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* grid = static_cast<vcl::TDBGrid*>(&c);
  auto* t = new QTableView(parent);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setDefaultSectionSize(18);
  auto* model = new GridModel(grid, t);
  t->setModel(model);
  // Columns as wide as their title and the widest of the first rows' values (the header's
  // precision bounds the rows measured); a grid wider than its window scrolls sideways.
  t->horizontalHeader()->setResizeContentsPrecision(kGridRowsMeasured);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  t->resizeColumnsToContents();
  QObject::connect(model, &QAbstractItemModel::modelReset, t,
                   [t] { t->resizeColumnsToContents(); });
  // A record that changed widens its columns when its values no longer fit (never narrows).
  QObject::connect(model, &QAbstractItemModel::dataChanged, t,
                   [t](const QModelIndex& from, const QModelIndex& to) {
                     for (int row = from.row(); row <= to.row(); ++row)
                       for (int col = from.column(); col <= to.column(); ++col) {
                         const int need = t->sizeHintForIndex(t->model()->index(row, col)).width();
                         if (need > t->columnWidth(col)) t->setColumnWidth(col, need);
                       }
                   });
  auto* peer = new GridAdapter(&be, &c, t, model);
  // The view follows the dataset's cursor; the user's pick moves it.
  model->OnCurrentChanged = [t, model] {
    const int row = model->CurrentRow();
    QSignalBlocker block(t->selectionModel());
    if (row < 0) {
      t->selectionModel()->clearSelection();
      return;
    }
    t->selectionModel()->setCurrentIndex(
        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  QObject::connect(t->selectionModel(), &QItemSelectionModel::currentRowChanged, t,
                   [be = &be, grid](const QModelIndex& current, const QModelIndex&) {
                     data::TDataSet* ds = grid->DataSet();
                     const int row = current.row();
                     if (!ds || !ds->Active() || row < 0 || ds->RecNo() == row + 1) return;
                     be->Guard([&] { ds->SetRecNo(row + 1); });
                   });
  return peer;
}

}  // namespace

const TWidgetKind kGridKind{IsA<vcl::TDBGrid>, MakeGrid, nullptr};

}  // namespace qtui
