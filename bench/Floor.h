// The floor of a settlement run, measured on the run's own work: the SQL statements it ran,
// replayed on the same database with nothing around them, and its pages drawn by a plain
// QPdfWriter. What the run takes above the sum is the module's, the engine's and the writers'.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

// Records every statement SQLite completes on a connection, with the values bound to it, into a
// file (the run keeps nothing of it in memory). SQLite gives the values only written into the
// text: they are read back from there, by the places of the parameters in the statement's own
// text.
class TGrabadorSentencias {
 public:
  explicit TGrabadorSentencias(const std::string& ruta);
  ~TGrabadorSentencias();
  TGrabadorSentencias(const TGrabadorSentencias&) = delete;
  TGrabadorSentencias& operator=(const TGrabadorSentencias&) = delete;
  void Grabar(sqlite3_stmt* stmt);

 private:
  std::FILE* f_ = nullptr;
  std::map<std::string, unsigned> textos_;
};

// Replays the recorded statements on the database at `base` through the server's own connection
// (its SQL functions), each text prepared once, and answers the seconds they took.
double RepetirSentencias(const std::string& base, const std::string& grabadas);

// Draws the pages of the prepared-report file `vpr` into a PDF at `pdf` with a plain QPdfWriter
// (one font object per font, texts drawn as they stand) and answers the seconds the drawing
// took, the reading of the pages aside. Needs a QGuiApplication.
double DibujarPdfSimple(const std::string& vpr, const std::string& pdf);

}  // namespace bench
