/*
 * Keeps one process-wide list of arguments and answers queries by index. Each SetCommandLine call
 * replaces the whole list; a null argument becomes an empty string, so later indexes don't shift.
 */
#include "platform/rtl/CommandLine.h"

#include <filesystem>
#include <system_error>

namespace rtl {
namespace {

std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc && argv; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  SetCommandLine(std::move(args));
}

void SetCommandLine(std::vector<std::string> args) {
  Args() = std::move(args);
}

std::string ParamStr(int index) {
  const auto& a = Args();
  if (index == 0 && a.empty()) {
    // Not set by the host: the program file itself, as the original answers.
    std::error_code ec;
    // With the error code, a link that can't be read gives "" instead of an exception.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
  }
  if (index < 0 || static_cast<size_t>(index) >= a.size()) return "";
  return a[static_cast<size_t>(index)];
}

int ParamCount() {
  const auto& a = Args();
  // Element 0 is the program and isn't counted: {"app", "a", "b"} gives 2.
  return a.empty() ? 0 : static_cast<int>(a.size()) - 1;
}

}  // namespace rtl
