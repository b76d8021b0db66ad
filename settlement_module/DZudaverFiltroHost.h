// The host's extra condition on the employee list (the host process's fourth command-line
// argument), read as a condition on the employee query's own columns. What it may say:
//   condition := term {OR term} ; term := factor {AND factor} ; factor := NOT factor | ( condition
//   )
//                | column op value | column [NOT] IN (value, ...) | column [NOT] BETWEEN value
//                  AND value | column [NOT] LIKE 'text' | column IS [NOT] NULL
//   op := = <> != < <= > >= ; value := number | -number | 'text' ('' stands for a quote)
//   column := a column of the employee query's select list, qualified ("A.COD_EMPL") or not
// Keywords in any letter case. The host supplies its own closing parenthesis after the
// condition: one unmatched ")" at the end is accepted. The translated text names the columns as
// the employee query writes them and carries every value as a parameter (P_HOST_1, ...), so the
// host's text never becomes SQL.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"

struct TFiltroHost {
  std::string Sql;  // empty for an empty condition
  std::vector<std::pair<std::string, rtl::Variant>> Valores;
};

// Raises rtl::Exception "El filtro de empleados del host no es válido: <reason>" for a
// condition outside the form above.
TFiltroHost TraducirFiltroHost(std::string_view condicion, const std::string& sqlEmpleado);
