// A radio group: a group box with a radio button per item, arranged in the design's columns;
// the user's pick goes to the group's ItemIndex.
#include <QApplication>
#include <QButtonGroup>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/GroupBoxAdapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

// A radio group's items, as the original arranges them: columns share the width less 10
// pixels, starting 8 in; rows share the height below the title less 5.
constexpr int kRadioSides = 10;
constexpr int kRadioLeft = 8;
constexpr int kRadioBelow = 5;
// Between one radio item's caption and the next column's indicator: twice the room between an
// indicator and its own caption, so that each caption reads with its own button.
constexpr int kRadioGapSpacings = 2;

class RadioGroupAdapter final : public GroupBoxAdapter {
 public:
  using GroupBoxAdapter::GroupBoxAdapter;
  void Arrange() override;

 protected:
  void Apply(TProp p) override;

 private:
  void BuildRadios();
  QButtonGroup* radios = nullptr;
};

void RadioGroupAdapter::Apply(TProp p) {
  auto* rg = static_cast<vcl::TRadioGroup*>(c_);
  switch (p) {
    case TProp::Font:
      GroupBoxAdapter::Apply(p);
      if (radios)
        for (QAbstractButton* b : radios->buttons()) b->setFont(w_->font());
      break;
    case TProp::Items:
    case TProp::Columns:
    case TProp::ItemIndex:
      if (p != TProp::ItemIndex) BuildRadios();
      if (radios) {
        const int i = rg->ItemIndex();
        if (i >= 0 && radios->button(i)) {
          radios->button(i)->setChecked(true);
        } else if (QAbstractButton* b = radios->checkedButton()) {
          radios->setExclusive(false);
          b->setChecked(false);
          radios->setExclusive(true);
        }
      }
      break;
    default:
      GroupBoxAdapter::Apply(p);
  }
}

void RadioGroupAdapter::BuildRadios() {
  auto* rg = static_cast<vcl::TRadioGroup*>(c_);
  auto* box = static_cast<QGroupBox*>(w_);
  delete radios;
  for (QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) delete b;
  radios = new QButtonGroup(box);
  const int n = static_cast<int>(rg->Items().size());
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(Q(rg->Items()[static_cast<size_t>(i)]), box);
    b->setFont(box->font());  // the box's style sheet keeps it from passing its font on
    radios->addButton(b, i);
    b->setVisible(true);
  }
  be_->Realign(*rg);
  QPointer<RadioGroupAdapter> self(this);
  QObject::connect(radios, &QButtonGroup::idClicked, box, [self](int id) {
    if (!self || !self->c_) return;
    auto* g = static_cast<vcl::TRadioGroup*>(self->c_);
    self->be_->Guard([&] { g->SetItemIndex(id); });
    if (self && self->c_) self->PropertyChanged(TProp::ItemIndex);
  });
}

void RadioGroupAdapter::Arrange() {
  if (!radios) return;
  auto& group = static_cast<vcl::TRadioGroup&>(*c_);
  QWidget* box = w_;
  const int n = static_cast<int>(radios->buttons().size());
  const int cols = std::max(1, group.Columns());
  const int perCol = std::max(1, (n + cols - 1) / cols);
  const int title = box->fontMetrics().height();
  const int width = std::max(0, (box->width() - kRadioSides) / cols);
  const int room = std::max(0, box->height() - title - kRadioBelow);
  const int height = room / perCol;
  const int top = title + 1 + (room % perCol) / 2;
  for (int i = 0; i < n; ++i)
    if (QAbstractButton* b = radios->button(i))
      b->setGeometry((i / perCol) * width + kRadioLeft, (i % perCol) * height + top, width, height);
}

Peer* MakeRadioGroup(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  return new RadioGroupAdapter(&be, &c, NewGroupBox(parent));
}

void MeasureRadioGroup(const vcl::TControl& c, const QFontMetrics& fm, Needs& n) {
  auto* rg = static_cast<const vcl::TRadioGroup*>(&c);
  QStyle* st = QApplication::style();
  const int h = fm.height();
  const int cols = std::max(1, rg->Columns());
  const int count = static_cast<int>(rg->Items().size());
  const int rows = std::max(1, (count + cols - 1) / cols);
  const int spacing = st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
  const int mark = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + spacing + 2;
  const int gap = cols > 1 ? kRadioGapSpacings * spacing : 0;
  for (const auto& item : rg->Items())
    Fit((mark + Advance(fm, item) + gap) * cols + kRadioSides, c.Width(), n.x);
  const int markH = std::max(h, st->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight) + 2);
  Fit(rows * markH + h + kRadioBelow, c.Height(), n.y);
  Fit(Advance(fm, c.Caption()) + kTitleSides, c.Width(), n.x);
}

}  // namespace

const TWidgetKind kRadioGroupKind{IsA<vcl::TRadioGroup>, MakeRadioGroup, MeasureRadioGroup};

}  // namespace qtui
