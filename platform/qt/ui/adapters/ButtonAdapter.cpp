// A button: a QPushButton whose click clicks the model's button.
#include <QApplication>
#include <QPushButton>
#include <QStyle>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

class ButtonAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    if (p != TProp::Caption) return Peer::Apply(p);
    static_cast<QPushButton*>(w_)->setText(Q(c_->Caption()));
  }
};

Peer* MakeButton(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* btn = static_cast<vcl::TButton*>(&c);
  auto* q = new QPushButton(parent);
  // In a dialog Qt makes push buttons auto-default, so Enter would press whichever has focus; here
  // just the model's Default flag, read once at building, decides.
  q->setAutoDefault(false);
  q->setDefault(btn->Default);
  QObject::connect(q, &QPushButton::clicked, q,
                   [be = &be, btn] { be->Guard([btn] { btn->Click(); }); });
  q->setFocusPolicy(Qt::StrongFocus);
  return new ButtonAdapter(&be, &c, q);
}

void MeasureButton(const vcl::TControl& c, const QFontMetrics& fm, Needs& n) {
  QStyle* st = QApplication::style();
  // A caption of 60 pixels with a margin of 6 needs 60 + 12 + 2 = 74; in a design width of 64 that
  // raises n.x to about 1.16.
  Fit(Advance(fm, c.Caption()) + 2 * st->pixelMetric(QStyle::PM_ButtonMargin) + 2, c.Width(), n.x);
  Fit(fm.height() + 4, c.Height(), n.y);
}

}  // namespace

const TWidgetKind kButtonKind{IsA<vcl::TButton>, MakeButton, MeasureButton};

}  // namespace qtui
