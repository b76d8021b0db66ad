// The module loaded in-process on the demo database for the Peru company, driven headless with
// the scripted back-end: a definitive run of the main form prepares the Peru report, whose
// prepared pages the preview sink (or a printer stand-in) keeps for the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace rzudalixpe_test {

namespace fs = std::filesystem;
using report::testing::Found;

inline constexpr double kRosa = 45678912;    // P-001
inline constexpr double kMiguel = 41234567;  // P-002

class ReportePeru : public zudaver_test::ModuloDemo {
 protected:
  ReportePeru() : ModuloDemo(TBase::Demo, "rzudalixpe") {}
  // The pages (from 0) that hold a text starting with `prefix`.
  std::vector<int> PaginasCon(const std::string& prefix) const;
  void SetUp() override {
    const fs::path c = UnidadC();
    // The files the demo lays beside its database: the currency words and the Peru office's
    // regional settings.
    std::ofstream(c / "Vespro" / "Version" / "textos.ini") << appserver::DemoTextsIni();
    std::ofstream(dir_ / "regional.ini")
        << appserver::DemoRegionalSettings(appserver::demo::kCompanyPeru);
    UsarAjustes(rtl::LoadFormatSettings((dir_ / "regional.ini").string()));
    MedidorFijo();
    CapturarVistas();
  }

  // Loads the module for the Peru company with the employees the host's condition selects
  // (honoured at the list's first opening): by default every employee of the company.
  TFrmZudaver& Cargar(const std::wstring& empresa = zudaver_test::kPeru,
                      const std::string& condicion = "SQLA.COD_EMPL > 0)") {
    return CargarConCondicion(empresa, condicion);
  }
  // A definitive run from "&Preliminar" (or "Imprimir"), answering the report-choice dialog.
  void Correr(bool renta, const char* boton = "BitBtnAcepta") {
    ui_.AnswerModal("FrmMenu",
                    {std::string("set chkRenta ") + (renta ? "true" : "false"), "click BitBtn1"});
    vcl::ClickControl(FrmZudaver, boton);
  }
  // The text printed at the right of a caption on the same line (the first one found).
  std::optional<std::string> Junto(const std::string& caption, int page = -1,
                                   double desde = -1) const {
    return TextoJunto(caption, page, desde);
  }
};

}  // namespace rzudalixpe_test
