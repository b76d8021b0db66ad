/*
 * Compares the printed pages of copied employees with those of their originals. Each page is
 * turned into a text in which copy codes and clock times are neutralised, and the first employee
 * code met on the way tells whose page it is. CompararCopias keeps just a hash per page, grouped
 * by original and copy number, and then compares the groups of one original with each other.
 * PaginaNormalizada gives the same text for a single page, which makes it possible to look at a
 * difference the hashes merely signal.
 */
#include "bench/PageCheck.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace bench {

namespace {

bool Digito(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Each run of digits that is a copy's code becomes its original's code; a clock time "hh:mm:ss"
// becomes "hh:mm:ss" itself (the run takes seconds, its pages print when they were made).
// `visto` receives the first copy code met.
std::string Normalizar(const std::string& s, const TCopias& copias,
                       std::optional<std::pair<int64_t, int>>& visto) {
  std::string o;
  o.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (!Digito(s[i])) {
      o += s[i++];
      continue;
    }
    size_t j = i;
    while (j < s.size() && Digito(s[j])) ++j;
    const std::string numero = s.substr(i, j - i);
    // The time is tested before the codes and needs a run of exactly two digits. The length test
    // guarantees that the six characters after it exist.
    if (j - i == 2 && j + 6 <= s.size() && s[j] == ':' && Digito(s[j + 1]) && Digito(s[j + 2]) &&
        s[j + 3] == ':' && Digito(s[j + 4]) && Digito(s[j + 5])) {
      o += "hh:mm:ss";
      i = j + 6;
      continue;
    }
    // Eighteen digits always fit in an int64_t, so stoll cannot overflow. Longer runs are copied
    // as they stand.
    if (j - i <= 18) {
      // The lookup is by number. With original 1000, "1002" becomes "1000" and `visto` gets (1000,
      // 2). Leading zeros are dropped from originals and copies alike, as the originals are in the
      // map too, so both still compare equal.
      const auto it = copias.Codigos.find(std::stoll(numero));
      if (it != copias.Codigos.end()) {
        if (!visto) visto = it->second;
        o += std::to_string(it->second.first);
        i = j;
        continue;
      }
    }
    o += numero;
    i = j;
  }
  return o;
}

// The leading blank separates the fields. Ten significant digits hide differences in the last bits
// of a double.
std::string Numero(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.10g", v);
  return buf;
}

// Every field of every item, in order, texts normalised.
std::string Normalizada(const report::PreparedPage& pagina, const TCopias& copias,
                        std::optional<std::pair<int64_t, int>>& visto) {
  // A letter opens each record, so items of different kinds with equal numbers do not give the
  // same text.
  std::string o =
      "P" + Numero(pagina.WidthMM) + Numero(pagina.HeightMM) + Numero(pagina.Landscape) + "\n";
  auto estilo = [](const report::TFontStyle& e) {
    // The styles are added as bits: bold with underline gives 5.
    return Numero(e.Bold * 1 + e.Italic * 2 + e.Underline * 4 + e.StrikeOut * 8);
  };
  for (const auto& item : pagina.Items) {
    switch (item.kind()) {
      case report::PItem::Kind::Text: {
        const auto& t = item.text();
        o += "X" + Numero(t.Left) + Numero(t.Top) + Numero(t.Width) + Numero(t.Height) + " " +
             t.Font.Name + Numero(t.Font.Size) + Numero(t.Font.Color) + estilo(t.Font.Style) + "\n";
        for (const auto& linea : t.Lines) {
          o += "L" + Numero(linea.Baseline) + "\n";
          for (const auto& run : linea.Runs)
            o += "R" + Numero(run.X) + estilo(run.Style) + Numero(run.Color) + " " +
                 Normalizar(run.Text, copias, visto) + "\n";
        }
        break;
      }
      case report::PItem::Kind::Rect: {
        const auto& r = item.rect();
        o += "B" + Numero(r.Left) + Numero(r.Top) + Numero(r.Width) + Numero(r.Height) +
             Numero(r.Fill) + Numero(r.FrameLeft) + Numero(r.FrameTop) + Numero(r.FrameRight) +
             Numero(r.FrameBottom) + Numero(r.FrameWidth) + Numero(r.FrameColor) +
             Numero(r.Ellipse) + "\n";
        break;
      }
      case report::PItem::Kind::Rule: {
        const auto& r = item.rule();
        o += "U" + Numero(r.X1) + Numero(r.Y1) + Numero(r.X2) + Numero(r.Y2) + Numero(r.Width) +
             Numero(r.Color) + "\n";
        break;
      }
      case report::PItem::Kind::Picture: {
        const auto& g = item.picture();
        // The picture's bytes enter as a hash, which keeps the text short. A picture without data
        // enters as 0.
        o += "G" + Numero(g.Left) + Numero(g.Top) + Numero(g.Width) + Numero(g.Height) + " " +
             std::to_string(g.Data ? std::hash<std::string>{}(g.Data->Bytes) : 0) +
             Numero(g.Stretch) + Numero(g.KeepAspect) + Numero(g.Center) + "\n";
        break;
      }
    }
  }
  return o;
}

}  // namespace

std::string PaginaNormalizada(const report::PreparedPage& pagina, const TCopias& copias) {
  std::optional<std::pair<int64_t, int>> visto;
  return Normalizada(pagina, copias, visto);
}

// Stops at once when a page has no owner or an employee lacks some of the copies. Differing pages
// are counted to the end, while Detalle keeps the first of them.
TResultadoComparacion CompararCopias(const report::PreparedReport& corrida, const TCopias& copias) {
  // Each page by a hash of its normalised text: a run of 100,000 pages does not keep them.
  struct Grupo {
    std::vector<size_t> Paginas;
    size_t PrimeraPagina = 0;  // of the run, from 0
  };
  TResultadoComparacion r;
  // (original, copy number) -> its pages
  std::map<std::pair<int64_t, int>, Grupo> grupos;
  std::optional<std::pair<int64_t, int>> actual;
  for (size_t p = 0; p < corrida.Pages.size(); ++p) {
    std::optional<std::pair<int64_t, int>> visto;
    std::string texto = Normalizada(corrida.Pages[p], copias, visto);
    // The owner carries over from page to page, so a page without a code goes to the last employee
    // seen. Only pages ahead of the first code can be left without an owner.
    if (visto) actual = visto;
    if (!actual) {
      r.Iguales = false;
      r.Detalle = "page " + std::to_string(p + 1) + " shows no employee";
      return r;
    }
    Grupo& g = grupos[*actual];
    // Set with the group's first page alone. A value of 0 later marks the group that holds the
    // run's opening page.
    if (g.Paginas.empty()) g.PrimeraPagina = p;
    g.Paginas.push_back(std::hash<std::string>{}(texto));
  }
  r.Grupos = static_cast<int>(grupos.size());

  for (int64_t original : copias.Originales) {
    std::vector<const Grupo*> delOriginal;
    for (int k = 0; k <= copias.Copias; ++k) {
      auto it = grupos.find({original, k});
      delOriginal.push_back(it == grupos.end() ? nullptr : &it->second);
    }
    int presentes = 0;
    for (const Grupo* g : delOriginal) presentes += g != nullptr;
    if (presentes == 0) continue;  // not settled by this run
    // With two copies an employee must appear three times, original included. Being absent
    // altogether was accepted above, being there in part is an error.
    if (presentes != copias.Copias + 1) {
      r.Iguales = false;
      r.Detalle = "employee " + std::to_string(original) + " printed " + std::to_string(presentes) +
                  " times, expected " + std::to_string(copias.Copias + 1);
      return r;
    }
    // The reference: the first of its groups that does not hold the run's first page.
    const Grupo* ref = nullptr;
    for (const Grupo* g : delOriginal)
      if (g->PrimeraPagina != 0) {
        ref = g;
        break;
      }
    if (ref == nullptr) continue;  // a run of one copy: nothing to compare with
    for (int k = 0; k <= copias.Copias; ++k) {
      const Grupo* g = delOriginal[static_cast<size_t>(k)];
      if (g == ref) continue;
      // With different page counts no page is compared, and the detail then names the group's
      // first page.
      bool igual = g->Paginas.size() == ref->Paginas.size();
      size_t distinta = 0;
      // The group with the run's opening page skips that page, but its number of pages has already
      // been compared.
      for (size_t i = g->PrimeraPagina == 0 ? 1 : 0; igual && i < g->Paginas.size(); ++i)
        if (g->Paginas[i] != ref->Paginas[i]) {
          igual = false;
          distinta = i;
        }
      if (!igual) {
        ++r.Diferentes;
        if (r.Iguales)
          r.Detalle = "copy " + std::to_string(k) + " of employee " + std::to_string(original) +
                      " differs (" + std::to_string(g->Paginas.size()) + " pages against " +
                      std::to_string(ref->Paginas.size()) + "; its page " +
                      std::to_string(distinta + 1) + ", page " +
                      std::to_string(g->PrimeraPagina + distinta + 1) + " of the run)";
        r.Iguales = false;
      }
    }
  }
  return r;
}

}  // namespace bench
