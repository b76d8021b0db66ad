// The Peru settlements of the demo payroll, with and without the income-tax page: each receipt
// says its net in figures and in words, with the currency and cents words of "textos.ini".
#include <algorithm>
#include <string>
#include <vector>

#include "tests/settlement_module/RZudaLixPeFixture.h"

namespace rzudalixpe_test {
namespace {

TEST_F(ReportePeru, EachReceiptSaysItsNetInWordsWithTheCurrency) {
  // Miguel: his net 8,773.34 - 413.44 (AFP 10%, 1.55% and 1.37% of 3,200.00) = 8,359.90.
  // Rosa: 16,879.48 of accruals less 1,279.64 of deductions = 15,599.84. In words, the whole
  // soles, "SOLES" (unidades), the cents as "U/100" and "CENTIMOS".
  const std::vector<std::string> esperados = {
      "S/. 8,359.90 (OCHO MIL TRESCIENTOS CINCUENTA Y NUEVE SOLES CON 90/100 CENTIMOS",
      "S/. 15,599.84 (QUINCE MIL QUINIENTOS NOVENTA Y NUEVE SOLES CON 84/100 CENTIMOS"};
  for (bool renta : {false, true}) {
    SCOPED_TRACE(renta);
    Cargar();
    Correr(renta);
    EXPECT_EQ(Errores(), std::vector<std::string>{});
    std::string todo;
    // The receipt's memo wraps its lines: read it as running text.
    for (const auto& f : Textos()) todo += f.text + " ";
    std::replace(todo.begin(), todo.end(), '\n', ' ');
    size_t desde = 0;
    for (const auto& e : esperados) {
      const size_t en = todo.find(e, desde);
      EXPECT_NE(en, std::string::npos) << e << "\n" << todo;
      if (en != std::string::npos) desde = en;
    }
    VOpUnLoadDll();
  }
}

}  // namespace
}  // namespace rzudalixpe_test
