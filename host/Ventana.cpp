#include "host/Ventana.h"

#include <QApplication>
#include <QMainWindow>
#include <QResizeEvent>
#include <QWidget>

#include "host/Lote.h"
#include "platform/qt/report/QtReport.h"
#include "platform/qt/ui/QtBackend.h"

namespace host {

namespace {

// The host's client area: the embedded form follows its size.
class TAreaModulo : public QWidget {
 public:
  explicit TAreaModulo(TModulo& modulo) : modulo_(modulo) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (modulo_.Cargado()) modulo_.CambiarTamano(width(), height());
  }

 private:
  TModulo& modulo_;
};

}  // namespace

int EjecutarVentana(const TOpciones& o, std::ostream& out, std::ostream& err) {
  qtui::TQtBackend qt;
  vcl::ScopedBackend usar(qt);
  if (!o.Pasos.empty()) err << "vespro: los pasos por nombre de control se ejecutan solo en lote\n";
  QMainWindow ventana;
  ventana.setWindowTitle("Vespro");
  return EjecutarModulo(o, out, err, [&](TModulo& modulo, vcl::TCustomForm& forma) {
    QWidget* widget = qtui::FormWidget(&forma);
    if (widget == nullptr) throw rtl::Exception("La forma principal no tiene ventana");
    auto* area = new TAreaModulo(modulo);
    ventana.setCentralWidget(area);
    widget->setParent(area);
    widget->move(0, 0);
    widget->show();
    ventana.resize(o.Ancho > 0 ? o.Ancho : forma.Width(), o.Alto > 0 ? o.Alto : forma.Height());
    ventana.show();
    const int rc = QApplication::exec();
    // The module's form goes with the unload; the area must not free it first.
    widget->setParent(nullptr);
    return rc;
  });
}

}  // namespace host
