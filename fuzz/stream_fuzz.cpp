// Feeds arbitrary text to the stream loader: it must either load or raise its parser error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/Stream.h"

namespace {
// The loadable class under test: it reads a string, an integer and a reference to another
// component, so input can reach each of these property kinds.
class Node : public rtl::TComponent {
 public:
  using TComponent::TComponent;
  std::string ClassName() const override { return "TNode"; }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override {
    TComponent::ReadProperties(props, loader);
    (void)props.String("Caption");
    (void)props.Int("Width");
    loader.Reference(props, "Link", [this](rtl::TComponent* c) { link = c; });
  }
  rtl::TComponent* link = nullptr;
};
class Root : public rtl::TComponent {
 public:
  std::string ClassName() const override { return "TNode"; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer calls this function many times in one process; the static initializer registers the
  // class on the first call only.
  static bool once = [] {
    rtl::StreamLoader::RegisterClass<Node>("TNode");
    return true;
  }();
  (void)once;
  // Each input gets its own root, destroyed on return whether the load succeeds or raises.
  Root root;
  try {
    rtl::StreamLoader::Load(&root, std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const rtl::Exception&) {
  }
  return 0;
}
