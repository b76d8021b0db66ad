// The window mode with the built module on the offscreen platform: the host window as a user
// sees it, driven through its Qt widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/Demo.h"
#include "host/Lote.h"
#include "host/Ventana.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/qt/report/PreviewWindow.h"
#include "platform/qt/report/QtReport.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/rtl/TempDir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class VentanaTest : public ::testing::Test {
 protected:
  // A laptop's screen, 1280 x 800, on the offscreen platform.
  static void SetUpTestSuite() {
    static const rtl::testing::TempDir carpeta("vespro-pantalla");
    static const std::string pantalla = carpeta / "pantalla.json";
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
    o_.Demo = true;
    o_.Base = (dir_ / "demo.db").string();
    o_.Modo = TModo::Ventana;
    o_.Modulo = std::string(VESPRO_BINARY_DIR) + "/lib/CZudaver.ovxl";
    std::ostringstream ignorar;
    PrepararBase(o_, ignorar);
  }
  void TearDown() override { appserver::SetDatabasePath(""); }
  rtl::testing::TempDir tmp_{"vespro-ventana"};
  fs::path dir_{tmp_.Path()};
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

// What a user would find wrong in a window on this screen: the window reaching past the
// screen's free area, a control cut by its container, a caption wider or taller than its
// control, a grid's column narrower than its title. One line per fault.
std::vector<std::string> Desajustes(QWidget* ventana) {
  std::vector<std::string> out;
  auto falta = [&](QWidget* w, const QString& que, int necesita, int tiene) {
    const QString nombre =
        w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
    out.push_back((ventana->objectName() + "/" + nombre + ": " + que + " necesita " +
                   QString::number(necesita) + " y tiene " + QString::number(tiene))
                      .toStdString());
  };
  const QRect libre = ventana->screen()->availableGeometry();
  const QRect marco = ventana->frameGeometry();
  if (!libre.contains(marco))
    out.push_back(ventana->objectName().toStdString() + ": la ventana de " +
                  std::to_string(marco.width()) + " x " + std::to_string(marco.height()) +
                  " no cabe en la pantalla");
  auto ancho = [](QWidget* w, QString texto) {
    texto.remove(QRegularExpression("&(?!&)"));
    return w->fontMetrics().horizontalAdvance(texto);
  };
  for (QWidget* w : ventana->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(ventana) || w->objectName().startsWith("qt_")) continue;
    QStyle* st = w->style();
    const int alto = w->fontMetrics().height();
    // A button's caption with what its kind draws beside it: the indicator of a radio or check
    // box, the margins of a push button.
    auto boton = [&](QAbstractButton* b, int extra) {
      const int n = extra + ancho(b, b->text());
      if (n > b->width()) falta(b, "el texto '" + b->text() + "'", n, b->width());
      if (alto > b->height()) falta(b, "la altura", alto, b->height());
    };
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
      boton(r, st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                   st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r));
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      boton(c, st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) +
                   st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c));
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
      boton(p, 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->wordWrap() && !l->text().isEmpty() && ancho(l, l->text()) > l->contentsRect().width())
        falta(l, "el texto '" + l->text() + "'", ancho(l, l->text()), l->contentsRect().width());
      if (!l->text().isEmpty() && alto > l->contentsRect().height())
        falta(l, "la altura", alto, l->contentsRect().height());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      const int n = ancho(g, g->title()) + 16;
      if (!g->title().isEmpty() && n > g->width())
        falta(g, "el título '" + g->title() + "'", n, g->width());
      // Nothing inside the box covers its title.
      for (QWidget* k : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (k->isVisibleTo(g) && k->y() < alto) falta(k, "el espacio bajo el título", alto, k->y());
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
      QHeaderView* h = t->horizontalHeader();
      for (int i = 0; i < h->count(); ++i) {
        const QString titulo = t->model()->headerData(i, Qt::Horizontal).toString();
        const int n = h->fontMetrics().horizontalAdvance(titulo);
        if (n > h->sectionSize(i)) falta(t, "la columna '" + titulo + "'", n, h->sectionSize(i));
      }
    }
    // Inside its container (a scroll area's contents may reach past it: they scroll).
    QWidget* padre = w->parentWidget();
    if (padre && padre != ventana && !w->isWindow() &&
        !qobject_cast<QScrollArea*>(padre->parentWidget()) &&
        !padre->rect().contains(w->geometry()))
      out.push_back((ventana->objectName() + "/" + w->objectName() + " (" +
                     w->metaObject()->className() + " " + QString::number(w->x()) + "," +
                     QString::number(w->y()) + " " + QString::number(w->width()) + " x " +
                     QString::number(w->height()) + ") se sale de " + padre->objectName() + " (" +
                     QString::number(padre->width()) + " x " + QString::number(padre->height()) +
                     ")")
                        .toStdString());
  }
  return out;
}

QString Lista(const std::vector<std::string>& v) {
  QString out;
  for (const auto& s : v) out += QString::fromStdString(s) + "\n";
  return out;
}

QWidget* Visible(const QString& nombre) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == nombre && w->isVisible()) return w;
  return nullptr;
}

// A modal window a click is expected to open: its name (empty for Qt's own dialogs), the
// button that closes it (empty: it is rejected like a dialog), and what else to do with it.
struct TDialogo {
  QString nombre, cerrar;
  std::function<void(QWidget*)> ademas = {};
};

// Clicks a button of a window and checks each modal window it opens while it runs, in order,
// closing each as told. Message boxes in between are answered with their default button.
void RevisarDialogos(const QString& boton, const std::vector<TDialogo>& dialogos,
                     std::vector<std::string>& desajustes) {
  auto* b = qobject_cast<QPushButton*>(Visible(boton));
  ASSERT_NE(b, nullptr) << boton.toStdString();
  size_t vistos = 0;
  QWidget* anterior = nullptr;
  // A window may open after messages posted by the click: look until one is modal.
  QTimer espera;
  QObject::connect(&espera, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == anterior) return;
    if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
      caja->done(QMessageBox::Ok);
      return;
    }
    if (vistos == dialogos.size()) return;
    const TDialogo& d = dialogos[vistos++];
    anterior = modal;
    EXPECT_EQ(modal->objectName(), d.nombre);
    for (const auto& x : Desajustes(modal)) desajustes.push_back(x);
    if (d.ademas) d.ademas(modal);
    if (auto* c = qobject_cast<QPushButton*>(d.cerrar.isEmpty() ? nullptr : Visible(d.cerrar)))
      c->click();
    else if (auto* dlg = qobject_cast<QDialog*>(modal))
      dlg->reject();
  });
  espera.start(10);
  b->click();
  espera.stop();
  EXPECT_EQ(vistos, dialogos.size()) << boton.toStdString();
}

// Writes into an edit as the user's typing does.
void Escribir(QWidget* ventana, const QString& nombre, const QString& texto) {
  auto* e = ventana->findChild<QLineEdit*>(nombre);
  ASSERT_NE(e, nullptr) << nombre.toStdString();
  e->setText(texto);
  emit e->textEdited(texto);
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

// The host window with the module's main form: runs `revisar` once it shows, then Salir.
void ConVentana(TOpciones o, const std::function<void(QMainWindow*)>& revisar) {
  bool revisado = false;
  QTimer::singleShot(0, [&] {
    QMainWindow* host = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) host = m;
    if (host) {
      host->setObjectName("Vespro");
      revisar(host);
      revisado = true;
    }
    Accion("Salir")->trigger();
  });
  QTimer guardia;
  guardia.setSingleShot(true);
  QObject::connect(&guardia, &QTimer::timeout, [] { QApplication::exit(99); });
  guardia.start(60000);
  std::ostringstream out, err;
  EXPECT_EQ(EjecutarVentana(o, out, err), 0) << err.str();
  EXPECT_TRUE(revisado);
}

// The query-by-example dialog over the demo's employees (some forty fields) fits the screen
// with Aceptar and Cancelar in view; its fields scroll.
TEST_F(VentanaTest, TheQueryByExampleDialogFitsALaptopScreen) {
  std::vector<std::string> desajustes;
  ConVentana(o_, [&](QMainWindow*) {
    auto campos = [](QWidget* dlg) {
      auto* campos = dlg->findChild<QScrollArea*>("ScbCampos");
      ASSERT_NE(campos, nullptr);
      EXPECT_GT(campos->widget()->height(), campos->viewport()->height());
      QWidget* ultimo = campos->widget()->findChildren<QLineEdit*>().last();
      campos->ensureWidgetVisible(ultimo);
      EXPECT_TRUE(
          campos->viewport()->rect().contains(ultimo->mapTo(campos->viewport(), QPoint(0, 0))));
    };
    RevisarDialogos("VSDBQbe1", {{"FrmVSDBQbe", "BtnCancelar", campos}}, desajustes);
  });
  EXPECT_TRUE(desajustes.empty()) << Lista(desajustes).toStdString();
}

// Every window of the module on a laptop's screen, in the font in use: the host window with
// the main form, the query-by-example dialog, the choice of report, the settlement's preview
// and the date picker.
TEST_F(VentanaTest, EveryWindowOfTheModuleFitsALaptopScreenWithItsCaptionsWhole) {
  std::vector<std::string> desajustes;
  ConVentana(o_, [&](QMainWindow* host) {
    for (const auto& d : Desajustes(host)) desajustes.push_back(d);
    RevisarDialogos("VSDBQbe1", {{"FrmVSDBQbe", "BtnCancelar"}}, desajustes);
    // The demo's leaving employees in the grid, as its batch steps choose them.
    Escribir(host, "EdtFecCesan", "30/11/2026");
    auto todos = [](QWidget* dlg) { Escribir(dlg, "EdtCOD_EMPL", "NOT NULL"); };
    RevisarDialogos("VSDBQbe1", {{"FrmVSDBQbe", "BtnAceptar", todos}}, desajustes);
    auto* grid = host->findChild<QTableView*>("DBGrdEmpleados");
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->model()->rowCount(), 0);
    for (const auto& d : Desajustes(host)) desajustes.push_back(d);
    RevisarDialogos("BitBtnAcepta", {{"FrmMenu", "BitBtn2"}}, desajustes);
    // Accepted, the choice of report leads to the settlement's preview.
    RevisarDialogos("BitBtnAcepta", {{"FrmMenu", "BitBtn1"}, {"", ""}}, desajustes);
    RevisarDialogos("VsFecCesan", {{"", ""}}, desajustes);
  });
  EXPECT_TRUE(desajustes.empty()) << Lista(desajustes).toStdString();
}

}  // namespace
}  // namespace host
