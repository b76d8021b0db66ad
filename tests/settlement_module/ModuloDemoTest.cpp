// The settlement tests' fixture leaves the process as it found it: what a test on it changed is
// back once the test ends, the module is unloaded and the test's folder is gone. A forgotten
// restore would show only as another test failing when its binary runs whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/report/TextLayout.h"
#include "platform/rtl/Paths.h"
#include "settlement_module/DZudaver.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace zudaver_test {
namespace {

// A test on the fixture, run here by hand: it changes every setting the fixture offers.
class TPruebaSobreElModulo : public ModuloDemo {
 public:
  TPruebaSobreElModulo() : ModuloDemo(TBase::Demo, "fixture") {}
  void Cambiarlo() {
    UnidadC();
    rtl::FormatSettings ajustes = rtl::CurrentFormatSettings();
    ajustes.DecimalSeparator = ',';
    ajustes.ShortDateFormat = "yyyy-mm-dd";
    UsarAjustes(ajustes);
    MedidorFijo();
    CapturarVistas();
    CargarConCondicion(kPeru, "SQLA.COD_EMPL > 0)");
    vcl::Application().Tag = 77;
  }
  const std::string& Carpeta() const { return carpeta_.Path(); }
  const std::string& Base() const { return base_; }

 private:
  void TestBody() override {}
};

TEST(ModuloDemoFixture, EverySettingATestChangedIsBackWhenItEnds) {
  const std::string ruta = appserver::DatabasePath();
  const std::string unidad = rtl::DriveRoot('C');
  const rtl::FormatSettings ajustes = rtl::CurrentFormatSettings();
  const int64_t tag = vcl::Application().Tag;
  std::string carpeta;
  {
    TPruebaSobreElModulo prueba;
    carpeta = prueba.Carpeta();
    prueba.Cambiarlo();
    // The changes are in force while the test runs.
    EXPECT_EQ(appserver::DatabasePath(), prueba.Base());
    EXPECT_EQ(rtl::DriveRoot('C'), carpeta + "/C");
    EXPECT_EQ(rtl::CurrentFormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(rtl::ParamCount(), 4);
    EXPECT_NE(
        std::dynamic_pointer_cast<report::testing::FixedMeasurer>(report::DefaultTextMeasurer()),
        nullptr);
    EXPECT_TRUE(report::HasPreviewSink());
    ASSERT_NE(FrmZudaver, nullptr);
    EXPECT_EQ(FrmZudaver->EdtFecCesan->Text(), "30/11/2026");
  }
  EXPECT_EQ(FrmZudaver, nullptr);
  EXPECT_EQ(DtmZudaver, nullptr);
  EXPECT_EQ(appserver::DatabasePath(), ruta);
  EXPECT_EQ(rtl::DriveRoot('C'), unidad);
  EXPECT_EQ(rtl::CurrentFormatSettings().DecimalSeparator, ajustes.DecimalSeparator);
  EXPECT_EQ(rtl::CurrentFormatSettings().ShortDateFormat, ajustes.ShortDateFormat);
  EXPECT_EQ(rtl::ParamCount(), 0);
  EXPECT_EQ(
      std::dynamic_pointer_cast<report::testing::FixedMeasurer>(report::DefaultTextMeasurer()),
      nullptr);
  EXPECT_FALSE(report::HasPreviewSink());
  EXPECT_EQ(vcl::Application().Tag, tag);
  EXPECT_FALSE(std::filesystem::exists(carpeta));
}

}  // namespace
}  // namespace zudaver_test
