// The progress of a batch run on a terminal: what the progress display shows (its step, "n de N",
// the elapsed time, the last employee) kept up to date on one line of stderr, redrawn in place.
// Off when stderr is not a terminal, so that a log or a pipe gets none of it.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "platform/vcl/UiBackend.h"

namespace host {

// The line for one refresh, cut to `columnas` characters (a line longer than the terminal wraps,
// and the next redraw would leave the wrapped part behind).
std::string LineaDeProgreso(const vcl::TProgressView& v, size_t columnas);

class TProgresoTerminal {
 public:
  // `columnas` 0: the terminal's width, asked at each redraw (80 when it does not say).
  TProgresoTerminal(std::ostream& err, bool terminal, size_t columnas = 0)
      : err_(err), terminal_(terminal), columnas_(columnas) {}
  ~TProgresoTerminal() { Limpiar(); }
  TProgresoTerminal(const TProgresoTerminal&) = delete;
  TProgresoTerminal& operator=(const TProgresoTerminal&) = delete;

  // A refresh of the display. A run's first and last items and a new step are always drawn; in
  // between at most one redraw every 100 ms, so that a long run does not spend its time on the
  // terminal.
  void Mostrar(const vcl::TProgressView& v);
  // Erases the line, before anything else is written to the terminal.
  void Limpiar();

 private:
  std::ostream& err_;
  bool terminal_;
  size_t columnas_;
  bool visible_ = false;
  std::string paso_;
  std::chrono::steady_clock::time_point ultima_{};
};

}  // namespace host
