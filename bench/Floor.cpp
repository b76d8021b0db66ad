/*
 * Records the SQL of a run, replays it against the clock, and times a plain drawing of its pages.
 * Grabar has Valores walk the statement's text beside SQLite's expanded text, and Literal read a
 * value wherever a parameter stands. The file is a sequence of tagged records: 'S' gives a text
 * its number, 'E' runs a numbered text with its values, and 'X' holds a complete expanded text.
 * RepetirSentencias reads them back through TLector, so the order and width of the fields must
 * match on both sides. DibujarPdfSimple is independent of this and shares only the clock.
 */
#include "bench/Floor.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/appserver/SqliteAppServer.h"
#include "platform/report/Prepared.h"

namespace bench {

namespace {

using Reloj = std::chrono::steady_clock;

// The steady clock does not jump when the system time is adjusted.
double Desde(Reloj::time_point t) {
  return std::chrono::duration<double>(Reloj::now() - t).count();
}

// The cast is needed because isalnum is undefined for negative values, which a plain char may
// hold.
bool Ident(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// One bound value. Tipo tells which of the other members counts: Entero for 'i', Real for 'f',
// Bytes for 't' and 'b', none for 'n'. Indice is SQLite's parameter number, which starts at 1.
struct TValor {
  int Indice = 0;
  char Tipo = 'n';  // n null, i integer, f real, t text, b blob
  int64_t Entero = 0;
  double Real = 0;
  std::string Bytes;
};

// Reads the literal SQLite wrote for a parameter at `x`; false when it is none it writes.
bool Literal(const char*& x, TValor& v) {
  if (std::strncmp(x, "NULL", 4) == 0) {
    v.Tipo = 'n';
    x += 4;
    return true;
  }
  if (*x == '\'') {
    v.Tipo = 't';
    // A quote inside the text is written twice, so 'O''Brien' is read as O'Brien and a quote
    // standing alone ends the literal. Reaching the end of the string first is a failure.
    for (++x;; ++x) {
      if (!*x) return false;
      if (*x == '\'') {
        if (x[1] != '\'') break;
        ++x;
      }
      v.Bytes += *x;
    }
    ++x;
    return true;
  }
  if (x[0] == 'x' && x[1] == '\'') {
    v.Tipo = 'b';
    // Two hexadecimal digits make one byte, so x'4A4B' gives two bytes. The test of the second
    // digit stops the loop from stepping over the end of the string.
    for (x += 2; *x && *x != '\''; x += 2) {
      if (!x[1]) return false;
      v.Bytes += static_cast<char>(std::stoi(std::string(x, 2), nullptr, 16));
    }
    if (*x != '\'') return false;
    ++x;
    return true;
  }
  const char* fin = x;
  bool real = false;
  // The test for the terminator has to come first, since strchr also finds the terminating zero of
  // its list.
  while (*fin && (std::isdigit(static_cast<unsigned char>(*fin)) || std::strchr("+-.eE", *fin))) {
    real |= std::strchr(".eE", *fin) != nullptr;
    ++fin;
  }
  if (fin == x) return false;
  const std::string n(x, fin);
  // A point or an exponent marks a real, so 30.0 is bound again as a real and 30 as an integer.
  if (real) {
    v.Tipo = 'f';
    v.Real = std::stod(n);
  } else {
    v.Tipo = 'i';
    v.Entero = std::stoll(n);
  }
  x = fin;
  return true;
}

// The values of the parameters of `t` as they stand in `x`, the same text with them written in.
bool Valores(sqlite3_stmt* stmt, const char* t, const char* x, std::vector<TValor>& out) {
  // SQLite numbers a bare "?" one above the highest number so far. In "?, ?5, ?" the parameters
  // are therefore 1, 5 and 6, which the maximum taken below reproduces.
  int siguiente = 1;
  while (*t) {
    const char c = *t;
    // Quoted text and names are passed over whole, so a question mark inside them is not taken for
    // a parameter. A doubled quote simply reads as two quoted pieces side by side, and the two
    // texts stay in step.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char cierre = c == '[' ? ']' : c;
      const char* fin = t + 1;
      while (*fin && *fin != cierre) ++fin;
      if (*fin) ++fin;
      const size_t n = static_cast<size_t>(fin - t);
      if (std::strncmp(t, x, n) != 0) return false;
      t += n, x += n;
      continue;
    }
    const bool nombrado = (c == ':' || c == '@' || c == '$' || c == '#') && Ident(t[1]);
    if (c == '?' || nombrado) {
      const char* fin = t + 1;
      while (Ident(*fin)) ++fin;
      // The token keeps its leading sign, because SQLite looks names up with it.
      const std::string token(t, fin);
      TValor v;
      if (c == '?' && token.size() == 1)
        v.Indice = siguiente;
      else if (c == '?')
        v.Indice = std::stoi(token.substr(1));
      else
        v.Indice = sqlite3_bind_parameter_index(stmt, token.c_str());
      if (v.Indice <= 0 || !Literal(x, v)) return false;
      siguiente = std::max(siguiente, v.Indice + 1);
      // A parameter used twice is listed twice with the same number. The replay then binds the
      // same value again, which changes nothing.
      out.push_back(std::move(v));
      t = fin;
      continue;
    }
    // Outside the parameters both texts must agree character by character. Any difference gives
    // the statement up, and Grabar stores its expanded text instead.
    if (c != *x) return false;
    ++t, ++x;
  }
  return *x == 0;
}

// Writes the raw bytes in the machine's own order, so the width in the file is that of T. This is
// why the callers cast to fixed-width types.
template <class T>
void Poner(std::FILE* f, T v) {
  std::fwrite(&v, sizeof v, 1, f);
}
// The length goes first, so the bytes may include zeros, quotes or line ends.
void PonerTexto(std::FILE* f, const std::string& s) {
  Poner(f, static_cast<uint32_t>(s.size()));
  std::fwrite(s.data(), 1, s.size(), f);
}

// Reads back what Poner and PonerTexto wrote. It keeps a reference to the buffer, which must
// outlive it, and throws where a field would run past the end.
struct TLector {
  const std::string& b;
  size_t p = 0;
  template <class T>
  T Tomar() {
    if (p + sizeof(T) > b.size()) throw std::runtime_error("recorded statements cut short");
    T v;
    // Fields follow one another without padding, so a value may lie at an unaligned address and is
    // copied out instead of read in place.
    std::memcpy(&v, b.data() + p, sizeof v);
    p += sizeof v;
    return v;
  }
  std::string Texto() {
    const auto n = Tomar<uint32_t>();
    if (p + n > b.size()) throw std::runtime_error("recorded statements cut short");
    std::string s = b.substr(p, n);
    p += n;
    return s;
  }
};

// Steps through the rows without reading their columns. Anything other than a row, an error
// included, ends the loop.
void Correr(sqlite3_stmt* s) {
  while (sqlite3_step(s) == SQLITE_ROW) {
  }
}

}  // namespace

// An existing file is emptied. If the opening fails the destructor does not run, so fclose never
// receives a null pointer.
TGrabadorSentencias::TGrabadorSentencias(const std::string& ruta)
    : f_(std::fopen(ruta.c_str(), "wb")) {
  if (!f_) throw std::runtime_error("cannot write " + ruta);
}

TGrabadorSentencias::~TGrabadorSentencias() {
  std::fclose(f_);
}

void TGrabadorSentencias::Grabar(sqlite3_stmt* stmt) {
  const char* sql = sqlite3_sql(stmt);
  if (!sql) return;
  // SQLite allocates this text and the caller must release it with sqlite3_free, which both paths
  // below do.
  char* expandida = sqlite3_expanded_sql(stmt);
  if (!expandida) return;
  std::vector<TValor> valores;
  if (!Valores(stmt, sql, expandida, valores)) {
    // The values could not be separated, so the text with the values written in is kept, to be
    // prepared on its own at the replay.
    std::fputc('X', f_);
    PonerTexto(f_, expandida);
    sqlite3_free(expandida);
    return;
  }
  sqlite3_free(expandida);
  // The number is the map's size before the insertion: 0 for the first text, 1 for the second. A
  // known text keeps its number, and its 'S' record is written once, ahead of its first 'E'.
  auto [it, nuevo] = textos_.emplace(sql, static_cast<unsigned>(textos_.size()));
  if (nuevo) {
    std::fputc('S', f_);
    Poner(f_, static_cast<uint32_t>(it->second));
    PonerTexto(f_, it->first);
  }
  std::fputc('E', f_);
  Poner(f_, static_cast<uint32_t>(it->second));
  Poner(f_, static_cast<uint16_t>(valores.size()));
  for (const TValor& v : valores) {
    Poner(f_, static_cast<int32_t>(v.Indice));
    std::fputc(v.Tipo, f_);
    // A null has no bytes after its tag, so the reader must not expect any.
    if (v.Tipo == 'i') Poner(f_, v.Entero);
    if (v.Tipo == 'f') Poner(f_, v.Real);
    if (v.Tipo == 't' || v.Tipo == 'b') PonerTexto(f_, v.Bytes);
  }
}

double RepetirSentencias(const std::string& base, const std::string& grabadas) {
  std::ifstream in(grabadas, std::ios::binary);
  // The whole file is read before the clock starts, so reading it is not counted. Preparing the
  // statements is.
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  appserver::DatabaseOptions o;
  o.CreateIfMissing = false;
  appserver::SqliteAppServer servidor(base, o);
  sqlite3* db = servidor.Db().Handle();
  std::vector<sqlite3_stmt*> preparadas;
  TLector l{b};
  const auto t0 = Reloj::now();
  while (l.p < b.size()) {
    const char tipo = l.Tomar<char>();
    if (tipo == 'S') {
      const auto id = l.Tomar<uint32_t>();
      const std::string sql = l.Texto();
      if (preparadas.size() <= id) preparadas.resize(id + 1, nullptr);
      // A text that cannot be prepared leaves a null here, and its executions are passed over
      // further down.
      sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &preparadas[id], nullptr);
    } else if (tipo == 'E') {
      const auto id = l.Tomar<uint32_t>();
      sqlite3_stmt* s = id < preparadas.size() ? preparadas[id] : nullptr;
      const auto n = l.Tomar<uint16_t>();
      for (unsigned i = 0; i < n; ++i) {
        const auto indice = l.Tomar<int32_t>();
        const char t = l.Tomar<char>();
        if (t == 'i') {
          // The value is read even without a statement to bind it to, otherwise the next record
          // would be looked for in the wrong place.
          const auto v = l.Tomar<int64_t>();
          if (s) sqlite3_bind_int64(s, indice, v);
        } else if (t == 'f') {
          const auto v = l.Tomar<double>();
          if (s) sqlite3_bind_double(s, indice, v);
        } else if (t == 't' || t == 'b') {
          const std::string v = l.Texto();
          if (s && t == 't')
            sqlite3_bind_text(s, indice, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          if (s && t == 'b')
            sqlite3_bind_blob(s, indice, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else if (s) {
          sqlite3_bind_null(s, indice);
        }
      }
      if (!s) continue;
      Correr(s);
      sqlite3_reset(s);
      // Resetting keeps the bindings, so they are cleared separately and do not reach the next
      // execution.
      sqlite3_clear_bindings(s);
    } else if (tipo == 'X') {
      const std::string sql = l.Texto();
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) ==
          SQLITE_OK)
        Correr(s);
      sqlite3_finalize(s);
    } else {
      throw std::runtime_error("recorded statements damaged");
    }
  }
  const double segundos = Desde(t0);
  for (sqlite3_stmt* s : preparadas) sqlite3_finalize(s);
  return segundos;
}

double DibujarPdfSimple(const std::string& vpr, const std::string& pdf) {
  report::PreparedReport r;
  r.LoadFromFile(vpr);
  QPdfWriter writer(QString::fromStdString(pdf));
  constexpr int kDpi = 300;
  // Turns units of 1/96 inch into dots of the writer, so 96 units become 300 dots.
  constexpr double s = kDpi / 96.0;
  writer.setResolution(kDpi);
  // The paper is described with its short side first and the orientation does the turning: a page
  // 297 wide and 210 high becomes 210 x 297, landscape.
  auto layout = [](const report::PreparedPage& p) {
    return QPageLayout(
        QPageSize(QSizeF(std::min(p.WidthMM, p.HeightMM), std::max(p.WidthMM, p.HeightMM)),
                  QPageSize::Millimeter),
        p.WidthMM > p.HeightMM ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
  };
  // The first page takes its layout when painting begins, so it is set before that. Later pages
  // get theirs before newPage.
  if (!r.Pages.empty()) writer.setPageLayout(layout(r.Pages[0]));
  // Red is in the lowest byte, so 0x0000FF is pure red.
  auto color = [](report::TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  std::map<std::tuple<std::string, double, int>, QFont> fuentes;
  // Keyed by the address of the picture's data, so items sharing one data object have it decoded
  // once.
  std::map<const report::PictureData*, QImage> imagenes;
  QPainter painter;
  double segundos = 0;
  auto t0 = Reloj::now();
  painter.begin(&writer);
  segundos += Desde(t0);
  for (size_t i = 0; i < r.Pages.size(); ++i) {
    const report::PreparedPage page = r.Pages[i];  // reading the page is not drawing it
    t0 = Reloj::now();
    if (i) {
      writer.setPageLayout(layout(page));
      writer.newPage();
    }
    for (const auto& it : page.Items) {
      switch (it.kind()) {
        case report::PItem::Kind::Text: {
          const auto& t = it.text();
          for (const auto& line : t.Lines)
            for (const auto& run : line.Runs) {
              if (run.Text.empty()) continue;
              // One bit per style, so bold with underline is 1 + 4 = 5 and gets a font object of
              // its own.
              const int estilo = run.Style.Bold | run.Style.Italic << 1 | run.Style.Underline << 2 |
                                 run.Style.StrikeOut << 3;
              auto [f, nueva] = fuentes.try_emplace({t.Font.Name, t.Font.Size, estilo});
              if (nueva) {
                f->second = QFont(QString::fromStdString(t.Font.Name));
                f->second.setPointSizeF(t.Font.Size);
                f->second.setBold(run.Style.Bold);
                f->second.setItalic(run.Style.Italic);
                f->second.setUnderline(run.Style.Underline);
                f->second.setStrikeOut(run.Style.StrikeOut);
                f->second.setHintingPreference(QFont::PreferNoHinting);
              }
              painter.setFont(f->second);
              painter.setPen(color(run.Color));
              painter.drawText(QPointF(run.X * s, line.Baseline * s),
                               QString::fromStdString(run.Text));
            }
          break;
        }
        case report::PItem::Kind::Rect: {
          const auto& q = it.rect();
          const QRectF b(q.Left * s, q.Top * s, q.Width * s, q.Height * s);
          if (q.Fill != report::clNone) painter.fillRect(b, color(q.Fill));
          if (q.FrameWidth <= 0) break;
          // Lines are at least one dot wide: a width of 0.2 gives 0.625 dots and is raised to 1.
          painter.setPen(QPen(color(q.FrameColor), std::max(q.FrameWidth * s, 1.0)));
          if (q.FrameLeft) painter.drawLine(b.topLeft(), b.bottomLeft());
          if (q.FrameTop) painter.drawLine(b.topLeft(), b.topRight());
          if (q.FrameRight) painter.drawLine(b.topRight(), b.bottomRight());
          if (q.FrameBottom) painter.drawLine(b.bottomLeft(), b.bottomRight());
          break;
        }
        case report::PItem::Kind::Rule: {
          const auto& q = it.rule();
          painter.setPen(QPen(color(q.Color), std::max(q.Width * s, 1.0)));
          painter.drawLine(QPointF(q.X1 * s, q.Y1 * s), QPointF(q.X2 * s, q.Y2 * s));
          break;
        }
        case report::PItem::Kind::Picture: {
          const auto& g = it.picture();
          if (!g.Data) break;
          auto [img, nueva] = imagenes.try_emplace(g.Data.get());
          if (nueva)
            img->second.loadFromData(reinterpret_cast<const uchar*>(g.Data->Bytes.data()),
                                     static_cast<int>(g.Data->Bytes.size()));
          painter.drawImage(QRectF(g.Left * s, g.Top * s, g.Width * s, g.Height * s), img->second);
          break;
        }
      }
    }
    segundos += Desde(t0);
  }
  t0 = Reloj::now();
  // Ending the painter completes the PDF, so it belongs to the measured time.
  painter.end();
  segundos += Desde(t0);
  return segundos;
}

}  // namespace bench
