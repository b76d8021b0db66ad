/*
 * Keeps a control and its Qt widget in step and chooses the adapter that does so for each kind. A
 * model change enters through PropertyChanged, which raises updating_ and calls the virtual Apply,
 * so an adapter sees the property first and hands the rest to Peer::Apply. Widget events come the
 * other way through eventFilter, which realigns children on a resize and reports focus to the
 * form. Teardown can start on either side: ControlDestroying takes the widget down, while the
 * destructor detaches a control that outlives its widget.
 */
#include "platform/qt/ui/adapters/Adapter.h"

#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

#include "platform/qt/ui/QtBackend.h"

namespace qtui {

// A single "&" is dropped and a doubled one yields a literal "&", so "Save && E&xit" becomes "Save
// & Exit". A lone "&" at the end vanishes too.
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
  // Pairs go first; otherwise the second replacement would turn "\r\n" into two line breaks.
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');
  return q;
}

QColor ToQColor(vcl::TColor c) {
  c = vcl::ColorToRGB(c);
  return QColor(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c));
}

QFont ToQFont(const vcl::TFont& f) {
  QFont q(Q(rtl::FontFamilyFor(f.Name)));
  // Qt accepts only positive point sizes, so zero or less falls back to 8.
  q.setPointSize(f.Size > 0 ? f.Size : 8);
  q.setBold(f.Bold());
  q.setItalic(f.Italic());
  q.setUnderline(f.Underline());
  return q;
}

// ---------------------------------------------------------------- peers

Peer::Peer(TQtBackend* be, vcl::TControl* c, QWidget* w) : QObject(w), be_(be), c_(c), w_(w) {
  c_->SetPeer(this);
  w_->installEventFilter(this);
}

Peer::~Peer() {
  // The control may already have another peer, which must stay registered; c_ is null when the
  // control went first.
  if (c_ && c_->Peer() == this) c_->SetPeer(nullptr);
}

void Peer::PropertyChanged(TProp p) {
  // A change reported while Apply is running is dropped, not queued.
  if (!c_ || !w_ || updating_) return;
  BlockUpdates guard(updating_);
  Apply(p);
}

void Peer::ControlDestroying() {
  // Both pointers are cleared before the widget goes, so the destructor leaves the dying control
  // alone and eventFilter ignores late events.
  c_ = nullptr;
  QWidget* w = w_;
  w_ = nullptr;
  if (!w) return;
  // Inside one of the widget's own signals it must outlive the signal.
  if (be_->InHandler()) {
    w->hide();
    w->deleteLater();
  } else {
    delete w;  // deletes this peer too
  }
}

void Peer::ApplyAll() {
  BlockUpdates guard(updating_);
  // Apply is called directly because PropertyChanged would return at once with updating_ raised.
  // Items come before ItemIndex so that the index finds its entry.
  for (TProp p :
       {TProp::Bounds, TProp::Caption, TProp::Visible, TProp::Enabled, TProp::Color, TProp::Font,
        TProp::Hint, TProp::Checked, TProp::Items, TProp::ItemIndex, TProp::Columns,
        TProp::Progress, TProp::ReadOnly, TProp::Data, TProp::TabVisible, TProp::ActivePage})
    Apply(p);
}

bool Peer::eventFilter(QObject* o, QEvent* e) {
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
  // False lets the widget handle the event as usual.
  return false;
}

void Peer::FocusIn() {
  auto* wc = dynamic_cast<vcl::TWinControl*>(c_);
  vcl::TCustomForm* form = c_->ParentForm();
  if (!wc || !form || form == c_ || form->ActiveControl() == wc) return;
  // If the form refuses the move, focus returns to the active control's widget. The FocusIn this
  // causes stops at the ActiveControl test above, so the two don't chase each other.
  bool moved = true;
  be_->Guard([&] { moved = form->FocusControl(wc); });
  if (!moved && form->ActiveControl())
    if (QWidget* back = be_->WidgetOf(*form->ActiveControl())) back->setFocus();
}

void Peer::Place() {
  if (c_->Align() == vcl::TAlign::alNone) w_->setGeometry(be_->Scaled(*c_));
}

void Peer::Apply(TProp p) {
  vcl::TControl* c = c_;
  QWidget* w = w_;
  switch (p) {
    case TProp::Bounds:
      Place();
      if (c->Parent()) be_->Realign(*c->Parent());
      break;
    case TProp::Visible:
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
      if (!FillsBackground() || c->Color() == vcl::clBtnFace) break;
      QPalette pal = w->palette();
      // Window colours plain widgets, Base the background of text fields.
      pal.setColor(QPalette::Window, ToQColor(c->Color()));
      pal.setColor(QPalette::Base, ToQColor(c->Color()));
      w->setPalette(pal);
      w->setAutoFillBackground(true);
      break;
    }
    case TProp::Font:
      w->setFont(ToQFont(c->Font()));
      break;
    case TProp::Focus:
      w->setFocus();
      break;
    case TProp::Children:
    case TProp::Parent:
      if (auto* wc = dynamic_cast<vcl::TWinControl*>(c)) be_->BuildChildren(*wc, ChildArea());
      break;
    case TProp::Repaint:
      w->repaint();
      break;
    default:  // the kinds' own
      break;
  }
}

// ---------------------------------------------------------------- the registry

namespace {
// Tried in order; the first that mirrors a control builds it.
const TWidgetKind* const kKinds[] = {
    &kTabSheetKind,  &kLabelKind,       &kEditKind,       &kMemoKind,      &kCheckBoxKind,
    &kButtonKind,    &kComboBoxKind,    &kRadioGroupKind, &kGroupBoxKind,  &kPanelKind,
    &kScrollBoxKind, &kPageControlKind, &kGaugeKind,      &kStatusBarKind, &kGridKind};
}  // namespace

const TWidgetKind* KindOf(const vcl::TControl& c) {
  // A kind that tests with IsA also accepts derived classes, so a subclass's own kind has to stand
  // earlier in the list than its base's.
  for (const TWidgetKind* kind : kKinds)
    if (kind->mirrors(c)) return kind;
  return nullptr;
}

}  // namespace qtui
