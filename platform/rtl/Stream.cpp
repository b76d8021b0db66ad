/*
 * Builds a tree of components from YAML text and links them by name. Load creates children
 * recursively through registered factories, each component reads its properties through a
 * StreamNode that remembers the keys asked for, and references wait as fixups until the tree
 * exists. Those into a root not yet registered move to a process-wide pending list, which
 * RegisterRoot searches when a root arrives. The class registry, root list and pending list are
 * statics without a lock, so threads must not load or register at the same time. A class must be
 * registered before a stream that names it is loaded.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace rtl {

namespace {

std::string Lower(std::string_view s) {
  std::string k(s);
  // tolower is undefined for negative values, which the bytes of non-ASCII text can be where char
  // is signed, hence the cast.
  for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return k;
}

std::map<std::string, StreamLoader::Factory>& Classes() {
  static std::map<std::string, StreamLoader::Factory> classes;
  return classes;
}

// Borrowed pointers: the list does not own the roots, so each must be unregistered before it is
// destroyed.
std::vector<TComponent*>& Roots() {
  static std::vector<TComponent*> roots;
  return roots;
}

// A reference that outlives the loader that read it. `from` lets UnregisterRoot drop it before
// `set` could write into a component that is gone.
struct PendingFixup {
  TComponent* from;  // the root whose stream holds the reference
  std::string root;  // lower-case name of the root referred to
  std::string component;
  std::function<void(TComponent*)> set;
};

std::vector<PendingFixup>& Pending() {
  static std::vector<PendingFixup> pending;
  return pending;
}

bool IsLoaderKey(const std::string& k) {
  return k == "class" || k == "name" || k == "components";
}

// Keys of a mapping as text; a key that is itself a list or a map has no text.
std::string KeyText(const YAML::Node& key) {
  return key.IsScalar() ? key.Scalar() : std::string();
}

}  // namespace

// ---------------------------------------------------------------- StreamNode

StreamNode::StreamNode(YAML::Node node, std::string context)
    : node_(std::move(node)), context_(std::move(context)) {}

YAML::Node StreamNode::Get(std::string_view key) {
  // The key is recorded even when it is missing. UnreadKeys walks the keys present in the node, so
  // extra entries here have no effect.
  read_.insert(std::string(key));
  if (!node_.IsMap()) return YAML::Node();
  return node_[std::string(key)];
}

// Searches without marking the key as read. A key with no value still counts as present.
bool StreamNode::Has(std::string_view key) const {
  if (!node_.IsMap()) return false;
  for (const auto& kv : node_)
    if (kv.first.IsScalar() && kv.first.Scalar() == key) return true;
  return false;
}

// Since this never returns, the catch blocks of the typed readers need no return value after
// calling it.
void StreamNode::Fail(std::string_view key, const std::string& why) const {
  throw EParserError(context_ + ", propiedad " + std::string(key) + ": " + why);
}

std::string StreamNode::String(std::string_view key, std::string def) {
  YAML::Node n = Get(key);
  // A missing key gives an undefined node and "key:" with nothing after it a null one; both take
  // the default. The other typed readers follow the same rule.
  if (!n || n.IsNull()) return def;
  if (!n.IsScalar()) Fail(key, "se esperaba un texto");
  return n.Scalar();
}

int StreamNode::Int(std::string_view key, int def) {
  return static_cast<int>(Int64(key, def));
}

int64_t StreamNode::Int64(std::string_view key, int64_t def) {
  YAML::Node n = Get(key);
  if (!n || n.IsNull()) return def;
  try {
    // The conversion works on the scalar's text, so a quoted "12" is accepted, while "12.5" or a
    // list throws and is reported with its key.
    return n.as<int64_t>();
  } catch (const YAML::Exception&) {
    Fail(key,
         "se esperaba un número entero y se encontró '" + (n.IsScalar() ? n.Scalar() : "") + "'");
  }
}

double StreamNode::Double(std::string_view key, double def) {
  YAML::Node n = Get(key);
  if (!n || n.IsNull()) return def;
  try {
    return n.as<double>();
  } catch (const YAML::Exception&) {
    Fail(key, "se esperaba un número");
  }
}

bool StreamNode::Bool(std::string_view key, bool def) {
  YAML::Node n = Get(key);
  if (!n || n.IsNull()) return def;
  try {
    // yaml-cpp also accepts forms such as yes/no and on/off here.
    return n.as<bool>();
  } catch (const YAML::Exception&) {
    Fail(key, "se esperaba true o false");
  }
}

std::vector<std::string> StreamNode::Strings(std::string_view key) {
  YAML::Node n = Get(key);
  std::vector<std::string> out;
  if (!n || n.IsNull()) return out;
  // A single text stands for a list of one, so "key: a" reads the same as a list holding just "a".
  if (n.IsScalar()) {
    out.push_back(n.Scalar());
    return out;
  }
  if (!n.IsSequence()) Fail(key, "se esperaba una lista de textos");
  for (const auto& e : n) {
    // An entry left blank is null rather than a scalar, so it fails here instead of becoming "".
    if (!e.IsScalar()) Fail(key, "se esperaba una lista de textos");
    out.push_back(e.Scalar());
  }
  return out;
}

YAML::Node StreamNode::Node(std::string_view key) {
  return Get(key);
}

std::vector<std::string> StreamNode::UnreadKeys() const {
  std::vector<std::string> out;
  if (!node_.IsMap()) return out;
  for (const auto& kv : node_) {
    std::string k = KeyText(kv.first);
    // Only this level is checked: a nested map counts as read once its own key has been fetched,
    // whatever it holds.
    if (!IsLoaderKey(k) && !read_.count(k)) out.push_back(k);
  }
  return out;
}

// ---------------------------------------------------------------- StreamLoader

void StreamLoader::RegisterClass(const std::string& className, Factory factory) {
  // Registering a name again replaces its factory. Lookup is case-sensitive, unlike that of root
  // names.
  Classes()[className] = std::move(factory);
}

bool StreamLoader::IsClassRegistered(std::string_view className) {
  return Classes().count(std::string(className)) != 0;
}

StreamLoader::StreamLoader(TComponent* root, std::string streamName)
    : root_(root), stream_name_(std::move(streamName)) {}

void StreamLoader::Load(TComponent* root, std::string_view text, std::string_view streamName) {
  try {
    LoadNode(root, text, streamName);
  } catch (const YAML::Exception& e) {
    // A conversion deep inside a class's properties: report it like any other stream fault.
    throw EParserError("Stream " + std::string(streamName) + ": " + e.what());
  }
}

void StreamLoader::LoadNode(TComponent* root, std::string_view text, std::string_view streamName) {
  if (!root) throw EParserError("Stream " + std::string(streamName) + ": sin componente raíz");
  YAML::Node doc;
  try {
    doc = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    throw EParserError("Stream " + std::string(streamName) + ": " + e.what());
  }
  if (!doc.IsMap())
    throw EParserError("Stream " + std::string(streamName) + ": vacío o mal formado");
  StreamLoader loader(root, std::string(streamName));
  const std::string ctx = "Stream " + loader.stream_name_;
  // The class key is optional for the root, which already exists; when given, it must match
  // exactly.
  if (doc["class"] && doc["class"].IsScalar() && doc["class"].Scalar() != root->ClassName())
    throw EParserError(ctx + ": la clase " + doc["class"].Scalar() + " no corresponde a " +
                       root->ClassName());
  if (doc["name"] && doc["name"].IsScalar()) root->SetName(doc["name"].Scalar());
  StreamNode props(doc, ctx + ", " + root->Describe());
  root->ReadProperties(props, loader);
  // Checked before any child is created, so a misspelled root property stops the load early. Only
  // the first unread key is reported.
  auto unread = props.UnreadKeys();
  if (!unread.empty()) props.Fail(unread.front(), "propiedad desconocida");
  if (doc["components"]) loader.LoadChildren(root, doc["components"]);
  // The root has its name and children by now, so references waiting for it can be met.
  // Registering before ResolveLocal also lets this stream refer to its own components as
  // "ThisRoot.Comp", since FindRoot then finds it.
  RegisterRoot(root);
  loader.ResolveLocal();
  // Loaded() runs after local references are set, with the root last. References to roots that are
  // not registered may still be open at this point.
  for (TComponent* c : loader.created_) c->Loaded();
  root->Loaded();
}

void StreamLoader::LoadChildren(TComponent* parent, const YAML::Node& components) {
  if (!components || components.IsNull()) return;
  if (!components.IsSequence())
    throw EParserError("Stream " + stream_name_ + ", " + parent->Describe() +
                       ": components debe ser una lista");
  size_t i = 0;
  for (const auto& child : components) CreateChild(parent, child, i++);
}

TComponent* StreamLoader::CreateChild(TComponent* parent, const YAML::Node& node, size_t index) {
  const std::string where = "Stream " + stream_name_ + ", componente " + std::to_string(index + 1) +
                            " de " + parent->Describe();
  if (!node.IsMap() || !node["class"] || !node["class"].IsScalar())
    throw EParserError(where + ": falta la clase");
  const std::string cls = node["class"].Scalar();
  auto it = Classes().find(cls);
  if (it == Classes().end()) throw EParserError(where + ": clase desconocida " + cls);
  // The owner is the root at every depth, while nesting is recorded separately as the parent. That
  // is why names are checked against the root and not the parent.
  TComponent* c = it->second(root_);
  if (node["name"] && node["name"].IsScalar()) {
    const std::string name = node["name"].Scalar();
    // The clash must be looked for before SetName, while an earlier holder of the name can still
    // be told apart from c.
    if (!name.empty() && root_->FindComponent(name) && root_->FindComponent(name) != c) {
      delete c;
      throw EParserError(where + ": nombre repetido " + name);
    }
    c->SetName(name);
  }
  // Recorded before its own children are created, so a parent's Loaded() runs ahead of theirs.
  created_.push_back(c);
  c->parent_ = parent;
  // Both parent links are set before ReadProperties, so a class can use its parent while reading.
  c->SetParentComponent(parent);
  StreamNode props(node, "Stream " + stream_name_ + ", " + c->Describe());
  c->ReadProperties(props, *this);
  auto unread = props.UnreadKeys();
  if (!unread.empty()) props.Fail(unread.front(), "propiedad desconocida");
  if (node["components"]) LoadChildren(c, node["components"]);
  return c;
}

void StreamLoader::Reference(StreamNode& props, std::string_view key,
                             std::function<void(TComponent*)> set) {
  // With a missing or empty property `set` is not called, so the target keeps the value it had.
  if (!props.Has(key)) return;
  const std::string path = props.String(key);
  if (path.empty()) return;
  // The context is copied now because a child's StreamNode is gone by the time ResolveLocal may
  // need it for an error.
  fixups_.push_back({path, std::move(set), props.Context() + ", propiedad " + std::string(key)});
}

void StreamLoader::Reference(const std::string& path, std::function<void(TComponent*)> set) {
  if (path.empty()) return;
  fixups_.push_back({path, std::move(set), "Stream " + stream_name_});
}

void StreamLoader::ResolveLocal() {
  for (auto& f : fixups_) {
    // The first dot splits the path: "A.B.C" means component "B.C" of root "A". Without a dot the
    // name is looked up in this root.
    const auto dot = f.path.find('.');
    if (dot == std::string::npos) {
      TComponent* c = root_->FindComponent(f.path);
      // A plain name can also mean the root itself, in any letter case, but a component of that
      // name comes first.
      if (!c && Lower(f.path) == Lower(root_->Name())) c = root_;
      if (!c) throw EParserError(f.context + ": componente desconocido '" + f.path + "'");
      f.set(c);
      continue;
    }
    const std::string rootName = f.path.substr(0, dot);
    const std::string compName = f.path.substr(dot + 1);
    // A registered root that lacks the component fails the load at once; only an unknown root
    // makes the reference wait.
    if (TComponent* r = FindRoot(rootName)) {
      TComponent* c = r->FindComponent(compName);
      if (!c) throw EParserError(f.context + ": componente desconocido '" + f.path + "'");
      f.set(c);
    } else {
      // The other root is not loaded yet: resolved when it registers.
      Pending().push_back({root_, Lower(rootName), compName, std::move(f.set)});
    }
  }
  fixups_.clear();
}

void StreamLoader::RegisterRoot(TComponent* root) {
  auto& roots = Roots();
  // Registering twice keeps one entry but searches the pending list again, which can settle
  // references left over from the first call.
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  root->stream_root_ = true;
  const std::string key = Lower(root->Name());
  auto& pending = Pending();
  // Matches are moved out of the list before any `set` runs, because `set` is arbitrary code that
  // might change the pending list and invalidate the iterator.
  std::vector<PendingFixup> ready;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->root == key) {
      ready.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : ready) {
    if (TComponent* c = root->FindComponent(p.component)) p.set(c);
    // Children of the root may be created after it registers (Load registers before its
    // fixups): keep the reference pending until the component exists.
    else
      pending.push_back(std::move(p));
  }
}

void StreamLoader::UnregisterRoot(TComponent* root) {
  auto& roots = Roots();
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  root->stream_root_ = false;
  // References held by the root's components die with them.
  auto& pending = Pending();
  // References from other roots to this one stay in the list. They are held by name, so a later
  // root of the same name can still meet them.
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [root](const PendingFixup& p) { return p.from == root; }),
                pending.end());
}

TComponent* StreamLoader::FindRoot(std::string_view name) {
  const std::string key = Lower(name);
  // When two roots share a name, the one registered first is returned.
  for (TComponent* r : Roots())
    if (Lower(r->Name()) == key) return r;
  return nullptr;
}

size_t StreamLoader::PendingReferenceCount() {
  return Pending().size();
}

TComponent* FindGlobalComponent(std::string_view path) {
  const auto dot = path.find('.');
  // Unlike in ResolveLocal, a path without a dot names a root here: "Main" gives the root and
  // "Main.Grid" its component.
  if (dot == std::string_view::npos) return StreamLoader::FindRoot(path);
  TComponent* r = StreamLoader::FindRoot(path.substr(0, dot));
  return r ? r->FindComponent(path.substr(dot + 1)) : nullptr;
}

}  // namespace rtl
