/*
 * Checks how components own, notify and free one another, and how StreamLoader builds a tree of
 * them from text. Probe is the class the streams create by name; Root is the object they are
 * loaded into, and it registers the handlers that events bind to. During a load each component
 * reads its own properties, and links given by name are settled afterwards, or later still if they
 * name a root that has not been loaded. Malformed text must end in an EParserError that says what
 * is wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Stream.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using rtl::EParserError;
using rtl::StreamLoader;
using rtl::StreamNode;
using rtl::TComponent;

// Log of destroyed probes, owned by the test that sets it. It must go back to null before that
// vector dies, because the destructor of each Probe writes to it when set.
std::vector<std::string>* g_freed = nullptr;

class Probe : public TComponent {
 public:
  using TComponent::TComponent;
  ~Probe() override {
    if (g_freed) g_freed->push_back(Name());
  }
  std::string ClassName() const override { return "TProbe"; }
  // The base reads its share first. The current Caption is passed as the default, so a stream
  // without that key leaves it alone. The link is handed over as a setter because its target may
  // not exist yet. A key that goes unread, such as Colour in the malformed cases, fails the load.
  void ReadProperties(StreamNode& props, StreamLoader& loader) override {
    TComponent::ReadProperties(props, loader);
    Caption = props.String("Caption", Caption);
    loader.BindEvent(props, "OnClick", OnClick);
    loader.Reference(props, "Link", [this](TComponent* c) { Link = c; });
  }
  void Loaded() override { loaded = true; }
  // Clears the link only when the component being removed is the one linked to, and counts those
  // calls so that a test can also prove that none came.
  void Notification(TComponent* c, rtl::TOperation op) override {
    if (op == rtl::TOperation::opRemove && c == Link) {
      ++notified;
      Link = nullptr;
    }
  }
  std::string Caption;
  rtl::TNotifyEvent OnClick;
  TComponent* Link = nullptr;
  int notified = 0;
  bool loaded = false;
};

class Root : public TComponent {
 public:
  explicit Root(std::string cls = "TRootForm") : cls_(std::move(cls)) {
    RegisterMethod<void(TComponent*)>("BtnClick", [this](TComponent*) { ++clicks; });
    // Registered with a different signature on purpose, so that a stream can name a handler that
    // exists but does not fit OnClick.
    RegisterMethod<void(int)>("WrongShape", [](int) {});
  }
  std::string ClassName() const override { return cls_; }
  void ReadProperties(StreamNode& props, StreamLoader& loader) override {
    TComponent::ReadProperties(props, loader);
    Caption = props.String("Caption");
  }
  std::string Caption;
  int clicks = 0;

 private:
  std::string cls_;
};

// The constructor of this global object runs before main, so the class name is known by the time a
// test loads a stream.
struct Register {
  Register() { StreamLoader::RegisterClass<Probe>("TProbe"); }
} register_probe;

// B is deleted by hand and logged first. The owner then frees what is left from last to first, C
// and then A, without touching B again.
TEST(Component, OwnerFreesOwnedInReverseOrderAndForgetsFreedChild) {
  std::vector<std::string> freed;
  // The inner block ends the life of root while the log is still connected, which is what gets C
  // and A recorded.
  g_freed = &freed;
  {
    Root root;
    for (const char* n : {"A", "B", "C"}) (new Probe(&root))->SetName(n);
    delete root.FindComponent("b");  // case-insensitive lookup; freeing detaches from owner
    EXPECT_EQ(root.ComponentCount(), 2u);
  }
  g_freed = nullptr;
  EXPECT_EQ(freed, (std::vector<std::string>{"B", "C", "A"}));
}

TEST(Component, FreeNotificationClearsReference) {
  Root root;
  auto* a = new Probe(&root);
  auto* b = new Probe(&root);
  a->Link = b;
  b->FreeNotification(a);
  delete b;
  EXPECT_EQ(a->Link, nullptr);
}

TEST(Component, RemovedFreeNotificationLeavesNoLinkOnEitherSide) {
  Root root;
  auto* holder = new Probe(&root);
  auto* target = new Probe(&root);
  holder->Link = target;
  target->FreeNotification(holder);
  // The call is made from the holder's side, the reverse of the registration above, and must undo
  // it on both.
  holder->RemoveFreeNotification(target);
  delete target;  // the holder asked no longer to be told
  EXPECT_EQ(holder->notified, 0);
  // The pointer is only compared with null and not followed, since the target is already gone.
  EXPECT_NE(holder->Link, nullptr);

  auto* second = new Probe(&root);
  holder->Link = second;
  second->FreeNotification(holder);
  holder->RemoveFreeNotification(second);
  delete holder;  // `second` must not keep a pointer to the freed holder: the sanitizer build
  delete second;  // sees the call on freed memory, the normal one may crash here
  EXPECT_EQ(root.ComponentCount(), 0u);
}

// Panel1 links to Btn1 before the stream has created it, so links can only be settled once the
// whole tree is read.
TEST(Stream, LoadsTreeBindsEventsAndResolvesReferences) {
  Root root;
  StreamLoader::Load(&root, R"(
class: TRootForm
name: FrmPrueba
Caption: "Liquidación"
components:
  - class: TProbe
    name: Panel1
    Link: Btn1
    components:
      - class: TProbe
        name: Btn1
        Caption: "&Preliminar"
        OnClick: BtnClick
)",
                     "prueba");
  auto* panel = root.Find<Probe>("Panel1");
  auto* btn = root.Find<Probe>("Btn1");
  // Fatal on purpose, as the checks that follow dereference both pointers.
  ASSERT_TRUE(panel && btn);
  EXPECT_EQ(root.Caption, "Liquidación");
  EXPECT_EQ(btn->Owner(), &root);            // the root owns everything
  EXPECT_EQ(btn->ParentComponent(), panel);  // the stream's nesting gives the parent
  EXPECT_EQ(panel->Link, btn);               // forward reference resolved after the tree is read
  EXPECT_TRUE(btn->loaded && panel->loaded);
  btn->OnClick(btn);
  EXPECT_EQ(root.clicks, 1);
  // The path is the root's name and then the component's, and it matches regardless of case.
  EXPECT_EQ(rtl::FindGlobalComponent("frmprueba.btn1"), btn);
}

// A name qualified by a root that is not loaded stays pending without an error, and loading that
// root fills it in. A bare name such as Missing has nothing to wait for and fails at once.
TEST(Stream, ReferenceToRootLoadedLaterIsResolvedWhenItLoads) {
  Root first("TFirst");
  StreamLoader::Load(&first, R"(
name: DtmPrimero
components:
  - {class: TProbe, name: Qry, Link: FrmSegundo.Conexion}
)",
                     "primero");
  auto* qry = first.Find<Probe>("Qry");
  EXPECT_EQ(qry->Link, nullptr);
  Root second("TSecond");
  StreamLoader::Load(
      &second, "name: FrmSegundo\ncomponents:\n  - {class: TProbe, name: Conexion}\n", "segundo");
  EXPECT_EQ(qry->Link, second.FindComponent("Conexion"));
}

TEST(Stream, MalformedStreamsFailNamingWhatIsWrong) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"name: X\ncomponents:\n  - {class: TNoSuch, name: A}\n", "clase desconocida TNoSuch"},
      {"name: X\ncomponents:\n  - {class: TProbe, name: A, Colour: red}\n",
       "Colour: propiedad desconocida"},
      {"name: X\ncomponents:\n  - {class: TProbe, name: A, OnClick: Nada}\n",
       "manejador de evento desconocido 'Nada'"},
      {"name: X\ncomponents:\n  - {class: TProbe, name: A, OnClick: WrongShape}\n",
       "no tiene la firma esperada"},
      {"name: X\ncomponents:\n  - {class: TProbe, name: A, Link: Missing}\n",
       "componente desconocido 'Missing'"},
      {"name: X\ncomponents:\n  - {class: TProbe, name: A}\n  - {class: TProbe, name: a}\n",
       "nombre repetido a"},
      {"class: TOther\nname: X\n", "no corresponde"},
      {"name: [unclosed\n", "Stream malo"},
      {"name: X\n? [a, b]\n: 1\n", "propiedad desconocida"},  // a key that is not a text
  };
  for (const auto& c : cases) {
    // A new root for each row, so components left by a failed load cannot cause a repeated name in
    // the next.
    Root root;
    EXPECT_THAT(
        rtl::testing::ErrorText<EParserError>([&] { StreamLoader::Load(&root, c.text, "malo"); }),
        ::testing::HasSubstr(c.expected))
        << "no error for: " << c.text;
  }
}

}  // namespace
