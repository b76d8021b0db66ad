// The program as a site installs it: `cmake --install` into a prefix, or the Debian package
// unpacked, then run from there by a user who has no build tree: the source and build folders
// are hidden behind empty ones in a mount namespace of the run's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/E2ESupport.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Comillas;
using e2e::Leer;

int Sistema(const std::string& cmd) {
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

class Instalado : public ::testing::Test {
 protected:
  // Runs `programa --demo` in a fresh folder with the build and source trees out of reach.
  // Answers the exit code; the output is in out.txt and err.txt.
  int DemoSinArbol(const fs::path& programa) {
    const fs::path trabajo = dir_ / "trabajo";
    fs::create_directories(trabajo / "datos");
    const std::string ocultar = "mount -t tmpfs ninguno " + Comillas(VESPRO_BINARY_DIR) +
                                " && mount -t tmpfs ninguno " + Comillas(VESPRO_SOURCE_DIR);
    const std::string correr = "cd " + Comillas(trabajo.string()) + " && test ! -e " +
                               Comillas(std::string(VESPRO_BINARY_DIR) + "/host/vespro") +
                               " && XDG_DATA_HOME=" + Comillas((trabajo / "datos").string()) +
                               " QT_QPA_PLATFORM=offscreen " + Comillas(programa.string()) +
                               " --demo >out.txt 2>err.txt";
    return Sistema("unshare --mount --map-root-user sh -c " + Comillas(ocultar + " && " + correr));
  }
  void EsperarDemo(const fs::path& programa) {
    const int rc = DemoSinArbol(programa);
    const fs::path trabajo = dir_ / "trabajo";
    EXPECT_EQ(rc, 0) << Leer(trabajo / "out.txt") << Leer(trabajo / "err.txt");
    const std::string out = Leer(trabajo / "out.txt");
    EXPECT_NE(out.find("Forma principal: FrmZudaver (TFrmZudaver)"), std::string::npos) << out;
    EXPECT_NE(out.find("Proceso terminado Exitosamente"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(trabajo / "vespro-vistas" / "001-frxReport.pdf")) << out;
    fs::remove_all(trabajo);
  }
  void SetUp() override {
    if (Sistema("unshare --mount --map-root-user sh -c 'mount -t tmpfs ninguno " +
                Comillas(dir_.string()) + "' 2>/dev/null") != 0)
      GTEST_SKIP() << "no mount namespace here to hide the build tree (unshare --mount)";
  }
  rtl::testing::TempDir tmp_{"vespro-instalado"};
  fs::path dir_{tmp_.Path()};
};

TEST_F(Instalado, ThePrefixRunsTheDemoWithoutTheBuildTree) {
  const fs::path prefijo = dir_ / "prefijo";
  ASSERT_EQ(Sistema(Comillas(VESPRO_CMAKE) + " --install " + Comillas(VESPRO_BINARY_DIR) +
                    " --prefix " + Comillas(prefijo.string()) + " >/dev/null"),
            0);
  // The program is on the prefix's bin like any other; its module, libraries and desktop entry
  // are where the installed host looks for them.
  for (const char* f : {"bin/vespro", "lib/vespro/host/vespro", "lib/vespro/lib/CZudaver.ovxl",
                        "lib/vespro/lib/libvespro_rtl.so", "share/applications/vespro.desktop"})
    EXPECT_TRUE(fs::exists(prefijo / f)) << f;
  const std::string entrada = Leer(prefijo / "share/applications/vespro.desktop");
  EXPECT_NE(entrada.find("\nExec=vespro --demo --gui\n"), std::string::npos) << entrada;
  EsperarDemo(prefijo / "bin" / "vespro");
}

TEST_F(Instalado, TheDebianPackageHoldsTheSameAndRunsTheDemo) {
  const fs::path paquetes = dir_ / "paquetes";
  ASSERT_EQ(Sistema("cd " + Comillas(VESPRO_BINARY_DIR) + " && " + Comillas(VESPRO_CPACK) +
                    " -G DEB -B " + Comillas(paquetes.string()) + " >" +
                    Comillas((dir_ / "cpack.txt").string()) + " 2>&1"),
            0)
      << Leer(dir_ / "cpack.txt");
  fs::path deb;
  for (const auto& e : fs::directory_iterator(paquetes))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << Leer(dir_ / "cpack.txt");
  ASSERT_EQ(Sistema("dpkg-deb -f " + Comillas(deb.string()) + " Package Depends >" +
                    Comillas((dir_ / "campos.txt").string())),
            0);
  const std::string campos = Leer(dir_ / "campos.txt");
  EXPECT_NE(campos.find("Package: vespro"), std::string::npos) << campos;
  for (const char* dep : {"libqt6widgets6", "libsqlite3-0", "fonts-liberation2"})
    EXPECT_NE(campos.find(dep), std::string::npos) << dep << " in " << campos;
  const fs::path raiz = dir_ / "raiz";
  ASSERT_EQ(Sistema("dpkg-deb -x " + Comillas(deb.string()) + " " + Comillas(raiz.string())), 0);
  EXPECT_TRUE(fs::exists(raiz / "usr/share/applications/vespro.desktop"));
  EsperarDemo(raiz / "usr" / "bin" / "vespro");
}

}  // namespace
