#include "platform/rtl/Component.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace rtl {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  if (stream_root_) StreamLoader::UnregisterRoot(this);
  // Tell everyone holding a reference first, so none of them touches us while we go.
  auto notifies = free_notifies_;
  free_notifies_.clear();
  for (TComponent* c : notifies) {
    c->RemoveFreeNotification(this);
    c->Notification(this, TOperation::opRemove);
  }
  // Owned components go in reverse order of creation, as later ones may rely on earlier ones.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(std::string name) {
  name_ = std::move(name);
}

TComponent* TComponent::Components(size_t index) const {
  if (index >= components_.size())
    throw EListError("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  return components_[index];
}

std::string TComponent::Key(std::string_view name) {
  std::string k(name);
  for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return k;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  // Compared in place: reports look objects up by name many times per record.
  for (TComponent* c : components_)
    if (c->name_.size() == name.size() && SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  if (component->owner_) component->owner_->RemoveComponent(component);
  component->owner_ = this;
  components_.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  if (!destroying_) Notification(component, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end())
    free_notifies_.push_back(component);
  if (std::find(component->free_notifies_.begin(), component->free_notifies_.end(), this) ==
      component->free_notifies_.end())
    component->free_notifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  // The link goes both ways, so both sides forget it.
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), component),
                       free_notifies_.end());
  auto& other = component->free_notifies_;
  other.erase(std::remove(other.begin(), other.end(), this), other.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::ReadProperties(StreamNode& props, StreamLoader&) {
  if (props.Has("Tag")) Tag = props.Int64("Tag");
}

std::string TComponent::Describe() const {
  return (name_.empty() ? std::string("<sin nombre>") : name_) + " (" + ClassName() + ")";
}

}  // namespace rtl
