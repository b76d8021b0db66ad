// The module loaded in-process on the demo database for the Colombian company, driven headless
// with the scripted back-end: runs of the main form prepare the report data module's reports,
// whose prepared pages the preview sink keeps for the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/ScriptedBackend.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"
#include "tests/platform/report/ReportFixture.h"

namespace dfrreportes_test {

namespace fs = std::filesystem;
using report::testing::Found;

// Employees of the demo company 1 leaving on the payment date.
inline constexpr double kEmpl1 = 1010123456;  // C-001, partial and consigned register rows
inline constexpr double kEmpl2 = 52345678;    // C-002, employer substitution
inline constexpr double kEmpl4 = 79876543;    // C-004, frozen severance
inline constexpr double kEmpl6 = 1098765432;  // C-006, apprentice

class ReportesFr : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dfrreportes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "C" / "Vespro" / "Version");
    base_ = (dir_ / "demo.db").string();
    appserver::BuildDemoDatabase(base_);
    appserver::SetDatabasePath(base_);
    rtl::SetDriveRoot('C', (dir_ / "C").string());
    ajustes_ = rtl::CurrentFormatSettings();
    rtl::FormatSettings fs = ajustes_;
    fs.CurrencyString = "$";
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "dd/mm/yyyy";
    rtl::SetCurrentFormatSettings(fs);
    report::SetDefaultTextMeasurer(std::make_shared<report::testing::FixedMeasurer>());
    report::SetPreviewSinkCallback([this](report::TCustomReport& r) {
      ++previews_;
      reporte_ = r.Name();
      paginas_ = r.Prepared();
      if (alVer_) alVer_(r);
    });
  }
  void TearDown() override {
    VOpUnLoadDll();
    report::ClearPreviewSink();
    report::SetReportBackend({});
    report::SetDefaultTextMeasurer(nullptr);
    rtl::SetCurrentFormatSettings(ajustes_);
    rtl::SetDriveRoot('C', "");
    rtl::SetCommandLine(std::vector<std::string>{"vespro"});
    appserver::SetDatabasePath("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Loads the module for the company with the employees the host's condition selects.
  TFrmZudaver& Cargar(const std::string& condicion = "SQLA.COD_EMPL > 0)") {
    rtl::SetCommandLine(std::vector<std::string>{"vespro", "1", "2", "3", condicion});
    VOpLoadDll(0, L"TCP", L"VESPRO", L"srv", L"admin", L"", L"1", L"", L"20.1;2020-09-29");
    FrmZudaver->EdtFecCesan->SetText("30/11/2026");
    ui_.ClearRecords();
    return *FrmZudaver;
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
  std::vector<std::string> Errores() const {
    std::vector<std::string> v;
    auto* cds = FrmZudaver->gqsProcesoLocal->gDtmLibre()->CdsRptErrores;
    if (!cds->Active()) return v;
    for (cds->First(); !cds->Eof(); cds->Next())
      v.push_back(cds->FieldByName("TXT_ERRO").AsString());
    return v;
  }
  void Ejecutar(const std::string& sql) {
    appserver::Database db(base_);
    db.Exec(sql);
  }

  std::vector<Found> Textos() const { return report::testing::Texts(paginas_); }
  std::vector<std::string> Pagina(int p) const {
    std::vector<std::string> v;
    for (const auto& f : Textos())
      if (f.page == p) v.push_back(f.text);
    return v;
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
  int Paginas() const { return static_cast<int>(paginas_.PageCount()); }
  // The text printed at the right of a caption on the same line of the same page.
  std::string Junto(const std::string& caption, int page) const {
    const auto t = Textos();
    for (const auto& c : t) {
      if (c.text != caption || c.page != page) continue;
      const Found* mejor = nullptr;
      for (const auto& o : t)
        if (o.page == c.page && std::abs(o.top - c.top) < 2 && o.left > c.left &&
            (!mejor || o.left < mejor->left))
          mejor = &o;
      return mejor ? mejor->text : std::string();
    }
    return "<no está>";
  }

  fs::path dir_;
  std::string base_;
  rtl::FormatSettings ajustes_;
  vcl::TScriptedBackend ui_;
  vcl::ScopedBackend usar_{ui_};
  report::PreparedReport paginas_;
  std::string reporte_;
  int previews_ = 0;
  std::function<void(report::TCustomReport&)> alVer_;
};

}  // namespace dfrreportes_test
