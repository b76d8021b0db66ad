// A memo: a QPlainTextEdit with the memo's lines.
#include <QPlainTextEdit>

#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/StdCtrls.h"

namespace qtui {

namespace {

class MemoAdapter final : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override {
    if (p != TProp::Caption) return Peer::Apply(p);
    auto* m = static_cast<QPlainTextEdit*>(w_);
    QString t = BoxText(c_->Text());
    // One final line break is dropped, since Qt would show an empty line after it: "a\r\nb\r\n"
    // shows as two lines.
    if (t.endsWith('\n')) t.chop(1);
    // setPlainText resets the cursor and the undo history, so unchanged text is not set again.
    if (m->toPlainText() != t) m->setPlainText(t);
  }
  bool FillsBackground() const override { return true; }
};

Peer* MakeMemo(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* q = new QPlainTextEdit(parent);
  q->setReadOnly(static_cast<vcl::TMemo&>(c).ReadOnly);
  return new MemoAdapter(&be, &c, q);
}

}  // namespace

const TWidgetKind kMemoKind{IsA<vcl::TMemo>, MakeMemo, nullptr};

}  // namespace qtui
