// The module loaded in-process on the demo database for the Peru company, driven headless with
// the scripted back-end: a definitive run of the main form prepares the Peru report, whose
// prepared pages the preview sink (or a printer stand-in) keeps for the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"
#include "tests/platform/report/ReportFixture.h"

namespace rzudalixpe_test {

namespace fs = std::filesystem;
using report::testing::Found;

inline constexpr double kRosa = 45678912;    // P-001
inline constexpr double kMiguel = 41234567;  // P-002

class ReportePeru : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("rzudalixpe-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "C" / "Vespro" / "Version");
    base_ = (dir_ / "demo.db").string();
    appserver::BuildDemoDatabase(base_);
    appserver::SetDatabasePath(base_);
    rtl::SetDriveRoot('C', (dir_ / "C").string());
    // The files the demo lays beside its database: the currency words and the Peru office's
    // regional settings.
    std::ofstream(dir_ / "C" / "Vespro" / "Version" / "textos.ini") << appserver::DemoTextsIni();
    std::ofstream(dir_ / "regional.ini")
        << appserver::DemoRegionalSettings(appserver::demo::kCompanyPeru);
    ajustes_ = rtl::CurrentFormatSettings();
    rtl::SetCurrentFormatSettings(rtl::LoadFormatSettings((dir_ / "regional.ini").string()));
    report::SetDefaultTextMeasurer(std::make_shared<report::testing::FixedMeasurer>());
    report::SetPreviewSinkCallback([this](report::TCustomReport& r) {
      ++previews_;
      paginas_ = r.Prepared();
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

  // Loads the module for the Peru company with the employees the host's condition selects
  // (honoured at the list's first opening): by default every employee of the company.
  TFrmZudaver& Cargar(const std::wstring& empresa = L"2",
                      const std::string& condicion = "SQLA.COD_EMPL > 0)") {
    rtl::SetCommandLine(std::vector<std::string>{"vespro", "1", "2", "3", condicion});
    VOpLoadDll(0, L"TCP", L"VESPRO", L"srv", L"admin", L"", empresa, L"", L"20.1;2020-09-29");
    FrmZudaver->EdtFecCesan->SetText("30/11/2026");
    ui_.ClearRecords();
    return *FrmZudaver;
  }
  // A definitive run from "&Preliminar" (or "Imprimir"), answering the report-choice dialog.
  void Correr(bool renta, const char* boton = "BitBtnAcepta") {
    ui_.AnswerModal("FrmMenu",
                    {std::string("set chkRenta ") + (renta ? "true" : "false"), "click BitBtn1"});
    vcl::ClickControl(FrmZudaver, boton);
  }
  // The client error list of the run.
  std::vector<std::string> Errores() const {
    std::vector<std::string> v;
    auto* cds = FrmZudaver->gqsProcesoLocal->gDtmLibre()->CdsRptErrores;
    if (!cds->Active()) return v;
    for (cds->First(); !cds->Eof(); cds->Next())
      v.push_back(cds->FieldByName("TXT_ERRO").AsString());
    return v;
  }
  void Insertar(const std::string& tabla, const appserver::FixtureRow& fila) {
    appserver::Database db(base_);
    appserver::Fixture fx(db);
    fx.Insert(tabla, fila);
  }
  void Ejecutar(const std::string& sql) {
    appserver::Database db(base_);
    db.Exec(sql);
  }

  std::vector<Found> Textos() const { return report::testing::Texts(paginas_); }
  // The texts of one page, in print order.
  std::vector<std::string> Pagina(int p) const {
    std::vector<std::string> v;
    for (const auto& f : Textos())
      if (f.page == p) v.push_back(f.text);
    return v;
  }
  // The text printed at the right of a caption on the same line (the first one found).
  std::optional<std::string> Junto(const std::string& caption, int page = -1,
                                   double desde = -1) const {
    const auto t = Textos();
    for (const auto& c : t) {
      if (c.text != caption || (page >= 0 && c.page != page) || c.left < desde) continue;
      const Found* mejor = nullptr;
      for (const auto& o : t)
        if (o.page == c.page && std::abs(o.top - c.top) < 2 && o.left > c.left &&
            (!mejor || o.left < mejor->left))
          mejor = &o;
      if (mejor) return mejor->text;
      return std::string();
    }
    return std::nullopt;
  }
  int Paginas() const { return static_cast<int>(paginas_.PageCount()); }

  fs::path dir_;
  std::string base_;
  rtl::FormatSettings ajustes_;
  vcl::TScriptedBackend ui_;
  vcl::ScopedBackend usar_{ui_};
  report::PreparedReport paginas_;
  int previews_ = 0;
};

}  // namespace rzudalixpe_test
