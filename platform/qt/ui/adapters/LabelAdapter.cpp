// A label: a QLabel with the caption's text, without its accelerator's "&".
#include <QLabel>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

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

class LabelAdapter final : public Peer {
 public:
  using Peer::Peer;
  void Place() override {
    Peer::Place();
    if (c_->Align() == vcl::TAlign::alNone) FitLabel(*c_, w_);
  }

 protected:
  void Apply(TProp p) override {
    if (p != TProp::Caption) return Peer::Apply(p);
    static_cast<QLabel*>(w_)->setText(PlainCaption(c_->Caption()));
    Place();
  }
};

Peer* MakeLabel(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setWordWrap(static_cast<vcl::TLabel&>(c).WordWrap);
  return new LabelAdapter(&be, &c, l);
}

void MeasureLabel(const vcl::TControl& c, const QFontMetrics& fm, Needs& n) {
  if (static_cast<const vcl::TLabel&>(c).WordWrap) return;
  Fit(Advance(fm, c.Caption()), c.Width(), n.x);
  Fit(fm.height(), c.Height(), n.y);
}

}  // namespace

const TWidgetKind kLabelKind{IsA<vcl::TLabel>, MakeLabel, MeasureLabel};

}  // namespace qtui
