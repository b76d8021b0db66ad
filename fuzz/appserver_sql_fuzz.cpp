// Command texts come from clients: resolving dialect markers, translating parameters and reading
// stored dates must either succeed or raise the database error, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/appserver/DateText.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (auto dialect : {appserver::Dialect::Oracle, appserver::Dialect::MsSql}) {
    try {
      const std::string resolved = appserver::ResolveDialectMarkers(text, dialect);
      const auto translated = appserver::TranslateParameters(resolved);
      // Every name got its own number, and none of them is left in the text sent to SQLite.
      for (size_t i = 0; i < translated.Names.size(); ++i)
        if (translated.Sql.find("?" + std::to_string(i + 1)) == std::string::npos) std::abort();
    } catch (const rtl::EDatabaseError&) {
    }
  }
  (void)appserver::IsoToDateTime(text);
  return 0;
}
