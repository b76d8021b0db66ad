// The preview window: pages of a prepared report with navigation, zoom, find, print, export and
// save/load of the prepared-report file.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/report/QtReport.h"

class QFileDialog;
class QMenu;
class QLabel;
class QPushButton;
class QLineEdit;
class QScrollArea;

namespace qtreport {

class TPageView;

class TPreviewWindow : public QDialog {
 public:
  // Shows `report` (not copied; it must outlive the window) until another file is loaded.
  TPreviewWindow(const report::PreparedReport& report, const std::string& title,
                 QWidget* parent = nullptr);
  ~TPreviewWindow() override;

  int PageIndex() const { return page_; }
  int PageCount() const;
  void GoToPage(int index);  // clamped to the pages there are
  void FirstPage() { GoToPage(0); }
  void PriorPage() { GoToPage(page_ - 1); }
  void NextPage() { GoToPage(page_ + 1); }
  void LastPage() { GoToPage(PageCount() - 1); }
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);  // 0.25 .. 4
  // Finds the text from the page after the last match (case-insensitive); moves to its page and
  // marks it. False when it is nowhere.
  bool Find(const std::string& text);
  const std::string& StatusText() const { return status_; }

  // The toolbar's actions without their dialogs.
  void SaveTo(const std::string& path) const;
  void LoadFrom(const std::string& path);
  // The formats the export dialog offers: exactly those of the report's own export filters (the
  // components its module holds), each exported with its filter's settings. None: the export
  // button is disabled.
  void SetExportFilters(const std::vector<const report::TReportExportFilter*>& filters);
  // A dot-matrix filter among them is offered by its own button, which prints through it.
  void PrintDotMatrix();
  // The dialog's name filters, in the order of the components: "Documento PDF (*.pdf)".
  std::vector<std::string> ExportChoices() const;
  // Through the offered filter whose files have the path's extension; raises EReportError
  // "Formato de exportación no disponible: ods" when none has. Long exports show their progress.
  void ExportTo(const std::string& path);
  // The save dialog of the export button (it does not ask before replacing a file: the filters
  // say so; a filter that asks does it after the choice). With `only`, the dialog of the quick
  // export of that offered format: its files alone.
  std::unique_ptr<QFileDialog> ExportDialog(std::optional<size_t> only = std::nullopt);
  // The quick export button's menu: one entry per offered format, in the dialog's order, each
  // asking only where to write that format.
  QMenu* QuickExportMenu() const { return quickMenu_; }
  bool PrintShown() const;
  const report::PreparedReport& Shown() const { return *shown_; }

 private:
  void Refresh();
  void AskExport(std::optional<size_t> only = std::nullopt);
  void ExportWith(const report::TReportExportFilter& filter, const std::string& path);
  // Runs `work` beside the event loop with a progress dialog when it takes long; its failure
  // reaches the caller.
  void WithProgress(const std::string& label, const std::function<void()>& work);
  void AskSave();
  void AskLoad();

  const report::PreparedReport* shown_;
  std::unique_ptr<report::PreparedReport> own_;
  int page_ = 0;
  double zoom_ = 1.0;
  int find_page_ = -1;
  size_t find_item_ = 0;
  std::string status_;
  TPageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* label_ = nullptr;
  QLineEdit* find_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* quick_ = nullptr;
  QMenu* quickMenu_ = nullptr;
  QPushButton* matrix_ = nullptr;
  std::unique_ptr<report::TReportExportFilter> dotMatrix_;
  std::vector<std::unique_ptr<report::TReportExportFilter>> filters_;
};

}  // namespace qtreport
