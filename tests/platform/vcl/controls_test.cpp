// Controls: events that run from code as from the user, streams, menus, timers, gauges, pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using namespace vcl;

// Registers the control classes before main, as the forms below create their controls from streams
// by class name.
struct Registered {
  Registered() { RegisterStreamClasses(); }
} registered;

// The form's stream repeats this text as a literal, so the two must be changed together.
const char* const kDefaultSubtitle = "Liquidación Final del Contrato de Trabajo";

// The report-choice dialog's two check boxes: each one's handler unchecks the other, whose own
// handler then runs too.
class TFrmOpciones : public TForm {
 public:
  // The handlers are registered in the constructor because the stream is loaded later and looks
  // them up by name; a name not found there fails the load.
  explicit TFrmOpciones(TComponent* owner) : TForm(owner) {
    RegisterMethod<void(TComponent*)>("ChkSustitucionClick",
                                      [this](TComponent*) { ChkSustitucionClick(); });
    RegisterMethod<void(TComponent*)>("chkCesionClick", [this](TComponent*) { chkCesionClick(); });
  }
  std::string ClassName() const override { return "TFrmOpciones"; }
  void InitializeComponents() override {
    LoadStream(R"(
name: FrmOpciones
Caption: "Reportes Liquidación Definitiva"
BorderStyle: bsSingle
BorderIcons: []
Position: poScreenCenter
ClientWidth: 228
ClientHeight: 276
components:
  - {class: TCheckBox, name: ChkSustitucion, Caption: "Sustitución Patronal", OnClick: ChkSustitucionClick}
  - {class: TCheckBox, name: chkCesion, Caption: "Cesión Patronal", OnClick: chkCesionClick}
  - {class: TEdit, name: EdtSubtitulo, Text: "Liquidación Final del Contrato de Trabajo"}
)",
               "opciones");
    // These pointers are null until the stream has been loaded. The form owns the controls, so
    // they are not to be deleted here.
    sust = Find<TCheckBox>("ChkSustitucion");
    cesion = Find<TCheckBox>("chkCesion");
    subtitle = Find<TEdit>("EdtSubtitulo");
  }
  // Runs after the box has changed, so Checked() is already the new state. Unchecking the other
  // box runs its handler inside this one, but there the else branch touches no box, so the calls
  // go no deeper.
  void ChkSustitucionClick() {
    calls.push_back("sust");
    if (sust->Checked()) {
      subtitle->SetText(InputBox("Reporte de Liquidación",
                                 "Subtítulo del Reporte de Sustitución Patronal",
                                 kDefaultSubtitle));
      cesion->SetChecked(false);
    } else {
      subtitle->SetText(kDefaultSubtitle);
    }
  }
  void chkCesionClick() {
    calls.push_back("cesion");
    if (cesion->Checked()) {
      txtCesi = InputBox("Reporte de Liquidación", "Cesionario : ", "");
      // This runs the other handler at once, which writes the default subtitle. Were the two lines
      // swapped, that default would stay in the edit instead of the empty text.
      sust->SetChecked(false);
      subtitle->SetText("");
    } else {
      txtCesi.clear();
    }
  }
  TCheckBox* sust = nullptr;
  TCheckBox* cesion = nullptr;
  TEdit* subtitle = nullptr;
  std::string txtCesi;
  std::vector<std::string> calls;
};

class ControlsTest : public ::testing::Test {
 protected:
  // Declared before the member that installs it: members are destroyed in reverse order, so the
  // backend outlives its installation.
  TScriptedBackend ui;
  ScopedBackend use{ui};
};

TEST_F(ControlsTest, ExcludingCheckBoxesRunEachOthersHandlers) {
  auto* f = Create<TFrmOpciones>(nullptr);
  EXPECT_EQ(f->BorderStyle, TFormBorderStyle::bsSingle);
  EXPECT_EQ(f->BorderIcons, 0u);
  EXPECT_EQ(f->ClientWidth(), 228);

  // The answer has to be queued before the box is checked, because the handler asks for it during
  // that call.
  ui.AnswerInputBox("Sustitución de prueba");
  SetControlValue(f, "ChkSustitucion", "true");
  EXPECT_EQ(f->subtitle->Text(), "Sustitución de prueba");

  ui.AnswerInputBox("ACME S.A.");
  ClickControl(f, "chkCesion");  // checks it: unchecks the other, whose handler runs
  EXPECT_FALSE(f->sust->Checked());
  EXPECT_TRUE(f->cesion->Checked());
  EXPECT_EQ(f->subtitle->Text(), "");  // emptied last, after the default was put back
  EXPECT_EQ(f->txtCesi, "ACME S.A.");
  // The first entry stands alone because cesion was already unchecked, and setting a box to the
  // state it has runs no handler. Checking cesion then adds its own entry and the nested one from
  // sust.
  EXPECT_EQ(f->calls, (std::vector<std::string>{"sust", "cesion", "sust"}));

  // Checking the substitution again and cancelling the box keeps the default subtitle.
  ui.CancelInputBox();
  // Clicking checks sust again. The cancelled box returns its default, and unchecking cesion runs
  // its handler, which clears txtCesi.
  f->sust->Click();
  EXPECT_EQ(f->subtitle->Text(), kDefaultSubtitle);
  EXPECT_FALSE(f->cesion->Checked());
  EXPECT_EQ(f->txtCesi, "");

  auto inputs = ui.Records(TUiRecord::Kind::InputBox);
  // Fatal, since the entries are indexed next. The three boxes are two answered and one cancelled,
  // and the cancelled one has result 0.
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[1].text, "Cesionario : ");
  EXPECT_EQ(inputs[2].result, 0);
  delete f;
}

TEST_F(ControlsTest, UnansweredInputBoxTakesItsDefaultAndIsRecorded) {
  EXPECT_EQ(InputBox("Reporte de Liquidación", "Subtítulo", kDefaultSubtitle), kDefaultSubtitle);
  ASSERT_EQ(ui.Records().size(), 1u);
  EXPECT_TRUE(ui.Records()[0].defaulted);
  EXPECT_EQ(ui.Records()[0].caption, "Reporte de Liquidación");
}

// Without a queued answer, the flags decide: MB_YESNO with MB_DEFBUTTON2 gives the second button,
// IDNO, and MB_YESNOCANCEL with MB_DEFBUTTON3 gives IDCANCEL.
TEST_F(ControlsTest, UnansweredMessageBoxesTakeTheirDefaultButton) {
  struct Case {
    unsigned flags;
    int expected;
  } cases[] = {
      {MB_OK | MB_ICONWARNING | MB_TOPMOST, IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // a default beyond the buttons falls back to the first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Application().MessageBox("¿Seguro?", "Prueba", c.flags), c.expected) << c.flags;
    EXPECT_TRUE(ui.Records().back().defaulted);
    EXPECT_EQ(ui.Records().back().flags, c.flags);
  }
  // A queued answer wins over the default button, and the record then says that it was not
  // defaulted.
  ui.AnswerMessageBox(IDNO);
  EXPECT_EQ(Application().MessageBox("¿Seguro?", "Prueba", MB_YESNO), IDNO);
  EXPECT_FALSE(ui.Records().back().defaulted);
}

TEST_F(ControlsTest, DefaultBackendAnswersWithoutBlockingWhenNoneIsInstalled) {
  // SetBackend returns the backend it replaces. It has to be put back at the end, because the
  // fixture still expects its own to be installed.
  IUiBackend* prev = Application().SetBackend(nullptr);
  auto& def = Application().DefaultBackend();
  // The default backend belongs to the application and may already hold records from earlier, so
  // the test counts the increase and not the total.
  const size_t before = def.Records().size();
  EXPECT_EQ(
      Application().MessageBox("Proceso terminado Exitosamente", "T", MB_OK | MB_ICONINFORMATION),
      IDOK);
  EXPECT_EQ(InputBox("c", "p", "d"), "d");
  EXPECT_EQ(def.Records().size(), before + 2);
  Application().SetBackend(prev);
}

TEST_F(ControlsTest, ScriptTextDrivesEveryKindOfBox) {
  ui.LoadScript(R"(
# answers in order
messagebox No
inputbox "Texto con # y blancos"
inputbox cancel
date 2020-09-29
date none
modal FrmOpciones: set ChkSustitucion true; click chkCesion
)");
  // The comment line is not counted: one message box, two input boxes, two dates and one modal
  // step make six.
  EXPECT_EQ(ui.PendingAnswers(), 6u);
  EXPECT_EQ(Application().MessageBox("x", "y", MB_YESNO), IDNO);
  EXPECT_EQ(InputBox("c", "p", "d"), "Texto con # y blancos");
  // A cancelled input box gives back the default it was called with.
  EXPECT_EQ(InputBox("c", "p", "d"), "d");
  auto d = ui.PickDate("Fecha", rtl::EncodeDate(2020, 1, 1));
  ASSERT_TRUE(d);
  EXPECT_EQ(static_cast<double>(*d), static_cast<double>(rtl::EncodeDate(2020, 9, 29)));
  // A scripted none gives no date at all, which is different from a date of zero.
  EXPECT_FALSE(ui.PickDate("Fecha", 0));
  // Five of the six are used up. The modal step stays queued because no form was shown modally.
  EXPECT_EQ(ui.PendingAnswers(), 1u);
}

TEST_F(ControlsTest, MalformedScriptLinesFailNamingTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"messagebox Maybe", "línea 1: 'Maybe' no es un botón"},
      {"\nfly away", "línea 2: orden desconocida 'fly'"},
      {"date 2020-02-30", "fecha '2020-02-30' no válida"},
      {"modal FrmMenu click BitBtn1", "se espera modal"},
      {"modal FrmMenu: press BitBtn1", "paso 'press BitBtn1' no válido"},
      {"inputbox \"sin cerrar", "comillas sin cerrar"},
  };
  for (const auto& c : cases) {
    // A new backend for each row keeps whatever a failed script had already queued away from the
    // next.
    TScriptedBackend b;
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EParserError>([&] { b.LoadScript(c.text); }),
                ::testing::HasSubstr(c.expected))
        << c.text;
  }
}

TEST_F(ControlsTest, RadioGroupRunsOnClickFromCodeComboBoxOnlyFromTheUser) {
  TForm f(nullptr);
  auto* rg = new TRadioGroup(&f);
  rg->SetName("RdGrpTipCesa");
  rg->SetParent(&f);
  rg->SetItems({"&Definitiva", "&Parcial", "C&onsignadas"});
  int clicks = 0;
  rg->OnClick = [&](TComponent*) { ++clicks; };
  rg->SetItemIndex(0);
  // Repeating the current index runs nothing, so clicks stays at 1.
  rg->SetItemIndex(0);
  EXPECT_EQ(clicks, 1);
  SetControlValue(&f, "RdGrpTipCesa", "Consignadas");  // caption without its accelerator
  EXPECT_EQ(rg->ItemIndex(), 2);
  EXPECT_EQ(clicks, 2);
  rg->SetItems({"&Definitiva"});  // a shorter list drops the selection
  // Index 2 does not exist in a list of one item, and the selection becomes none instead of moving
  // to a neighbour.
  EXPECT_EQ(rg->ItemIndex(), -1);
  EXPECT_THROW(rg->SetItemIndex(3), rtl::EListError);
  EXPECT_THROW(SetControlValue(&f, "RdGrpTipCesa", "Julianos"), rtl::EConvertError);

  auto* cmb = new TComboBox(&f);
  cmb->SetName("cmbEmpresa");
  cmb->SetParent(&f);
  cmb->AddItem("1 - DEMO COLOMBIA", 1);
  cmb->AddItem("6 - DEMO PERU", 6);
  int changes = 0;
  cmb->OnChange = [&](TComponent*) { ++changes; };
  // Selecting from code leaves OnChange silent, while the same change made through SetControlValue
  // below runs it once.
  cmb->SetItemIndex(1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(cmb->Text(), "6 - DEMO PERU");
  // The number attached to the item at index 1, not the index itself.
  EXPECT_EQ(cmb->ItemData(1), 6);
  SetControlValue(&f, "cmbEmpresa", "1 - DEMO COLOMBIA");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cmb->ItemIndex(), 0);
  EXPECT_THROW(SetControlValue(&f, "NoExiste", "1"), rtl::Exception);
}

TEST_F(ControlsTest, EditRunsOnChangeAndRefusesDriverInputWhenUnusable) {
  TForm f(nullptr);
  auto* e = new TEdit(&f);
  e->SetName("EdtNroReli");
  e->SetParent(&f);
  int changes = 0;
  e->OnChange = [&](TComponent*) { ++changes; };
  e->SetText("3");
  // Setting the text it already has is no change, so OnChange runs once for the two calls.
  e->SetText("3");
  EXPECT_EQ(changes, 1);
  e->SetText("Añoñ");
  e->SelectAll();
  // The text is four characters but six bytes in UTF-8, as each ñ takes two.
  EXPECT_EQ(e->SelLength(), 4);  // characters, not bytes
  e->SetVisible(false);
  EXPECT_THROW(SetControlValue(&f, "EdtNroReli", "4"), rtl::Exception);
  e->SetVisible(true);
  e->SetEnabled(false);
  // Caught by hand because the message matters: it must name the control, its class and the reason
  // for the refusal.
  try {
    SetControlValue(&f, "EdtNroReli", "4");
    ADD_FAILURE();
  } catch (const rtl::Exception& ex) {
    EXPECT_NE(std::string(ex.what()).find("EdtNroReli (TEdit): el control no está habilitado"),
              std::string::npos);
  }
  f.SetEnabled(true);
  e->SetEnabled(true);
  SetControlValue(&f, "EdtNroReli", "4");
  EXPECT_EQ(GetControlValue(&f, "EdtNroReli"), "4");
}

// A form whose streams load in AfterConstruction and not in its constructor. That leaves a gap in
// which a test sets cls and derived, so one class can play many derived forms.
class TFrmBase : public TForm {
 public:
  explicit TFrmBase(TComponent* owner) : TForm(owner) {
    RegisterMethod<void(TComponent*)>("Salir1Click", [this](TComponent*) { ++exits; });
    RegisterMethod<void(TComponent*)>("Tick", [this](TComponent*) { ++ticks; });
  }
  // Reports the adjustable name so that it agrees with the class line of a derived stream, which
  // the loader checks.
  std::string ClassName() const override { return cls; }
  void InitializeComponents() override {
    // Menu and ActivePage name components that come further down in the same text, so these links
    // are settled after the tree is read.
    LoadStream(R"(
Caption: Base
Menu: MnuPrincipal
components:
  - class: TMainMenu
    name: MnuPrincipal
    components:
      - {class: TMenuItem, name: MniOpcion, Caption: ""}
  - {class: TBitBtn, name: BitBtnAcepta, Caption: "&Aceptar", Kind: bkOK}
  - {class: TTimer, name: TmrRefresco, Interval: 19980, Enabled: false, OnTimer: Tick}
  - class: TPageControl
    name: PgeProceso
    ActivePage: TbsProgreso
    components:
      - {class: TTabSheet, name: TbsRegistros, Caption: "Empleados a Procesar"}
      - class: TTabSheet
        name: TbsProgreso
        Caption: "Estadísticas del Proceso"
        components:
          - {class: TGauge, name: GgePorProc, ForeColor: clLime, MaxValue: 10}
          - {class: TLabel, name: LblItemActual, Caption: "0 de 0", Font: {Name: Arial, Size: 10, Style: [fsBold]}}
)",
               "base");
    // Loaded second, because its inherited section changes components that the base stream must
    // already have created.
    if (!derived.empty()) LoadStream(derived, "derivada");
  }
  std::string cls = "TFrmBase";
  std::string derived;
  int exits = 0, ticks = 0;
};

TEST_F(ControlsTest, DerivedStreamChangesInheritedComponentsAndAddsItsOwn) {
  auto* f = new TFrmBase(nullptr);
  f->cls = "TFrmDerivada";
  f->derived = R"(
class: TFrmDerivada
name: FrmDerivada
inherited:
  BitBtnAcepta: {Caption: "&Preliminar", Hint: "Presentación Preliminar"}
  MnuPrincipal:
    components:
      - class: TMenuItem
        name: Archivo1
        Caption: "&Archivo"
        components:
          - {class: TMenuItem, name: Presentacion1, Caption: "&Presentación Preliminar"}
          - {class: TMenuItem, name: N1, Caption: "-"}
          - {class: TMenuItem, name: Salir1, Caption: "&Salir", OnClick: Salir1Click}
)";
  f->AfterConstruction();
  EXPECT_EQ(f->Name(), "FrmDerivada");
  auto* btn = f->Find<TBitBtn>("BitBtnAcepta");
  EXPECT_EQ(btn->Caption(), "&Preliminar");
  EXPECT_EQ(btn->Hint(), "Presentación Preliminar");
  // Comes from Kind: bkOK in the base stream. The derived stream changes only the caption and the
  // hint, and must leave the rest as it was.
  EXPECT_EQ(btn->ModalResult, mrOk);
  ASSERT_NE(f->Menu(), nullptr);
  TMenuItem* root = f->Menu()->Items();
  // One item comes from the base stream and one from the derived stream, which adds to the
  // inherited menu and does not replace it.
  ASSERT_EQ(root->Count(), 2u);
  // The search goes by caption without the accelerator mark, so "Salir" finds "&Salir".
  EXPECT_EQ(root->Items(1)->Find("Salir"), f->FindComponent("Salir1"));
  // A caption of a single hyphen makes the item a separator.
  EXPECT_TRUE(root->Items(1)->Items(1)->IsLine());
  ClickControl(f, "Salir1");
  EXPECT_EQ(f->exits, 1);
  // The gauge sits on the active sheet; the other sheet's controls do not show.
  auto* pc = f->Find<TPageControl>("PgeProceso");
  EXPECT_EQ(pc->ActivePage()->Name(), "TbsProgreso");
  auto* lbl = f->Find<TLabel>("LblItemActual");
  EXPECT_TRUE(lbl->Font().Bold());
  EXPECT_EQ(f->Find<TGauge>("GgePorProc")->ForeColor(), clLime);
  delete f;
}

// Each row is a derived stream on top of a good base, so the fault lies in the row itself.
// ItemIndex 2, for instance, is out of range because two items allow only 0 and 1.
TEST_F(ControlsTest, MalformedControlStreamsFailAtLoad) {
  struct Case {
    const char* derived;
    const char* expected;
  } cases[] = {
      {"inherited:\n  NoHay: {Caption: x}\n", "componente heredado desconocido 'NoHay'"},
      {"inherited:\n  BitBtnAcepta: {Colour: red}\n", "Colour: propiedad desconocida"},
      {"components:\n  - {class: TRadioGroup, name: R, Items: [a, b], ItemIndex: 2}\n",
       "ItemIndex: fuera de la lista"},
      {"components:\n  - {class: TPanel, name: P, Color: rosa}\n", "'rosa' no es un color válido"},
      {"components:\n  - {class: TPanel, name: P, Align: alMedio}\n", "valor 'alMedio' no válido"},
      {"components:\n  - {class: TButton, name: B, OnClick: NoExiste}\n",
       "manejador de evento desconocido 'NoExiste'"},
      {"components:\n  - {class: TGauge, name: G, MinValue: 5, MaxValue: 1}\n",
       "Valor fuera de rango"},
      {"components:\n  - {class: TLabel, name: L, Font: {Style: [fsGordo]}}\n",
       "estilo desconocido 'fsGordo'"},
  };
  for (const auto& c : cases) {
    auto* f = new TFrmBase(nullptr);
    f->derived = c.derived;
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EParserError>([&] { f->AfterConstruction(); }),
                ::testing::HasSubstr(c.expected))
        << c.derived;
    // The load has failed halfway, and the form must still be destroyed properly with whatever it
    // had created.
    delete f;
  }
}

TEST_F(ControlsTest, MenuItemsCheckAutomaticallyOnlyWhenAsked) {
  TMainMenu menu(nullptr);
  auto* opciones = new TMenuItem(&menu);
  opciones->SetCaption("Opciones");
  menu.Items()->Add(opciones);
  auto* debug = new TMenuItem(&menu);
  debug->SetCaption("Debug");
  opciones->Add(debug);
  std::vector<bool> seen;
  // Records the state as seen inside the handler, which shows whether the check mark is flipped
  // before or after it runs.
  debug->OnClick = [&](TComponent* s) { seen.push_back(static_cast<TMenuItem*>(s)->Checked()); };
  debug->Click();  // no automatic check: the handler sees the old state
  debug->AutoCheck = true;
  debug->Click();  // flipped before the handler runs
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(debug->Menu(), &menu);
  opciones->SetVisible(false);
  // The item itself is visible, but its parent is hidden. A user could not reach it, so the
  // driver's click is refused.
  EXPECT_THROW(debug->AutomationClick(), rtl::Exception);
  delete opciones;  // a freed item leaves its parent; its sub-items lose theirs
  EXPECT_EQ(menu.Items()->Count(), 0u);
  // The menu owns debug, and opciones was only its parent. It therefore survives the deletion and
  // can still be asked here.
  EXPECT_EQ(debug->Parent(), nullptr);
}

TEST_F(ControlsTest, TimersTickOnlyWhileEnabledAsTheClockAdvances) {
  // The application owns the timer and outlives the test, so it is deleted by hand below. Left
  // alone, its handler would keep a reference to the local counter.
  auto* t = new TTimer(&Application());
  int ticks = 0;
  t->OnTimer = [&](TComponent*) { ++ticks; };
  t->SetEnabled(false);
  t->SetInterval(19980);
  ui.AdvanceClock(40000);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(ui.ActiveTimers().empty());
  t->SetEnabled(true);
  ui.AdvanceClock(40000);
  // Periods of 19980 end at 19980 and 39960, so 40000 holds two ticks with 40 left over.
  EXPECT_EQ(ticks, 2);
  t->OnTimer = [&](TComponent* s) {
    ++ticks;
    static_cast<TTimer*>(s)->SetEnabled(false);  // a tick may stop its own timer
  };
  // There is room for three more periods, but the first tick disables the timer, so the count
  // rises only from 2 to 3.
  ui.AdvanceClock(60000);
  EXPECT_EQ(ticks, 3);
  delete t;
  EXPECT_TRUE(ui.ActiveTimers().empty());
}

TEST_F(ControlsTest, GaugeKeepsProgressInItsRange) {
  TGauge g(nullptr);
  g.SetMaxValue(4);
  // 9 is brought down to the maximum of 4 without an error, which makes the gauge 100 percent
  // done.
  g.SetProgress(9);
  EXPECT_EQ(g.Progress(), 4);
  EXPECT_EQ(g.PercentDone(), 100);
  g.SetMaxValue(0);  // an empty run: range 0..0
  EXPECT_EQ(g.Progress(), 0);
  // With an empty range the percentage must be 0 and not the result of a division by zero.
  EXPECT_EQ(g.PercentDone(), 0);
  // Progress outside the range is clamped, but a maximum below the minimum of 0 is refused.
  EXPECT_THAT(rtl::testing::ErrorText<rtl::EListError>([&] { g.SetMaxValue(-1); }),
              ::testing::HasSubstr("Valor fuera de rango (0 - "));
  g.SetForeColor(RGB(255, 255, 0));
  EXPECT_EQ(GetRValue(g.ForeColor()), 255);
  EXPECT_EQ(GetBValue(g.ForeColor()), 0);
}

TEST_F(ControlsTest, HidingTheActiveTabActivatesTheNextAndHidesItsControls) {
  TForm f(nullptr);
  auto* pc = new TPageControl(&f);
  pc->SetParent(&f);
  auto* reg = new TTabSheet(&f);
  reg->SetName("TbsRegistros");
  reg->SetPageControl(pc);
  auto* prog = new TTabSheet(&f);
  prog->SetName("TbsProgreso");
  prog->SetPageControl(pc);
  auto* btn = new TButton(&f);
  btn->SetName("BtnActualizar");
  btn->SetParent(prog);
  int changes = 0;
  pc->OnChange = [&](TComponent*) { ++changes; };
  // The first sheet added becomes the active one without being asked for.
  EXPECT_EQ(pc->ActivePage(), reg);
  EXPECT_FALSE(btn->Showing());
  // A control on a sheet that is not active is out of the user's reach, so the driver refuses to
  // click it.
  EXPECT_THROW(ClickControl(&f, "BtnActualizar"), rtl::Exception);
  pc->SetActivePage(prog);
  EXPECT_TRUE(btn->Showing());
  prog->SetTabVisible(false);
  EXPECT_EQ(pc->ActivePage(), reg);
  // One change from activating the second sheet and one from hiding it, which moves the activity
  // back to the first.
  EXPECT_EQ(changes, 2);
  TPageControl other(nullptr);
  // A page control accepts only its own sheets, and reg belongs to pc.
  EXPECT_THROW(other.SetActivePage(reg), rtl::Exception);
  delete prog;
  EXPECT_EQ(pc->PageCount(), 1u);
}

TEST(Colors, NamesHexAndNumbers) {
  EXPECT_EQ(StringToColor("clInfoBk"), clInfoBk);
  // A colour keeps blue in the high byte and red in the low one, so $00E1FFFF is blue 225, green
  // 255 and red 255. That is also why the plain number 255 is red.
  EXPECT_EQ(StringToColor("$00E1FFFF"), RGB(255, 255, 225));
  EXPECT_EQ(StringToColor("255"), clRed);
  // A system colour is a reference that ColorToRGB resolves to real components, while
  // ColorToString keeps its name.
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
  EXPECT_EQ(ColorToString(clInfoBk), "clInfoBk");
  EXPECT_THROW(StringToColor("$GG"), rtl::EConvertError);
  EXPECT_THROW(StringToColor(""), rtl::EConvertError);
}

}  // namespace
