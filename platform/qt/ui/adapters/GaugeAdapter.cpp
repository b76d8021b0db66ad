/*
 * Paints a progress gauge from values the adapter copies out of the model, so painting itself
 * never reads the control.
 */
#include <QPainter>
#include <QWidget>

#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"

namespace qtui {

namespace {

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
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height;
    // without the trim the right and bottom borders would fall outside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, back);
    QRect bar = r;
    // Whole-number division rounds down: 50 percent of a width of 99 gives 49 pixels.
    bar.setWidth(r.width() * percent / 100);
    p.fillRect(bar, fore);
    p.setPen(Qt::black);
    p.drawRect(r);
    if (showText) p.drawText(r, Qt::AlignCenter, QString::number(percent) + "%");
  }
};

class GaugeAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    // Progress stands for the colours and the text flag as well, so all four values are copied
    // together before one repaint is scheduled.
    if (p != TProp::Progress) return Peer::Apply(p);
    auto* g = static_cast<vcl::TGauge*>(c_);
    auto* gw = static_cast<GaugeWidget*>(w_);
    gw->percent = g->PercentDone();
    gw->fore = ToQColor(g->ForeColor());
    gw->back = ToQColor(g->BackColor());
    gw->showText = g->ShowText;
    gw->update();
  }
};

Peer* MakeGauge(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  return new GaugeAdapter(&be, &c, new GaugeWidget(parent));
}

}  // namespace

const TWidgetKind kGaugeKind{IsA<vcl::TGauge>, MakeGauge, nullptr};

}  // namespace qtui
