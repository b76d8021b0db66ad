// A form's main menu: its window's menu bar, rebuilt from the model whenever the menu or any of
// its items changes; an item's action clicks the item.
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/Menus.h"

namespace qtui {

namespace {

// A menu item's (or main menu's) mirror: any change rebuilds the form's menu bar.
class MenuPeer : public vcl::IControlPeer {
 public:
  MenuPeer(TQtBackend* be, vcl::TCustomForm* form, vcl::TPeerLink* item)
      : be_(be), form_(form), item_(item), alive_(std::make_shared<bool>(true)) {
    item_->SetPeer(this);
  }
  ~MenuPeer() override {
    if (item_ && item_->Peer() == this) item_->SetPeer(nullptr);
  }
  void PropertyChanged(TProp) override { Schedule(); }
  void ControlDestroying() override {
    item_ = nullptr;
    *alive_ = false;
    Schedule();
  }
  // False once the item is freed (an action of the old bar must not reach it).
  std::shared_ptr<bool> Alive() const { return alive_; }

 private:
  void Schedule() {
    QPointer<TQtBackend> be(be_);
    vcl::TCustomForm* form = form_;
    QTimer::singleShot(0, be_, [be, form] {
      if (be) be->RebuildMenu(*form);
    });
  }
  TQtBackend* be_;
  vcl::TCustomForm* form_;
  vcl::TPeerLink* item_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

void FillMenuBar(TQtBackend& be, vcl::TCustomForm& form, vcl::TMainMenu& menu, QMenuBar* bar,
                 std::vector<std::unique_ptr<vcl::IControlPeer>>& peers) {
  peers.push_back(std::make_unique<MenuPeer>(&be, &form, &menu));
  std::function<void(vcl::TMenuItem*, QWidget*)> fill = [&](vcl::TMenuItem* parent, QWidget* into) {
    for (size_t i = 0; i < parent->Count(); ++i) {
      vcl::TMenuItem* item = parent->Items(i);
      auto peer = std::make_unique<MenuPeer>(&be, &form, item);
      std::shared_ptr<bool> alive = peer->Alive();
      peers.push_back(std::move(peer));
      if (!item->Visible()) continue;
      if (item->IsLine()) {
        if (auto* m = qobject_cast<QMenu*>(into)) m->addSeparator();
        continue;
      }
      if (item->Count() > 0) {
        QMenu* sub = qobject_cast<QMenuBar*>(into)
                         ? static_cast<QMenuBar*>(into)->addMenu(Q(item->Caption()))
                         : static_cast<QMenu*>(into)->addMenu(Q(item->Caption()));
        sub->setEnabled(item->Enabled());
        fill(item, sub);
        continue;
      }
      QAction* a = qobject_cast<QMenuBar*>(into)
                       ? static_cast<QMenuBar*>(into)->addAction(Q(item->Caption()))
                       : static_cast<QMenu*>(into)->addAction(Q(item->Caption()));
      a->setObjectName(Q(item->Name()));
      a->setEnabled(item->Enabled());
      a->setCheckable(item->Checked() || item->AutoCheck);
      a->setChecked(item->Checked());
      QObject::connect(a, &QAction::triggered, &be, [be = &be, item, alive] {
        // The model decides the check mark (the bar is rebuilt from it).
        if (*alive) be->Guard([item] { item->Click(); });
      });
    }
  };
  fill(menu.Items(), bar);
}

}  // namespace qtui
