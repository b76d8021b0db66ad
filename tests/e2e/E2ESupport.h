// What the end-to-end tests share: where the built host is, a text quoted for the shell that runs
// it, and a whole file read back.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

inline const std::string kVespro = std::string(VESPRO_BINARY_DIR) + "/host/vespro";

inline std::string Comillas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

inline std::string Leer(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e
