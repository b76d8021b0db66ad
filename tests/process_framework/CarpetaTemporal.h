// A per-test folder that stands in for the user's data folder ($XDG_DATA_HOME) and is removed
// afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/platform/rtl/TempDir.h"

class CarpetaTemporal {
 public:
  CarpetaTemporal() : raiz_("vespro_pf") {
    const char* viejo = std::getenv("XDG_DATA_HOME");
    if (viejo) anterior_ = viejo, habia_ = true;
    setenv("XDG_DATA_HOME", raiz_.Path().c_str(), 1);
  }
  ~CarpetaTemporal() {
    if (habia_)
      setenv("XDG_DATA_HOME", anterior_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::string& Datos() const { return raiz_.Path(); }

 private:
  rtl::testing::TempDir raiz_;
  std::string anterior_;
  bool habia_ = false;
};
