// The parameter scan of SQL texts sees every text a client dataset is given: it must never
// fail, and every name it reports must stand in the text after a colon.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/data/Param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : data::ParamNamesOf(text)) {
    if (name.empty() || text.find(":" + name) == std::string::npos) std::abort();
  }
  return 0;
}
