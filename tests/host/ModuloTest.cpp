/*
 * Opens real shared libraries built for the tests and checks how a host loads, calls and unloads a
 * module. Opening refuses a file that cannot be loaded or lacks a required export, with a message
 * that names it. A module that opens is loaded with a session, and the test library records what
 * it received so that the tests can read it back.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/Modulo.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace host {
namespace {

// The path comes from the build directory, so the test libraries must be built before these tests
// run.
std::string Modulo(const std::string& nombre) {
  return std::string(VESPRO_BINARY_DIR) + "/tests/host/" + nombre + ".ovxl";
}

std::string ErrorAlAbrir(const std::string& path) {
  return rtl::testing::ErrorText<EModulo>([&] { TModulo::Abrir(path); });
}

TEST(TModulo, RefusesWhatIsNotAModuleWithAClearMessage) {
  const std::string falta = "/nonexistent/CZudaver.ovxl";
  // rfind with position 0 is a test for a prefix: the rest of the message is the loader's own
  // text, which varies.
  EXPECT_EQ(ErrorAlAbrir(falta).rfind("No se pudo cargar el módulo " + falta + ": ", 0), 0u)
      << ErrorAlAbrir(falta);
  const rtl::testing::TempDir tmp("vespro-no-elf");
  const std::string texto = tmp / "CZudaver.ovxl";
  std::ofstream(texto) << "not a library";
  EXPECT_EQ(ErrorAlAbrir(texto).rfind("No se pudo cargar el módulo " + texto + ": ", 0), 0u);
  EXPECT_EQ(ErrorAlAbrir(Modulo("sin_exportaciones")),
            "El módulo " + Modulo("sin_exportaciones") + " no exporta CambiarTamanoW");
  EXPECT_EQ(ErrorAlAbrir(Modulo("incompleto")),
            "El módulo " + Modulo("incompleto") + " no exporta VOpUnLoadDll");
}

class TModuloEco : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = TModulo::Abrir(Modulo("eco"));
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this reaches
    // the very copy that modulo_ opened, with its recorded values. The handle is closed again
    // below; the function pointers stay valid because modulo_ still holds the library.
    void* h = ::dlopen(Modulo("eco").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr);
    argumentos_ = reinterpret_cast<const std::wstring* (*)()>(::dlsym(h, "EcoArgumentos"));
    cuenta_ = reinterpret_cast<int (*)(int)>(::dlsym(h, "EcoCuenta"));
    fallar_ = reinterpret_cast<void (*)(bool)>(::dlsym(h, "EcoFallar"));
    ::dlclose(h);
  }
  std::unique_ptr<TModulo> modulo_;
  const std::wstring* (*argumentos_)() = nullptr;
  int (*cuenta_)(int) = nullptr;
  void (*fallar_)(bool) = nullptr;
};

TEST_F(TModuloEco, HandsTheSessionOverAsWideTextInOrder) {
  TSesion s{"TCP", "demo.db", "srv", "ADMIN", "clave", "1", "P1 \"AND x = 'Peña'\"", "20.1;2020"};
  EXPECT_EQ(modulo_->Cargar(s), 4242u);
  const std::wstring* a = argumentos_();
  const std::wstring esperados[8] = {
      L"TCP",      L"demo.db", L"srv", L"ADMIN", L"clave", L"1", L"P1 \"AND x = 'Pe\u00F1a'\"",
      L"20.1;2020"};
  // The module receives the session's eight fields from its second argument on, hence i + 2 in the
  // message.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], esperados[i]) << "argument " << i + 2;
  modulo_->CambiarTamano(800, 600);
  modulo_->CambiarAltura(300);
  EXPECT_EQ(cuenta_(2), 800);
  EXPECT_EQ(cuenta_(3), 600);
  EXPECT_EQ(cuenta_(4), 300);
  EXPECT_EQ(modulo_->ServerNameNet(), L"nombre");
}

TEST_F(TModuloEco, UnloadsOncePerLoadAlsoAfterAFailedLoad) {
  // The library stays in the process between tests: count from what earlier ones unloaded.
  const int antes = cuenta_(1);
  fallar_(true);
  EXPECT_THROW(modulo_->Cargar(TSesion{}), std::runtime_error);
  // A load that failed still counts as loaded, so it has to be unloaded. The second Descargar
  // finds nothing to do, and the count rises by one only.
  EXPECT_TRUE(modulo_->Cargado());
  modulo_->Descargar();
  modulo_->Descargar();
  EXPECT_EQ(cuenta_(1), antes + 1);
  fallar_(false);
  modulo_->Cargar(TSesion{});
  modulo_.reset();  // the destructor unloads what is still loaded
  EXPECT_EQ(cuenta_(1), antes + 2);
}

}  // namespace
}  // namespace host
