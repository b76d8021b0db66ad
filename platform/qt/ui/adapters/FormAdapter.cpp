// A form: the client area of its window (the back-end builds the window, its frame and menu
// bar); its caption is the window's title.
#include <QMenuBar>
#include <QWidget>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"

namespace qtui {

namespace {

class FormAdapter final : public Peer {
 public:
  using Peer::Peer;
  void Place() override {
    auto* form = static_cast<vcl::TCustomForm*>(c_);
    QWidget* w = w_;
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    const int menuH = be_->MenuBarOf(*form) ? be_->MenuBarOf(*form)->sizeHint().height() : 0;
    const QRect r = be_->Scaled(*form);
    if (frame != w->window()) {
      // Embedded: the host gives the form its whole area, menu included.
      frame->resize(r.width(), r.height());
      w->resize(r.width(), std::max(0, r.height() - menuH));
    } else {
      if (form->BorderStyle == vcl::TFormBorderStyle::bsSizeable ||
          form->BorderStyle == vcl::TFormBorderStyle::bsSizeToolWin)
        frame->resize(r.width(), r.height() + menuH);
      else
        frame->setFixedSize(r.width(), r.height() + menuH);  // a single or dialog border
      w->resize(r.width(), r.height());
    }
  }
  void ControlDestroying() override {
    auto* form = static_cast<vcl::TCustomForm*>(c_);
    c_ = nullptr;
    w_ = nullptr;
    // The form is going, whichever back-end is installed now: its window goes with it
    // (and this peer with the window).
    be_->FormGone(form);
  }

 protected:
  void Apply(TProp p) override {
    auto* form = static_cast<vcl::TCustomForm*>(c_);
    switch (p) {
      case TProp::Caption:
        if (w_->parentWidget()) w_->parentWidget()->setWindowTitle(PlainCaption(form->Caption()));
        break;
      case TProp::Visible:
        break;  // the window follows FormVisibilityChanged
      case TProp::Focus:
        if (form->ActiveControl())
          if (QWidget* a = be_->WidgetOf(*form->ActiveControl())) a->setFocus();
        break;
      case TProp::Children:
      case TProp::Parent:
        Peer::Apply(p);
        be_->RebuildMenu(*form);
        break;
      default:
        Peer::Apply(p);
    }
  }
  bool FillsBackground() const override { return true; }
};

}  // namespace

Peer* MakeFormAdapter(TQtBackend& be, vcl::TCustomForm& form, QWidget* client) {
  return new FormAdapter(&be, &form, client);
}

}  // namespace qtui
