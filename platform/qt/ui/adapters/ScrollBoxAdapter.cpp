// A scroll box: a QScrollArea whose inner widget holds the children and spans them.
#include <QScrollArea>
#include <QScrollBar>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"

namespace qtui {

namespace {

class ScrollBoxAdapter final : public Peer {
 public:
  using Peer::Peer;

  // The inner widget spans the children and at least the visible part.
  void Arrange() override {
    auto* area = static_cast<QScrollArea*>(w_);
    auto* box = static_cast<vcl::TScrollBox*>(c_);
    const QSize view = area->maximumViewportSize();
    const QPointF k = be_->DesignScale(*box);
    const QSize content(qRound(box->ContentWidth() * k.x()) + 8,
                        qRound(box->ContentHeight() * k.y()) + 8);
    const bool vertical = content.height() > view.height();
    const int barW = vertical ? area->verticalScrollBar()->sizeHint().width() : 0;
    area->widget()->resize(std::max(content.width(), view.width() - barW),
                           std::max(content.height(), view.height()));
  }
  QWidget* ChildArea() const override { return static_cast<QScrollArea*>(w_)->widget(); }
};

Peer* MakeScrollBox(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(false);  // Realign sizes the inner widget to the children's extent
  area->setWidget(new QWidget());
  return new ScrollBoxAdapter(&be, &c, area);
}

}  // namespace

const TWidgetKind kScrollBoxKind{IsA<vcl::TScrollBox>, MakeScrollBox, nullptr};

}  // namespace qtui
