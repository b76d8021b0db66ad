// The host's employee filter comes from the command line. Whatever it says, the translation
// either raises its error or yields a text whose values all travel as parameters: no quote from
// the host may reach the SQL text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exception.h"
#include "settlement_module/DZudaverFiltroHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kSql =
      "SELECT A.COD_EMPL, A.NRO_CONT, B.NOM_EMPL, A.FEC_CESA FROM NM_CONTR A, BI_EMPLE B "
      "WHERE A.COD_EMPR = :COD_EMPR";
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const TFiltroHost f = TraducirFiltroHost(text, kSql);
    if (f.Sql.find('\'') != std::string::npos || f.Sql.find(';') != std::string::npos) std::abort();
  } catch (const rtl::Exception&) {
  }
  return 0;
}
