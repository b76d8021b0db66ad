/*
 * Shows a prepared report one page at a time in a dialog and lets the user search, print, export,
 * save or replace it. All page work goes through shown_, which points either at the caller's
 * report or at own_, the one loaded from a file. Navigation, zoom and search change the window's
 * state and end in Refresh, which hands page and zoom to the TPageView and rewrites the label.
 * Exports and dot-matrix printing run on a worker thread under a progress dialog, using the
 * window's own copies of the filters given to SetExportFilters. Button handlers turn exceptions
 * from printing, exporting and file access into message boxes.
 */
#include "platform/qt/report/PreviewWindow.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/report/Export.h"
#include "platform/report/Writers.h"

namespace qtreport {

// Draws the held page and the search mark. Both the widget's size and the painting scale report
// pixels, 96 to the inch, by zoom times the screen's logical dpi over 96. At zoom 1.25 on a 120
// dpi screen the factor is 1.5625, so a page 816 wide takes 1275 screen pixels.
class TPageView : public QWidget {
 public:
  explicit TPageView(QWidget* parent) : QWidget(parent) {}
  // The page shown, read back from the report's page cache: the window holds one page.
  std::optional<report::PreparedPage> page;
  const report::PreparedReport* from = nullptr;  // the report and page number it was read from
  size_t index = 0;
  double zoom = 1.0;
  QRectF mark;  // report pixels; empty when nothing is marked
  PictureCache pictures;

  // The fixed size is what gives the scroll area its scroll range.
  void Resize() {
    if (!page) return;
    const double s = zoom * logicalDpiX() / 96.0;
    setFixedSize(static_cast<int>(page->WidthPx() * s), static_cast<int>(page->HeightPx() * s));
    // Needed when a new page has the same size as the last: no resize then happens, so nothing
    // else would ask for a repaint.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!page) return;
    // Must be the same factor as in Resize, or the drawing would not fill the widget or would be
    // cut off.
    const double s = zoom * logicalDpiX() / 96.0;
    RenderPage(p, *page, s, pictures);
    if (!mark.isEmpty()) {
      p.setPen(QPen(QColor(255, 0, 0), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(mark.x() * s, mark.y() * s, mark.width() * s, mark.height() * s));
    }
  }
};

namespace {

// Lowers byte by byte. The cast to unsigned char is required because std::tolower is undefined for
// negative values, which UTF-8 bytes above 127 give where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The report is borrowed, not copied: it must outlive its use here, which lasts until LoadFrom
// puts another in its place or the window goes.
TPreviewWindow::TPreviewWindow(const report::PreparedReport& report, const std::string& title,
                               QWidget* parent)
    : QDialog(parent), shown_(&report) {
  setWindowTitle(QString::fromStdString(title.empty() ? std::string("Vista previa") : title));
  // A letter page at a readable size, but never more than the free area of the screen it opens
  // on (a laptop's 1280 x 800 leaves about 750 pixels of height).
  QSize size(900, 1000);
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect free = s->availableGeometry();
    // With 1280 x 750 free the limits are 1152 x 675, so the window opens at 900 x 675.
    size = size.boundedTo(QSize(free.width() * 9 / 10, free.height() * 9 / 10));
  }
  resize(size);
  auto* top = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  auto button = [&](const char* text, auto fn) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    // As wide as its text: the style's minimum button width would make the bar of fourteen
    // buttons wider than a laptop's screen.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) +
                     2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin) + 8);
    connect(b, &QPushButton::clicked, this, fn);
    bar->addWidget(b);
    return b;
  };
  button("|<", [this] { FirstPage(); });
  button("<", [this] { PriorPage(); });
  label_ = new QLabel(this);
  bar->addWidget(label_);
  button(">", [this] { NextPage(); });
  button(">|", [this] { LastPage(); });
  button("-", [this] { SetZoom(zoom_ / 1.25); });
  button("+", [this] { SetZoom(zoom_ * 1.25); });
  find_ = new QLineEdit(this);
  find_->setPlaceholderText(QString::fromUtf8("Buscar"));
  find_->setMinimumWidth(160);
  bar->addWidget(find_);
  // The message replaces the page status in the label until the next Refresh writes it again.
  button("Buscar", [this] {
    if (!Find(find_->text().toStdString())) label_->setText(QString::fromUtf8("No encontrado"));
  });
  button("Imprimir", [this] {
    // Caught here because an exception must not leave a slot and pass through Qt's event loop.
    try {
      // With real printers the user picks one and the copies; otherwise the configured
      // printer (or print-to-file) takes the job, and no printer is reported.
      if (report::CurrentPrinter().PrintToFile.empty() &&
          !QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setCopyCount(std::max(1, shown_->Copies));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) PrintOn(printer, *shown_);
      } else {
        PrintShown();
      }
    } catch (const std::exception& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
  });
  export_ = button("Exportar", [this] { AskExport(); });
  // Export stays disabled, and the dot-matrix button hidden, until SetExportFilters supplies
  // something to use.
  export_->setEnabled(false);
  // Quick export: the format first, from the button's menu, then only where to write it.
  quick_ = button("Exportación rápida", [] {});
  quickMenu_ = new QMenu(quick_);
  quick_->setMenu(quickMenu_);
  quick_->setEnabled(false);
  matrix_ = button("Matriz", [this] {
    try {
      PrintDotMatrix();
    } catch (const std::exception& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
  });
  matrix_->setVisible(false);
  button("Guardar", [this] { AskSave(); });
  button("Abrir", [this] { AskLoad(); });
  button("Cerrar", [this] { accept(); });
  top->addLayout(bar);
  scroll_ = new QScrollArea(this);
  view_ = new TPageView(scroll_);
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter);
  top->addWidget(scroll_);
  // Comes last because it uses label_ and view_, which must exist by now.
  Refresh();
}

TPreviewWindow::~TPreviewWindow() = default;

int TPreviewWindow::PageCount() const {
  return static_cast<int>(shown_->Pages.size());
}

// Out-of-range numbers go to the nearest page: with 3 pages, 7 becomes 2. The inner max keeps the
// upper bound at 0 for an empty report, since std::clamp needs low <= high. The mark belongs to
// the page being left, so it is cleared.
void TPreviewWindow::GoToPage(int index) {
  page_ = std::clamp(index, 0, std::max(0, PageCount() - 1));
  view_->mark = QRectF();
  Refresh();
}

// Limits hold at both ends: from 1.0, six steps of 1.25 give about 3.81 and the seventh stops at
// 4.0.
void TPreviewWindow::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  Refresh();
}

void TPreviewWindow::Refresh() {
  const auto index = static_cast<size_t>(page_);
  // The page is fetched again only when the report or the page number differs from the held one; a
  // zoom change redraws the held page. An empty report drops it and the label reads "Página 0 de
  // 0".
  if (!PageCount()) {
    view_->page.reset();
  } else if (!view_->page || view_->from != shown_ || view_->index != index) {
    view_->page.emplace(shown_->Pages[index]);
    view_->from = shown_;
    view_->index = index;
  }
  view_->zoom = zoom_;
  view_->Resize();
  status_ = "Página " + std::to_string(PageCount() ? page_ + 1 : 0) + " de " +
            std::to_string(PageCount());
  label_->setText(QString::fromStdString(status_));
}

// Looks for the text in text items only, ignoring case as far as Lower does, and goes to the page
// of the match. The search continues from the last match, not from the page on view, so turning
// pages does not move its start.
bool TPreviewWindow::Find(const std::string& text) {
  if (text.empty() || !PageCount()) return false;
  const std::string needle = Lower(text);
  const int n = PageCount();
  // Start after the last match; wrap round once.
  for (int step = 0; step <= n; ++step) {
    const int p = ((find_page_ < 0 ? 0 : find_page_) + step) % n;
    const auto& items = shown_->Pages[static_cast<size_t>(p)].Items;
    const size_t from = (step == 0 && find_page_ >= 0) ? find_item_ + 1 : 0;
    for (size_t i = from; i < items.size(); ++i) {
      if (items[i].kind() != report::PItem::Kind::Text) continue;
      if (Lower(items[i].text().PlainText()).find(needle) == std::string::npos) continue;
      find_page_ = p;
      find_item_ = i;
      GoToPage(p);
      const auto& t = items[i].text();
      // Set after GoToPage, which clears the mark; the extra update then paints it.
      view_->mark = QRectF(t.Left, t.Top, t.Width, t.Height);
      view_->update();
      return true;
    }
  }
  return false;
}

void TPreviewWindow::SaveTo(const std::string& path) const {
  shown_->SaveToFile(path);
}

// Reads into a fresh report first, so a file that fails to load throws before anything changes and
// the current report stays on view. Assigning own_ frees a previously loaded report, so shown_ is
// redirected at once. With find_page_ at -1 the next search starts at the first page and ignores
// the old find_item_.
void TPreviewWindow::LoadFrom(const std::string& path) {
  auto r = std::make_unique<report::PreparedReport>();
  r->LoadFromFile(path);
  own_ = std::move(r);
  shown_ = own_.get();
  view_->page.reset();
  find_page_ = -1;
  GoToPage(0);
}

// Replaces the export choices with copies of the given filters, so later exports do not depend on
// the originals staying alive. The first filter of each extension wins; one without an extension
// is not offered as a file format, and the first DOTMATRIX filter is kept apart for its own
// button.
void TPreviewWindow::SetExportFilters(
    const std::vector<const report::TReportExportFilter*>& filters) {
  filters_.clear();
  dotMatrix_.reset();
  auto copyOf = [](const report::TReportExportFilter& f) {
    auto copy = std::make_unique<report::TReportExportFilter>();
    copy->AssignSettings(f);
    if (!f.Name().empty()) copy->SetName(f.Name());
    return copy;
  };
  for (const auto* f : filters) {
    if (f->FormatName == "DOTMATRIX" && !dotMatrix_) dotMatrix_ = copyOf(*f);
    const std::string ext = report::ExtensionOf(*f);
    // One choice per format: a module may declare two components of one format.
    const bool seen = std::any_of(filters_.begin(), filters_.end(),
                                  [&](const auto& g) { return report::ExtensionOf(*g) == ext; });
    if (ext.empty() || seen) continue;
    filters_.push_back(copyOf(*f));
  }
  export_->setEnabled(!filters_.empty());
  // Clearing also deletes the menu's old actions, and with them the connections that carry indexes
  // into the former filter list.
  quickMenu_->clear();
  const std::vector<std::string> choices = ExportChoices();
  for (size_t i = 0; i < choices.size(); ++i)
    connect(quickMenu_->addAction(QString::fromStdString(choices[i])), &QAction::triggered, this,
            [this, i] { AskExport(i); });
  quick_->setEnabled(!filters_.empty());
  matrix_->setVisible(dotMatrix_ != nullptr);
}

// Gives one entry per filter in the order of filters_. The quick menu and the file dialog use an
// entry's position as the filter's index, so the order must stay the same.
std::vector<std::string> TPreviewWindow::ExportChoices() const {
  std::vector<std::string> choices;
  for (const auto& f : filters_) {
    const std::string ext = report::ExtensionOf(*f);
    choices.push_back(report::ExportCaption(ext) + " (*." + ext + ")");
  }
  return choices;
}

// Chooses the filter from the path's extension, with spelling variants brought to one form:
// "Ventas.JPEG" gives "jpeg", then "jpg". A path without an extension matches no filter, as
// SetExportFilters drops empty ones, and raises the error.
void TPreviewWindow::ExportTo(const std::string& path) {
  std::string ext = Lower(std::filesystem::path(path).extension().string());
  if (!ext.empty()) ext = ext.substr(1);
  if (ext == "jpeg") ext = "jpg";
  if (ext == "tiff") ext = "tif";
  if (ext == "htm") ext = "html";
  for (const auto& f : filters_)
    if (report::ExtensionOf(*f) == ext) return ExportWith(*f, path);
  throw report::EReportError("Formato de exportación no disponible: " + ext);
}

void TPreviewWindow::ExportWith(const report::TReportExportFilter& filter,
                                const std::string& path) {
  // The work captures filter and path by reference, which holds because WithProgress returns only
  // after the work has ended.
  WithProgress("Exportando " + std::to_string(PageCount()) + " páginas a " +
                   std::filesystem::path(path).filename().string() + "...",
               [&] { report::ExportThrough(filter, *shown_, path); });
}

void TPreviewWindow::PrintDotMatrix() {
  if (!dotMatrix_) throw report::EReportError("Formato de exportación no disponible: DotMatrix");
  WithProgress(
      "Imprimiendo " + std::to_string(PageCount()) + " páginas en la impresora de matriz...",
      [&] { report::PrintDotMatrix(*dotMatrix_, *shown_); });
}

// Runs work on its own thread and returns when it is done, passing on whatever it threw. The work
// must not touch widgets, which belong to the GUI thread.
void TPreviewWindow::WithProgress(const std::string& label, const std::function<void()>& work) {
  // The work runs beside the event loop, so that the window keeps painting and the progress
  // dialog shows when it takes long; the user cannot act on the window meanwhile.
  std::exception_ptr failure;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    // An exception leaving the thread function would end the program, so it is stored and thrown
    // again in the caller's thread.
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  // The null cancel text leaves out the cancel button, and the range 0 to 0 shows a busy bar, as
  // the work reports no progress.
  QProgressDialog progress(QString::fromStdString(label), QString(), 0, 0, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(400);
  progress.setValue(0);
  QEventLoop loop;
  // Connected before the start so that the signal cannot be missed. It reaches this thread as a
  // queued event, so work that ends before exec runs still makes the loop quit.
  connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The finished signal comes shortly before the thread really ends; waiting makes it valid to
  // destroy the QThread and read failure.
  worker->wait();
  if (failure) std::rethrow_exception(failure);
}

// Builds the save dialog for all formats, or for the single one at index only. Qt's own overwrite
// question is off because AskExport asks after completing the file name, and only if the filter
// wants it.
std::unique_ptr<QFileDialog> TPreviewWindow::ExportDialog(std::optional<size_t> only) {
  auto dialog = std::make_unique<QFileDialog>(this, QString::fromUtf8("Exportar"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList names;
  const std::vector<std::string> choices = ExportChoices();
  for (size_t i = 0; i < choices.size(); ++i)
    if (!only || *only == i) names << QString::fromStdString(choices[i]);
  dialog->setNameFilters(names);
  const size_t first = only.value_or(0);
  if (first < filters_.size())
    dialog->setDefaultSuffix(QString::fromStdString(report::ExtensionOf(*filters_[first])));
  // A single name sits at position 0 whatever only is, so the lookup by position below fits just
  // the full list.
  if (only) return dialog;
  // The suffix follows the format chosen.
  connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(),
          [d = dialog.get(), names, this](const QString& chosen) {
            // An unknown name gives -1, which becomes a huge size_t and fails the bounds check.
            const auto i = static_cast<size_t>(names.indexOf(chosen));
            if (i < filters_.size())
              d->setDefaultSuffix(QString::fromStdString(report::ExtensionOf(*filters_[i])));
          });
  return dialog;
}

// Prints without a dialog; a copy count below 1 counts as 1.
bool TPreviewWindow::PrintShown() const {
  report::PrintOptions o;
  o.Copies = std::max(1, shown_->Copies);
  o.Title = shown_->Title;
  return report::DeliverPrint(*shown_, o);
}

// Asks for a file and exports to it, with the format fixed by only or else taken from the dialog.
// An index past the list or a cancelled dialog ends it with nothing written.
void TPreviewWindow::AskExport(std::optional<size_t> only) {
  if (filters_.empty() || (only && *only >= filters_.size())) return;
  auto dialog = ExportDialog(only);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  const auto i = only.value_or(
      static_cast<size_t>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())));
  // A name filter that is not found yields an index past the end, and the first filter is used.
  const report::TReportExportFilter& filter = *filters_[i < filters_.size() ? i : 0];
  std::string path = dialog->selectedFiles().front().toStdString();
  const std::string ext = report::ExtensionOf(filter);
  // The extension is added unless the name already ends in it, in either case: for a pdf filter
  // "ventas.txt" becomes "ventas.txt.pdf" and "VENTAS.PDF" stays. This precedes the existence
  // check, which must see the final name.
  if (Lower(std::filesystem::path(path).extension().string()) != "." + ext) path += "." + ext;
  try {
    if (filter.OverwritePrompt && std::filesystem::exists(path) &&
        QMessageBox::question(
            this, windowTitle(),
            QString::fromStdString("El archivo " + path + " ya existe. ¿Desea reemplazarlo?")) !=
            QMessageBox::Yes)
      return;
    ExportWith(filter, path);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
  }
}

void TPreviewWindow::AskSave() {
  const QString f = QFileDialog::getSaveFileName(this, QString::fromUtf8("Guardar"), QString(),
                                                 QString::fromUtf8("Reporte preparado (*.vpr)"));
  // An empty name means the user cancelled.
  if (f.isEmpty()) return;
  try {
    SaveTo(f.toStdString());
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
  }
}

void TPreviewWindow::AskLoad() {
  const QString f = QFileDialog::getOpenFileName(this, QString::fromUtf8("Abrir"), QString(),
                                                 QString::fromUtf8("Reporte preparado (*.vpr)"));
  if (f.isEmpty()) return;
  try {
    // If this throws, the report on view is still the former one, so the message is all that is
    // needed.
    LoadFrom(f.toStdString());
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
  }
}

}  // namespace qtreport
