#include "host/Ventana.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QResizeEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <memory>

#include "host/Lote.h"
#include "platform/qt/report/QtReport.h"
#include "platform/qt/ui/QtBackend.h"

namespace host {

namespace {

// The host's client area: the embedded form follows its size. The module sizes its form in
// the design's pixels, which the window may draw larger (qtui::FormScale): the area's size is
// handed over in those pixels, so that the form fills the area and goes no further.
class TAreaModulo : public QWidget {
 public:
  TAreaModulo(TModulo& modulo, vcl::TCustomForm& forma) : modulo_(modulo), forma_(forma) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    const QPointF k = qtui::FormScale(&forma_);
    if (modulo_.Cargado())
      modulo_.CambiarTamano(static_cast<int>(width() / k.x()), static_cast<int>(height() / k.y()));
  }

 private:
  TModulo& modulo_;
  vcl::TCustomForm& forma_;
};

// A termination request (SIGTERM, SIGINT, SIGHUP) ends the event loop like closing the window,
// so that the module is still unloaded: the handler only writes a byte that the loop reads.
int gFdSenal[2] = {-1, -1};

void AlRecibirSenal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gFdSenal[0], &c, 1);
}

class TTerminacion {
 public:
  TTerminacion() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gFdSenal) != 0) return;
    notificador_ = std::make_unique<QSocketNotifier>(gFdSenal[1], QSocketNotifier::Read);
    QObject::connect(notificador_.get(), &QSocketNotifier::activated, [] {
      char c = 0;
      [[maybe_unused]] const ssize_t n = ::read(gFdSenal[1], &c, 1);
      QApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
  }
  ~TTerminacion() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    notificador_.reset();
    for (int& fd : gFdSenal) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  TTerminacion(const TTerminacion&) = delete;
  TTerminacion& operator=(const TTerminacion&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notificador_;
};

// The module's form closing (its "Salir") ends the host like closing the host window.
class TFinAlCerrar : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && !e->spontaneous()) QApplication::quit();
    return QObject::eventFilter(o, e);
  }
};

}  // namespace

int EjecutarVentana(const TOpciones& o, std::ostream& out, std::ostream& err) {
  qtui::TQtBackend qt;
  vcl::ScopedBackend usar(qt);
  if (!o.Pasos.empty()) err << "vespro: los pasos por nombre de control se ejecutan solo en lote\n";
  QMainWindow ventana;
  ventana.setWindowTitle("Vespro");
  TTerminacion terminacion;
  return EjecutarModulo(o, out, err, [&](TModulo& modulo, vcl::TCustomForm& forma) {
    QWidget* widget = qtui::FormWidget(&forma);
    if (widget == nullptr) throw rtl::Exception("La forma principal no tiene ventana");
    auto* area = new TAreaModulo(modulo, forma);
    ventana.setCentralWidget(area);
    widget->setParent(area);
    widget->move(0, 0);
    TFinAlCerrar finAlCerrar;
    widget->installEventFilter(&finAlCerrar);
    // Shown through the model, so that the form's own Close (its "Salir") hides it again.
    forma.Show();
    const QPointF k = qtui::FormScale(&forma);
    ventana.resize(o.Ancho > 0 ? o.Ancho : qRound(forma.Width() * k.x()),
                   o.Alto > 0 ? o.Alto : qRound(forma.Height() * k.y()));
    ventana.show();
    out << "Ventana del host abierta\n" << std::flush;
    const int rc = QApplication::exec();
    // The module's form goes with the unload; the area must not free it first.
    widget->removeEventFilter(&finAlCerrar);
    widget->setParent(nullptr);
    return rc;
  });
}

}  // namespace host
