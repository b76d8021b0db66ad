// Checks that the copies of the employees print as their originals: the pages of a run are
// grouped by the employee code they show (a page without one continues the page before), the
// copy codes and the run's clock time are written as the original's, and every copy's pages must
// then equal its original's, item by item and position by position.
//
// The report's very first page carries no continuation header, so the group that holds it is
// compared from its second page on; its pages are still counted.
#pragma once

#include <string>

#include "bench/DemoCopies.h"
#include "platform/report/Prepared.h"

namespace bench {

struct TResultadoComparacion {
  bool Iguales = true;
  int Grupos = 0;       // employee groups found
  int Diferentes = 0;   // copies whose pages differ from their original's
  std::string Detalle;  // the first difference, or what is missing
};

TResultadoComparacion CompararCopias(const report::PreparedReport& corrida, const TCopias& copias);

// The page as text with the copy codes and the clock time written as the original's.
std::string PaginaNormalizada(const report::PreparedPage& pagina, const TCopias& copias);

}  // namespace bench
