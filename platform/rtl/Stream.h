// Streams: a YAML text per form or data module describes its component tree. The loader creates
// each component through the factory registered for its class name, owned by the root, lets each
// class read its own properties, binds event handlers by name to the root's methods and resolves
// references to other components, also to those of roots loaded later ("Form.Component").
//
// Shape of a stream:
//   class: TDtmGnLibre          # the root's class (checked against the root)
//   name: DtmGnLibre
//   OnCreate: DataModuleCreate  # properties of the root
//   components:                 # children; a child's own `components` nest inside it
//     - class: TClientDataSet
//       name: CdsRptErrores
//       ...
// Keys `class`, `name` and `components` are the loader's; every other key is a property that
// the component's class must read, or loading fails naming it.
#pragma once

#include <yaml-cpp/yaml.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"

namespace rtl {

// Properties of one component in a stream; remembers which keys were read.
class StreamNode {
 public:
  StreamNode(YAML::Node node, std::string context);

  bool Has(std::string_view key) const;
  std::string String(std::string_view key, std::string def = {});
  int Int(std::string_view key, int def = 0);
  int64_t Int64(std::string_view key, int64_t def = 0);
  double Double(std::string_view key, double def = 0.0);
  bool Bool(std::string_view key, bool def = false);
  std::vector<std::string> Strings(std::string_view key);
  // The raw node; marks the key as read.
  YAML::Node Node(std::string_view key);
  const YAML::Node& Whole() const { return node_; }

  std::vector<std::string> UnreadKeys() const;
  const std::string& Context() const { return context_; }
  [[noreturn]] void Fail(std::string_view key, const std::string& why) const;

 private:
  YAML::Node Get(std::string_view key);
  YAML::Node node_;
  std::string context_;
  std::set<std::string> read_;
};

class StreamLoader {
 public:
  // Creates a component of the class, owned by `owner` (the root). The loader then sets its
  // name and parent and calls ReadProperties.
  using Factory = std::function<TComponent*(TComponent* owner)>;

  static void RegisterClass(const std::string& className, Factory factory);
  template <class T>
  static void RegisterClass(const std::string& className) {
    RegisterClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
  }
  static bool IsClassRegistered(std::string_view className);

  // Loads `text` into `root`: the root's properties, then the children in order, then the
  // references, then Loaded() on every created component and on the root. A failure raises
  // EParserError naming the stream, the component and the key.
  static void Load(TComponent* root, std::string_view text, std::string_view streamName);

  // The root being loaded (the owner of everything created).
  TComponent* Root() const { return root_; }
  const std::string& StreamName() const { return stream_name_; }

  // Binds the handler named by the property `key` to a method of the root; an empty or
  // missing property leaves `target` as it is; an unknown name fails the load.
  template <class Sig>
  void BindEvent(StreamNode& props, std::string_view key, std::function<Sig>& target) {
    if (!props.Has(key)) return;
    const std::string handler = props.String(key);
    if (handler.empty()) return;
    if (!root_->HasMethod(handler))
      props.Fail(key, "manejador de evento desconocido '" + handler + "'");
    try {
      target = root_->FindMethod<Sig>(handler);
    } catch (const EParserError& e) {
      props.Fail(key, e.what());
    }
  }

  // A reference by name: "Comp" is a component of the root being loaded; "Root.Comp" a
  // component of a root registered under that name, now or when it is loaded later. `set` is
  // called with the component once it is known.
  void Reference(StreamNode& props, std::string_view key, std::function<void(TComponent*)> set);
  void Reference(const std::string& path, std::function<void(TComponent*)> set);

  // Reads the children of a node (used by the loader itself and by containers that keep
  // their children elsewhere, such as a report's bands).
  void LoadChildren(TComponent* parent, const YAML::Node& components);

  // Roots known by name, so that other streams can reference their components. A root
  // registers itself when loaded and unregisters when freed, dropping the references its
  // components still wait on.
  static void RegisterRoot(TComponent* root);
  static void UnregisterRoot(TComponent* root);
  static TComponent* FindRoot(std::string_view name);
  // References to roots not loaded yet.
  static size_t PendingReferenceCount();

 private:
  StreamLoader(TComponent* root, std::string streamName);
  static void LoadNode(TComponent* root, std::string_view text, std::string_view streamName);
  TComponent* CreateChild(TComponent* parent, const YAML::Node& node, size_t index);
  void ResolveLocal();

  TComponent* root_;
  std::string stream_name_;
  std::vector<TComponent*> created_;
  struct Fixup {
    std::string path;
    std::function<void(TComponent*)> set;
    std::string context;
  };
  std::vector<Fixup> fixups_;
};

// Resolves "Root.Comp" or "Comp" among the registered roots; nullptr when unknown.
TComponent* FindGlobalComponent(std::string_view path);

}  // namespace rtl
