// A combo box: a QComboBox with the model's items; the user's pick goes to the model.
#include <QComboBox>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

class ComboBoxAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    auto* cmb = static_cast<vcl::TComboBox*>(c_);
    auto* q = static_cast<QComboBox*>(w_);
    switch (p) {
      case TProp::Caption:
        // Only an editable box takes free text, and equal text is left alone so that the cursor
        // stays where the user has it.
        if (q->currentText() != Q(cmb->Text()) && q->isEditable()) q->setEditText(Q(cmb->Text()));
        break;
      case TProp::Items:
      case TProp::Columns:
      case TProp::ItemIndex:
        // Refilling falls through to the index below on purpose: clear loses the selection and the
        // first addItem selects entry 0, so the model's index, -1 for none included, has to be set
        // again.
        if (p != TProp::ItemIndex) {
          q->clear();
          for (const auto& s : cmb->Items()) q->addItem(Q(s));
        }
        q->setCurrentIndex(cmb->ItemIndex());
        break;
      default:
        Peer::Apply(p);
    }
  }
};

Peer* MakeComboBox(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* cmb = static_cast<vcl::TComboBox*>(&c);
  auto* q = new QComboBox(parent);
  // activated comes from the user's picks alone, so setCurrentIndex in Apply doesn't come back as
  // a UserSelect.
  QObject::connect(q, &QComboBox::activated, q,
                   [be = &be, cmb](int i) { be->Guard([&] { cmb->UserSelect(i); }); });
  q->setFocusPolicy(Qt::StrongFocus);
  return new ComboBoxAdapter(&be, &c, q);
}

}  // namespace

const TWidgetKind kComboBoxKind{IsA<vcl::TComboBox>, MakeComboBox, nullptr};

}  // namespace qtui
