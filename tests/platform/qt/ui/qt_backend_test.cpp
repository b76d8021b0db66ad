// The Qt back-end on the offscreen platform: model and widgets in step both ways, modal runs,
// message boxes, timers, posted messages, menus, layout, and a form rendered to a PNG file.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/data/ClientDataSet.h"
#include "platform/qt/ui/QtBackend.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"

namespace {

using namespace vcl;

class TFrmPrueba : public TForm {
 public:
  explicit TFrmPrueba(TComponent* owner) : TForm(owner) {
    RegisterMethod<void(TComponent*)>("ChkSustitucionClick", [this](TComponent*) {
      if (Find<TCheckBox>("ChkSustitucion")->Checked())
        Find<TCheckBox>("chkCesion")->SetChecked(false);
      ++clicks;
    });
    RegisterMethod<void(TComponent*)>("chkCesionClick", [this](TComponent*) {
      if (Find<TCheckBox>("chkCesion")->Checked())
        Find<TCheckBox>("ChkSustitucion")->SetChecked(false);
      ++clicks;
    });
    RegisterMethod<void(TComponent*)>("Cambio", [this](TComponent*) { ++changes; });
    RegisterMethod<void(TComponent*)>("Salir", [this](TComponent*) { ++exits; });
  }
  std::string ClassName() const override { return "TFrmPrueba"; }
  void InitializeComponents() override {
    RegisterStreamClasses();
    LoadStream(R"(
name: FrmPrueba
Caption: "GESTION - Reporte de Liquidación"
ClientWidth: 420
ClientHeight: 300
Color: clBtnFace
Menu: MnuPrincipal
components:
  - class: TMainMenu
    name: MnuPrincipal
    components:
      - class: TMenuItem
        name: Archivo1
        Caption: "&Archivo"
        components:
          - {class: TMenuItem, name: Debug1, Caption: "Debug", AutoCheck: true, OnClick: Cambio}
          - {class: TMenuItem, name: Salir1, Caption: "&Salir", OnClick: Salir}
  - {class: TPanel, name: PnlArriba, Align: alTop, Height: 41, BevelOuter: bvNone}
  - {class: TStatusBar, name: StbRegistros, Align: alBottom, Height: 19, SimpleText: "5"}
  - class: TPageControl
    name: PgeProceso
    Align: alClient
    ActivePage: TbsRegistros
    OnChange: Cambio
    components:
      - class: TTabSheet
        name: TbsRegistros
        Caption: "Empleados a Procesar"
        components:
          - {class: TLabel, name: LblFecha, Left: 8, Top: 8, Caption: "F&echa de Pago"}
          - {class: TEdit, name: EdtFecCesan, Left: 100, Top: 4, Width: 90, Text: "31/12/2020", OnChange: Cambio}
          - {class: TCheckBox, name: ChkSustitucion, Left: 8, Top: 36, Width: 160, Caption: "Sustitución Patronal", OnClick: ChkSustitucionClick}
          - {class: TCheckBox, name: chkCesion, Left: 8, Top: 60, Width: 160, Caption: "Cesión Patronal", OnClick: chkCesionClick}
          - {class: TRadioGroup, name: RdGrpTipCesa, Left: 180, Top: 30, Width: 220, Height: 60, Caption: " Tipo ", Columns: 3, Items: ["&Definitiva", "&Parcial", "C&onsignadas"], ItemIndex: 0, OnClick: Cambio}
          - {class: TComboBox, name: cmbEmpresa, Left: 8, Top: 100, Width: 200, Items: ["1 - DEMO", "6 - PERU"], ItemIndex: 0, OnChange: Cambio}
          - {class: TBitBtn, name: BitBtnAcepta, Left: 8, Top: 130, Caption: "&Preliminar", OnClick: Cambio}
      - class: TTabSheet
        name: TbsProgreso
        Caption: "Estadísticas del Proceso"
        components:
          - {class: TGauge, name: GgePorProc, Left: 8, Top: 8, Width: 200, Height: 20, ForeColor: clLime, BackColor: clWhite, MaxValue: 10, Progress: 10, ShowText: false}
)",
               "prueba");
  }
  int clicks = 0, changes = 0, exits = 0;
};

// A form made of the stream `kStream` alone.
template <const char* kStream>
class TFrmDe : public TForm {
 public:
  using TForm::TForm;
  std::string ClassName() const override { return "TFrmDe"; }
  void InitializeComponents() override {
    RegisterStreamClasses();
    LoadStream(kStream, "de");
  }
};

// A narrow dialog with a long title: its controls fit its design width.
constexpr char kDialogo[] = R"(
name: FrmMenu
Caption: "Reportes Liquidación Definitiva"
BorderStyle: bsSingle
ClientWidth: 228
ClientHeight: 90
components:
  - {class: TLabel, name: Label1, Left: 8, Top: 8, Width: 212, Height: 16, Caption: "Reportes"}
  - {class: TBitBtn, name: BitBtn1, Left: 24, Top: 50, Width: 85, Height: 25, Caption: "&Aceptar", Kind: bkOK}
)";

// Three radio items across a group whose longest caption sets the window's scale.
constexpr char kDias[] = R"(
name: FrmDias
Caption: "Días"
ClientWidth: 225
ClientHeight: 57
components:
  - {class: TRadioGroup, name: RdoGrpDiasT, Left: 8, Top: 8, Width: 209, Height: 41, Caption: "  Dias Trabajados  ", Columns: 3, Items: ["Empleado", "Comerciales", "Julianos"], ItemIndex: 0}
)";

// What a title bar shows besides the title: at least three buttons as wide as the bar is high,
// and the title in the bar's font, which window managers commonly draw bold.
int TituloEntero(QWidget* w, const QString& titulo) {
  QFont f = QApplication::font("QMdiSubWindowTitleBar");
  f.setBold(true);
  return QFontMetrics(f).horizontalAdvance(titulo) +
         3 * w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = Create<TFrmPrueba>(nullptr);
    window = qtui::FormWidget(form);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    delete form;
    QCoreApplication::processEvents();
  }
  template <class W>
  W* W_(const char* name) {
    auto* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  qtui::TQtBackend qt;
  ScopedBackend use{qt};
  TFrmPrueba* form = nullptr;
  QWidget* window = nullptr;
};

TEST_F(QtBackendTest, ModelChangesReachTheWidgets) {
  EXPECT_EQ(window->windowTitle(), "GESTION - Reporte de Liquidación");
  EXPECT_EQ(W_<QLabel>("LblFecha")->text(), "Fecha de Pago");
  EXPECT_EQ(W_<QLineEdit>("EdtFecCesan")->text(), "31/12/2020");
  EXPECT_EQ(W_<QLabel>("StbRegistros")->text(), "5");

  form->Find<TEdit>("EdtFecCesan")->SetText("01/01/2021");
  form->Find<TCheckBox>("chkCesion")->SetChecked(true);
  form->Find<TRadioGroup>("RdGrpTipCesa")->SetItemIndex(2);
  form->Find<TComboBox>("cmbEmpresa")->SetItemIndex(1);
  form->Find<TBitBtn>("BitBtnAcepta")->SetEnabled(false);
  form->Find<TLabel>("LblFecha")->SetVisible(false);
  form->Find<TStatusBar>("StbRegistros")->SetSimpleText("12");
  form->Find<TPageControl>("PgeProceso")->SetActivePage(form->Find<TTabSheet>("TbsProgreso"));

  EXPECT_EQ(W_<QLineEdit>("EdtFecCesan")->text(), "01/01/2021");
  EXPECT_TRUE(W_<QCheckBox>("chkCesion")->isChecked());
  auto radios = W_<QGroupBox>("RdGrpTipCesa")->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[2]->isChecked());
  EXPECT_EQ(radios[2]->text(), "C&onsignadas");
  EXPECT_EQ(W_<QComboBox>("cmbEmpresa")->currentIndex(), 1);
  EXPECT_FALSE(W_<QPushButton>("BitBtnAcepta")->isEnabled());
  EXPECT_TRUE(W_<QLabel>("LblFecha")->isHidden());
  EXPECT_EQ(W_<QLabel>("StbRegistros")->text(), "12");
  auto* tabs = W_<QTabWidget>("PgeProceso");
  EXPECT_EQ(tabs->currentIndex(), 1);
  form->Find<TTabSheet>("TbsProgreso")->SetTabVisible(false);
  EXPECT_FALSE(tabs->isTabVisible(1));
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(QtBackendTest, UserInputGoesThroughTheModelAndRunsItsEvents) {
  const int before = form->changes;
  auto* edit = W_<QLineEdit>("EdtFecCesan");
  edit->clear();
  QTest::keyClicks(edit, "15/03/2021");
  EXPECT_EQ(form->Find<TEdit>("EdtFecCesan")->Text(), "15/03/2021");
  EXPECT_GE(form->changes, before + 10);  // one OnChange per key

  // Checking one box in the window unchecks the other there too, through both handlers.
  W_<QCheckBox>("ChkSustitucion")->click();
  W_<QCheckBox>("chkCesion")->click();
  EXPECT_TRUE(form->Find<TCheckBox>("chkCesion")->Checked());
  EXPECT_FALSE(form->Find<TCheckBox>("ChkSustitucion")->Checked());
  EXPECT_FALSE(W_<QCheckBox>("ChkSustitucion")->isChecked());
  EXPECT_EQ(form->clicks, 3);

  const int c0 = form->changes;
  W_<QGroupBox>("RdGrpTipCesa")->findChildren<QRadioButton*>()[1]->click();
  EXPECT_EQ(form->Find<TRadioGroup>("RdGrpTipCesa")->ItemIndex(), 1);
  emit W_<QComboBox>("cmbEmpresa")->activated(1);
  EXPECT_EQ(form->Find<TComboBox>("cmbEmpresa")->ItemIndex(), 1);
  W_<QPushButton>("BitBtnAcepta")->click();
  W_<QTabWidget>("PgeProceso")->setCurrentIndex(1);
  EXPECT_EQ(form->Find<TPageControl>("PgeProceso")->ActivePage()->Name(), "TbsProgreso");
  EXPECT_EQ(form->changes, c0 + 4);
}

// Aligned controls share the client area in the window's pixels: the design's, scaled as the
// form's window scales them.
TEST_F(QtBackendTest, AlignedControlsFillTheClientAreaAndFollowItsSize) {
  form->SetVisible(true);
  QCoreApplication::processEvents();
  const QPointF k = qtui::FormScale(form);
  auto x = [&](int v) { return qRound(v * k.x()); };
  auto y = [&](int v) { return qRound(v * k.y()); };
  auto* top = W_<QWidget>("PnlArriba");
  auto* pages = W_<QTabWidget>("PgeProceso");
  auto* status = W_<QLabel>("StbRegistros");
  EXPECT_EQ(top->geometry(), QRect(0, 0, x(420), y(41)));
  EXPECT_EQ(status->geometry(), QRect(0, y(300) - y(19), x(420), y(19)));
  EXPECT_EQ(pages->geometry(), QRect(0, y(41), x(420), y(300) - y(41) - y(19)));
  form->SetBounds(0, 0, 600, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(top->width(), x(600));
  EXPECT_EQ(pages->geometry(), QRect(0, y(41), x(600), y(400) - y(41) - y(19)));
  form->SetVisible(false);
}

// The design was drawn in a narrower font with narrower indicators: the window scales it so
// that each radio item, check box and button shows its caption whole inside its box, and a
// label given a longer caption at run time grows to it.
TEST_F(QtBackendTest, CaptionsShowWholeInTheFontInUse) {
  form->SetVisible(true);
  QCoreApplication::processEvents();
  EXPECT_GT(qtui::FormScale(form).x(), 1.0);  // "C&onsignadas" does not fit a third of 220
  auto texto = [](QAbstractButton* b) {
    return b->fontMetrics().horizontalAdvance(b->text().remove('&'));
  };
  auto* tipo = W_<QGroupBox>("RdGrpTipCesa");
  const auto radios = tipo->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  for (QRadioButton* r : radios) {
    QStyle* st = r->style();
    EXPECT_GE(r->width(), st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                              st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r) +
                              texto(r))
        << r->text().toStdString();
    EXPECT_GE(r->height(), r->fontMetrics().height());
    EXPECT_TRUE(tipo->rect().contains(r->geometry())) << r->text().toStdString();
    EXPECT_GE(r->y(), r->fontMetrics().height());  // below the box's title
    EXPECT_EQ(r->font(), tipo->font());
  }
  for (const char* name : {"ChkSustitucion", "chkCesion"}) {
    auto* c = W_<QCheckBox>(name);
    EXPECT_GE(c->width(),
              c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) + texto(c));
  }
  auto* fecha = W_<QLabel>("LblFecha");
  form->Find<TLabel>("LblFecha")->SetCaption("Fecha de Pago de la Liquidación Definitiva");
  EXPECT_GE(fecha->width(), fecha->fontMetrics().horizontalAdvance(fecha->text()));
  form->SetVisible(false);
}

TEST_F(QtBackendTest, DialogAndMessageBoxTitlesShowWhole) {
  std::unique_ptr<TForm> dlg(Create<TFrmDe<kDialogo>>(nullptr));
  dlg->SetVisible(true);
  QCoreApplication::processEvents();
  QWidget* w = qtui::FormWidget(dlg.get());
  EXPECT_EQ(w->windowTitle(), "Reportes Liquidación Definitiva");
  EXPECT_GE(w->width(), TituloEntero(w, w->windowTitle()));
  dlg->SetVisible(false);

  int ancho = 0, necesita = 1;
  QTimer::singleShot(30, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ancho = box->width();
    necesita = TituloEntero(box, box->windowTitle());
    box->button(QMessageBox::Ok)->click();
  });
  Application().MessageBox("Proceso terminado Exitosamente",
                           "Rep. Liquidación Definitiva Orvalia Marsa", MB_OK);
  EXPECT_GE(ancho, necesita);
}

// Each radio caption ends well before the next column's button: further from it than its own
// button is from it.
TEST_F(QtBackendTest, RadioItemsAcrossKeepTheirSpacing) {
  std::unique_ptr<TForm> dias(Create<TFrmDe<kDias>>(nullptr));
  dias->SetVisible(true);
  QCoreApplication::processEvents();
  auto* grupo = qtui::FormWidget(dias.get())->findChild<QGroupBox*>("RdoGrpDiasT");
  ASSERT_NE(grupo, nullptr);
  auto radios = grupo->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  std::sort(radios.begin(), radios.end(),
            [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x(); });
  for (int i = 0; i + 1 < radios.size(); ++i) {
    QRadioButton* r = radios[i];
    QStyle* st = r->style();
    const int espacio = st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
    const int finTexto = r->x() + st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                         espacio + r->fontMetrics().horizontalAdvance(r->text());
    EXPECT_EQ(radios[i + 1]->y(), r->y());
    EXPECT_GT(radios[i + 1]->x() - finTexto, espacio) << r->text().toStdString();
  }
  dias->SetVisible(false);
}

TEST_F(QtBackendTest, MenuItemsRunTheirHandlersAndShowTheModelsCheckMarks) {
  QMenuBar* bar = qt.MenuBarOf(*form);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* archivo = bar->actions()[0]->menu();
  ASSERT_NE(archivo, nullptr);
  EXPECT_EQ(bar->actions()[0]->text(), "&Archivo");
  QAction* debug = archivo->findChild<QAction*>("Debug1");
  ASSERT_NE(debug, nullptr);
  debug->trigger();
  EXPECT_TRUE(form->Find<TMenuItem>("Debug1")->Checked());
  QCoreApplication::processEvents();  // the bar is rebuilt after the change
  archivo = qt.MenuBarOf(*form)->actions()[0]->menu();
  EXPECT_TRUE(archivo->findChild<QAction*>("Debug1")->isChecked());
  form->Find<TMenuItem>("Salir1")->SetVisible(false);
  QCoreApplication::processEvents();
  archivo = qt.MenuBarOf(*form)->actions()[0]->menu();
  EXPECT_EQ(archivo->findChild<QAction*>("Salir1"), nullptr);
}

TEST_F(QtBackendTest, ModalFormEndsWithTheResultOfTheButtonPressed) {
  TForm dlg(nullptr);
  dlg.SetName("FrmMenu");
  auto* ok = new TBitBtn(&dlg);
  ok->SetName("BitBtn1");
  ok->SetParent(&dlg);
  ok->SetKind(TBitBtnKind::bkOK);
  QTimer::singleShot(30, [&] {
    if (auto* b = qtui::FormWidget(&dlg)->findChild<QPushButton*>("BitBtn1")) b->click();
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_FALSE(qtui::FormWidget(&dlg)->isVisible());
  // Closing the window cancels.
  QTimer::singleShot(30, [&] { qtui::FormWidget(&dlg)->close(); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  // Enter presses the default button (an OK kind is one).
  QTimer::singleShot(30, [&] { QTest::keyClick(qtui::FormWidget(&dlg), Qt::Key_Return); });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
}

TEST_F(QtBackendTest, MessageBoxReturnsTheButtonPressed) {
  QTimer::singleShot(30, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  EXPECT_EQ(
      Application().MessageBox("¿Continuar?", "Prueba", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST),
      IDNO);
}

TEST_F(QtBackendTest, TimersAndPostedMessagesRunFromTheEventLoop) {
  auto* t = new TTimer(form);
  int ticks = 0;
  t->SetInterval(10);
  t->OnTimer = [&](TComponent*) { ++ticks; };
  form->RegisterMessageHandler(WM_USER + 100,
                               [&](TMessage& m) { ticks += static_cast<int>(m.WParam); });
  form->PostMessage(WM_USER + 100, 1000);
  QTest::qWait(80);
  EXPECT_GE(ticks, 1002);  // the message once and at least two ticks
  t->SetEnabled(false);
  const int stopped = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(QtBackendTest, ControlsCreatedOrFreedLaterFollowInTheWindow) {
  auto* sheet = form->Find<TTabSheet>("TbsRegistros");
  auto* lbl = new TLabel(form);
  lbl->SetName("LblNueva");
  lbl->SetCaption("Nueva");
  lbl->SetParent(sheet);
  ASSERT_NE(window->findChild<QLabel*>("LblNueva"), nullptr);
  delete lbl;
  EXPECT_EQ(window->findChild<QLabel*>("LblNueva"), nullptr);
}

TEST_F(QtBackendTest, AFormFreedWhileAnotherBackEndIsInstalledTakesItsWindowWithIt) {
  auto* other = Create<TFrmPrueba>(nullptr);
  QPointer<QWidget> w = qtui::FormWidget(other);
  ASSERT_TRUE(w);
  QPointer<QMenuBar> bar = qt.MenuBarOf(*other);
  TScriptedBackend scripted;
  {
    ScopedBackend headless(scripted);
    delete other;
  }
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(bar.isNull());
  QCoreApplication::processEvents();  // no menu rebuild reaches the freed form
}

// A grid on the first sheet over a dataset of employees, one per name.
TDBGrid* AddGrid(TFrmPrueba* form, data::TClientDataSet*& ds,
                 const std::vector<std::string>& names) {
  ds = new data::TClientDataSet(form);
  ds->SetName("QryEmpleado");
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NOM_EMPL", data::TFieldType::ftString, 25);
  ds->CreateDataSet();
  double cod = 0;
  for (const auto& nom : names) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(cod += 10);
    ds->FieldByName("NOM_EMPL").SetAsString(nom);
    ds->Post();
  }
  auto* src = new data::TDataSource(form);
  src->SetDataSet(ds);
  auto* grid = new TDBGrid(form);
  grid->SetName("DBGrdEmpleados");
  grid->SetColumns({{"COD_EMPL", "Código", 60, true}, {"NOM_EMPL", "", 120, true}});
  grid->SetDataSource(src);
  grid->SetParent(form->Find<TTabSheet>("TbsRegistros"));
  return grid;
}

QString Cell(QTableView* t, int row, int col) {
  return t->model()->data(t->model()->index(row, col)).toString();
}

TEST_F(QtBackendTest, GridShowsTheDatasetFollowsItsChangesAndMovesItsCursor) {
  data::TClientDataSet* ds = nullptr;
  AddGrid(form, ds, {"ANA", "LUIS"});
  auto* table = W_<QTableView>("DBGrdEmpleados");
  QAbstractItemModel* m = table->model();
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Código");
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "NOM_EMPL");
  EXPECT_EQ(Cell(table, 1, 1), "LUIS");
  EXPECT_EQ(table->currentIndex().row(), 1);  // the cursor is on the last record appended
  // The grid hears of the change at once: no look on a timer.
  ds->Append();
  ds->FieldByName("COD_EMPL").SetAsFloat(30);
  ds->FieldByName("NOM_EMPL").SetAsString("O'Brien");
  ds->Post();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(Cell(table, 2, 1), "O'Brien");
  table->setCurrentIndex(m->index(0, 0));
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->FieldByName("NOM_EMPL").AsString(), "ANA");
  ds->Last();
  EXPECT_EQ(table->currentIndex().row(), 2);
  // A record being edited shows its edit and stays in edit (reading the rows posts nothing).
  ds->First();
  ds->Edit();
  ds->FieldByName("NOM_EMPL").SetAsString("ANA MARIA");
  EXPECT_EQ(Cell(table, 0, 1), "ANA MARIA");
  EXPECT_EQ(ds->State(), data::TDataSetState::dsEdit);
  ds->Cancel();
  EXPECT_EQ(Cell(table, 0, 1), "ANA");
  ds->SetFilter("COD_EMPL > 15");
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(Cell(table, 0, 1), "LUIS");
  ds->Close();
  EXPECT_EQ(m->rowCount(), 0);
}

// Each column is as wide as its title and its widest value, whatever width the design gave it,
// and a grid narrower than its columns scrolls sideways.
TEST_F(QtBackendTest, GridColumnsFitTheirTitlesAndValues) {
  data::TClientDataSet* ds = nullptr;
  const std::string largo = "LUZ MARINA MERCEDES";  // the field holds 25 characters
  TDBGrid* grid = AddGrid(form, ds, {"ANA", largo});
  grid->SetColumns({{"COD_EMPL", "Código del empleado", 20, true}, {"NOM_EMPL", "", 30, true}});
  auto* table = W_<QTableView>("DBGrdEmpleados");
  const QFontMetrics cells(table->font());
  const QFontMetrics titles(table->horizontalHeader()->font());
  EXPECT_GE(table->columnWidth(0), titles.horizontalAdvance("Código del empleado"));
  EXPECT_GE(table->columnWidth(1), cells.horizontalAdvance(QString::fromStdString(largo)));
  // A longer value appended widens its column.
  const std::string masLargo = "MARIA DEL CARMEN ALVAREZ";
  ds->Append();
  ds->FieldByName("COD_EMPL").SetAsFloat(1234567890);
  ds->FieldByName("NOM_EMPL").SetAsString(masLargo);
  ds->Post();
  EXPECT_GE(table->columnWidth(1), cells.horizontalAdvance(QString::fromStdString(masLargo)));
  EXPECT_GE(table->columnWidth(0), cells.horizontalAdvance("1234567890"));
  form->SetVisible(true);
  grid->SetAlign(TAlign::alNone);
  grid->SetBounds(0, 0, 120, 100);
  QCoreApplication::processEvents();
  EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
  form->SetVisible(false);
}

// Qt's own model checker watches the grid's model while the dataset goes through every change a
// run puts it through: a wrong row count, an index out of range or a reset announced out of turn
// is what makes a view draw stale rows or crash.
std::vector<QString>* g_modelWarnings = nullptr;

void KeepModelWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (g_modelWarnings != nullptr && type != QtDebugMsg && ctx.category != nullptr &&
      std::string_view(ctx.category).rfind("qt.modeltest", 0) == 0)
    g_modelWarnings->push_back(msg);
}

TEST_F(QtBackendTest, TheGridModelPassesQtsModelCheckerThroughEveryDatasetChange) {
  std::vector<QString> warnings;
  g_modelWarnings = &warnings;
  const QtMessageHandler before = qInstallMessageHandler(KeepModelWarnings);
  {
    data::TClientDataSet* ds = nullptr;
    TDBGrid* grid = AddGrid(form, ds, {"ANA", "LUIS", "MARTA"});
    auto* table = W_<QTableView>("DBGrdEmpleados");
    QAbstractItemModelTester tester(table->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ds->Append();  // a row added
    ds->FieldByName("COD_EMPL").SetAsFloat(40);
    ds->FieldByName("NOM_EMPL").SetAsString("PEDRO");
    ds->Post();
    EXPECT_EQ(table->model()->rowCount(), 4);
    ds->First();  // a cell changed
    ds->Edit();
    ds->FieldByName("NOM_EMPL").SetAsString("ANA MARIA");
    ds->Post();
    ds->Delete();  // a row removed
    EXPECT_EQ(table->model()->rowCount(), 3);
    ds->SetFilter("COD_EMPL > 20");  // fewer rows visible
    EXPECT_EQ(table->model()->rowCount(), 2);
    ds->SetFilter("");
    ds->EmptyDataSet();  // no rows
    EXPECT_EQ(table->model()->rowCount(), 0);
    ds->Close();  // nothing to show
    EXPECT_EQ(table->model()->rowCount(), 0);
    ds->CreateDataSet();
    grid->SetColumns({{"NOM_EMPL", "Nombre", 120, true}});  // other columns
    EXPECT_EQ(table->model()->columnCount(), 1);
    (void)table->grab();
  }
  qInstallMessageHandler(before);
  g_modelWarnings = nullptr;
  EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front().toStdString());
}

TEST_F(QtBackendTest, RedrawingAGridOf100RowsMakesNoServerRoundTripAndFiresNoScrollEvent) {
  // The employee list asks the server for each employee's notes when its cursor moves; a
  // redraw that walked the records would do it once per row.
  data::TClientDataSet* ds = nullptr;
  std::vector<std::string> names;
  for (int i = 1; i <= 100; ++i) names.push_back("EMPLEADO " + std::to_string(i));
  TDBGrid* grid = AddGrid(form, ds, names);
  grid->SetBounds(0, 0, 400, 2000);  // room for every row
  int scrolls = 0, roundTrips = 0, changes = 0;
  ds->BeforeScroll = [&](data::TDataSet*) { ++scrolls; };
  ds->AfterScroll = [&](data::TDataSet*) {
    ++scrolls;
    ++roundTrips;  // what the list's own handler would send to the server
  };
  grid->DataSource()->OnDataChange = [&](rtl::TComponent*, data::TField*) { ++changes; };
  ds->SetRecNo(40);
  scrolls = roundTrips = changes = 0;
  auto* table = W_<QTableView>("DBGrdEmpleados");
  ASSERT_EQ(table->height(), 2000);
  (void)table->grab();  // paints every row
  ASSERT_EQ(table->model()->rowCount(), 100);
  for (int r = 0; r < 100; ++r)
    EXPECT_EQ(Cell(table, r, 1), QString::fromStdString(names[static_cast<size_t>(r)]));
  EXPECT_EQ(Cell(table, 99, 0), "1000");
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(roundTrips, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ds->RecNo(), 40);
}

TEST_F(QtBackendTest, AnExitHandlerThatAbortsTakesTheFocusBack) {
  auto* edt = form->Find<TEdit>("EdtFecCesan");
  bool refuse = true;
  edt->OnExit = [&](TComponent*) {
    if (refuse) throw rtl::EAbort("");
  };
  form->SetVisible(true);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* edit = W_<QLineEdit>("EdtFecCesan");
  auto* button = W_<QPushButton>("BitBtnAcepta");
  edit->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ActiveControl(), edt);
  button->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ActiveControl(), edt);
  EXPECT_TRUE(edit->hasFocus());
  refuse = false;
  button->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ActiveControl()->Name(), "BitBtnAcepta");
  form->SetVisible(false);
}

TEST_F(QtBackendTest, FormIsRenderedToAPngFile) {
  form->Find<TPageControl>("PgeProceso")->SetActivePage(form->Find<TTabSheet>("TbsProgreso"));
  const QString dir = QString(VESPRO_BINARY_DIR) + "/test-artifacts";
  QDir().mkpath(dir);
  const QString file = dir + "/qtui_form.png";
  QFile::remove(file);
  ASSERT_TRUE(qtui::RenderToPng(form, file.toStdString()));
  QImage img(file);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), qRound(420 * qtui::FormScale(form).x()));
  EXPECT_GE(img.height(), 300);  // the client area and the menu bar
  // The full gauge is drawn in its fore colour (lime) inside the progress page.
  QWidget* gauge = W_<QWidget>("GgePorProc");
  const QPoint p = gauge->mapTo(window, QPoint(gauge->width() / 2, gauge->height() / 2));
  EXPECT_EQ(img.pixelColor(p), QColor(0, 255, 0));
}

}  // namespace

// Qt's own dialogs speak the program's Spanish: the toolkit's standard buttons, the file
// dialog's captions and the calendar's month and day names.
TEST_F(QtBackendTest, StandardDialogsSpeakSpanish) {
  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  auto text = [](QAbstractButton* b) { return b->text().remove('&').toStdString(); };
  EXPECT_EQ(text(box.button(QDialogButtonBox::Save)), "Guardar");
  EXPECT_EQ(text(box.button(QDialogButtonBox::Cancel)), "Cancelar");
  QFileDialog files(nullptr, "Exportar");
  files.setOption(QFileDialog::DontUseNativeDialog, true);
  files.setAcceptMode(QFileDialog::AcceptSave);
  std::vector<std::string> captions;
  for (QLabel* l : files.findChildren<QLabel*>())
    captions.push_back(l->text().remove('&').toStdString());
  for (QPushButton* b : files.findChildren<QPushButton*>()) captions.push_back(text(b));
  for (const char* c : {"Ver en:", "Nombre de fichero:", "Guardar", "Cancelar"})
    EXPECT_NE(std::find(captions.begin(), captions.end(), c), captions.end()) << c;
  EXPECT_EQ(QLocale().monthName(1).toStdString(), "enero");
  EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat).toStdString(), "lun");
}
