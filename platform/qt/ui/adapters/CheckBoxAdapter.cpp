// A check box: a QCheckBox; the user's click goes through the model, whose handlers may put the
// mark back.
#include <QApplication>
#include <QCheckBox>
#include <QStyle>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

class CheckBoxAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    auto* b = static_cast<QCheckBox*>(w_);
    switch (p) {
      case TProp::Caption:
        b->setText(Q(c_->Caption()));
        break;
      case TProp::Checked:
        // setChecked emits toggled but not clicked, so mirroring the model never runs the click
        // handler below.
        b->setChecked(static_cast<vcl::TCheckBox*>(c_)->Checked());
        break;
      default:
        Peer::Apply(p);
    }
  }
};

Peer* MakeCheckBox(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* chk = static_cast<vcl::TCheckBox*>(&c);
  auto* q = new QCheckBox(parent);
  QObject::connect(q, &QCheckBox::clicked, q, [be = &be, chk, q](bool on) {
    // Qt has already flipped the mark when clicked arrives. The model gets the new state first,
    // and the box is then set from whatever the model holds, with signals blocked so that the
    // correction notifies nobody.
    be->Guard([&] { chk->SetChecked(on); });
    QSignalBlocker b(q);
    q->setChecked(chk->Checked());  // a handler may have put it back
  });
  q->setFocusPolicy(Qt::StrongFocus);
  return new CheckBoxAdapter(&be, &c, q);
}

void MeasureCheckBox(const vcl::TControl& c, const QFontMetrics& fm, Needs& n) {
  QStyle* st = QApplication::style();
  // An indicator of 13, spacing of 6, the extra 2 and a caption of 79 need 100 pixels; a design
  // width of 80 raises n.x to 1.25, unless an earlier caption already needed more.
  Fit(st->pixelMetric(QStyle::PM_IndicatorWidth) +
          st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2 + Advance(fm, c.Caption()),
      c.Width(), n.x);
  Fit(fm.height(), c.Height(), n.y);
}

}  // namespace

const TWidgetKind kCheckBoxKind{IsA<vcl::TCheckBox>, MakeCheckBox, MeasureCheckBox};

}  // namespace qtui
