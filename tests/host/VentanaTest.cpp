// The window mode with the built module on the offscreen platform: the host window as a user
// sees it, driven through its Qt widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>
#include <sstream>

#include "host/Demo.h"
#include "host/Lote.h"
#include "host/Ventana.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/qt/report/QtReport.h"
#include "platform/vcl/Forms.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class VentanaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nombre[] = "host_gui_tests";
    static char* argv[] = {nombre, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    qtreport::InstallReportBackend();
  }
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vespro-ventana-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    o_.Demo = true;
    o_.Base = (dir_ / "demo.db").string();
    o_.Modo = TModo::Ventana;
    o_.Modulo = std::string(VESPRO_BINARY_DIR) + "/lib/CZudaver.ovxl";
    std::ostringstream ignorar;
    PrepararBase(o_, ignorar);
  }
  void TearDown() override {
    appserver::SetDatabasePath("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  TOpciones o_;
};

// The action of a menu item of the host window, found by its caption as the user sees it.
QAction* Accion(const QString& texto) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* barra = qobject_cast<QMenuBar*>(w))
      for (QAction* menu : barra->actions())
        if (menu->menu())
          for (QAction* a : menu->menu()->actions())
            if (a->text().remove('&') == texto) return a;
  return nullptr;
}

// "Archivo > Salir" ends the host like closing its window: the event loop returns and the
// module is unloaded.
TEST_F(VentanaTest, SalirClosesTheHostAndUnloadsTheModule) {
  bool pulsado = false;
  QTimer::singleShot(0, [&] {
    QAction* salir = Accion("Salir");
    ASSERT_NE(salir, nullptr);
    pulsado = true;
    salir->trigger();
  });
  // Should Salir do nothing, the loop would run on: end it after a while so the test fails.
  QTimer guardia;
  guardia.setSingleShot(true);
  QObject::connect(&guardia, &QTimer::timeout, [] { QApplication::exit(99); });
  guardia.start(20000);
  std::ostringstream out, err;
  const int rc = EjecutarVentana(o_, out, err);
  EXPECT_TRUE(pulsado);
  EXPECT_EQ(rc, 0) << err.str();
  EXPECT_NE(out.str().find("Módulo descargado"), std::string::npos) << out.str();
  // --demo --gui runs no batch steps, and says nothing about them.
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace host
