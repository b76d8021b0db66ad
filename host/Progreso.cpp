#include "host/Progreso.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace host {

namespace {

// Characters, not bytes: names carry accents.
std::string Cortar(const std::string& s, size_t columnas) {
  size_t vistos = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (vistos++ == columnas) return s.substr(0, i);
  }
  return s;
}

size_t AnchoDeTerminal() {
  winsize w{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
  return 80;
}

}  // namespace

std::string LineaDeProgreso(const vcl::TProgressView& v, size_t columnas) {
  std::string linea = v.step.empty() ? std::string("Procesando...") : v.step;
  for (const std::string* parte : {&v.counter, &v.elapsed, &v.lastItem})
    if (!parte->empty()) linea += " | " + *parte;
  return Cortar(linea, columnas);
}

void TProgresoTerminal::Mostrar(const vcl::TProgressView& v) {
  if (!terminal_) return;
  const auto ahora = std::chrono::steady_clock::now();
  const bool siempre = !visible_ || v.position <= 1 || v.position >= v.total || v.step != paso_;
  if (!siempre && ahora - ultima_ < std::chrono::milliseconds(100)) return;
  ultima_ = ahora;
  paso_ = v.step;
  // Leaves the last column free: a terminal that wraps at the last column would push the cursor
  // to the next line.
  const size_t ancho = (columnas_ > 0 ? columnas_ : AnchoDeTerminal());
  err_ << "\r" << LineaDeProgreso(v, ancho > 1 ? ancho - 1 : 1) << "\x1b[K" << std::flush;
  visible_ = true;
}

void TProgresoTerminal::Limpiar() {
  if (!visible_) return;
  err_ << "\r\x1b[K" << std::flush;
  visible_ = false;
}

}  // namespace host
