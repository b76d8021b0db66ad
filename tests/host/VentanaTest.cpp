// The window mode with the built module on the offscreen platform: the host window as a user
// sees it, driven through its Qt widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Demo.h"
#include "host/Lote.h"
#include "host/Ventana.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/qt/report/PreviewWindow.h"
#include "platform/qt/report/QtReport.h"
#include "platform/vcl/Forms.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class VentanaTest : public ::testing::Test {
 protected:
  // A laptop's screen, 1280 x 800, on the offscreen platform.
  static void SetUpTestSuite() {
    static const std::string pantalla =
        (fs::temp_directory_path() / ("vespro-pantalla-" + std::to_string(::getpid()) + ".json"))
            .string();
    std::ofstream(pantalla) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280,)"
                               R"( "height": 800, "logicalDpi": 96}]})";
    static std::string plataforma = "offscreen:configfile=" + pantalla;
    static int argc = 3;
    static char nombre[] = "host_gui_tests";
    static char opcion[] = "-platform";
    static char* argv[] = {nombre, opcion, plataforma.data(), nullptr};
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

// The windows the module opens fit the screen.
TEST_F(VentanaTest, ThePreviewFitsALaptopScreen) {
  const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(libre.size(), QSize(1280, 800));
  report::PreparedReport vacio;
  qtreport::TPreviewWindow vista(vacio, "Vista previa");
  vista.show();
  EXPECT_TRUE(libre.contains(vista.frameGeometry()))
      << vista.frameGeometry().width() << " x " << vista.frameGeometry().height();
  // Every button's caption is whole.
  for (QPushButton* b : vista.findChildren<QPushButton*>())
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width())
        << b->text().toStdString();
}

}  // namespace
}  // namespace host
