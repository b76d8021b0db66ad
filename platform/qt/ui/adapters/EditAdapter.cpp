// An edit: a QLineEdit; what the user types goes to the edit's text.
#include <QLineEdit>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

class EditAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    auto* e = static_cast<vcl::TEdit*>(c_);
    auto* q = static_cast<QLineEdit*>(w_);
    switch (p) {
      case TProp::Caption:
        // setText moves the cursor to the end and clears the undo history. While the user types,
        // the model's text already equals the field's, so skipping equal text keeps the cursor in
        // the middle of a word.
        if (q->text() != Q(e->Text())) q->setText(Q(e->Text()));
        break;
      case TProp::ReadOnly:
        q->setReadOnly(e->ReadOnly());
        break;
      case TProp::Selection:
        q->setSelection(e->SelStart(), e->SelLength());
        break;
      default:
        Peer::Apply(p);
    }
  }
  bool FillsBackground() const override { return true; }
};

Peer* MakeEdit(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* e = static_cast<vcl::TEdit*>(&c);
  auto* q = new QLineEdit(parent);
  // Zero or less means no limit from the model, and Qt's own default stays.
  if (e->MaxLength > 0) q->setMaxLength(e->MaxLength);
  // textEdited, unlike textChanged, isn't emitted by setText, so text mirrored from the model
  // isn't sent back to it.
  QObject::connect(q, &QLineEdit::textEdited, q, [be = &be, e](const QString& t) {
    be->Guard([&] { e->SetText(t.toStdString()); });
  });
  q->setFocusPolicy(Qt::StrongFocus);
  return new EditAdapter(&be, &c, q);
}

}  // namespace

const TWidgetKind kEditKind{IsA<vcl::TEdit>, MakeEdit, nullptr};

}  // namespace qtui
