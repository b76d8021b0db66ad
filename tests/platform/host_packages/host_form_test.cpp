// The base process form over a real (SQLite) application server, the session globals, the
// date picker and the query-by-example button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/host_packages/VNotas.h"
#include "platform/host_packages/VSDBQbe.h"
#include "platform/host_packages/VsFecha.h"
#include "platform/qt/ui/QtBackend.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

using hostpkg::SClientDataSet;
using hostpkg::TFrmFormaProcesos;

// The same text goes into the stream of the test form, the registration in SetUp and the removal
// in TearDown. If one differs, the connection looks for a server that is not registered.
constexpr const char* kGuid = "{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";
constexpr const char* kName = "Prueba.FormaProcesos";

class TempDb {
 public:
  const std::string& Path() const { return path_; }

 private:
  rtl::testing::TempDir dir_{"vespro-hostpkg"};
  // Built from dir_, so it must stay declared after it: members are initialized in the order of
  // their declaration.
  std::string path_ = dir_.File("nomina.db");
};

// A module's main form as the host sees it: the base form plus its own stream.
class TFrmPrueba : public TFrmFormaProcesos {
 public:
  explicit TFrmPrueba(rtl::TComponent* owner) : TFrmFormaProcesos(owner) {}
  std::string ClassName() const override { return "TFrmPrueba"; }
  // Runs the base handler first and then notes the application's Tag, so changes lists the company
  // that was current after each call. Noting it before the base call would record the previous
  // company.
  void cmbEmpresaChange(rtl::TComponent* Sender) override {
    TFrmFormaProcesos::cmbEmpresaChange(Sender);
    changes.push_back(static_cast<int>(vcl::Application().Tag));
  }
  std::vector<int> changes;
  // Null until InitializeComponents has loaded the stream; the form's component tree holds the
  // object, so nothing here deletes it.
  SClientDataSet* QryEmpleado = nullptr;

 protected:
  // The base call comes first because the "inherited" section of the stream alters components that
  // must already exist, such as DCOMCnction and VSDBQbe1.
  void InitializeComponents() override {
    TFrmFormaProcesos::InitializeComponents();
    // The raw string is cut in two so that kGuid can be inserted, which keeps the stream and the
    // registration on one constant.
    LoadStream(std::string(R"(
class: TFrmPrueba
name: FrmPrueba
Caption: "Prueba"
inherited:
  DCOMCnction: {ServerGUID: ")") +
                   kGuid + R"(", ServerName: Prueba.FormaProcesos}
  NotasVespro: {TituloForma: "Rep. de prueba"}
  BitBtnAcepta: {Caption: "&Preliminar"}
  VSDBQbe1: {Tag: 1}
components:
  - class: SClientDataSet
    name: QryEmpleado
    ProviderName: DtsPEmpleado
    RemoteServer: DCOMCnction
    CommandText: |
      SELECT A.COD_EMPR, A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, A.FEC_NACI
      FROM BI_EMPLE A
      WHERE A.COD_EMPL > 0
      ORDER BY A.COD_EMPL
)",
               "prueba");
    // Looked up by the name given in the stream, so it has to follow LoadStream.
    QryEmpleado = Find<SClientDataSet>("QryEmpleado");
  }
};

class HostFormTest : public ::testing::Test {
 protected:
  // Fills the database, registers a server over it and resets the session globals, but creates no
  // form. A test can therefore change a global before it calls Make.
  void SetUp() override {
    {
      // The inner block destroys the fixture and this connection before any server is created over
      // the same file.
      appserver::Database db(tmp.Path());
      appserver::Fixture fx(db);
      fx.Insert("GN_EMPRE", {{"COD_EMPR", int16_t{1}},
                             {"NOM_EMPR", "DEMO COLOMBIA S.A."},
                             {"PAI_EMPR", int16_t{1}},
                             {"EMP_DEFA", "N"}});
      // EMP_DEFA "S" makes company 6 the default, although company 1 comes first in the selector.
      // A form that merely took the first entry would fail the creation test.
      fx.Insert("GN_EMPRE", {{"COD_EMPR", int16_t{6}},
                             {"NOM_EMPR", "DEMO PERU S.A.C."},
                             {"PAI_EMPR", int16_t{6}},
                             {"EMP_DEFA", "S"}});
      // Employee 10 exists in both companies. A query that loses its company condition returns
      // ROSA as well, five rows in place of four.
      struct E {
        int16_t empr;
        double empl;
        const char* nom;
        const char* ape;
      } rows[] = {{1, 10, "ANA", "GARCIA"},
                  {1, 20, "LUIS", "GARZON"},
                  {1, 30, "O'Brien", "SMITH"},
                  {1, 40, "PEDRO", "PEREZ"},
                  {6, 10, "ROSA", "QUISPE"}};
      for (const auto& r : rows)
        fx.Insert("BI_EMPLE", {{"COD_EMPR", r.empr},
                               {"COD_EMPL", r.empl},
                               {"NOM_EMPL", r.nom},
                               {"APE_EMPL", r.ape},
                               {"FEC_NACI", rtl::EncodeDate(1980, 5, 17)}});
    }
    // Captured by value below, so the factory keeps its own copy of the path for as long as it
    // stays registered.
    const std::string path = tmp.Path();
    appserver::ServerRegistry::Instance().Register(
        kGuid, kName, [path] { return std::make_unique<appserver::SqliteAppServer>(path); });
    // The blanks and lower case are deliberate: the creation test expects the user code as
    // "ADMIN".
    hostpkg::gStParUsu = " admin ";
    hostpkg::gStParPas = "secreto";
    hostpkg::gStParEmp = "";
    // PERCON=S is passed as a parameter and the global is then cleared, so the "S" seen after
    // creation can only have been read from the parameters while the form was being made.
    hostpkg::SetParams({"P1", "PERCON=S"});
    hostpkg::gStParPerCon.clear();
    // The Tag belongs to the application and outlives a test, which may leave it at 6 or 1.
    vcl::Application().Tag = 0;
  }
  // Deletes the form while the back end and the registration still exist. A test that deletes its
  // form itself must set the pointer to nullptr, or it would be deleted twice here.
  void TearDown() override {
    delete form;
    appserver::ServerRegistry::Instance().Unregister(kGuid);
  }
  // The pointer is assigned after Create returns, so a creation that throws leaves the old value
  // in place.
  TFrmPrueba* Make() {
    form = vcl::Create<TFrmPrueba>(nullptr);
    return form;
  }
  TempDb tmp;
  vcl::TScriptedBackend ui;
  // Declared after ui because it refers to it: it is built later and destroyed earlier.
  vcl::ScopedBackend use{ui};
  TFrmPrueba* form = nullptr;
};

TEST_F(HostFormTest, CreationConnectsFillsTheSelectorAndMakesTheDefaultCompanyCurrent) {
  Make();
  EXPECT_EQ(hostpkg::gStCodiUsua, "ADMIN");
  // The driver global reads ORACLE even though the server behind this form is SQLite.
  EXPECT_EQ(hostpkg::gStDriver, "ORACLE");
  EXPECT_EQ(hostpkg::gStParPerCon, "S");
  EXPECT_GT(hostpkg::gInSessionID, 0);
  EXPECT_TRUE(form->DCOMCnction->Connected());
  // An entry is the company code, " - " and the name; the code at its start is what identifies the
  // company when the text is passed on.
  EXPECT_EQ(form->cmbEmpresa->Items(),
            (std::vector<std::string>{"1 - DEMO COLOMBIA S.A.", "6 - DEMO PERU S.A.C."}));
  // No company asked for: the one marked as default, made current once, through the override.
  EXPECT_EQ(form->changes, (std::vector<int>{6}));
  EXPECT_EQ(vcl::Application().Tag, 6);
  EXPECT_EQ(form->CdsGnEmpre->FieldByName("PAI_EMPR").AsInteger(), 6);
  // This caption, the title and the Tag below come from the "inherited" section, which shows that
  // the derived stream changes base components in place.
  EXPECT_EQ(form->BitBtnAcepta->Caption(), "&Preliminar");
  EXPECT_EQ(form->NotasVespro->TituloForma, "Rep. de prueba");
  EXPECT_EQ(form->VSDBQbe1->Tag, 1);
  EXPECT_EQ(form->Menu(), form->MnuPrincipal);
  EXPECT_TRUE(form->MniAyuda->Caption().empty());

  // The user picks another company.
  vcl::SetControlValue(form, "cmbEmpresa", "1 - DEMO COLOMBIA S.A.");
  // Setting the control's value has run the change handler: the Tag and the current record of
  // CdsGnEmpre move together.
  EXPECT_EQ(vcl::Application().Tag, 1);
  EXPECT_EQ(form->CdsGnEmpre->FieldByName("NOM_EMPR").AsString(), "DEMO COLOMBIA S.A.");
  EXPECT_EQ(form->changes, (std::vector<int>{6, 1}));
}

TEST_F(HostFormTest, TheHostsCompanyIsSelectedAndAnUnknownOneIsRefused) {
  // Must be set before Make, since the company is chosen during creation. It wins over company 6,
  // the default.
  hostpkg::gStParEmp = "1";
  Make();
  EXPECT_EQ(form->EmpresaSeleccionada(), 1);
  delete form;
  // Cleared because the next Make is expected to throw and would leave this pointer to a deleted
  // form for TearDown.
  form = nullptr;
  hostpkg::gStParEmp = "9";
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { Make(); }),
            "La empresa 9 no está registrada en GN_EMPRE");
  form = nullptr;  // freed by the failed creation
}

TEST_F(HostFormTest, AnUnreachableServerFailsTheCreation) {
  // TearDown removes the same GUID again, so Unregister has to accept one that is no longer there.
  appserver::ServerRegistry::Instance().Unregister(kGuid);
  hostpkg::TFrmFormaProcesos* f = nullptr;
  EXPECT_THROW(f = vcl::Create<TFrmPrueba>(nullptr), rtl::EDatabaseError);
  // The exception leaves Create before the assignment, so the pointer keeps its null.
  EXPECT_EQ(f, nullptr);
}

TEST_F(HostFormTest, SizingAndPreviewSetUp) {
  Make();
  form->CambiarTamano(800, 600);
  EXPECT_EQ(form->Width(), 800);
  EXPECT_EQ(form->Height(), 600);
  // Changes the height alone; the width stays at the 800 set before.
  form->CambiarAltura(500);
  EXPECT_EQ(form->Width(), 800);
  EXPECT_EQ(form->Height(), 500);

  // A component that also implements the preview interface, which is how QsAsignarRptPreview can
  // recognize it among a module's components.
  struct Preview : rtl::TComponent, vcl::IPreviewSetup {
    using rtl::TComponent::TComponent;
    void AssignPreview(vcl::TCustomForm* host) override { this->host = host; }
    vcl::TCustomForm* host = nullptr;
  };
  rtl::TComponent module;
  auto* a = new Preview(&module);
  new rtl::TComponent(&module);
  // The list holds a null module and the module holds a plain component. Both are passed over, so
  // the count is 1.
  EXPECT_EQ(form->QsAsignarRptPreview({&module, nullptr}), 1);
  EXPECT_EQ(a->host, form);
}

TEST_F(HostFormTest, DatePickerKeepsThePickedDateOrUnknown) {
  Make();
  auto* picker = new hostpkg::TVsFecha(form);
  picker->SetParent(form);
  std::vector<std::string> seen;
  // Reads the date inside the handler, so the test proves that Fecha is already updated when
  // OnClick runs.
  picker->OnClick = [&](rtl::TComponent*) { seen.push_back(picker->Fecha()); };
  EXPECT_EQ(picker->Fecha(), "UNKNOWN");
  // One answer for two clicks: the second finds the script empty and falls back to the default.
  ui.AnswerDate(rtl::EncodeDate(2020, 12, 31));
  picker->Click();
  picker->Click();  // not answered: no date
  EXPECT_EQ(seen,
            (std::vector<std::string>{rtl::DateToStr(rtl::EncodeDate(2020, 12, 31)), "UNKNOWN"}));
  // The last recorded interaction is marked as defaulted, so "UNKNOWN" came from the missing
  // answer and not from a date of that text.
  EXPECT_TRUE(ui.Records().back().defaulted);
}

// Hostile texts reach the database as values only: the text of the query never holds them.
TEST_F(HostFormTest, QueryByExampleBindsHostileInputAsValues) {
  Make();
  form->VSDBQbe1->SetDataset(form->QryEmpleado);
  form->VSDBQbe1->Inicializar(true);
  // This entry supplies the 1 bound to QBE_1, which keeps company 6 out of the results below.
  form->VSDBQbe1->SetEmpresa(form->cmbEmpresa->Items()[0]);  // "1 - DEMO COLOMBIA S.A."
  // AplicarCondiciones writes into the command text, so every case starts again from this copy;
  // otherwise the conditions would pile up.
  const std::string designed = form->QryEmpleado->CommandText();
  // A case pairs what is typed for NOM_EMPL with the employee codes expected back. "%" reaches the
  // comparison as a wildcard and matches all four names of company 1.
  struct Case {
    const char* nom;
    std::vector<double> expected;
  } cases[] = {
      {"O'Brien", {30}},
      {"'O''Brien'", {}},  // quotes around are dropped, the doubled one stays a value
      {"x'; DELETE FROM BI_EMPLE; --", {}},
      {"ANA' OR '1'='1", {}},
      {"/* */ ANA", {}},
      {"GAR*", {}},  // names start with GAR only in APE_EMPL
      {"%", {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    form->QryEmpleado->Close();
    form->QryEmpleado->SetCommandText(designed);
    form->VSDBQbe1->AplicarCondiciones({{"NOM_EMPL", c.nom}});
    const std::string sql = form->QryEmpleado->CommandText();
    // The typed text must not appear in the SQL, not even for the single character "%".
    EXPECT_EQ(sql.find(c.nom), std::string::npos) << sql;
    // With Tag 1 the conditions continue the designed WHERE, so they start with AND.
    EXPECT_NE(sql.find("AND A.COD_EMPR = :QBE_1 AND A.NOM_EMPL"), std::string::npos) << sql;
    // A condition placed after ORDER BY would not be valid SQL.
    EXPECT_LT(sql.find("QBE_1"), sql.find("ORDER BY"));
    EXPECT_EQ(form->QryEmpleado->Params().ParamByName("QBE_1").AsInteger(), 1);
    std::vector<double> got;
    for (form->QryEmpleado->First(); !form->QryEmpleado->Eof(); form->QryEmpleado->Next())
      got.push_back(form->QryEmpleado->FieldByName("COD_EMPL").AsFloat());
    EXPECT_EQ(got, c.expected) << c.nom;
  }
  // The table is intact.
  form->QryEmpleado->Close();
  form->QryEmpleado->SetCommandText(designed);
  form->QryEmpleado->Open();
  // Four employees of company 1 and one of company 6: the designed query has no company condition.
  EXPECT_EQ(form->QryEmpleado->RecordCount(), 5);
}

TEST_F(HostFormTest, QueryByExampleOpensTheConditionPartWhenItsTagIsZero) {
  Make();
  auto* q = form->QryEmpleado;
  q->Close();
  q->SetCommandText("SELECT A.COD_EMPR, A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL FROM BI_EMPLE A");
  q->Open();
  // The query above has no WHERE, so the condition part has to open one. Tag 0 asks for that,
  // where Tag 1 continues with AND.
  form->VSDBQbe1->Tag = 0;
  form->VSDBQbe1->SetDataset(q);
  form->VSDBQbe1->SetEmpresa("1 - DEMO COLOMBIA S.A.");
  // The range admits codes 20 and 30 and the pattern GARCIA and GARZON; LUIS GARZON, code 20, is
  // in both.
  form->VSDBQbe1->AplicarCondiciones({{"COD_EMPL", "15..35"}, {"APE_EMPL", "GAR*"}});
  // APE_EMPL comes before COD_EMPL although it was given second, and the parameter numbers follow
  // the written order. The range takes two parameters, the pattern one.
  EXPECT_EQ(form->VSDBQbe1->UltimaCondicion(),
            "WHERE A.COD_EMPR = :QBE_1 AND A.APE_EMPL LIKE :QBE_2 AND A.COD_EMPL BETWEEN :QBE_3 "
            "AND :QBE_4");
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("NOM_EMPL").AsString(), "LUIS");
}

TEST_F(HostFormTest, QueryByExampleRefusesValuesThatDoNotFitAndLeavesTheQuery) {
  Make();
  auto* q = form->QryEmpleado;
  form->VSDBQbe1->SetDataset(q);
  // Opened first, so that the Active check below can show that a refused value does not close the
  // dataset.
  q->Open();
  const std::string before = q->CommandText();
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"COD_EMPL", "diez", "'diez' no es un valor válido para el campo COD_EMPL (COD_EMPL)"},
      {"COD_EMPL", ">= 1; DROP", "'1; DROP' no es un valor válido para el campo COD_EMPL"},
      {"FEC_NACI", "31/02/1980", "'31/02/1980' no es un valor válido para el campo FEC_NACI"},
  };
  // The operator is split off before the value is checked: ">= 1; DROP" is reported as '1; DROP'.
  // A date must exist in the calendar, so 31 February is refused too.
  for (const auto& c : cases) {
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EConvertError>([&] {
                  form->VSDBQbe1->AplicarCondiciones({{c.field, c.text}});
                }),
                ::testing::HasSubstr(c.message))
        << c.text;
    EXPECT_EQ(q->CommandText(), before);
    EXPECT_TRUE(q->Active());
  }
  // Without a code at the start there is no company number to bind, so even an empty list of
  // conditions is refused.
  form->VSDBQbe1->SetEmpresa("DEMO");
  EXPECT_THROW(form->VSDBQbe1->AplicarCondiciones({}), rtl::EConvertError);
}

TEST_F(HostFormTest, QueryByExampleDialogIsAnsweredFromTheScript) {
  Make();
  auto* q = form->QryEmpleado;
  q->Open();
  auto* qbe = form->VSDBQbe1;
  qbe->SetDataset(q);
  qbe->SetEmpresa("1 - DEMO COLOMBIA S.A.");
  const std::string designed = q->CommandText();
  int clicks = 0;
  // Runs as part of the click, before the conditions are added. Restoring the text here keeps a
  // second click from adding to the first one's conditions.
  qbe->OnClick = [&](rtl::TComponent*) {
    ++clicks;
    q->SetCommandText(designed);  // the module restores the designed text first
  };
  // The script reaches the dialog's fields as "Edt" plus the column name. It answers one dialog,
  // so the second click below gets no answer.
  ui.LoadScript(
      "modal FrmVSDBQbe: set EdtAPE_EMPL \"GAR*\"; set EdtCOD_EMPL \"> 10\"; click BtnAceptar\n");
  vcl::ClickControl(form, "VSDBQbe1");
  EXPECT_EQ(clicks, 1);
  // "GAR*" leaves employees 10 and 20, and "> 10" drops the first.
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("NOM_EMPL").AsString(), "LUIS");
  // Condiciones returns the text as typed, with its asterisk, not the pattern sent to the
  // database.
  EXPECT_EQ(qbe->Condiciones().at("APE_EMPL"), "GAR*");
  // Unanswered: the dialog is cancelled and the dataset keeps its rows.
  vcl::ClickControl(form, "VSDBQbe1");
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_TRUE(ui.Records().back().defaulted);
}

// What the user types first is a condition, so the dialog opens with the focus in its first
// field (the top one) rather than on its buttons.
TEST_F(HostFormTest, QueryByExampleDialogOpensWithTheFocusInItsFirstField) {
  qtui::TQtBackend qt;
  // Installed before Make, so that the form is created on Qt and not on the fixture's scripted
  // back end.
  vcl::ScopedBackend gui(qt);
  Make();
  auto* q = form->QryEmpleado;
  q->Open();
  form->VSDBQbe1->SetDataset(q);
  form->VSDBQbe1->SetEmpresa("1 - DEMO COLOMBIA S.A.");
  QString enfocado, primero;
  // Queued before Ejecutar, which blocks until the dialog closes; the lambda runs inside that
  // modal loop.
  QTimer::singleShot(30, [&] {
    QWidget* dlg = QApplication::activeModalWidget();
    if (!dlg) return;
    // Qt reports a focus widget only for the active window, so the dialog is activated and waited
    // for first.
    dlg->activateWindow();
    if (QTest::qWaitForWindowActive(dlg) && QApplication::focusWidget())
      enfocado = QApplication::focusWidget()->objectName();
    int arriba = INT_MAX;
    // Positions are mapped to the dialog because fields may sit in different parents, where their
    // own y values cannot be compared.
    for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
      if (e->mapTo(dlg, QPoint(0, 0)).y() < arriba) {
        arriba = e->mapTo(dlg, QPoint(0, 0)).y();
        primero = e->objectName();
      }
    // Ends the modal loop; without it Ejecutar would not return.
    dlg->close();
  });
  EXPECT_FALSE(form->VSDBQbe1->Ejecutar());  // closed: cancelled
  // Two empty names would compare equal, so this makes sure that a field was really found.
  EXPECT_FALSE(primero.isEmpty());
  EXPECT_EQ(enfocado.toStdString(), primero.toStdString());
}

TEST_F(HostFormTest, TheBaseFormShowsInTheQtBackEnd) {
  qtui::TQtBackend qt;
  vcl::ScopedBackend gui(qt);
  Make();
  QWidget* w = qtui::FormWidget(form);
  ASSERT_NE(w, nullptr);
  auto* combo = w->findChild<QComboBox*>("cmbEmpresa");
  ASSERT_NE(combo, nullptr);
  // The default company again, now read from the real Qt control.
  EXPECT_EQ(combo->currentText(), "6 - DEMO PERU S.A.C.");
  const QString dir = QString(VESPRO_BINARY_DIR) + "/test-artifacts";
  QDir().mkpath(dir);
  ASSERT_TRUE(qtui::RenderToPng(form, (dir + "/base_process_form.png").toStdString()));
  // The width follows the form's horizontal scale, rounded to whole pixels, so the check holds on
  // screens of different density.
  EXPECT_EQ(QImage(dir + "/base_process_form.png").width(),
            qRound(647 * qtui::FormScale(form).x()));
  // The form must go before the local back end that shows it; TearDown would run after gui and qt
  // are destroyed.
  delete form;
  form = nullptr;
}

TEST(SqlScan, SelectListAndInsertPoint) {
  // Each line sets a trap for a plain text search: a comma inside a literal, FROM in a comment,
  // and an ORDER BY inside parentheses.
  const std::string sql =
      "SELECT DISTINCT A.COD_EMPL, 'x,y' AS LIT, SUM(B.VAL) TOTAL, NOM_EMPL, C.*\n"
      "FROM BI_EMPLE A -- FROM in a comment\n"
      "WHERE A.X IN (SELECT 1 FROM DUAL ORDER BY 1)\n"
      "ORDER BY 1";
  // Maps the name a column has in the result to the expression behind it. The alias is the key
  // when there is one, with or without AS.
  const auto cols = hostpkg::SelectListColumns(sql);
  EXPECT_EQ(cols.at("COD_EMPL"), "A.COD_EMPL");
  EXPECT_EQ(cols.at("LIT"), "'x,y'");
  EXPECT_EQ(cols.at("TOTAL"), "SUM(B.VAL)");
  EXPECT_EQ(cols.at("NOM_EMPL"), "NOM_EMPL");
  // A star has no name of its own: its key is "*" and its value the table prefix with the dot.
  EXPECT_EQ(cols.at("*"), "C.");
  EXPECT_EQ(sql.substr(hostpkg::ConditionInsertPoint(sql)), "ORDER BY 1");
  // Index 36 is the semicolon: 16 characters up to WHERE, 10 up to the literal and 10 for the
  // literal. The ORDER BY in quotes is not a clause, and conditions go before the terminator.
  EXPECT_EQ(hostpkg::ConditionInsertPoint("SELECT X FROM T WHERE Y = 'ORDER BY';\n"), 36u);
  // With no WHERE, the insert point is the start of GROUP BY.
  EXPECT_EQ(hostpkg::ConditionInsertPoint("SELECT X FROM T GROUP BY X"), 16u);
}

}  // namespace
