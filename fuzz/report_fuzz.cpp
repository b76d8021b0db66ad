// Prepared-report files can be loaded from the preview, and memo texts come from templates: both
// readers must answer or raise their error, and a file that loads must save and load again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/report/Expr.h"
#include "platform/report/Prepared.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    report::PreparedReport prepared;
    prepared.LoadFromString(text);
    const std::string saved = prepared.SaveToString();
    report::PreparedReport again;
    again.LoadFromString(saved);
    if (again.SaveToString() != saved) std::abort();
  } catch (const rtl::Exception&) {
  }
  try {
    (void)report::ParseMemoText(text);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
