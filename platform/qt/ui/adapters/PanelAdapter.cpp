// A panel: a QFrame with the panel's outer bevel, filled with its colour.
#include <QFrame>

#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"

namespace qtui {

namespace {

class PanelAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  bool FillsBackground() const override { return true; }
};

Peer* MakePanel(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* pnl = static_cast<vcl::TPanel*>(&c);
  auto* f = new QFrame(parent);
  if (pnl->BevelOuter == vcl::TBevelCut::bvNone)
    f->setFrameShape(QFrame::NoFrame);
  else
    f->setFrameStyle(
        QFrame::Panel |
        (pnl->BevelOuter == vcl::TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken));
  return new PanelAdapter(&be, &c, f);
}

}  // namespace

const TWidgetKind kPanelKind{IsA<vcl::TPanel>, MakePanel, nullptr};

}  // namespace qtui
