// The settlement module loaded in-process on a fresh demo database, driven headless with the
// scripted back-end, and the reports it previews kept for the test. Two layers over BaseDemo:
//
//   VistasDemo   the previews caught (the prepared pages, the report names) and read back as
//                texts, with the fixed text measurer when the test measures its layout;
//   ModuloDemo   the module loaded through its entry point, for the Colombian or the Peru
//                company, and unloaded when the test ends, before any setting goes back.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/vcl/ScriptedBackend.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/UZudaver.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/settlement_module/BaseDemo.h"

namespace zudaver_test {

class VistasDemo : public BaseDemo {
 protected:
  using BaseDemo::BaseDemo;

  // Every preview is kept instead of shown: its pages, its name; `alVer_` runs on it too.
  void CapturarVistas() {
    report::SetPreviewSinkCallback([this](report::TCustomReport& r) {
      ++previews_;
      reporte_ = r.Name();
      vistas_.push_back(r.Name());
      paginas_ = r.Prepared();
      if (alVer_) alVer_(r);
    });
    AlTerminar([] {
      report::ClearPreviewSink();
      report::SetReportBackend({});
    });
  }
  // Text widths by the fixed measurer, so that a layout does not hang on the machine's fonts.
  void MedidorFijo() {
    report::SetDefaultTextMeasurer(std::make_shared<report::testing::FixedMeasurer>());
    AlTerminar([] { report::SetDefaultTextMeasurer(nullptr); });
  }

  std::vector<report::testing::Found> Textos() const { return report::testing::Texts(paginas_); }
  // The texts of one page, in print order.
  std::vector<std::string> Pagina(int p) const {
    std::vector<std::string> v;
    for (const auto& f : Textos())
      if (f.page == p) v.push_back(f.text);
    return v;
  }
  int Paginas() const { return static_cast<int>(paginas_.PageCount()); }
  // The text printed at the right of a caption on the same line: the first caption found on
  // the page (any page when negative) that starts at `desde` or further right.
  std::optional<std::string> TextoJunto(const std::string& caption, int page = -1,
                                        double desde = -1) const {
    const auto t = Textos();
    for (const auto& c : t) {
      if (c.text != caption || (page >= 0 && c.page != page) || c.left < desde) continue;
      const report::testing::Found* mejor = nullptr;
      for (const auto& o : t)
        if (o.page == c.page && std::abs(o.top - c.top) < 2 && o.left > c.left &&
            (!mejor || o.left < mejor->left))
          mejor = &o;
      return mejor ? mejor->text : std::string();
    }
    return std::nullopt;
  }

  report::PreparedReport paginas_;   // of the last preview
  std::string reporte_;              // the name of the last report previewed
  std::vector<std::string> vistas_;  // the reports previewed, by name
  int previews_ = 0;
  std::function<void(report::TCustomReport&)> alVer_;
};

class ModuloDemo : public VistasDemo {
 protected:
  using VistasDemo::VistasDemo;
  ~ModuloDemo() override {
    try {
      VOpUnLoadDll();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "VOpUnLoadDll: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "VOpUnLoadDll";
    }
  }

  // Loads the module for the company, as the host does.
  TFrmZudaver& CargarModulo(const std::wstring& empresa = kColombia) {
    VOpLoadDll(0, L"TCP", L"VESPRO", L"srv", L"admin", L"", empresa, L"", L"20.1;2020-09-29");
    ui_.ClearRecords();
    return *FrmZudaver;
  }
  // Loads it with the employees the host's condition selects (honoured at the list's first
  // opening), the payment date set to 30/11/2026.
  TFrmZudaver& CargarConCondicion(const std::wstring& empresa, const std::string& condicion) {
    LineaDeComandos({"vespro", "1", "2", "3", condicion});
    CargarModulo(empresa);
    FrmZudaver->EdtFecCesan->SetText("30/11/2026");
    ui_.ClearRecords();
    return *FrmZudaver;
  }
  // The client error list of the run's process object.
  std::vector<std::string> Errores() const {
    std::vector<std::string> v;
    auto* cds = FrmZudaver->gqsProcesoLocal->gDtmLibre()->CdsRptErrores;
    if (!cds->Active()) return v;
    for (cds->First(); !cds->Eof(); cds->Next())
      v.push_back(cds->FieldByName("TXT_ERRO").AsString());
    return v;
  }

  vcl::TScriptedBackend ui_;
  vcl::ScopedBackend usar_{ui_};
};

}  // namespace zudaver_test
