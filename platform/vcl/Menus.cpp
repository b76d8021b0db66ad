/*
 * Keeps a tree of menu items under a main menu and tells the peers when the tree or an item
 * changes. The links between items do not own anything, so Insert, Remove and the destructors keep
 * the parent pointer and the parent's list in step. The main menu is reached by climbing to the
 * root item, the one that holds the pointer to it.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/Stream.h"

namespace vcl {

namespace {
std::string Plain(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  DetachPeer();
  // Sub-items are not owned, so they are cut loose rather than deleted. With a null parent, one
  // that is destroyed later does not call back into this item.
  for (TMenuItem* i : items_) i->parent_ = nullptr;
  items_.clear();
  if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  Changed(TProp::Caption);
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed(TProp::Checked);
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(TProp::Visible);
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed(TProp::Enabled);
}

TMenuItem* TMenuItem::Items(size_t i) const {
  if (i >= items_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return items_[i];
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(items_.size(), item);
}

void TMenuItem::Insert(size_t index, TMenuItem* item) {
  if (!item || item == this) return;
  // An item has one parent at most, so it leaves the old one first, even when that is this item.
  // The index is clamped afterwards because the list may have shrunk: adding A again to A, B, C
  // asks for index 3, which becomes 2 and gives B, C, A.
  if (item->parent_) item->parent_->Remove(item);
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
  item->parent_ = this;
  Changed(TProp::Children);
  if (TMainMenu* m = Menu()) m->Changed(TProp::Children);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Changed(TProp::Children);
  if (TMainMenu* m = Menu()) m->Changed(TProp::Children);
}

// Null when the topmost ancestor is not the root of a main menu, as for a detached branch.
TMainMenu* TMenuItem::Menu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
  const std::string want = Plain(caption);
  for (TMenuItem* i : items_)
    if (Plain(i->caption_) == want) return i;
  return nullptr;
}

void TMenuItem::Click() {
  // The mark flips first, so the handler sees the new state.
  if (AutoCheck) SetChecked(!checked_);
  if (OnClick) OnClick(this);
}

void TMenuItem::AutomationClick() {
  // A hidden or disabled ancestor blocks the click too, since a user could not reach the item
  // through it.
  for (const TMenuItem* i = this; i; i = i->parent_) {
    if (!i->visible_)
      throw rtl::Exception("No se puede pulsar " + Describe() + ": el elemento no está visible");
    if (!i->enabled_)
      throw rtl::Exception("No se puede pulsar " + Describe() + ": el elemento no está habilitado");
  }
  Click();
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* item = dynamic_cast<TMenuItem*>(parent))
    item->Add(this);
  else if (auto* menu = dynamic_cast<TMainMenu*>(parent))
    menu->Items()->Add(this);
}

void TMenuItem::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TComponent::ReadProperties(props, loader);
  // Current values serve as defaults, so a property absent from the stream keeps its value. The
  // fields are set directly and the peer is told once all are loaded.
  caption_ = props.String("Caption", caption_);
  checked_ = props.Bool("Checked", checked_);
  AutoCheck = props.Bool("AutoCheck", AutoCheck);
  visible_ = props.Bool("Visible", visible_);
  enabled_ = props.Bool("Enabled", enabled_);
  Hint = props.String("Hint", Hint);
  props.Node("ShortCut");  // keyboard shortcuts are the back-end's
  loader.BindEvent(props, "OnClick", OnClick);
  for (TProp p : {TProp::Caption, TProp::Checked, TProp::Visible, TProp::Enabled}) Changed(p);
}

// ---------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {
  root_->menu_ = this;
}

TMainMenu::~TMainMenu() {
  DetachPeer();
  // The root item is freed after this body has run; clearing the pointer now keeps Menu() from
  // returning a menu that is being destroyed.
  root_->menu_ = nullptr;
  // root_ is owned (and freed) as a component of this menu.
}

}  // namespace vcl
