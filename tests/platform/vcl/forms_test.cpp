// Forms, the application object, ownership, creation order, modal runs and posted messages.
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"

namespace {

using namespace vcl;

// The log is reached through a pointer because destructors and form handlers cannot see the
// fixture. It is null except between SetUp and TearDown, so anything logged outside a test is
// dropped instead of going to a vector that no longer exists.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// The destructor logs the label's name, which makes visible when a form frees its components and
// in what order. Name() can still be read there because the base destructors run after this body.
class TProbeLabel : public TLabel {
 public:
  using TLabel::TLabel;
  ~TProbeLabel() override { Log("free " + Name()); }
};

// The global object below registers the classes during static initialization, before a test runs.
// The stream of TFrmPrimera refers to TProbeLabel by its class name, so the loader must know that
// name before the first such form is created.
struct Registered {
  Registered() {
    RegisterStreamClasses();
    rtl::StreamLoader::RegisterClass<TProbeLabel>("TProbeLabel");
  }
} registered;

// A form with a stream, like the module's forms: handlers registered by name in the
// constructor, components created by the stream, OnCreate after the stream.
class TFrmPrimera : public TForm {
 public:
  explicit TFrmPrimera(TComponent* owner) : TForm(owner) {
    RegisterMethod<void(TComponent*)>("FormCreate", [this](TComponent*) { FormCreate(); });
  }
  std::string ClassName() const override { return "TFrmPrimera"; }
  void FormCreate();
  bool sawSelfThroughReference = false;

 protected:
  void InitializeComponents() override {
    LoadStream(R"(
name: FrmPrimera
Caption: Primera
OnCreate: FormCreate
components:
  - {class: TPanel, name: Pnl}
  - {class: TProbeLabel, name: LblA, Caption: A}
  - {class: TProbeLabel, name: LblB, Caption: B}
)",
               "primera");
  }
};
TFrmPrimera* FrmPrimera = nullptr;

void TFrmPrimera::FormCreate() {
  Log("create primera");
  // True if CreateForm had assigned the global before running this handler and the stream had
  // already created LblA. The answer is kept in a flag because both facts have to be observed from
  // inside the handler.
  sawSelfThroughReference = FrmPrimera == this && FrmPrimera->FindComponent("LblA") != nullptr;
}

// Has no stream; its creation handler is assigned directly in the constructor, which is early
// enough because CreateForm runs OnCreate after construction.
class TFrmSegunda : public TForm {
 public:
  explicit TFrmSegunda(TComponent* owner) : TForm(owner) {
    OnCreate = [this](TComponent*) {
      Log("create segunda");
      // A later creation handler may use every object created before it.
      firstCaption = FrmPrimera ? FrmPrimera->Caption() : "<none>";
      if (fail) throw rtl::Exception("sin conexión");
    };
  }
  std::string firstCaption;
  // Static because the handler runs inside CreateForm, before the test has an object on which to
  // set a flag. The value outlives the test, so whoever sets it must reset it.
  static inline bool fail = false;
};
TFrmSegunda* FrmSegunda = nullptr;

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Forms made by CreateForm belong to the application, not to the fixture, so they are freed here
  // and their references cleared for the next test. Deleting a null reference does nothing, which
  // covers tests that did not create the form. The log is detached last because the destructors
  // may still write to it.
  void TearDown() override {
    delete FrmSegunda;
    FrmSegunda = nullptr;
    delete FrmPrimera;
    FrmPrimera = nullptr;
    g_log = nullptr;
  }
  std::vector<std::string> log;
  TScriptedBackend ui;
  // Declared after ui because it refers to it; members are destroyed in reverse order, so this
  // goes first.
  ScopedBackend use{ui};
};

TEST_F(FormsTest, CreateFormSetsReferenceBeforeCreationHandlerAndAppOwns) {
  Application().CreateForm(FrmPrimera);
  Application().CreateForm(FrmSegunda);
  EXPECT_TRUE(FrmPrimera->sawSelfThroughReference);
  EXPECT_EQ(FrmSegunda->firstCaption, "Primera");
  EXPECT_EQ(FrmPrimera->Owner(), &Application());
  EXPECT_EQ(log, (std::vector<std::string>{"create primera", "create segunda"}));
}

TEST_F(FormsTest, FailingCreationHandlerClearsReferenceAndKeepsEarlierForms) {
  Application().CreateForm(FrmPrimera);
  TFrmSegunda::fail = true;
  // The inner catch checks the message and rethrows, so that EXPECT_THROW can check the type as
  // well.
  EXPECT_THROW(
      {
        try {
          Application().CreateForm(FrmSegunda);
        } catch (const rtl::Exception& e) {
          EXPECT_STREQ(e.what(), "sin conexión");
          throw;
        }
      },
      rtl::Exception);
  // Reset before the checks below, since a failing ASSERT leaves the test at once and a flag still
  // set would make later forms fail.
  TFrmSegunda::fail = false;
  EXPECT_EQ(FrmSegunda, nullptr);
  ASSERT_NE(FrmPrimera, nullptr);
  EXPECT_EQ(FrmPrimera->Owner(), &Application());
}

TEST_F(FormsTest, FreeingAFormFreesItsComponentsInReverseOrderAndUnlinksControls) {
  Application().CreateForm(FrmPrimera);
  auto* pnl = FrmPrimera->Find<TPanel>("Pnl");
  auto* a = FrmPrimera->Find<TLabel>("LblA");
  // Changes the parent but not the owner: the label now sits on the panel, yet the form still
  // frees it. The form is left with Pnl and LblB as direct controls, hence one after LblB is
  // deleted.
  a->SetParent(pnl);
  EXPECT_EQ(pnl->ControlCount(), 1u);
  delete FrmPrimera->FindComponent("LblB");   // a control freed alone leaves its parent
  EXPECT_EQ(FrmPrimera->ControlCount(), 1u);  // only the panel sits on the form now
  delete FrmPrimera;
  FrmPrimera = nullptr;
  // LblB appears once: deleting it by itself also took it out of the form's ownership, otherwise
  // the form would free it again.
  EXPECT_EQ(log, (std::vector<std::string>{"create primera", "free LblB", "free LblA"}));
}

// A modal dialog with OK and Cancel buttons of the original's kinds.
class TDlg : public TForm {
 public:
  // The names matter: AnswerModal picks the dialog by "DlgPrueba" and the scripted steps find the
  // buttons by name. The OK handler merely counts, so the modal result has to come from the
  // button's kind.
  explicit TDlg(TComponent* owner) : TForm(owner) {
    SetName("DlgPrueba");
    ok = new TBitBtn(this);
    ok->SetName("BtnOk");
    ok->SetParent(this);
    ok->SetKind(TBitBtnKind::bkOK);
    cancel = new TBitBtn(this);
    cancel->SetName("BtnCancel");
    cancel->SetParent(this);
    cancel->SetKind(TBitBtnKind::bkCancel);
    ok->OnClick = [this](TComponent*) { ++okClicks; };
    OnShow = [this](TComponent*) { ++shows; };
  }
  TBitBtn* ok;
  TBitBtn* cancel;
  int okClicks = 0, shows = 0;
};

// Each scripted answer serves one run. The first is matched by dialog name, the second by "*", and
// the third run finds none left, so it ends with mrCancel and its record is marked as defaulted.
TEST_F(FormsTest, ModalResultsComeFromTheButtonKindAndUnansweredDialogsCancel) {
  TDlg dlg(nullptr);
  ui.AnswerModal("DlgPrueba", {"click BtnOk"});
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(dlg.okClicks, 1);
  EXPECT_FALSE(dlg.Visible());
  ui.AnswerModal("*", [](TCustomForm& f) { ClickControl(&f, "BtnCancel"); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(dlg.ShowModal(), mrCancel);  // nobody answers: dismissed at once
  EXPECT_EQ(dlg.shows, 3);
  auto modal = ui.Records(TUiRecord::Kind::Modal);
  ASSERT_EQ(modal.size(), 3u);
  EXPECT_FALSE(modal[0].defaulted);
  EXPECT_EQ(modal[0].result, mrOk);
  EXPECT_TRUE(modal[2].defaulted);
  EXPECT_EQ(ButtonName(IDOK), "IDOK");
}

// The click on OK asks the dialog to close, but caNone keeps it open. With no answer left the run
// ends as a defaulted mrCancel instead of waiting forever, so the mrOk of the click is not what
// the caller gets.
TEST_F(FormsTest, ModalDialogThatRefusesToCloseDoesNotBlock) {
  TDlg dlg(nullptr);
  dlg.OnClose = [](TComponent*, TCloseAction& a) { a = TCloseAction::caNone; };
  ui.AnswerModal("DlgPrueba", {"click BtnOk"});
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_TRUE(ui.Records().back().defaulted);
}

TEST_F(FormsTest, ModalStepThatFailsShowsTheErrorAndTheDialogIsDismissed) {
  TDlg dlg(nullptr);
  // Clicking a disabled button raises an error inside the modal run. It is shown as a message box
  // and does not leave ShowModal, which then returns mrCancel.
  dlg.cancel->SetEnabled(false);
  ui.AnswerModal("DlgPrueba", {"click BtnCancel"});
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  auto boxes = ui.Records(TUiRecord::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("no está habilitado"), std::string::npos);
  // The flags also carry the button set, so the mask isolates the icon before comparing.
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(FormsTest, ShowModalOnAVisibleFormRaises) {
  TDlg dlg(nullptr);
  dlg.Show();
  EXPECT_THROW(dlg.ShowModal(), rtl::Exception);
}

// Posted private messages run after the handler that posted them returns.
class TFrmMensajes : public TForm {
 public:
  static constexpr unsigned WM_PRUEBA = WM_USER + 100;
  explicit TFrmMensajes(TComponent* owner) : TForm(owner) {
    edt = new TEdit(this);
    edt->SetParent(this);
    edt->SetText("31/02/2020");
    // WParam carries the edit's address, which must still be valid when the message is finally
    // handled; the edit lives as long as the form, and a freed form's messages are dropped. An
    // LParam of 1 makes the handler fail after it has done its work.
    RegisterMessageHandler(WM_PRUEBA, [this](TMessage& m) {
      order.push_back("message");
      reinterpret_cast<TEdit*>(m.WParam)->SelectAll();
      if (m.LParam == 1) throw rtl::Exception("falla en el mensaje");
    });
  }
  // Posts first and logs second, so a post that ran its handler on the spot would show up as
  // "message" before "handler done".
  void Handler(intptr_t lparam = 0) {
    PostMessage(WM_PRUEBA, reinterpret_cast<uintptr_t>(edt), lparam);
    order.push_back("handler done");
  }
  TEdit* edt;
  std::vector<std::string> order;
};

TEST_F(FormsTest, PostedMessageRunsAfterTheHandlerWhenMessagesArePumped) {
  TFrmMensajes f(nullptr);
  f.Handler();
  EXPECT_EQ(f.order, (std::vector<std::string>{"handler done"}));
  Application().ProcessMessages();
  EXPECT_EQ(f.order, (std::vector<std::string>{"handler done", "message"}));
  // The whole text is selected: "31/02/2020" has ten characters.
  EXPECT_EQ(f.edt->SelLength(), 10);
  Application().ProcessMessages();  // once only
  EXPECT_EQ(f.order.size(), 2u);
}

TEST_F(FormsTest, PostedMessagesOfAFreedFormAreDroppedAndFailuresReachTheHandler) {
  {
    TFrmMensajes f(nullptr);
    f.Handler();
    EXPECT_EQ(Application().PostedMessageCount(), 1u);
  }
  EXPECT_EQ(Application().PostedMessageCount(), 0u);
  TFrmMensajes g(nullptr);
  // The exception is raised while messages are pumped, where no caller of the form could catch it;
  // it ends up as a record in the user interface and ProcessMessages returns normally.
  g.Handler(1);
  Application().ProcessMessages();
  ASSERT_EQ(ui.Records().size(), 1u);
  EXPECT_EQ(ui.Records()[0].text, "falla en el mensaje");
}

TEST_F(FormsTest, ClosingAFormWithCaFreeFreesItWhenMessagesArePumped) {
  log.clear();
  auto* f = new TForm(nullptr);
  auto* lbl = new TProbeLabel(f);
  lbl->SetName("LblX");
  f->Show();
  f->OnClose = [](TComponent*, TCloseAction& a) { a = TCloseAction::caFree; };
  // Close only schedules the release, as the empty log shows. A form may be closed from one of its
  // own handlers, and freeing it at once would destroy an object whose code is still running. The
  // test therefore does not delete it.
  f->Close();
  EXPECT_TRUE(log.empty());
  Application().ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"free LblX"}));
}

TEST_F(FormsTest, ExitHandlerThatAbortsKeepsTheFocus) {
  TForm f(nullptr);
  auto* a = new TEdit(&f);
  auto* b = new TEdit(&f);
  a->SetParent(&f);
  b->SetParent(&f);
  bool refuse = true;
  // EAbort cancels the focus change quietly: SetFocus returns false instead of letting the
  // exception through, and the first edit stays active.
  a->OnExit = [&](TComponent*) {
    if (refuse) throw rtl::EAbort("");
  };
  ASSERT_TRUE(a->SetFocus());
  EXPECT_FALSE(b->SetFocus());
  EXPECT_EQ(f.ActiveControl(), a);
  refuse = false;
  EXPECT_TRUE(b->SetFocus());
  EXPECT_TRUE(b->Focused());
  delete b;  // the form forgets a freed active control
  EXPECT_EQ(f.ActiveControl(), nullptr);
}

// A date edit that refuses to lose the focus with a bad date: its exit handler posts a private
// message and aborts; the message then shows the error, gives the focus back and selects all.
class TFrmFecha : public TForm {
 public:
  static constexpr unsigned WM_FECHA_INVALIDA = WM_USER + 100;
  explicit TFrmFecha(TComponent* owner) : TForm(owner) {
    edt = new TEdit(this);
    edt->SetName("EdtFecCesan");
    edt->SetParent(this);
    btn = new TBitBtn(this);
    btn->SetName("BitBtnAcepta");
    btn->SetParent(this);
    btn->OnClick = [this](TComponent*) { ++runs; };
    edt->OnExit = [this](TComponent*) {
      // Compares the day as text, which works because both sides have two characters: "31" is
      // greater than "29" and is refused, while "15" passes.
      if (edt->Text().size() != 10 || edt->Text().substr(0, 2) > "29") {
        // Must come before the throw, which leaves the handler. Posting delays the error box and
        // the return of the focus until the focus change has been abandoned.
        PostMessage(WM_FECHA_INVALIDA, reinterpret_cast<uintptr_t>(edt));
        throw rtl::EAbort("");
      }
    };
    RegisterMessageHandler(WM_FECHA_INVALIDA, [this](TMessage& m) {
      auto* c = reinterpret_cast<TEdit*>(m.WParam);
      // The field is named only if the address that came through WParam is that of the edit, so
      // the expected text also proves the pointer survived the trip.
      Application().MessageBox(std::string(c == edt ? "La Fecha de Liquidación de Cesantías" : "") +
                                   " no tiene un formato válido de fecha",
                               "Prueba", MB_OK | MB_ICONERROR);
      c->SetFocus();
      c->SelectAll();
    });
  }
  TEdit* edt;
  TBitBtn* btn;
  int runs = 0;
};

TEST_F(FormsTest, BatchDrivingTakesTheFocusPathAndABadDateStopsTheClick) {
  TFrmFecha f(nullptr);
  SetControlValue(&f, "EdtFecCesan", "31/02/2020");
  EXPECT_EQ(f.ActiveControl(), f.edt);
  // The click first moves the focus to the button, which runs the edit's exit handler. Its EAbort
  // reaches the caller here, so OnClick does not run and the count stays 0.
  EXPECT_THROW(ClickControl(&f, "BitBtnAcepta"), rtl::EAbort);
  EXPECT_EQ(f.runs, 0);
  EXPECT_TRUE(ui.Records().empty());  // the message runs once messages are pumped
  Application().ProcessMessages();
  ASSERT_EQ(ui.Records().size(), 1u);
  EXPECT_EQ(ui.Records()[0].text,
            "La Fecha de Liquidación de Cesantías no tiene un formato válido de fecha");
  EXPECT_EQ(f.ActiveControl(), f.edt);
  EXPECT_EQ(f.edt->SelLength(), 10);
  SetControlValue(&f, "EdtFecCesan", "15/02/2020");
  ClickControl(&f, "BitBtnAcepta");
  EXPECT_EQ(f.runs, 1);
  EXPECT_EQ(f.ActiveControl(), f.btn);
}

// The handle is made lazily: none exists until Handle() is first called, and later calls return
// the same value.
TEST_F(FormsTest, HandleIsCreatedOnceOnRequest) {
  TForm f(nullptr);
  EXPECT_FALSE(f.HandleAllocated());
  const THandle h = f.Handle();
  EXPECT_NE(h, 0u);
  EXPECT_EQ(f.Handle(), h);
  EXPECT_NE(Application().Handle(), 0u);
  EXPECT_FALSE(Application().ExeName().empty());
}

}  // namespace
