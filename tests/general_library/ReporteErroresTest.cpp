// The error report as the user gets it: the client error list, then the session's server-side
// error log, with the company header and the footer, written to PDF and read back as text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/qt/report/PreviewWindow.h"
#include "platform/qt/report/QtReport.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "tests/general_library/CarpetaDelProducto.h"

namespace {

QApplication& Aplicacion() {
  static int argc = 1;
  static char nombre[] = "general_library_tests";
  static char* argv[] = {nombre, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  static bool instalado = false;
  if (!instalado) {
    qtreport::InstallReportBackend();
    instalado = true;
  }
  return app;
}

// What `orden` prints.
std::string Salida(const std::string& orden) {
  std::string texto;
  FILE* p = ::popen(orden.c_str(), "r");
  if (p == nullptr) return texto;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) texto.append(buf.data(), n);
  ::pclose(p);
  return texto;
}

std::string TextoDelPdf(const std::filesystem::path& pdf) {
  return Salida("pdftotext -layout '" + pdf.string() + "' -");
}

size_t Veces(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) ++n;
  return n;
}

// The line of the text that holds `parte`.
std::string LineaCon(const std::string& texto, const std::string& parte) {
  const size_t p = texto.find(parte);
  if (p == std::string::npos) return {};
  const size_t inicio = texto.rfind('\n', p);
  const size_t fin = texto.find('\n', p);
  return texto.substr(inicio == std::string::npos ? 0 : inicio + 1,
                      fin == std::string::npos ? std::string::npos : fin - inicio - 1);
}

std::string SinBlancos(std::string s) {
  std::erase(s, ' ');
  return s;
}

class ConexionSqlite : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit ConexionSqlite(const std::string& ruta) : servidor(ruta) {
    servidor.RegisterTextProvider("DtsPGnEmpre");
  }
  appserver::SqliteAppServer servidor;
  data::IAppServer& AppServer() override { return servidor; }
  bool Connected() const override { return true; }
};

class ReporteErroresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Aplicacion();
    con_ = std::make_unique<ConexionSqlite>((carpeta_.Raiz() / "nomina.db").string());
    fx_ = std::make_unique<appserver::Fixture>(con_->servidor.Db());
    fx_->Insert("GN_EMPRE", {{"COD_EMPR", 1},
                             {"NOM_EMPR", "Industrias Andinas S.A."},
                             {"NIT_EMPR", 900123456.0},
                             {"PAI_EMPR", 1}});
    empresa_ = new hostpkg::SClientDataSet(&duenio_);
    empresa_->SetName("CdsGnEmpre");
    empresa_->ProviderName = "DtsPGnEmpre";
    empresa_->SetRemoteServer(con_.get());
    empresa_->SetCommandText(
        "SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = :P");
    empresa_->Params()[0].SetAsSmallInt(1);
    empresa_->Open();

    lib_.reset(vcl::Create<TDtmGnLibre>(nullptr));
    lib_->InicLog();
    lib_->gSmCodigoEmpresa = 1;
    lib_->gStCodUsua = "ADM";
    lib_->gStCodProg = "VZUDAVER";
    lib_->gStTituloRpt = "Reporte de Errores";
    lib_->gStRptDefinicion = "";
    report::SetPreviewSinkCallback([this](report::TCustomReport& r) {
      ++vistas_;
      paginas_ = r.Prepared().PageCount();
      qtreport::WritePdf(r.Prepared(), pdf_.string());
    });
  }
  void TearDown() override {
    report::ClearPreviewSink();
    lib_.reset();
  }

  void ErrorDelServidor(int sesion, const std::string& texto) {
    fx_->Insert("GN_DLOGE", {{"COD_EMPR", 1},
                             {"RMT_LOGP", sesion},
                             {"COD_USUA", "ADM"},
                             {"COD_PROG", "VZUDAVER"},
                             {"TXT_ERRO", texto}});
  }

  prueba::CarpetaDelProducto carpeta_;
  std::filesystem::path pdf_ = carpeta_.Raiz() / "errores.pdf";
  std::unique_ptr<ConexionSqlite> con_;
  std::unique_ptr<appserver::Fixture> fx_;
  rtl::TComponent duenio_;
  hostpkg::SClientDataSet* empresa_ = nullptr;
  std::unique_ptr<TDtmGnLibre> lib_;
  int vistas_ = 0;
  size_t paginas_ = 0;
};

TEST_F(ReporteErroresTest, ListasVaciasTienenEncabezadoYPie) {
  lib_->GenerarRptError(42, empresa_, true);
  ASSERT_EQ(vistas_, 1);
  EXPECT_EQ(paginas_, 1u);
  const std::string t = TextoDelPdf(pdf_);
  EXPECT_NE(t.find("Industrias Andinas S.A."), std::string::npos) << t;
  EXPECT_NE(t.find("NIT: 900123456"), std::string::npos) << t;
  EXPECT_NE(t.find("Reporte de Errores"), std::string::npos) << t;
  EXPECT_NE(t.find("Página: 1"), std::string::npos) << t;
  EXPECT_NE(t.find("Fecha: "), std::string::npos) << t;
  EXPECT_NE(t.find("Hora: "), std::string::npos) << t;
  EXPECT_NE(t.find("Vespro: VZUDAVER"), std::string::npos) << t;
  EXPECT_NE(t.find("Usuario: ADM"), std::string::npos) << t;
  EXPECT_NE(t.find("Vespro by Tarsela"), std::string::npos) << t;
  EXPECT_NE(t.find("Quenor Soft"), std::string::npos) << t;
}

TEST_F(ReporteErroresTest, EntradasDelClienteYDelServidorEnVariasPaginas) {
  lib_->gStTituloRpt = " ";
  lib_->GrabarLogCli(rtl::Variant(7), " falta el dato ");
  for (int i = 1; i <= 40; ++i)
    lib_->GrabarLogQ2Cli("[ODBC]Empleado " + std::to_string(i) + " sin contrato");
  // The server's entries are the session's only: another session's row stays out.
  ErrorDelServidor(42, "Error del servidor en la sesión");
  ErrorDelServidor(43, "De otra sesión");
  std::string largo;
  for (int i = 1; i <= 900; ++i) largo += "palabra" + std::to_string(i) + " ";
  largo += "FINDELTEXTO";
  ErrorDelServidor(42, largo);

  lib_->GenerarRptError(42, empresa_, false);
  ASSERT_EQ(vistas_, 1);
  ASSERT_GE(paginas_, 2u);
  const std::string t = TextoDelPdf(pdf_);
  EXPECT_NE(t.find("Reporte Errores"), std::string::npos);
  // Tags rendered, not shown (the text extraction keeps one of the two blanks).
  EXPECT_EQ(SinBlancos(LineaCon(t, "falta el dato")), "7:faltaeldato");
  EXPECT_EQ(t.find("<b>"), std::string::npos);
  EXPECT_NE(t.find("Empleado 1 sin contrato"), std::string::npos);
  EXPECT_NE(t.find("Empleado 40 sin contrato"), std::string::npos);
  EXPECT_EQ(t.find("[ODBC]"), std::string::npos);
  EXPECT_NE(t.find("Error del servidor en la sesión"), std::string::npos);
  EXPECT_EQ(t.find("De otra sesión"), std::string::npos);
  // The client list comes first, then the server log; the long entry runs to the last page.
  EXPECT_LT(t.find("Empleado 40 sin contrato"), t.find("Error del servidor en la sesión"));
  EXPECT_NE(t.find("palabra1 "), std::string::npos);
  EXPECT_NE(t.find("FINDELTEXTO"), std::string::npos);
  // Header and footer on every page.
  EXPECT_EQ(Veces(t, "Vespro by Tarsela"), paginas_);
  EXPECT_EQ(Veces(t, "Industrias Andinas S.A."), paginas_);
  EXPECT_NE(t.find("Página: 2"), std::string::npos);
  // The report reads the list and leaves it as it was.
  EXPECT_EQ(lib_->CdsRptErrores->RecordCount(), 41);
}

// The preview the user gets: titled as the report's header, with export and quick export of
// every format (the library's module declares no filter of its own); the PDF has the same title.
TEST_F(ReporteErroresTest, LaVistaPreviaOfreceExportarYLlevaElTituloDelReporte) {
  std::string titulo;
  bool exportar = false, rapida = false;
  std::vector<std::string> formatos, menu;
  report::SetPreviewSinkCallback([&](report::TCustomReport& r) {
    qtreport::WritePdf(r.Prepared(), pdf_.string());
    auto w = qtreport::PreviewFor(r);
    titulo = w->windowTitle().toStdString();
    formatos = w->ExportChoices();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      if (b->text() == "Exportar") exportar = b->isEnabled();
      if (b->text() == QString::fromUtf8("Exportación rápida")) rapida = b->isEnabled();
    }
    for (QAction* a : w->QuickExportMenu()->actions()) menu.push_back(a->text().toStdString());
  });
  lib_->GenerarRptError(42, empresa_, true);
  EXPECT_EQ(titulo, "Reporte de Errores");
  EXPECT_TRUE(exportar);
  EXPECT_TRUE(rapida);
  EXPECT_EQ(formatos.size(), report::ExportExtensions().size());
  EXPECT_NE(std::find(formatos.begin(), formatos.end(), "Documento PDF (*.pdf)"), formatos.end());
  EXPECT_EQ(menu, formatos);
  EXPECT_NE(Salida("pdfinfo '" + pdf_.string() + "'").find("Reporte de Errores"),
            std::string::npos);

  // A single blank asks for the report's own wording, and the preview says it too.
  lib_->gStTituloRpt = " ";
  lib_->GenerarRptError(42, empresa_, true);
  EXPECT_EQ(titulo, "Reporte Errores");
}

TEST_F(ReporteErroresTest, SinConexionElErrorLlegaAlLlamador) {
  // A company dataset without a connection: the server log cannot be read and nothing is shown.
  hostpkg::SClientDataSet suelta(&duenio_);
  suelta.SetName("CdsSinConexion");
  EXPECT_THROW(lib_->GenerarRptError(42, &suelta, true), rtl::Exception);
  EXPECT_EQ(vistas_, 0);
}

}  // namespace
