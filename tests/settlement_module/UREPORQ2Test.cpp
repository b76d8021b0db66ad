// The master report form and its runner, on the demo database: the company header (the
// application object's tag, or the company marked as default), the footer, the audit columns
// and the output modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/UREPORQ2.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace {

using report::testing::TextsStarting;

// The same GUID registers the server, addresses it from the connection and unregisters it in the
// failure test, so these three uses must stay in step.
constexpr const char* kGuid = "{8A3E51C0-7D2B-4F19-A6C4-2E90B3D5F7A1}";
constexpr const char* kName = "Prueba.UREPORQ2";

// Holds one report form, one connection and one audit dataset per test. Previewed and printed
// pages both end up in `paginas_`, so the text checks work the same whichever mode ran;
// `previews_` and `impresiones_` tell the two apart.
class ReporteMaestro : public zudaver_test::VistasDemo {
 protected:
  ReporteMaestro() : VistasDemo(TBase::Demo, "ureporq2") {}
  void SetUp() override {
    RegistrarServidor(kGuid, kName);
    conexion_ = std::make_unique<hostpkg::SDCOMConnection>();
    conexion_->ServerGUID = kGuid;
    conexion_->ServerName = kName;
    rep_ = vcl::Create<TRptReporteMaestro>(nullptr);
    // Only the short date pattern is changed, on a copy of the current settings; the footer test
    // expects exactly this pattern in print.
    rtl::FormatSettings fs = rtl::CurrentFormatSettings();
    fs.ShortDateFormat = "dd/mm/yyyy";
    UsarAjustes(fs);
    MedidorFijo();
    CapturarVistas();
    report::ReportBackend b;
    // The report is only lent to the callback, so its pages are copied for the checks that follow
    // the run.
    b.Print = [this](const report::PreparedReport& r, const report::PrintOptions&) {
      ++impresiones_;
      paginas_ = r;
      return true;
    };
    report::SetReportBackend(b);

    // Three audited rows: the report's dataset when auditing.
    auditoria_ = std::make_unique<data::TClientDataSet>();
    auditoria_->FieldDefs().Add("ACT_USUA", data::TFieldType::ftString, 8);
    auditoria_->FieldDefs().Add("ACT_HORA", data::TFieldType::ftString, 20);
    auditoria_->FieldDefs().Add("ACT_ESTA", data::TFieldType::ftString, 1);
    auditoria_->CreateDataSet();
    // Every row carries "I" as its operation, which lets the audit test count printed rows by that
    // letter.
    for (const char* u : {"ANA", "LUIS", "EVA"}) {
      auditoria_->Append();
      auditoria_->FieldByName("ACT_USUA").SetAsString(u);
      auditoria_->FieldByName("ACT_HORA").SetAsString("30/11/2026 18:00");
      auditoria_->FieldByName("ACT_ESTA").SetAsString("I");
      auditoria_->Post();
    }
  }
  // The report before the connection it reads through, both before the settings go back.
  ~ReporteMaestro() override {
    // The form is a raw pointer owned here. `auditoria_` is a member and is destroyed after this
    // body, so the dataset also outlives the report that may still point to it.
    delete rep_;
    conexion_.reset();
  }

  // Runs the report with the fixture's audited rows, which are handed over even when `auditoria`
  // is false.
  void Mostrar(bool auditoria, const std::string& modo = "P") {
    MostrarReporteMaestro(conexion_.get(), rep_, auditoria_.get(), "ADMIN", "VZudaver", auditoria,
                          modo);
  }
  // Reads the caption held by the form, not the printed page. An object that is not a label gives
  // the same empty string as a label with an empty caption.
  std::string Texto(const std::string& objeto) const {
    auto* o = rep_->Find<report::TReportTextObject>(objeto);
    if (auto* l = dynamic_cast<report::TReportLabel*>(o)) return l->Caption;
    return {};
  }
  // Looks only at the pages of the latest captured run, and matches the start of a text, not the
  // whole of it.
  bool Impreso(const std::string& prefijo) const {
    return !TextsStarting(paginas_, prefijo).empty();
  }

  std::unique_ptr<hostpkg::SDCOMConnection> conexion_;
  std::unique_ptr<data::TClientDataSet> auditoria_;
  TRptReporteMaestro* rep_ = nullptr;
  int impresiones_ = 0;
};

TEST_F(ReporteMaestro, BothQueriesRunOnTheTemporaryProviderOfTheGivenConnection) {
  EXPECT_EQ(rep_->QryEmpresa->ProviderName, "DtsPEmpresa");
  EXPECT_EQ(rep_->QryEmpresa->RemoteServer(), nullptr);
  vcl::Application().Tag = 2;
  Mostrar(true);
  for (auto* q : {rep_->QryEmpresa, rep_->QryTemp}) {
    EXPECT_EQ(q->ProviderName, "DtsPTemporal") << q->Name();
    EXPECT_EQ(q->RemoteServer(), conexion_.get()) << q->Name();
  }
  EXPECT_EQ(rep_->QryEmpresa->Params().ParamByName("CODEMPR").Value(), rtl::Variant(int32_t{2}));
}

TEST_F(ReporteMaestro, HeaderShowsTheCompanyOfTheTagOrTheDefaultCompany) {
  struct Caso {
    int64_t tag;
    bool sinDefecto;  // no company marked as default
    const char* nombre;
    const char* nit;
  };
  // The order matters: the last case clears the default mark in the test's database, and the tag 0
  // case before it still needs that mark. 65538 is 65536 + 2, so its low 16 bits give 2.
  const Caso casos[] = {
      {2, false, "DISTRIBUIDORA COSTA SERENA S.A.C.", "20601234567"},
      // The low 16 bits of the tag: 65538 is company 2.
      {65538, false, "DISTRIBUIDORA COSTA SERENA S.A.C.", "20601234567"},
      {0, false, "MANUFACTURAS CORDILLERA S.A.S.", "900456789"},
      {0, true, nullptr, nullptr},
  };
  for (const auto& c : casos) {
    if (c.sinDefecto) appserver::Database(base_).Exec("UPDATE GN_EMPRE SET EMP_DEFA = 'N'");
    vcl::Application().Tag = c.tag;
    Mostrar(true);
    // Holds for company 0 too: a page comes out even when the company query returns no row.
    ASSERT_EQ(paginas_.PageCount(), 1u) << c.tag;
    if (c.nombre) {
      EXPECT_TRUE(Impreso(c.nombre)) << c.tag;
      EXPECT_TRUE(Impreso(c.nit)) << c.tag;
    } else {
      // Company 0: the header's data printables print empty.
      EXPECT_EQ(rep_->QryEmpresa->Params().ParamByName("CODEMPR").Value(),
                rtl::Variant(int32_t{0}));
      EXPECT_TRUE(rep_->QryEmpresa->IsEmpty());
      EXPECT_FALSE(Impreso("MANUFACTURAS"));
      EXPECT_FALSE(Impreso("DISTRIBUIDORA"));
    }
  }
}

TEST_F(ReporteMaestro, DefaultCompanyIsLookedUpOnlyForTagZero) {
  // Tag 2 has to run first: the query keeps its text after a lookup, so the empty text below
  // proves that none was made.
  vcl::Application().Tag = 2;
  Mostrar(true);
  EXPECT_EQ(rep_->QryTemp->CommandText(), "");
  vcl::Application().Tag = 0;
  Mostrar(true);
  // The comparison is exact, with the leading space and the trailing space and line break of the
  // query text.
  EXPECT_EQ(rep_->QryTemp->CommandText(), " SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' \n");
  EXPECT_FALSE(rep_->QryTemp->Active());
}

TEST_F(ReporteMaestro, FooterNamesProgramUserAndDateFormat) {
  vcl::Application().Tag = 2;
  Mostrar(true);
  EXPECT_EQ(Texto("QRLblNomProg"), "VZudaver");
  EXPECT_EQ(Texto("QRLblNomUsua"), "ADMIN");
  EXPECT_EQ(Texto("QRLblForFecha"), "dd/mm/yyyy");
  for (const char* t : {"Vespro:", "VZudaver", "Usuario:", "ADMIN", "Formato Fecha:", "dd/mm/yyyy",
                        "Quenor Soft", "Número de Registros de Detalle:"})
    EXPECT_TRUE(Impreso(t)) << t;
}

TEST_F(ReporteMaestro, AuditColumnsPrintTheDatasetsRowsOrNothing) {
  vcl::Application().Tag = 2;
  Mostrar(true);
  for (const char* t : {"Usuario", "Op.", "ANA", "LUIS", "EVA", "30/11/2026 18:00"})
    EXPECT_TRUE(Impreso(t)) << t;
  EXPECT_EQ(TextsStarting(paginas_, "I").size(), 3u);

  // A dataset without the audit columns: the report runs over it, the audit texts print empty.
  data::TClientDataSet otro;
  otro.FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  otro.CreateDataSet();
  otro.Append();
  otro.FieldByName("COD_EMPL").SetAsFloat(7);
  otro.Post();
  MostrarReporteMaestro(conexion_.get(), rep_, &otro, "ADMIN", "VZudaver", true, "P");
  EXPECT_EQ(rep_->QCKReporte->DataSet(), &otro);
  EXPECT_FALSE(Impreso("ANA"));
  EXPECT_TRUE(Impreso("Número de Registros de Detalle:"));
  // `otro` is local and dies at the end of this test, while the form lives until the fixture's
  // destructor, so the report must let go of it here.
  rep_->QCKReporte->SetDataSet(nullptr);
}

TEST_F(ReporteMaestro, AuditOffEmptiesTheHeadingsAndHidesTheTexts) {
  vcl::Application().Tag = 2;
  // The rows are attached beforehand, so the run has audit data at hand and the missing "ANA"
  // comes from the hidden texts.
  rep_->QCKReporte->SetDataSet(auditoria_.get());
  Mostrar(false);
  for (const char* n : {"QRLblACT_USUA", "QRLblACT_HORA", "QRLblACT_ESTA"})
    EXPECT_EQ(Texto(n), "") << n;
  for (const char* n : {"QRDBTxtACT_USUA", "QRDBTxtACT_HORA", "QRDBTxtACT_ESTA"})
    EXPECT_FALSE(rep_->Find<report::TReportDataText>(n)->Visible) << n;
  EXPECT_FALSE(Impreso("ANA"));
  // Compared whole, not by prefix, because the footer's "Usuario:" starts with the same word and
  // still prints.
  for (const auto& t : report::testing::Texts(paginas_)) EXPECT_NE(t.text, "Usuario");
  EXPECT_TRUE(Impreso("DISTRIBUIDORA COSTA SERENA S.A.C."));
}

TEST_F(ReporteMaestro, ModeChoosesPreviewPrintOrNothing) {
  vcl::Application().Tag = 2;
  struct Caso {
    const char* modo;
    int previews, impresiones;
  };
  // "R" and "B" both reach the printer once; an unknown or empty mode produces no output.
  for (const Caso& c :
       {Caso{"P", 1, 0}, Caso{"R", 0, 1}, Caso{"B", 0, 1}, Caso{"X", 0, 0}, Caso{"", 0, 0}}) {
    // The counters add up over the fixture's life, so each mode starts from zero.
    previews_ = impresiones_ = 0;
    Mostrar(true, c.modo);
    EXPECT_EQ(previews_, c.previews) << c.modo;
    EXPECT_EQ(impresiones_, c.impresiones) << c.modo;
  }
}

TEST_F(ReporteMaestro, ServerFailureReachesTheCaller) {
  // The connection was already set up with this GUID, so the server goes missing only when the
  // report runs; the error must pass through the runner, and no preview may appear.
  appserver::ServerRegistry::Instance().Unregister(kGuid);
  vcl::Application().Tag = 2;
  EXPECT_THROW(Mostrar(true), rtl::EDatabaseError);
  EXPECT_EQ(previews_, 0);
}

}  // namespace
