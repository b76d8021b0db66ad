// The module loaded in-process on the demo database for the Colombian company, driven headless
// with the scripted back-end: runs of the main form prepare the report data module's reports,
// whose prepared pages the preview sink keeps for the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Format.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/URNmLiMe.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace dfrreportes_test {

namespace fs = std::filesystem;
using report::testing::Found;

// Employees of the demo company 1 leaving on the payment date.
inline constexpr double kEmpl1 = 1010123456;  // C-001, partial and consigned register rows
inline constexpr double kEmpl2 = 52345678;    // C-002, employer substitution
inline constexpr double kEmpl4 = 79876543;    // C-004, frozen severance
inline constexpr double kEmpl6 = 1098765432;  // C-006, apprentice

class ReportesFr : public zudaver_test::ModuloDemo {
 protected:
  ReportesFr() : ModuloDemo(TBase::Demo, "dfrreportes") {}
  void SetUp() override {
    UnidadC();
    rtl::FormatSettings fs = rtl::CurrentFormatSettings();
    fs.CurrencyString = "$";
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "dd/mm/yyyy";
    UsarAjustes(fs);
    MedidorFijo();
    CapturarVistas();
  }

  // Loads the module for the company with the employees the host's condition selects.
  TFrmZudaver& Cargar(const std::string& condicion = "SQLA.COD_EMPL > 0)") {
    return CargarConCondicion(zudaver_test::kColombia, condicion);
  }
  // A definitive run from "&Preliminar", answering the report-choice dialog with the report kind.
  void CorrerDefinitiva(int tipoReporte = 0, std::function<void(TFrmMenu&)> opciones = {}) {
    FrmZudaver->RdGrpTipCesa->SetItemIndex(0);
    ui_.AnswerModal("FrmMenu", [tipoReporte, opciones](vcl::TCustomForm& menu) {
      FrmMenu->RadioGroup1->SetItemIndex(tipoReporte);
      if (opciones) opciones(*FrmMenu);
      vcl::ClickControl(&menu, "BitBtn1");
    });
    vcl::ClickControl(FrmZudaver, "BitBtnAcepta");
  }
  // A partial (1) or consigned (2) severance run.
  void CorrerCesantias(int tipo) {
    FrmZudaver->RdGrpTipCesa->SetItemIndex(tipo);
    vcl::ClickControl(FrmZudaver, "BitBtnAcepta");
  }

  // Every text of the report, one per line, in print order.
  std::string Todo() const {
    std::string s;
    for (const auto& f : Textos()) s += f.text + "\n";
    return s;
  }
  int Veces(const std::string& texto) const {
    int n = 0;
    for (const auto& f : Textos())
      if (f.text == texto) ++n;
    return n;
  }
  bool Hay(const std::string& texto, int page = -1) const {
    for (const auto& f : Textos())
      if (f.text == texto && (page < 0 || f.page == page)) return true;
    return false;
  }
  // A text that holds the part (texts keep the blanks their template gives them).
  bool HayParte(const std::string& parte) const {
    for (const auto& f : Textos())
      if (f.text.find(parte) != std::string::npos) return true;
    return false;
  }
  // The first page that prints the text; -1 when none.
  int PaginaDe(const std::string& texto) const {
    for (const auto& f : Textos())
      if (f.text == texto) return f.page;
    return -1;
  }
  // An amount as the report prints it ("$ 1,234.50").
  static double Monto(std::string s) {
    std::erase(s, '$');
    std::erase(s, ',');
    std::erase(s, ' ');
    return rtl::StrToFloat(s);
  }
  // The text printed at the right of a caption on the same line of the same page.
  std::string Junto(const std::string& caption, int page) const {
    return TextoJunto(caption, page).value_or("<no está>");
  }
};

}  // namespace dfrreportes_test
