/*
 * Builds the framed, titled box and keeps its title equal to the caption, leaving other properties
 * to Peer.
 */
#include "platform/qt/ui/adapters/GroupBoxAdapter.h"

#include "platform/vcl/StdCtrls.h"

namespace qtui {

QGroupBox* NewGroupBox(QWidget* parent) {
  auto* w = new QGroupBox(parent);
  // The top margin lowers the frame by half a line, and the title, placed from the margin's edge,
  // then straddles the line.
  w->setStyleSheet(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
  return w;
}

void GroupBoxAdapter::Apply(TProp p) {
  if (p != TProp::Caption) return Peer::Apply(p);
  static_cast<QGroupBox*>(w_)->setTitle(Q(c_->Caption()));
}

namespace {

Peer* MakeGroupBox(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  return new GroupBoxAdapter(&be, &c, NewGroupBox(parent));
}

void MeasureGroupBox(const vcl::TControl& c, const QFontMetrics& fm, Needs& n) {
  // A title of 120 pixels needs 136; in a design width of 100 it raises n.x to 1.36. Height is not
  // measured.
  Fit(Advance(fm, c.Caption()) + kTitleSides, c.Width(), n.x);
}

}  // namespace

const TWidgetKind kGroupBoxKind{IsA<vcl::TGroupBox>, MakeGroupBox, MeasureGroupBox};

}  // namespace qtui
