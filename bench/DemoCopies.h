// Makes a payroll database larger by copies of one company's employees: every row of every table
// that holds that company's employee codes (COD_EMPR and COD_EMPL columns) is copied once per
// copy, under the employee code plus the copy number (1, 2, ...), so that each copy is an
// employee of its own with the same contracts, movements, registers, absences and accounts as
// its original. Row numbers of the register tables (integer key columns named RMT_*) move by a
// whole block per copy and keep their order; an INTEGER PRIMARY KEY takes a new row id.
//
// Whatever the database holds is copied, so the copies follow the demo data as it changes.
// Codes keep their number of digits, so a copy's printed code has the width of its original's.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bench {

struct TCopias {
  std::vector<int64_t> Originales;  // the company's employee codes before copying, ascending
  int Copias = 0;
  // copy code -> (original code, copy number); the originals map to themselves with 0
  std::unordered_map<int64_t, std::pair<int64_t, int>> Codigos;
  int64_t FilasCopiadas = 0;
};

// Raises std::runtime_error when the company has no employees, a code is not a whole number, or
// the copies' codes would collide with another employee's or change their number of digits.
TCopias CopiarEmpleados(const std::string& rutaBase, int empresa, int copias);

// The employee-contracts the definitive run of the payment date settles: those of the company
// with a movement paid on that date (current run, history or frozen-severance novelties), as
// the run's print list takes them.
int ContratosDeLaCorrida(const std::string& rutaBase, int empresa, const std::string& fechaIso);

}  // namespace bench
