// A per-test folder that stands in for the user's data folder ($XDG_DATA_HOME) and is removed
// afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "vespro_pf_XXXXXX").string();
    raiz_ = mkdtemp(plantilla.data());
    const char* viejo = std::getenv("XDG_DATA_HOME");
    if (viejo) anterior_ = viejo, habia_ = true;
    setenv("XDG_DATA_HOME", raiz_.c_str(), 1);
  }
  ~CarpetaTemporal() {
    if (habia_)
      setenv("XDG_DATA_HOME", anterior_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(raiz_, ec);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::string& Datos() const { return raiz_; }

 private:
  std::string raiz_, anterior_;
  bool habia_ = false;
};
