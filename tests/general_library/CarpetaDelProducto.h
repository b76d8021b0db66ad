// A private drive C for a test: a temporary folder that stands for "C:\" while the object lives,
// with the product's "Vespro\Version" folder in it for the host's "textos.ini".
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/Paths.h"
#include "tests/platform/rtl/TempDir.h"

namespace prueba {

class CarpetaDelProducto {
 public:
  CarpetaDelProducto() : carpeta_("vespro_gnlibre"), raiz_(carpeta_.Path()) {
    std::filesystem::create_directories(raiz_ / "Vespro" / "Version");
    rtl::SetDriveRoot('C', raiz_.string());
  }
  ~CarpetaDelProducto() { rtl::SetDriveRoot('C', ""); }
  CarpetaDelProducto(const CarpetaDelProducto&) = delete;
  CarpetaDelProducto& operator=(const CarpetaDelProducto&) = delete;

  const std::filesystem::path& Raiz() const { return raiz_; }
  std::filesystem::path Textos() const { return raiz_ / "Vespro" / "Version" / "textos.ini"; }
  void EscribirTextos(const std::string& contenido) const {
    std::ofstream f(Textos(), std::ios::binary | std::ios::trunc);
    f << contenido;
  }
  void BorrarTextos() const { std::filesystem::remove(Textos()); }

 private:
  rtl::testing::TempDir carpeta_;
  std::filesystem::path raiz_;
};

}  // namespace prueba
