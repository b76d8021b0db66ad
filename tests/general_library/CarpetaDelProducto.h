// A private drive C for a test: a temporary folder that stands for "C:\" while the object lives,
// with the product's "Vespro\Version" folder in it for the host's "textos.ini".
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/Paths.h"

namespace prueba {

class CarpetaDelProducto {
 public:
  CarpetaDelProducto() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    raiz_ = std::filesystem::temp_directory_path() /
            ("vespro_gnlibre_" + std::to_string(::getpid()) + "_" +
             (info ? std::string(info->test_suite_name()) + "_" + info->name() : "x"));
    std::filesystem::remove_all(raiz_);
    std::filesystem::create_directories(raiz_ / "Vespro" / "Version");
    rtl::SetDriveRoot('C', raiz_.string());
  }
  ~CarpetaDelProducto() {
    rtl::SetDriveRoot('C', "");
    std::error_code ec;
    std::filesystem::remove_all(raiz_, ec);
  }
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
  std::filesystem::path raiz_;
};

}  // namespace prueba
