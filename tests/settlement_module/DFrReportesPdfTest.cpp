// The definitive settlement report end to end: a definitive run of the main form on the demo
// database, its preview written to PDF by the Qt back-end and read back with pdftotext.
#include <QApplication>
#include <array>
#include <cstdio>
#include <sstream>

#include "platform/qt/report/QtReport.h"
#include "platform/rtl/DateTime.h"
#include "tests/settlement_module/DFrReportesFixture.h"

namespace dfrreportes_test {
namespace {

// Keeps one QApplication alive for the whole test program. An existing QT_QPA_PLATFORM wins;
// without one, the offscreen platform lets the run work with no display.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so both must outlive it, hence the static
    // storage.
    static int argc = 1;
    static char name[] = "dfrreportes_pdf_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app.reset(); }
  std::unique_ptr<QApplication> app;
};
// GoogleTest takes ownership of the environment and deletes it; the namespace-scope initialiser
// registers it before main runs the tests.
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns an empty text when the pipe cannot open or pdftotext writes nothing, which the test
// rejects before comparing.
std::string TextoDelPdf(const fs::path& pdf) {
  std::string texto;
  FILE* p = ::popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r");
  if (p == nullptr) return texto;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) texto.append(buf.data(), n);
  ::pclose(p);
  return texto;
}

rtl::TDateTime Ahora() {
  return rtl::EncodeDateTime(2026, 11, 30, 9, 30, 0, 0);
}

TEST_F(ReportesFr, DefinitiveSettlementPdfMatchesItsGoldenText) {
  report::SetDefaultTextMeasurer(nullptr);
  qtreport::InstallReportBackend();
  rtl::SetClock(Ahora);
  // Resets the clock even if the run leaves the test by an exception.
  AlTerminar([] { rtl::SetClock(nullptr); });
  const fs::path pdf = dir_ / "definitiva.pdf";
  alVer_ = [&](report::TCustomReport& r) { qtreport::WritePdf(r.Prepared(), pdf.string()); };
  Cargar();
  CorrerDefinitiva(0);
  rtl::SetClock(nullptr);
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  ASSERT_EQ(reporte_, "frxReport");
  const std::string texto = TextoDelPdf(pdf);
  ASSERT_FALSE(texto.empty());
  const std::string golden = std::string(VESPRO_TEST_SOURCE_DIR) + "/golden/definitiva.txt";
  // The temporary stream closes at the end of this statement, so ReadAll below reads the finished
  // file and an update run compares the text with itself.
  if (std::getenv("VESPRO_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << texto;
  EXPECT_EQ(texto, ReadAll(golden));
}

}  // namespace
}  // namespace dfrreportes_test
