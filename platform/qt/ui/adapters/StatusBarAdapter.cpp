// A status bar: a sunken QLabel with the bar's text as it is.
#include <QLabel>

#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"

namespace qtui {

namespace {

class StatusBarAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    if (p != TProp::Caption) return Peer::Apply(p);
    static_cast<QLabel*>(w_)->setText(Q(c_->Caption()));
    Place();
  }
};

Peer* MakeStatusBar(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  l->setMargin(2);
  return new StatusBarAdapter(&be, &c, l);
}

}  // namespace

const TWidgetKind kStatusBarKind{IsA<vcl::TStatusBar>, MakeStatusBar, nullptr};

}  // namespace qtui
