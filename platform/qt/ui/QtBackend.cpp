#include "platform/qt/ui/QtBackend.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

// The design's geometry is in pixels of its own font (8-point MS Sans Serif at 96 dpi, 13
// pixels high); the fonts drawn here are other fonts, and this style draws wider indicators
// beside radio and check captions. A form's window therefore scales its design: across by the
// largest ratio of what a caption needs in the font in use to the width the design gave it,
// down by the same ratio of heights (never below 1), so every caption shows whole and the
// layout keeps its proportions. The scale stops where the window would leave the screen.
constexpr double kDesignTextHeight = 13.0;
// A window's title bar holds its icon and three buttons besides the title, each about as wide
// as the bar is high.
constexpr int kTitleBarBoxes = 4;

// The width a window needs to show `title` whole in its title bar: the title in the title-bar
// font, bold as window managers commonly draw it, beside the bar's icon and buttons.
int TitleWidth(const QString& title) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) +
         kTitleBarBoxes * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// What each control's caption needs, against its design size.
void Measure(const vcl::TControl& c, Needs& n) {
  if (c.Align() == vcl::TAlign::alNone)
    if (const TWidgetKind* kind = KindOf(c); kind && kind->measure)
      kind->measure(c, QFontMetrics(ToQFont(c.Font())), n);
  if (auto* w = dynamic_cast<const vcl::TWinControl*>(&c))
    for (const vcl::TControl* k : w->ControlList()) Measure(*k, n);
}

// A form's window: closing it asks the form.
class FrameWidget : public QWidget {
 public:
  std::function<void()> onClose;
  // Enter presses the form's default button, Escape its cancel button; false when it has none.
  std::function<bool(bool enter)> onKey;
  // Embedded in another window or taken out of it: the frame sizes itself anew.
  std::function<void()> onParentChange;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ParentChange && onParentChange) onParentChange();
    return QWidget::event(e);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (onClose) onClose();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((enter || e->key() == Qt::Key_Escape) && onKey && onKey(enter)) return;
    QWidget::keyPressEvent(e);
  }
};

// The usable button of a form marked Default (enter) or Cancel (escape).
vcl::TButton* KeyButton(vcl::TWinControl& container, bool enter) {
  for (vcl::TControl* c : container.ControlList()) {
    if (auto* b = dynamic_cast<vcl::TButton*>(c))
      if ((enter ? b->Default : b->Cancel) && b->CanUse()) return b;
    if (auto* w = dynamic_cast<vcl::TWinControl*>(c))
      if (vcl::TButton* b = KeyButton(*w, enter)) return b;
  }
  return nullptr;
}

}  // namespace

struct TQtBackend::FormWindow {
  QPointer<FrameWidget> frame;
  QWidget* client = nullptr;
  QMenuBar* menubar = nullptr;
  std::vector<std::unique_ptr<vcl::IControlPeer>> menuPeers;
  bool later = false;   // freed from inside a handler: the window goes once it returns
  QPointF scale{1, 1};  // design pixels to window pixels (see Measure)
  ~FormWindow() {
    menuPeers.clear();
    if (!frame) return;
    if (later) {
      frame->hide();
      frame->deleteLater();
    } else {
      delete frame.data();
    }
  }
};

void TQtBackend::FormGone(vcl::TCustomForm* form) {
  auto it = windows_.find(form);
  if (it == windows_.end()) return;
  std::unique_ptr<FormWindow> fw = std::move(it->second);
  windows_.erase(it);
  fw->later = InHandler();
}

// ---------------------------------------------------------------- the back-end

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "vespro";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
}

void InstallToolkitTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->findChild<QTranslator*>("qtbase_es", Qt::FindDirectChildrenOnly)) return;
  const QLocale spanish(QLocale::Spanish);
  QLocale::setDefault(spanish);
  auto* t = new QTranslator(app);  // lives with the application
  t->setObjectName("qtbase_es");
  if (t->load(spanish, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(t);
}

TQtBackend::TQtBackend() {
  EnsureApplication();
  InstallToolkitTranslations();
}

TQtBackend::~TQtBackend() {
  for (auto& [t, q] : timers_) delete q;
  timers_.clear();
  windows_.clear();
}

TQtBackend* CurrentQtBackend() {
  return dynamic_cast<TQtBackend*>(&vcl::Application().Backend());
}

QWidget* FormWidget(vcl::TCustomForm* form) {
  TQtBackend* be = CurrentQtBackend();
  return be && form ? be->Widget(*form) : nullptr;
}

void TQtBackend::Guard(const std::function<void()>& fn) {
  ++handler_depth_;
  try {
    fn();
  } catch (const std::exception& e) {
    vcl::Application().HandleException(e);
  }
  --handler_depth_;
  EndModalRuns();
}

// A modal form is done when a handler set its ModalResult and its close is accepted; every
// handler runs through Guard, so looking after each one is enough.
void TQtBackend::EndModalRuns() {
  if (ending_modal_) return;  // OnClose runs from here
  BlockUpdates guard(ending_modal_);
  for (auto it = modal_runs_.rbegin(); it != modal_runs_.rend(); ++it) {
    ModalRun* run = *it;
    if (run->done || run->form->ModalResult() == vcl::mrNone) continue;
    bool close = false;
    ++handler_depth_;
    try {
      close = run->form->CloseModalQuery();
    } catch (const std::exception& e) {
      vcl::Application().HandleException(e);
    }
    --handler_depth_;
    if (close) {
      run->done = true;
      run->loop.quit();
    }
  }
}

TQtBackend::FormWindow* TQtBackend::WindowOf(vcl::TCustomForm& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.get();
}

QWidget* TQtBackend::Widget(vcl::TCustomForm& form) {
  if (FormWindow* fw = WindowOf(form))
    if (fw->frame) return fw->frame;
  auto fw = std::make_unique<FormWindow>();
  auto* frame = new FrameWidget();
  frame->setObjectName(Q(form.Name()));
  vcl::TCustomForm* f = &form;
  frame->onClose = [this, f] { Guard([f] { f->Close(); }); };
  frame->onKey = [this, f](bool enter) {
    vcl::TButton* b = KeyButton(*f, enter);
    if (b) Guard([b] { b->Click(); });
    return b != nullptr;
  };
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fw->client = new QWidget(frame);
  fw->client->setObjectName(Q(form.Name()) + "_client");
  layout->addWidget(fw->client, 1);
  fw->frame = frame;
  // Without border icons the window has a title and no buttons (no close box either).
  if (!(form.BorderIcons & vcl::biSystemMenu))
    frame->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  else if (form.BorderStyle == vcl::TFormBorderStyle::bsDialog)
    frame->setWindowFlags(Qt::Dialog);
  Needs needs;
  needs.y = std::max(1.0, QFontMetrics(ToQFont(form.Font())).height() / kDesignTextHeight);
  Measure(form, needs);
  // In a window of its own the form shows its caption in the title bar. (A form the host embeds
  // shows none, but is as wide as the host's area, wider than its caption.)
  if (!form.Caption().empty()) Fit(TitleWidth(PlainCaption(form.Caption())), form.Width(), needs.x);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    if (form.Width() > 0)
      needs.x = std::min(needs.x, std::max(1.0, free.width() / double(form.Width())));
    if (form.Height() > 0)
      needs.y = std::min(needs.y, std::max(1.0, free.height() * 0.9 / form.Height()));
  }
  fw->scale = QPointF(needs.x, needs.y);
  windows_[&form] = std::move(fw);
  Peer* peer = MakeFormAdapter(*this, form, windows_[&form]->client);
  frame->onParentChange = [peer] { peer->PropertyChanged(TProp::Bounds); };
  RebuildMenu(form);
  BuildChildren(form, windows_[&form]->client);
  peer->ApplyAll();
  return frame;
}

QWidget* TQtBackend::WidgetOf(vcl::TControl& control) const {
  auto* p = dynamic_cast<Peer*>(control.Peer());
  return p ? p->widget() : nullptr;
}

QMenuBar* TQtBackend::MenuBarOf(vcl::TCustomForm& form) {
  FormWindow* fw = WindowOf(form);
  return fw ? fw->menubar : nullptr;
}

void TQtBackend::RebuildMenu(vcl::TCustomForm& form) {
  FormWindow* fw = WindowOf(form);
  if (!fw || !fw->frame) return;
  fw->menuPeers.clear();
  vcl::TMainMenu* menu = form.Menu();
  if (!menu) {
    delete fw->menubar;
    fw->menubar = nullptr;
    return;
  }
  if (!fw->menubar) {
    fw->menubar = new QMenuBar(fw->frame);
    static_cast<QVBoxLayout*>(fw->frame->layout())->setMenuBar(fw->menubar);
  }
  fw->menubar->clear();
  FillMenuBar(*this, form, *menu, fw->menubar, fw->menuPeers);
}

void TQtBackend::BuildChildren(vcl::TWinControl& container, QWidget* parentWidget) {
  for (vcl::TControl* child : container.ControlList()) {
    if (auto* p = dynamic_cast<Peer*>(child->Peer())) {
      // Moved here from another container.
      if (p->widget() && p->widget()->parentWidget() != parentWidget &&
          !dynamic_cast<vcl::TTabSheet*>(child)) {
        p->widget()->setParent(parentWidget);
        p->widget()->setVisible(child->Visible());
      }
      continue;
    }
    BuildControl(*child, parentWidget);
  }
  Realign(container);
}

void TQtBackend::BuildControl(vcl::TControl& control, QWidget* parentWidget) {
  vcl::TControl* c = &control;
  const TWidgetKind* kind = KindOf(*c);
  Peer* peer =
      kind ? kind->make(*this, *c, parentWidget) : new Peer(this, c, new QWidget(parentWidget));
  if (!peer) return;
  QWidget* w = peer->widget();
  w->setObjectName(Q(c->Name()));
  peer->ApplyAll();
  if (auto* wc = dynamic_cast<vcl::TWinControl*>(c)) BuildChildren(*wc, peer->ChildArea());
  peer->ChildrenBuilt();
  if (!dynamic_cast<vcl::TTabSheet*>(c)) w->setVisible(c->Visible());
}

void TQtBackend::Realign(vcl::TWinControl& container) {
  auto* peer = dynamic_cast<Peer*>(container.Peer());
  if (!peer || !peer->widget()) return;
  peer->Arrange();
  QWidget* cw = peer->ChildArea();
  const QPointF k = DesignScale(container);
  QRect r = cw->contentsRect();
  if (auto* g = qobject_cast<QGroupBox*>(cw)) r.setTop(r.top() + g->fontMetrics().height());
  std::vector<std::pair<vcl::TControl*, QWidget*>> kids;
  for (vcl::TControl* c : container.ControlList())
    if (QWidget* w = WidgetOf(*c))
      if (!dynamic_cast<vcl::TTabSheet*>(c)) kids.emplace_back(c, w);
  for (vcl::TAlign a : {vcl::TAlign::alTop, vcl::TAlign::alBottom, vcl::TAlign::alLeft,
                        vcl::TAlign::alRight, vcl::TAlign::alClient}) {
    for (auto& [c, w] : kids) {
      if (c->Align() != a || !c->Visible()) continue;
      const int height = qRound(c->Height() * k.y()), width = qRound(c->Width() * k.x());
      switch (a) {
        case vcl::TAlign::alTop:
          w->setGeometry(r.left(), r.top(), r.width(), height);
          r.setTop(r.top() + height);
          break;
        case vcl::TAlign::alBottom:
          w->setGeometry(r.left(), r.bottom() - height + 1, r.width(), height);
          r.setBottom(r.bottom() - height);
          break;
        case vcl::TAlign::alLeft:
          w->setGeometry(r.left(), r.top(), width, r.height());
          r.setLeft(r.left() + width);
          break;
        case vcl::TAlign::alRight:
          w->setGeometry(r.right() - width + 1, r.top(), width, r.height());
          r.setRight(r.right() - width);
          break;
        default:
          w->setGeometry(r);
          break;
      }
    }
  }
  for (const auto& kid : kids)
    if (auto* p = dynamic_cast<Peer*>(kid.first->Peer())) p->Place();
}

QPointF TQtBackend::DesignScale(const vcl::TControl& control) const {
  vcl::TCustomForm* form = control.ParentForm();
  FormWindow* fw = form ? WindowOf(*form) : nullptr;
  return fw ? fw->scale : QPointF(1, 1);
}

QRect TQtBackend::Scaled(const vcl::TControl& c) const {
  const QPointF k = DesignScale(c);
  const int left = qRound(c.Left() * k.x()), top = qRound(c.Top() * k.y());
  return QRect(left, top, qRound((c.Left() + c.Width()) * k.x()) - left,
               qRound((c.Top() + c.Height()) * k.y()) - top);
}

QPointF FormScale(vcl::TCustomForm* form) {
  TQtBackend* be = CurrentQtBackend();
  return be && form ? be->DesignScale(*form) : QPointF(1, 1);
}

namespace {
// The form's designed position, for a window of its own.
void PlaceWindow(vcl::TCustomForm& form, QWidget* w) {
  if (w->parentWidget() || form.Position == vcl::TPosition::poDesigned) return;
  if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
    QRect r = w->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
  }
}

// A window opens with the focus on the control its form has chosen, if any; else Qt's first.
void FocusChosen(const TQtBackend& be, vcl::TCustomForm& form) {
  if (vcl::TWinControl* chosen = form.ActiveControl())
    if (QWidget* w = be.WidgetOf(*chosen)) w->setFocus();
}
}  // namespace

void TQtBackend::FormVisibilityChanged(vcl::TCustomForm& form) {
  if (!form.Visible() && !WindowOf(form)) return;
  QWidget* w = Widget(form);
  if (form.Visible() && !w->isVisible()) PlaceWindow(form, w);
  w->setVisible(form.Visible());
  if (form.Visible()) FocusChosen(*this, form);
}

vcl::THandle TQtBackend::CreateHandle(vcl::TCustomForm& form) {
  return reinterpret_cast<vcl::THandle>(Widget(form));
}

void TQtBackend::FormDestroying(vcl::TCustomForm& form) {
  FormGone(&form);
}

vcl::THandle TQtBackend::ApplicationHandle() {
  if (!app_window_) app_window_ = std::make_unique<QWidget>();
  return reinterpret_cast<vcl::THandle>(app_window_.get());
}

void TQtBackend::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TQtBackend::MessagePosted() {
  if (dispatch_queued_) return;
  dispatch_queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        dispatch_queued_ = false;
        Guard([] { vcl::Application().DispatchPostedMessages(); });
      },
      Qt::QueuedConnection);
}

void TQtBackend::TimerChanged(vcl::TTimer& timer) {
  auto it = timers_.find(&timer);
  if (!timer.Enabled() || timer.Interval() == 0) {
    if (it != timers_.end()) {
      delete it->second;
      timers_.erase(it);
    }
    return;
  }
  QTimer* q = it != timers_.end() ? it->second : nullptr;
  if (!q) {
    q = new QTimer(this);
    vcl::TTimer* t = &timer;
    QObject::connect(q, &QTimer::timeout, this, [this, t] { Guard([t] { t->Tick(); }); });
    timers_[&timer] = q;
  }
  q->start(static_cast<int>(timer.Interval()));  // any change restarts the count
}

void TQtBackend::RunModal(vcl::TCustomForm& form) {
  QWidget* w = Widget(form);
  w->setWindowModality(Qt::ApplicationModal);
  PlaceWindow(form, w);
  w->show();
  w->raise();
  FocusChosen(*this, form);
  ModalRun run(&form);
  modal_runs_.push_back(&run);
  struct Unregister {
    std::vector<ModalRun*>& runs;
    ~Unregister() { runs.pop_back(); }
  } unregister{modal_runs_};
  EndModalRuns();  // a result set while the form was being shown
  if (!run.done) run.loop.exec();
  if (FormWindow* fw = WindowOf(form))
    if (fw->frame) {
      fw->frame->hide();
      fw->frame->setWindowModality(Qt::NonModal);
    }
}

int TQtBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & vcl::MB_ICONMASK) {
    case vcl::MB_ICONERROR:
      icon = QMessageBox::Critical;
      break;
    case vcl::MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case vcl::MB_ICONWARNING:
      icon = QMessageBox::Warning;
      break;
    case vcl::MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox box(icon, Q(caption), BoxText(text));
  struct B {
    int id;
    QMessageBox::StandardButton qt;
    const char* text;
  };
  static const B kButtons[] = {{vcl::IDOK, QMessageBox::Ok, "Aceptar"},
                               {vcl::IDCANCEL, QMessageBox::Cancel, "Cancelar"},
                               {vcl::IDABORT, QMessageBox::Abort, "&Anular"},
                               {vcl::IDRETRY, QMessageBox::Retry, "&Reintentar"},
                               {vcl::IDIGNORE, QMessageBox::Ignore, "&Omitir"},
                               {vcl::IDYES, QMessageBox::Yes, "&Sí"},
                               {vcl::IDNO, QMessageBox::No, "&No"}};
  std::map<QAbstractButton*, int> ids;
  const int def = vcl::MessageBoxDefault(flags);
  for (int id : vcl::MessageBoxButtons(flags))
    for (const B& b : kButtons)
      if (b.id == id) {
        QAbstractButton* qb = box.addButton(b.qt);
        qb->setText(b.text);
        ids[qb] = id;
        if (id == def) box.setDefaultButton(static_cast<QPushButton*>(qb));
      }
  // The box sizes itself to its text and buttons; a spacer as wide as the title needs keeps a
  // short message from cutting its title short.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  if (flags & vcl::MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  auto it = ids.find(box.clickedButton());
  if (it != ids.end()) return it->second;
  for (const auto& [b, id] : ids)
    if (id == vcl::IDCANCEL) return id;
  return def;
}

bool TQtBackend::InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) {
  QInputDialog dlg;
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextValue(Q(value));
  dlg.setOkButtonText("Aceptar");
  dlg.setCancelButtonText("Cancelar");
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.textValue().toStdString();
  return true;
}

std::optional<rtl::TDateTime> TQtBackend::PickDate(const std::string& caption,
                                                   rtl::TDateTime initial) {
  QDialog dlg;
  dlg.setWindowTitle(Q(caption));
  auto* layout = new QVBoxLayout(&dlg);
  auto* cal = new QCalendarWidget(&dlg);
  int y = 0, m = 0, d = 0;
  rtl::DecodeDate(initial, y, m, d);
  cal->setSelectedDate(QDate(y, m, d));
  layout->addWidget(cal);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText("Aceptar");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(buttons);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QDate q = cal->selectedDate();
  return rtl::EncodeDate(q.year(), q.month(), q.day());
}

void TQtBackend::OpenDocument(const std::string& path, bool withTextEditor) {
  const QString file = Q(path);
  if (withTextEditor) {
    // The editor is a setting ($VESPRO_TEXT_EDITOR), else the first desktop editor found; the
    // file name travels as one argument, never through a shell.
    QString editor = QProcessEnvironment::systemEnvironment().value("VESPRO_TEXT_EDITOR");
    if (editor.isEmpty())
      for (const char* e : {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma"}) {
        editor = QStandardPaths::findExecutable(e);
        if (!editor.isEmpty()) break;
      }
    if (!editor.isEmpty() && QProcess::startDetached(editor, {file})) return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool RenderToPng(vcl::TCustomForm* form, const std::string& path) {
  QWidget* w = FormWidget(form);
  if (!w) return false;
  const bool wasVisible = w->isVisible();
  if (!wasVisible) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
  }
  QCoreApplication::processEvents();
  const bool ok = w->grab().save(Q(path), "PNG");
  if (!wasVisible) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  return ok;
}

}  // namespace qtui