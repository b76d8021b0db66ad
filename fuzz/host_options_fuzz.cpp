// What the host reads from outside: batch scripts, command-line options and the extra
// parameters it hands to the module. Each parser either answers or raises its own error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/Opciones.h"
#include "platform/rtl/Exception.h"
#include "settlement_module/CZudaverTextos.h"

namespace {
const char* NoEnvironment(const char*) {
  return nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::istringstream script(text);
  try {
    (void)host::LeerGuion(script, "fuzz");
  } catch (const host::EOpcionInvalida&) {
  } catch (const rtl::Exception&) {
  }

  std::vector<std::string> args;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("--ini", 0) == 0 || line.rfind("--password-file", 0) == 0) continue;
    args.push_back(line);
  }
  try {
    (void)host::LeerOpciones(args, NoEnvironment);
  } catch (const host::EOpcionInvalida&) {
  } catch (const rtl::Exception&) {
  }

  std::string hpv = text;
  std::vector<std::string> params;
  zudaver::SepararParametros(hpv, params);
  return 0;
}
