/*
 * Builds the demo payroll database from the embedded YAML rows, and the two settings texts that go
 * with it. The texts are only returned; writing them to files is left to the caller.
 */
#include "platform/appserver/DemoData.h"

#include <filesystem>

#include "embedded/platform/appserver/demo.yaml.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/Fixture.h"
#include "platform/rtl/Exception.h"

namespace appserver {

std::string DemoTextsIni() {
  return "; Currency words of the amounts written in words.\r\n"
         "[MONTO0]\r\n"
         "unidad=SOL\r\n"
         "unidades=SOLES\r\n"
         "Centavos=CENTIMOS\r\n"
         "terminal=\r\n"
         "formato_centavo=U/100\r\n"
         "[MONTO]\r\n"
         "unidad=PESO\r\n"
         "unidades=PESOS\r\n"
         "Centavos=CENTAVOS\r\n"
         "terminal=MCTE\r\n"
         "formato_centavo=$U\r\n";
}

std::string DemoRegionalSettings(int company) {
  // Any company other than the Peruvian one gets "$".
  const char* currency = company == demo::kCompanyPeru ? "S/" : "$";
  return std::string("[Regional]\n") + "CurrencyString=" + currency +
         "\n"
         "CurrencyFormat=2\n"
         "NegCurrFormat=12\n"
         "CurrencyDecimals=2\n"
         "DecimalSeparator=.\n"
         "ThousandSeparator=,\n"
         "DateSeparator=/\n"
         "ShortDateFormat=dd/mm/yyyy\n";
}

void BuildDemoDatabase(const std::string& path, bool replace) {
  std::error_code ec;
  // This overload reports through ec instead of throwing, so a missing file is no error. If
  // deletion fails, a file with companies is still refused by the count below.
  if (replace) std::filesystem::remove(path, ec);
  Database db(path);
  Fixture fx(db);
  // Checked before the transaction begins, so a refused file gets no demo rows.
  if (fx.Count("GN_EMPRE") > 0)
    throw rtl::EDatabaseError("La base de datos '" + path +
                              "' ya tiene empresas; los datos de demostración no se cargaron");
  fx.Begin();
  fx.InsertRows(embedded::platform_appserver_demo_yaml, "demo.yaml");
  fx.Commit();
}

}  // namespace appserver
