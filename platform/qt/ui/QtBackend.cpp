#include "platform/qt/ui/QtBackend.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/qt/ui/GridModel.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

using vcl::TProp;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Captions keep the "&" of their accelerator for widgets that show one (Qt's convention is the
// same); labels show the text without it.
QString PlainCaption(const std::string& s) {
  QString out;
  const QString q = Q(s);
  for (int i = 0; i < q.size(); ++i) {
    if (q[i] == '&') {
      if (i + 1 < q.size() && q[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += q[i];
  }
  return out;
}

QString BoxText(const std::string& s) {
  QString q = Q(s);
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');
  return q;
}

QColor ToQColor(vcl::TColor c) {
  c = vcl::ColorToRGB(c);
  return QColor(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c));
}

// The original's fonts, by the metric-compatible families installed here.
QFont ToQFont(const vcl::TFont& f) {
  QFont q(Q(rtl::FontFamilyFor(f.Name)));
  q.setPointSize(f.Size > 0 ? f.Size : 8);
  q.setBold(f.Bold());
  q.setItalic(f.Italic());
  q.setUnderline(f.Underline());
  return q;
}

// The design's geometry is in pixels of its own font (8-point MS Sans Serif at 96 dpi, 13
// pixels high); the fonts drawn here are other fonts, and this style draws wider indicators
// beside radio and check captions. A form's window therefore scales its design: across by the
// largest ratio of what a caption needs in the font in use to the width the design gave it,
// down by the same ratio of heights (never below 1), so every caption shows whole and the
// layout keeps its proportions. The scale stops where the window would leave the screen.
constexpr double kDesignTextHeight = 13.0;
// A radio group's items, as the original arranges them: columns share the width less 10
// pixels, starting 8 in; rows share the height below the title less 5.
constexpr int kRadioSides = 10;
constexpr int kRadioLeft = 8;
constexpr int kRadioBelow = 5;
// A group box's title: its text with room on either side.
constexpr int kTitleSides = 16;
// Between one radio item's caption and the next column's indicator: twice the room between an
// indicator and its own caption, so that each caption reads with its own button.
constexpr int kRadioGapSpacings = 2;
// A window's title bar holds its icon and three buttons besides the title, each about as wide
// as the bar is high.
constexpr int kTitleBarBoxes = 4;

// The scale across (x) and down (y) that the captions measured so far need.
struct Needs {
  double x = 1, y = 1;
};

// A caption that needs `need` pixels where the design gave `have` raises `scale` to their ratio.
void Fit(double need, int have, double& scale) {
  if (have > 0) scale = std::max(scale, need / have);
}

int Advance(const QFontMetrics& fm, const std::string& caption) {
  return fm.horizontalAdvance(PlainCaption(caption));
}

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
  QStyle* st = QApplication::style();
  const QFontMetrics fm(ToQFont(c.Font()));
  const int h = fm.height();
  if (c.Align() == vcl::TAlign::alNone) {
    if (auto* rg = dynamic_cast<const vcl::TRadioGroup*>(&c)) {
      const int cols = std::max(1, rg->Columns());
      const int count = static_cast<int>(rg->Items().size());
      const int rows = std::max(1, (count + cols - 1) / cols);
      const int spacing = st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
      const int mark = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + spacing + 2;
      const int gap = cols > 1 ? kRadioGapSpacings * spacing : 0;
      for (const auto& item : rg->Items())
        Fit((mark + Advance(fm, item) + gap) * cols + kRadioSides, c.Width(), n.x);
      const int markH = std::max(h, st->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight) + 2);
      Fit(rows * markH + h + kRadioBelow, c.Height(), n.y);
      Fit(Advance(fm, c.Caption()) + kTitleSides, c.Width(), n.x);
    } else if (dynamic_cast<const vcl::TGroupBox*>(&c)) {
      Fit(Advance(fm, c.Caption()) + kTitleSides, c.Width(), n.x);
    } else if (dynamic_cast<const vcl::TCheckBox*>(&c)) {
      Fit(st->pixelMetric(QStyle::PM_IndicatorWidth) +
              st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2 + Advance(fm, c.Caption()),
          c.Width(), n.x);
      Fit(h, c.Height(), n.y);
    } else if (dynamic_cast<const vcl::TButton*>(&c)) {
      Fit(Advance(fm, c.Caption()) + 2 * st->pixelMetric(QStyle::PM_ButtonMargin) + 2, c.Width(),
          n.x);
      Fit(h + 4, c.Height(), n.y);
    } else if (auto* l = dynamic_cast<const vcl::TLabel*>(&c); l && !l->WordWrap) {
      Fit(Advance(fm, c.Caption()), c.Width(), n.x);
      Fit(h, c.Height(), n.y);
    }
  }
  if (auto* w = dynamic_cast<const vcl::TWinControl*>(&c))
    for (const vcl::TControl* k : w->ControlList()) Measure(*k, n);
}

// A label that sizes itself (the original's AutoSize) is as wide as its text, at least its
// design width: a caption set at run time shows whole.
void FitLabel(const vcl::TControl& c, QWidget* w) {
  auto* l = dynamic_cast<const vcl::TLabel*>(&c);
  auto* q = qobject_cast<QLabel*>(w);
  if (!l || !q || !l->AutoSize || l->WordWrap || l->Alignment != vcl::TAlignment::taLeftJustify)
    return;
  const int need = q->sizeHint().width();
  if (need > q->width()) q->resize(need, q->height());
}

// The gauge: a bar in the fore colour over the back colour, with the percentage.
class GaugeWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int percent = 0;
  bool showText = true;
  QColor fore = Qt::black, back = Qt::white;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, back);
    QRect bar = r;
    bar.setWidth(r.width() * percent / 100);
    p.fillRect(bar, fore);
    p.setPen(Qt::black);
    p.drawRect(r);
    if (showText) p.drawText(r, Qt::AlignCenter, QString::number(percent) + "%");
  }
};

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

// Rows a grid measures to size its columns: enough for a settlement run's employees, few
// enough that showing a large list stays quick.
constexpr int kGridRowsMeasured = 500;

// Where a container's children live: a scroll area's inner widget, else the container itself.
QWidget* ChildArea(QWidget* w) {
  if (auto* area = qobject_cast<QScrollArea*>(w)) return area->widget();
  return w;
}

struct BlockUpdates {
  explicit BlockUpdates(bool& flag) : f(flag), old(flag) { f = true; }
  ~BlockUpdates() { f = old; }
  bool& f;
  bool old;
};

}  // namespace

// ---------------------------------------------------------------- peers

class Peer : public QObject, public vcl::IControlPeer {
 public:
  Peer(TQtBackend* be, vcl::TControl* c, QWidget* w)
      : QObject(w), be_(be), c_(c), w_(w), form_(dynamic_cast<vcl::TCustomForm*>(c)) {
    c_->SetPeer(this);
    w_->installEventFilter(this);
  }
  ~Peer() override {
    if (c_ && c_->Peer() == this) c_->SetPeer(nullptr);
  }
  QWidget* widget() const { return w_; }
  vcl::TControl* control() const { return c_; }

  void PropertyChanged(TProp p) override {
    if (!c_ || !w_ || updating_) return;
    BlockUpdates guard(updating_);
    Apply(p);
  }
  void ControlDestroying() override {
    if (grid_model) grid_model->Detach();
    c_ = nullptr;
    QWidget* w = w_;
    w_ = nullptr;
    if (form_) {
      // The form is going, whichever back-end is installed now: its window goes with it
      // (and this peer with the window).
      be_->FormGone(form_);
      return;
    }
    if (!w) return;
    // Inside one of the widget's own signals it must outlive the signal.
    if (be_->InHandler()) {
      w->hide();
      w->deleteLater();
    } else {
      delete w;  // deletes this peer too
    }
  }
  void ApplyAll() {
    BlockUpdates guard(updating_);
    for (TProp p :
         {TProp::Bounds, TProp::Caption, TProp::Visible, TProp::Enabled, TProp::Color, TProp::Font,
          TProp::Hint, TProp::Checked, TProp::Items, TProp::ItemIndex, TProp::Columns,
          TProp::Progress, TProp::ReadOnly, TProp::Data, TProp::TabVisible, TProp::ActivePage})
      Apply(p);
  }
  bool updating_ = false;
  std::vector<vcl::TTabSheet*> pages;  // a page control's sheets, by tab index
  GridModel* grid_model = nullptr;     // a grid's rows
  QButtonGroup* radios = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && c_) {
      if (e->type() == QEvent::Resize) {
        if (auto* wc = dynamic_cast<vcl::TWinControl*>(c_)) be_->Realign(*wc);
      } else if (e->type() == QEvent::FocusIn) {
        FocusIn();
        // A field reached with the keyboard scrolls into view.
        for (QWidget* p = w_->parentWidget(); p; p = p->parentWidget())
          if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(w_);
            break;
          }
      }
    }
    return false;
  }

 private:
  void FocusIn();
  void Apply(TProp p);
  void ApplyGrid();
  void BuildRadios();

  TQtBackend* be_;
  vcl::TControl* c_;
  QWidget* w_;
  vcl::TCustomForm* form_;  // set when the control is a form
};

// A menu item's (or main menu's) mirror: any change rebuilds the form's menu bar.
class MenuPeer : public vcl::IControlPeer {
 public:
  MenuPeer(TQtBackend* be, vcl::TCustomForm* form, vcl::TPeerLink* item)
      : be_(be), form_(form), item_(item), alive_(std::make_shared<bool>(true)) {
    item_->SetPeer(this);
  }
  ~MenuPeer() override {
    if (item_ && item_->Peer() == this) item_->SetPeer(nullptr);
  }
  void PropertyChanged(TProp) override { Schedule(); }
  void ControlDestroying() override {
    item_ = nullptr;
    *alive_ = false;
    Schedule();
  }
  // False once the item is freed (an action of the old bar must not reach it).
  std::shared_ptr<bool> Alive() const { return alive_; }

 private:
  void Schedule() {
    QPointer<TQtBackend> be(be_);
    vcl::TCustomForm* form = form_;
    QTimer::singleShot(0, be_, [be, form] {
      if (be) be->RebuildMenu(*form);
    });
  }
  TQtBackend* be_;
  vcl::TCustomForm* form_;
  vcl::TPeerLink* item_;
  std::shared_ptr<bool> alive_;
};

struct TQtBackend::FormWindow {
  QPointer<FrameWidget> frame;
  QWidget* client = nullptr;
  QMenuBar* menubar = nullptr;
  std::vector<std::unique_ptr<MenuPeer>> menuPeers;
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

void Peer::FocusIn() {
  auto* wc = dynamic_cast<vcl::TWinControl*>(c_);
  vcl::TCustomForm* form = c_->ParentForm();
  if (!wc || !form || form == c_ || form->ActiveControl() == wc) return;
  bool moved = true;
  be_->Guard([&] { moved = form->FocusControl(wc); });
  if (!moved && form->ActiveControl())
    if (QWidget* back = be_->WidgetOf(*form->ActiveControl())) back->setFocus();
}

void Peer::Apply(TProp p) {
  vcl::TControl* c = c_;
  QWidget* w = w_;
  auto* form = dynamic_cast<vcl::TCustomForm*>(c);
  switch (p) {
    case TProp::Bounds:
      if (form) {
        QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
        const int menuH = be_->MenuBarOf(*form) ? be_->MenuBarOf(*form)->sizeHint().height() : 0;
        const QRect r = be_->Scaled(*c);
        if (frame != w->window()) {
          // Embedded: the host gives the form its whole area, menu included.
          frame->resize(r.width(), r.height());
          w->resize(r.width(), std::max(0, r.height() - menuH));
        } else {
          if (form->BorderStyle == vcl::TFormBorderStyle::bsSizeable ||
              form->BorderStyle == vcl::TFormBorderStyle::bsSizeToolWin)
            frame->resize(r.width(), r.height() + menuH);
          else
            frame->setFixedSize(r.width(), r.height() + menuH);  // a single or dialog border
          w->resize(r.width(), r.height());
        }
      } else if (dynamic_cast<vcl::TTabSheet*>(c)) {
        // the page control places its sheets
      } else if (c->Align() == vcl::TAlign::alNone) {
        w->setGeometry(be_->Scaled(*c));
        FitLabel(*c, w);
      }
      if (c->Parent()) be_->Realign(*c->Parent());
      break;
    case TProp::Caption:
      if (form) {
        if (w->parentWidget()) w->parentWidget()->setWindowTitle(PlainCaption(c->Caption()));
      } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(dynamic_cast<vcl::TStatusBar*>(c) ? Q(c->Caption())
                                                     : PlainCaption(c->Caption()));
        if (c->Align() == vcl::TAlign::alNone) {
          l->setGeometry(be_->Scaled(*c));
          FitLabel(*c, l);
        }
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != Q(c->Text())) e->setText(Q(c->Text()));
      } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QString t = BoxText(c->Text());
        if (t.endsWith('\n')) t.chop(1);
        if (m->toPlainText() != t) m->setPlainText(t);
      } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(Q(c->Caption()));
      } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(Q(c->Caption()));
      } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->currentText() != Q(c->Text()) && cb->isEditable()) cb->setEditText(Q(c->Text()));
      } else if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(
                w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
          const int i = tabs->indexOf(w);
          if (i >= 0) tabs->setTabText(i, Q(sheet->Caption()));
        }
      }
      break;
    case TProp::Visible:
      if (form) break;  // the window follows FormVisibilityChanged
      if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
        Apply(TProp::TabVisible);
        (void)sheet;
        break;
      }
      w->setVisible(c->Visible());
      if (c->Parent()) be_->Realign(*c->Parent());
      break;
    case TProp::Enabled:
      w->setEnabled(c->Enabled());
      break;
    case TProp::Hint:
      w->setToolTip(Q(c->Hint()));
      break;
    case TProp::Color: {
      const bool fill = form || dynamic_cast<vcl::TPanel*>(c) || dynamic_cast<vcl::TEdit*>(c) ||
                        dynamic_cast<vcl::TDBGrid*>(c) || dynamic_cast<vcl::TMemo*>(c);
      if (!fill || c->Color() == vcl::clBtnFace) break;
      QPalette pal = w->palette();
      pal.setColor(QPalette::Window, ToQColor(c->Color()));
      pal.setColor(QPalette::Base, ToQColor(c->Color()));
      w->setPalette(pal);
      w->setAutoFillBackground(true);
      break;
    }
    case TProp::Font:
      w->setFont(ToQFont(c->Font()));
      if (radios)
        for (QAbstractButton* b : radios->buttons()) b->setFont(w->font());
      break;
    case TProp::Checked:
      if (auto* chk = dynamic_cast<vcl::TCheckBox*>(c))
        if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(chk->Checked());
      break;
    case TProp::Items:
    case TProp::Columns:
    case TProp::ItemIndex:
      if (auto* cmb = dynamic_cast<vcl::TComboBox*>(c)) {
        auto* q = qobject_cast<QComboBox*>(w);
        if (p != TProp::ItemIndex) {
          q->clear();
          for (const auto& s : cmb->Items()) q->addItem(Q(s));
        }
        q->setCurrentIndex(cmb->ItemIndex());
      } else if (auto* rg = dynamic_cast<vcl::TRadioGroup*>(c)) {
        if (p != TProp::ItemIndex) BuildRadios();
        if (radios) {
          const int i = rg->ItemIndex();
          if (i >= 0 && radios->button(i)) {
            radios->button(i)->setChecked(true);
          } else if (QAbstractButton* b = radios->checkedButton()) {
            radios->setExclusive(false);
            b->setChecked(false);
            radios->setExclusive(true);
          }
        }
      } else if (dynamic_cast<vcl::TDBGrid*>(c) && p == TProp::Columns) {
        ApplyGrid();
      }
      break;
    case TProp::Progress:
      if (auto* g = dynamic_cast<vcl::TGauge*>(c)) {
        auto* gw = static_cast<GaugeWidget*>(w);
        gw->percent = g->PercentDone();
        gw->fore = ToQColor(g->ForeColor());
        gw->back = ToQColor(g->BackColor());
        gw->showText = g->ShowText;
        gw->update();
      }
      break;
    case TProp::ReadOnly:
      if (auto* e = dynamic_cast<vcl::TEdit*>(c))
        if (auto* q = qobject_cast<QLineEdit*>(w)) q->setReadOnly(e->ReadOnly());
      break;
    case TProp::Selection:
      if (auto* e = dynamic_cast<vcl::TEdit*>(c))
        if (auto* q = qobject_cast<QLineEdit*>(w)) q->setSelection(e->SelStart(), e->SelLength());
      break;
    case TProp::Focus:
      if (form) {
        if (form->ActiveControl())
          if (QWidget* a = be_->WidgetOf(*form->ActiveControl())) a->setFocus();
      } else {
        w->setFocus();
      }
      break;
    case TProp::Data:
      if (dynamic_cast<vcl::TDBGrid*>(c)) ApplyGrid();
      break;
    case TProp::Children:
    case TProp::Parent:
      if (auto* wc = dynamic_cast<vcl::TWinControl*>(c)) be_->BuildChildren(*wc, ChildArea(w));
      if (form) be_->RebuildMenu(*form);
      if (auto* pc = dynamic_cast<vcl::TPageControl*>(c)) {
        (void)pc;
        Apply(TProp::TabVisible);
        Apply(TProp::ActivePage);
      }
      break;
    case TProp::TabVisible:
      if (dynamic_cast<vcl::TPageControl*>(c)) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        for (size_t i = 0; i < pages.size(); ++i)
          tabs->setTabVisible(static_cast<int>(i), pages[i]->TabVisible() && pages[i]->Visible());
      } else if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
        if (sheet->PageControl())
          if (auto* pp = dynamic_cast<Peer*>(sheet->PageControl()->Peer()))
            pp->PropertyChanged(TProp::TabVisible);
      }
      break;
    case TProp::ActivePage:
      if (auto* pc = dynamic_cast<vcl::TPageControl*>(c)) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        for (size_t i = 0; i < pages.size(); ++i)
          if (pages[i] == pc->ActivePage()) tabs->setCurrentIndex(static_cast<int>(i));
      }
      break;
    case TProp::Repaint:
      w->repaint();
      break;
  }
}

void Peer::BuildRadios() {
  auto* rg = dynamic_cast<vcl::TRadioGroup*>(c_);
  auto* box = qobject_cast<QGroupBox*>(w_);
  if (!rg || !box) return;
  delete radios;
  for (QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) delete b;
  radios = new QButtonGroup(box);
  const int n = static_cast<int>(rg->Items().size());
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(Q(rg->Items()[static_cast<size_t>(i)]), box);
    b->setFont(box->font());  // the box's style sheet keeps it from passing its font on
    radios->addButton(b, i);
    b->setVisible(true);
  }
  be_->Realign(*rg);
  QPointer<Peer> self(this);
  QObject::connect(radios, &QButtonGroup::idClicked, box, [self](int id) {
    if (!self || !self->c_) return;
    auto* g = static_cast<vcl::TRadioGroup*>(self->c_);
    self->be_->Guard([&] { g->SetItemIndex(id); });
    if (self && self->c_) self->PropertyChanged(TProp::ItemIndex);
  });
}

void Peer::ApplyGrid() {
  auto* t = qobject_cast<QTableView*>(w_);
  if (!grid_model || !t) return;
  grid_model->Refresh();  // the view sizes its columns when the rows are shown anew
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
  auto* peer = new Peer(this, &form, windows_[&form]->client);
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
  fw->menuPeers.push_back(std::make_unique<MenuPeer>(this, &form, menu));
  std::function<void(vcl::TMenuItem*, QWidget*)> fill = [&](vcl::TMenuItem* parent, QWidget* into) {
    for (size_t i = 0; i < parent->Count(); ++i) {
      vcl::TMenuItem* item = parent->Items(i);
      fw->menuPeers.push_back(std::make_unique<MenuPeer>(this, &form, item));
      std::shared_ptr<bool> alive = fw->menuPeers.back()->Alive();
      if (!item->Visible()) continue;
      if (item->IsLine()) {
        if (auto* m = qobject_cast<QMenu*>(into)) m->addSeparator();
        continue;
      }
      if (item->Count() > 0) {
        QMenu* sub = qobject_cast<QMenuBar*>(into)
                         ? static_cast<QMenuBar*>(into)->addMenu(Q(item->Caption()))
                         : static_cast<QMenu*>(into)->addMenu(Q(item->Caption()));
        sub->setEnabled(item->Enabled());
        fill(item, sub);
        continue;
      }
      QAction* a = qobject_cast<QMenuBar*>(into)
                       ? static_cast<QMenuBar*>(into)->addAction(Q(item->Caption()))
                       : static_cast<QMenu*>(into)->addAction(Q(item->Caption()));
      a->setObjectName(Q(item->Name()));
      a->setEnabled(item->Enabled());
      a->setCheckable(item->Checked() || item->AutoCheck);
      a->setChecked(item->Checked());
      QObject::connect(a, &QAction::triggered, this, [this, item, alive] {
        // The model decides the check mark (the bar is rebuilt from it).
        if (*alive) Guard([item] { item->Click(); });
      });
    }
  };
  fill(menu->Items(), fw->menubar);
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
  QWidget* w = nullptr;
  Peer* peer = nullptr;
  if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget);
    auto* pcPeer =
        sheet->PageControl() ? dynamic_cast<Peer*>(sheet->PageControl()->Peer()) : nullptr;
    if (!tabs || !pcPeer) return;
    w = new QWidget();
    const int at = std::min(sheet->PageIndex(), tabs->count());
    tabs->insertTab(at, w, Q(sheet->Caption()));
    pcPeer->pages.insert(pcPeer->pages.begin() + at, sheet);
    QObject::connect(w, &QObject::destroyed, pcPeer, [pcPeer, sheet] {
      auto& v = pcPeer->pages;
      v.erase(std::remove(v.begin(), v.end(), sheet), v.end());
    });
  } else if (dynamic_cast<vcl::TLabel*>(c)) {
    auto* l = new QLabel(parentWidget);
    l->setWordWrap(static_cast<vcl::TLabel*>(c)->WordWrap);
    w = l;
  } else if (auto* e = dynamic_cast<vcl::TEdit*>(c)) {
    auto* q = new QLineEdit(parentWidget);
    if (e->MaxLength > 0) q->setMaxLength(e->MaxLength);
    QObject::connect(q, &QLineEdit::textEdited, q,
                     [this, e](const QString& t) { Guard([&] { e->SetText(t.toStdString()); }); });
    w = q;
  } else if (auto* m = dynamic_cast<vcl::TMemo*>(c)) {
    auto* q = new QPlainTextEdit(parentWidget);
    q->setReadOnly(m->ReadOnly);
    w = q;
  } else if (auto* chk = dynamic_cast<vcl::TCheckBox*>(c)) {
    auto* q = new QCheckBox(parentWidget);
    QObject::connect(q, &QCheckBox::clicked, q, [this, chk, q](bool on) {
      Guard([&] { chk->SetChecked(on); });
      QSignalBlocker b(q);
      q->setChecked(chk->Checked());  // a handler may have put it back
    });
    w = q;
  } else if (auto* btn = dynamic_cast<vcl::TButton*>(c)) {
    auto* q = new QPushButton(parentWidget);
    q->setAutoDefault(false);
    q->setDefault(btn->Default);
    QObject::connect(q, &QPushButton::clicked, q, [this, btn] { Guard([btn] { btn->Click(); }); });
    w = q;
  } else if (auto* cmb = dynamic_cast<vcl::TComboBox*>(c)) {
    auto* q = new QComboBox(parentWidget);
    QObject::connect(q, &QComboBox::activated, q,
                     [this, cmb](int i) { Guard([&] { cmb->UserSelect(i); }); });
    w = q;
  } else if (dynamic_cast<vcl::TRadioGroup*>(c) || dynamic_cast<vcl::TGroupBox*>(c)) {
    // The title sits on the frame's top line, as the design places the box's contents below
    // a title of one line.
    w = new QGroupBox(parentWidget);
    w->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
  } else if (auto* pnl = dynamic_cast<vcl::TPanel*>(c)) {
    auto* f = new QFrame(parentWidget);
    if (pnl->BevelOuter == vcl::TBevelCut::bvNone)
      f->setFrameShape(QFrame::NoFrame);
    else
      f->setFrameStyle(
          QFrame::Panel |
          (pnl->BevelOuter == vcl::TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken));
    w = f;
  } else if (dynamic_cast<vcl::TScrollBox*>(c)) {
    auto* area = new QScrollArea(parentWidget);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);  // Realign sizes the inner widget to the children's extent
    area->setWidget(new QWidget());
    w = area;
  } else if (auto* pc = dynamic_cast<vcl::TPageControl*>(c)) {
    auto* tabs = new QTabWidget(parentWidget);
    w = tabs;
    peer = new Peer(this, c, w);
    Peer* pp = peer;
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, pc, pp](int i) {
      if (pp->updating_ || i < 0 || static_cast<size_t>(i) >= pp->pages.size()) return;
      vcl::TTabSheet* s = pp->pages[static_cast<size_t>(i)];
      Guard([&] { pc->SetActivePage(s); });
    });
  } else if (dynamic_cast<vcl::TGauge*>(c)) {
    w = new GaugeWidget(parentWidget);
  } else if (dynamic_cast<vcl::TStatusBar*>(c)) {
    auto* l = new QLabel(parentWidget);
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    l->setMargin(2);
    w = l;
  } else if (auto* grid = dynamic_cast<vcl::TDBGrid*>(c)) {
    auto* t = new QTableView(parentWidget);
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
                           const int need =
                               t->sizeHintForIndex(t->model()->index(row, col)).width();
                           if (need > t->columnWidth(col)) t->setColumnWidth(col, need);
                         }
                     });
    w = t;
    peer = new Peer(this, c, w);
    peer->grid_model = model;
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
                     [this, grid](const QModelIndex& current, const QModelIndex&) {
                       data::TDataSet* ds = grid->DataSet();
                       const int row = current.row();
                       if (!ds || !ds->Active() || row < 0 || ds->RecNo() == row + 1) return;
                       Guard([&] { ds->SetRecNo(row + 1); });
                     });
  } else {
    w = new QWidget(parentWidget);
  }
  w->setObjectName(Q(c->Name()));
  if (!peer) peer = new Peer(this, c, w);
  if (dynamic_cast<vcl::TButton*>(c) || dynamic_cast<vcl::TCheckBox*>(c) ||
      dynamic_cast<vcl::TEdit*>(c) || dynamic_cast<vcl::TComboBox*>(c))
    w->setFocusPolicy(Qt::StrongFocus);
  peer->ApplyAll();
  if (auto* wc = dynamic_cast<vcl::TWinControl*>(c)) BuildChildren(*wc, ChildArea(w));
  if (auto* pc = dynamic_cast<vcl::TPageControl*>(c)) {
    (void)pc;
    peer->PropertyChanged(TProp::TabVisible);
    peer->PropertyChanged(TProp::ActivePage);
  }
  if (!dynamic_cast<vcl::TTabSheet*>(c)) w->setVisible(c->Visible());
}

void TQtBackend::Realign(vcl::TWinControl& container) {
  QWidget* cw = WidgetOf(container);
  if (!cw) return;
  if (auto* area = qobject_cast<QScrollArea*>(cw)) {
    // The inner widget spans the children and at least the visible part.
    auto* box = static_cast<vcl::TScrollBox*>(&container);
    const QSize view = area->maximumViewportSize();
    const QPointF k = DesignScale(container);
    const QSize content(qRound(box->ContentWidth() * k.x()) + 8,
                        qRound(box->ContentHeight() * k.y()) + 8);
    const bool vertical = content.height() > view.height();
    const int barW = vertical ? area->verticalScrollBar()->sizeHint().width() : 0;
    area->widget()->resize(std::max(content.width(), view.width() - barW),
                           std::max(content.height(), view.height()));
    cw = area->widget();
  }
  if (auto* rg = dynamic_cast<vcl::TRadioGroup*>(&container)) ArrangeRadios(*rg, cw);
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
  for (auto& [c, w] : kids)
    if (c->Align() == vcl::TAlign::alNone) {
      w->setGeometry(Scaled(*c));
      FitLabel(*c, w);
    }
}

void TQtBackend::ArrangeRadios(vcl::TRadioGroup& group, QWidget* box) {
  auto* p = dynamic_cast<Peer*>(group.Peer());
  if (!p || !p->radios) return;
  const int n = static_cast<int>(p->radios->buttons().size());
  const int cols = std::max(1, group.Columns());
  const int perCol = std::max(1, (n + cols - 1) / cols);
  const int title = box->fontMetrics().height();
  const int width = std::max(0, (box->width() - kRadioSides) / cols);
  const int room = std::max(0, box->height() - title - kRadioBelow);
  const int height = room / perCol;
  const int top = title + 1 + (room % perCol) / 2;
  for (int i = 0; i < n; ++i)
    if (QAbstractButton* b = p->radios->button(i))
      b->setGeometry((i / perCol) * width + kRadioLeft, (i % perCol) * height + top, width, height);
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
