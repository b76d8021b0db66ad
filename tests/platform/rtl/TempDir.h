// A fresh folder for a test, made by mkdtemp under the system's temporary folder and removed with
// everything in it when the object goes. Each object has a folder of its own, also when many
// tests of one process (or many processes) run at once; a folder that cannot be made stops the
// test at once instead of letting it write somewhere else.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace rtl::testing {

class TempDir {
 public:
  TempDir() : TempDir("vespro_test") {}
  explicit TempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr)
      throw std::runtime_error("no se pudo crear la carpeta temporal " + tmpl + ": " +
                               std::strerror(errno));
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // A path inside the folder ("sub/f.txt"); nothing is made.
  std::string File(const std::string& rel) const { return path_ + "/" + rel; }
  std::string operator/(const std::string& rel) const { return File(rel); }

  // Writes raw bytes, making the folders on the way.
  void Put(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p(File(rel));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) const {
    std::ifstream in(File(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace rtl::testing
