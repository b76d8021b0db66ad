// Components: named objects that own other components and free them with themselves, carry a
// tag, and offer their methods by name so that streams can bind event handlers to them.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exception.h"

namespace YAML {
class Node;
}

namespace rtl {

class TComponent;
class StreamNode;
class StreamLoader;

using TNotifyEvent = std::function<void(TComponent* Sender)>;

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  virtual void SetName(std::string name);
  TComponent* Owner() const { return owner_; }
  virtual std::string ClassName() const { return "TComponent"; }

  int64_t Tag = 0;

  size_t ComponentCount() const { return components_.size(); }
  TComponent* Components(size_t index) const;
  // A directly owned component by name, without regard to case; nullptr when none.
  TComponent* FindComponent(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Asks to be told (through Notification with opRemove) when `component` is freed, so that a
  // reference to it can be dropped.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Methods offered by name for event binding. The signature is part of the match: a stream that
  // binds a handler of another signature fails to load.
  template <class Sig>
  void RegisterMethod(const std::string& name, std::function<Sig> fn) {
    methods_[Key(name)] = std::move(fn);
  }
  bool HasMethod(std::string_view name) const { return methods_.count(Key(name)) != 0; }
  // Raises EParserError when the name is unknown or the signature differs.
  template <class Sig>
  std::function<Sig> FindMethod(std::string_view name) const {
    auto it = methods_.find(Key(name));
    if (it == methods_.end())
      throw EParserError("Método '" + std::string(name) + "' no encontrado en " + Describe());
    if (auto* fn = std::any_cast<std::function<Sig>>(&it->second)) return *fn;
    throw EParserError("Método '" + std::string(name) + "' de " + Describe() +
                       " no tiene la firma esperada");
  }

  // Streams: each class reads the properties it knows and passes the node on to its base.
  virtual void ReadProperties(StreamNode& props, StreamLoader& loader);
  // The container a control sits in, as the stream nests it (the owner stays the root).
  virtual void SetParentComponent(TComponent* parent) { (void)parent; }
  TComponent* ParentComponent() const { return parent_; }
  // Called once the whole stream of the root is read and its references resolved.
  virtual void Loaded() {}

  std::string Describe() const;  // "Name (TClass)" for messages

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  TComponent* parent_ = nullptr;

 private:
  static std::string Key(std::string_view name);
  friend class StreamLoader;
  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  std::unordered_map<std::string, std::any> methods_;
  bool destroying_ = false;
  bool stream_root_ = false;  // registered with the stream loader by name
};

}  // namespace rtl
