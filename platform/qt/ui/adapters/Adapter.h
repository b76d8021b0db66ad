// What the Qt back-end's adapters share: the peer of a control (its widget and the syncing every
// kind of control has in common), the helpers that turn the model's captions, colours and fonts
// into Qt's, and the registry of widget kinds.
//
// Each kind of control has an adapter of its own (adapters/*Adapter.cpp): a subclass of Peer
// that builds the kind's widget, mirrors the model's properties of that kind on it, and passes
// the user's input on the widget back through the model's setters. The back-end finds the
// adapter through KindOf and dispatches through Peer's virtual functions.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class QColor;
class QMenuBar;
class QWidget;

namespace vcl {
class TCustomForm;
class TMainMenu;
}  // namespace vcl

namespace qtui {

class TQtBackend;

using vcl::TProp;

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Captions keep the "&" of their accelerator for widgets that show one (Qt's convention is the
// same); labels show the text without it.
QString PlainCaption(const std::string& s);
// A message's text with its line breaks as Qt draws them.
QString BoxText(const std::string& s);
QColor ToQColor(vcl::TColor c);
// The original's fonts, by the metric-compatible families installed here.
QFont ToQFont(const vcl::TFont& f);

// The scale across (x) and down (y) that the captions measured so far need.
struct Needs {
  double x = 1, y = 1;
};

// A caption that needs `need` pixels where the design gave `have` raises `scale` to their ratio.
inline void Fit(double need, int have, double& scale) {
  if (have > 0) scale = std::max(scale, need / have);
}

inline int Advance(const QFontMetrics& fm, const std::string& caption) {
  return fm.horizontalAdvance(PlainCaption(caption));
}

struct BlockUpdates {
  explicit BlockUpdates(bool& flag) : f(flag), old(flag) { f = true; }
  ~BlockUpdates() { f = old; }
  bool& f;
  bool old;
};

// ---------------------------------------------------------------- peers

// A control's mirror: its widget, and what every kind mirrors alike (bounds, visibility,
// enabling, hints, colours, fonts, focus, children). A control of no kind the registry knows is
// a plain widget with this peer. The peer is a child of its widget and goes with it.
class Peer : public QObject, public vcl::IControlPeer {
 public:
  Peer(TQtBackend* be, vcl::TControl* c, QWidget* w);
  ~Peer() override;
  QWidget* widget() const { return w_; }
  vcl::TControl* control() const { return c_; }

  void PropertyChanged(TProp p) override;
  void ControlDestroying() override;
  void ApplyAll();

  // Puts the widget where the control's design bounds say, unless its parent aligns it.
  virtual void Place();
  // Lays out what the widget holds besides the children's widgets (a radio group's buttons, a
  // scroll box's inner area).
  virtual void Arrange() {}
  // Where the children's widgets live.
  virtual QWidget* ChildArea() const { return w_; }
  // The children have their widgets.
  virtual void ChildrenBuilt() {}

  bool updating_ = false;

 protected:
  // Mirrors one property of the model on the widget: here what every kind shares; an adapter
  // handles its own and passes the rest on.
  virtual void Apply(TProp p);
  // Whether the control's colour fills the widget (the style's colour stays otherwise).
  virtual bool FillsBackground() const { return false; }
  bool eventFilter(QObject* o, QEvent* e) override;

  TQtBackend* be_;
  vcl::TControl* c_;
  QWidget* w_;

 private:
  void FocusIn();
};

// ---------------------------------------------------------------- the registry

// A kind of control the back-end mirrors.
struct TWidgetKind {
  bool (*mirrors)(const vcl::TControl& c);
  // Builds the control's widget under `parent` and its adapter; nullptr when the control cannot
  // be shown there.
  Peer* (*make)(TQtBackend& be, vcl::TControl& c, QWidget* parent);
  // What the control's caption needs in the font `fm`, against its design size (before the form
  // has a window); nullptr when the design's size always does.
  void (*measure)(const vcl::TControl& c, const QFontMetrics& fm, Needs& n);
};

template <class T>
bool IsA(const vcl::TControl& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

// The kind that mirrors the control; nullptr for none (a plain widget).
const TWidgetKind* KindOf(const vcl::TControl& c);

// The registered kinds, each in its adapter's file.
extern const TWidgetKind kTabSheetKind, kLabelKind, kEditKind, kMemoKind, kCheckBoxKind,
    kButtonKind, kComboBoxKind, kRadioGroupKind, kGroupBoxKind, kPanelKind, kScrollBoxKind,
    kPageControlKind, kGaugeKind, kStatusBarKind, kGridKind;

// Forms and menus are built by the form's window, not by their parent.
Peer* MakeFormAdapter(TQtBackend& be, vcl::TCustomForm& form, QWidget* client);
// Fills `bar` with the form's main menu; `peers` gets the mirrors of the menu and its items,
// which rebuild the bar when any of them changes.
void FillMenuBar(TQtBackend& be, vcl::TCustomForm& form, vcl::TMainMenu& menu, QMenuBar* bar,
                 std::vector<std::unique_ptr<vcl::IControlPeer>>& peers);

}  // namespace qtui
