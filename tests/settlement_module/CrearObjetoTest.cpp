/*
 * Checks that zudaver::CrearObjeto and zudaver::Liberar keep a global reference and the
 * application's component list in step. Each helper class records in its creation handler whether
 * the global already points at it, and a static switch makes that handler throw. The tests share
 * these globals and the application object, so each compares against the component count it
 * started with and expects null references at its end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/rtl/Exception.h"
#include "settlement_module/CrearObjeto.h"

namespace {

// A component whose creation handler is its constructor, and a data module with OnCreate: both
// note whether their global reference already named them when their handler ran. A constructor
// runs before its object exists as a whole, so the component's reference comes after it.
class TComponentePrueba;
// Declared ahead of the class because the constructor compares it with this.
TComponentePrueba* ComponentePrueba = nullptr;
class TComponentePrueba : public rtl::TComponent {
 public:
  explicit TComponentePrueba(rtl::TComponent* owner) : rtl::TComponent(owner) {
    referenciaLista = ComponentePrueba == this;
    if (fallar) throw rtl::EDatabaseError("sin servidor");
  }
  bool referenciaLista = false;
  static inline bool fallar = false;
};

class TModuloPrueba;
TModuloPrueba* ModuloPrueba = nullptr;
class TModuloPrueba : public vcl::TDataModule {
 public:
  explicit TModuloPrueba(rtl::TComponent* owner) : vcl::TDataModule(owner) {
    // Only stored here; the body runs when OnCreate fires, after this constructor has returned.
    OnCreate = [this](rtl::TComponent*) {
      referenciaLista = ModuloPrueba == this;
      if (fallar) throw rtl::EDatabaseError("sin servidor");
    };
  }
  bool referenciaLista = false;
  static inline bool fallar = false;
};

TEST(CrearObjeto, ReferenceIsSetBeforeOnCreateOrAfterTheConstructorAndTheApplicationOwns) {
  const size_t antes = vcl::Application().ComponentCount();
  zudaver::CrearObjeto(ComponentePrueba);
  zudaver::CrearObjeto(ModuloPrueba);
  ASSERT_NE(ComponentePrueba, nullptr);
  ASSERT_NE(ModuloPrueba, nullptr);
  EXPECT_FALSE(ComponentePrueba->referenciaLista);
  EXPECT_TRUE(ModuloPrueba->referenciaLista);
  EXPECT_EQ(ComponentePrueba->Owner(), &vcl::Application());
  ASSERT_EQ(vcl::Application().ComponentCount(), antes + 2);
  // Owned components are listed in creation order: with antes = 3, the component is at index 3 and
  // the module at 4.
  EXPECT_EQ(vcl::Application().Components(antes), ComponentePrueba);
  EXPECT_EQ(vcl::Application().Components(antes + 1), ModuloPrueba);

  zudaver::Liberar(ModuloPrueba);
  zudaver::Liberar(ComponentePrueba);
  zudaver::Liberar(ComponentePrueba);  // nothing left: no-op
  EXPECT_EQ(ModuloPrueba, nullptr);
  EXPECT_EQ(ComponentePrueba, nullptr);
  EXPECT_EQ(vcl::Application().ComponentCount(), antes);
}

TEST(CrearObjeto, AFailingCreationClearsTheReferenceAndLeavesNothingOwned) {
  const size_t antes = vcl::Application().ComponentCount();
  TComponentePrueba::fallar = true;
  TModuloPrueba::fallar = true;
  EXPECT_THROW(zudaver::CrearObjeto(ComponentePrueba), rtl::EDatabaseError);
  EXPECT_THROW(zudaver::CrearObjeto(ModuloPrueba), rtl::EDatabaseError);
  // The switches are static, so left on they would make later creations throw too.
  TComponentePrueba::fallar = false;
  TModuloPrueba::fallar = false;
  EXPECT_EQ(ComponentePrueba, nullptr);
  // The module's reference was already set when OnCreate threw, so null here means it was cleared
  // afterwards.
  EXPECT_EQ(ModuloPrueba, nullptr);
  EXPECT_EQ(vcl::Application().ComponentCount(), antes);
}

}  // namespace
