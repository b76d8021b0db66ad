// vespro-imagenes: pictures of the real program for the README (scripts/readme-pictures.sh runs
// it on the offscreen platform). It prepares the demo database, opens the host window with the
// module's main form, chooses the demo's leaving employees through the query-by-example dialog
// as a user would, and previews their definitive settlement, saving each window as it shows:
//   vespro-imagenes DIR [vespro options]  ->  DIR/forma-principal.png, DIR/vista-previa.png
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/Demo.h"
#include "host/Opciones.h"
#include "host/Ventana.h"
#include "platform/qt/report/PreviewWindow.h"
#include "platform/qt/report/QtReport.h"
#include "platform/vcl/Forms.h"

namespace {

QWidget* Visible(const QString& nombre) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == nombre && w->isVisible()) return w;
  return nullptr;
}

bool Pulsar(const QString& nombre) {
  auto* b = qobject_cast<QPushButton*>(Visible(nombre));
  if (b) b->click();
  return b != nullptr;
}

// Writes into an edit as the user's typing does.
void Escribir(QWidget* ventana, const QString& nombre, const QString& texto) {
  if (auto* e = ventana->findChild<QLineEdit*>(nombre)) {
    e->setText(texto);
    emit e->textEdited(texto);
  }
}

class TFotografo {
 public:
  explicit TFotografo(std::string dir) : dir_(std::move(dir)) {
    // Answers each modal window as the demo's batch steps do (host/demo.txt).
    QObject::connect(&vigia_, &QTimer::timeout, [this] { Responder(); });
    vigia_.start(20);
  }
  bool Guardar(QWidget* w, const char* archivo) {
    QCoreApplication::processEvents();
    const std::string ruta = (std::filesystem::path(dir_) / archivo).string();
    const bool ok = w->grab().save(QString::fromStdString(ruta), "PNG");
    std::cout << (ok ? "" : "no se pudo escribir ") << ruta << "\n";
    ok_ = ok_ && ok;
    return ok;
  }
  bool Ok() const { return ok_ && vista_; }

 private:
  void Responder() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal->objectName() == "FrmVSDBQbe") {
      Escribir(modal, "EdtCOD_EMPL", "NOT NULL");
      Pulsar("BtnAceptar");
    } else if (modal->objectName() == "FrmMenu") {
      Pulsar("BitBtn1");
    } else if (auto* vista = dynamic_cast<qtreport::TPreviewWindow*>(modal)) {
      vista_ = Guardar(vista, "vista-previa.png");
      vista->reject();
    } else if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
      caja->done(QMessageBox::Ok);
    }
  }
  std::string dir_;
  QTimer vigia_;
  bool ok_ = true;
  bool vista_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "uso: vespro-imagenes CARPETA [opciones de vespro]\n";
    return 2;
  }
  const std::string dir = argv[1];
  host::TOpciones o;
  try {
    o = host::LeerOpciones(std::vector<std::string>(argv + 2, argv + argc));
    o.Demo = true;
    o.Modo = host::TModo::Ventana;
    o.Pasos.clear();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    vcl::Application().SetExeName(ec ? std::string(argv[0]) : exe.string());
    std::filesystem::create_directories(dir);
    host::PrepararBase(o, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "vespro-imagenes: " << e.what() << "\n";
    return 1;
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  qtreport::InstallReportBackend();
  TFotografo fotografo(dir);
  QTimer::singleShot(0, [&] {
    QMainWindow* host = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) host = m;
    if (!host) {
      QApplication::exit(1);
      return;
    }
    // The demo's payment date and its leaving employees, then the preview; then Salir.
    Escribir(host, "EdtFecCesan", "30/11/2026");
    Pulsar("VSDBQbe1");
    fotografo.Guardar(host, "forma-principal.png");
    Pulsar("BitBtnAcepta");
    for (QAction* a : host->findChildren<QAction*>())
      if (a->objectName() == "Salir1") a->trigger();
  });
  std::ostringstream out;
  const int rc = host::EjecutarVentana(o, out, std::cerr);
  if (rc != 0) return rc;
  if (!fotografo.Ok()) {
    std::cerr << "vespro-imagenes: no se tomaron todas las imágenes\n";
    return 1;
  }
  return 0;
}
