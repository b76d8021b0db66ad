// Forms, data modules, the shared application object and dialogs.
//
// API overview
// ------------
// Headers: Controls.h (TControl, TWinControl), StdCtrls.h (TLabel, TEdit, TCheckBox, TButton,
// TBitBtn, TComboBox, TGroupBox, TRadioGroup, TMemo), ExtCtrls.h (TPanel, TPageControl,
// TTabSheet, TGauge, TStatusBar, TTimer), Menus.h (TMainMenu, TMenuItem), DBGrids.h (TDBGrid),
// UiBackend.h (IUiBackend), ScriptedBackend.h (TScriptedBackend), this header.
//
// Properties are getter/setter pairs (`Chk->Checked()`, `Chk->SetChecked(true)`) or plain
// public fields where nothing has to happen on a change (`Btn->ModalResult`, `Tag`). Events are
// std::function members (`OnClick`, `OnChange`, `OnCreate`...). As in the original:
//   - TCheckBox::SetChecked and TRadioGroup::SetItemIndex run OnClick when the value changes,
//     from code too; TEdit::SetText runs OnChange; TComboBox::SetItemIndex does not run
//     OnChange (UserSelect does).
//   - TButton::Click sets the form's ModalResult from the button's ModalResult, then runs
//     OnClick; TBitBtn's Kind gives the ModalResult (bkOK -> mrOk, bkCancel -> mrCancel).
//   - TMenuItem::Click flips Checked first when AutoCheck is set.
//
// Creating forms and data modules (never with a bare `new`: streams and OnCreate come after the
// constructor):
//   vcl::Application().CreateForm(FrmZudaver);   // TFrmZudaver* FrmZudaver: the reference is
//                                                // set before the stream loads and OnCreate runs;
//                                                // the application object owns the form
//   auto* lib = vcl::Create<TDtmGnLibre>(this);  // the same, owned by `this`, no reference
//   delete FrmZudaver; FrmZudaver = nullptr;     // frees the form and what it owns
// A form class loads its stream in InitializeComponents(); a derived form calls its base's
// and then loads its own stream, whose `inherited` key changes components of the base:
//   class TFrmZudaver : public hostpkg::TFrmFormaProcesos {
//     void InitializeComponents() override {
//       TFrmFormaProcesos::InitializeComponents();
//       LoadStream(embedded::settlement_module_streams_UZudaver_yaml, "UZudaver.yaml");
//     }
//   };
// Handlers are registered by name in the constructor (RegisterMethod<void(TComponent*)>) so
// that the stream binds them; an unknown name fails the load.
//
// Controls in a stream (keys are the original's property names):
//   class: TFrmZudaver
//   name: FrmZudaver
//   Caption: "GESTION ..."
//   ClientWidth: 647
//   ClientHeight: 634
//   HelpContext: 5604005
//   OnCreate: FormCreate
//   inherited:                      # components the base form's stream created
//     BitBtnAcepta: {Caption: "&Preliminar", Hint: "Presentación Preliminar", ShowHint: true}
//     MnuPrincipal:
//       components: [ {class: TMenuItem, name: Archivo1, Caption: "&Archivo"} ]
//   components:
//     - class: TRadioGroup
//       name: RdGrpTipCesa
//       Left: 8
//       Top: 40
//       Width: 300
//       Height: 41
//       Caption: " Tipo "
//       Columns: 3
//       Items: ["&Definitiva", "&Parcial", "C&onsignadas"]
//       ItemIndex: 0
//       OnClick: RdGrpTipCesaClick
//     - class: TPageControl
//       name: PgeProceso
//       ActivePage: TbsRegistros
//       Align: alClient
//       components:
//         - class: TTabSheet
//           name: TbsRegistros
//           Caption: "Empleados a Procesar"
//           components:
//             - class: TDBGrid
//               name: DBGrdEmpleados
//               DataSource: DtmZudaver.DtsEmpleado
//               Color: clInfoBk
//               Columns: [{FieldName: COD_EMPL, Title: "Código", Width: 60}, {FieldName: NOM_EMPL}]
// Common keys: Left Top Width Height Align Caption Text Visible Enabled Hint ShowHint Color
// Font{Name,Size,Style:[fsBold],Color} ParentFont TabOrder TabStop HelpContext Tag OnClick.
// Per class: TLabel AutoSize WordWrap Transparent Alignment; TEdit ReadOnly MaxLength OnChange
// OnEnter OnExit; TCheckBox Checked Alignment; TButton ModalResult(mrOk|number) Default Cancel;
// TBitBtn Kind(bkOK|bkCancel|...); TComboBox Items ItemIndex Style OnChange; TRadioGroup Items
// ItemIndex Columns; TMemo Lines ReadOnly WordWrap; TPanel BevelOuter BevelInner Alignment;
// TPageControl ActivePage OnChange; TTabSheet TabVisible; TGauge MinValue MaxValue Progress
// ForeColor BackColor Kind ShowText; TStatusBar SimpleText SimplePanel; TTimer Interval
// Enabled OnTimer; TMenuItem Caption Checked AutoCheck Visible Enabled Hint OnClick (nested
// under a TMainMenu or another TMenuItem); TDBGrid DataSource Columns ReadOnly; forms
// ClientWidth ClientHeight BorderStyle(bsSingle...) BorderIcons([biSystemMenu...]) Position
// (poScreenCenter...) Menu OnCreate OnShow OnHide OnClose OnDestroy ActiveControl.
// vcl::RegisterStreamClasses() registers every class above (idempotent).
//
// The UI back-end. vcl::Application().Backend() is what message boxes, input boxes, modal
// runs, timers and file opening go through. By default it is the application's own
// TScriptedBackend (never blocks: unanswered boxes take their default and are recorded);
// tests install theirs with ScopedBackend, the GUI host installs the Qt one
// (platform/qt/ui/QtBackend.h: qtui::TQtBackend; qtui::FormWidget(form) is the form's QWidget
// to embed; qtui::RenderToPng draws a form into a file).
//   vcl::TScriptedBackend ui;  vcl::ScopedBackend use(ui);
//   ui.AnswerMessageBox(IDYES); ui.AnswerInputBox("texto"); ui.CancelInputBox();
//   ui.AnswerModal("FrmMenu", {"set RadioGroup1 1", "set ChkSustitucion true", "click BitBtn1"});
//   ... run ...;  ui.Records()  // every box, dialog, date pick and opened file, in order
//
// Messages. A form posts itself a private message that runs after the current handler returns
// (when messages are next pumped: Application().ProcessMessages(), a modal run, or the Qt event
// loop):
//   static constexpr unsigned WM_FECHA_INVALIDA = vcl::WM_USER + 100;
//   RegisterMessageHandler(WM_FECHA_INVALIDA, [this](vcl::TMessage& m) { WMFechaInvalida(m); });
//   PostMessage(WM_FECHA_INVALIDA, reinterpret_cast<uintptr_t>(EdtFecCesan), 0);
//
// Batch driving by control name (the host's batch mode, scripts of modal dialogs):
//   vcl::SetControlValue(form, "EdtFecCesan", "31/12/2020"); vcl::ClickControl(form,
//   "BitBtnAcepta");
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UiBackend.h"

namespace vcl {

class TMainMenu;
class TScriptedBackend;

// ---------------------------------------------------------------- message boxes

inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_OKCANCEL = 0x00000001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr unsigned MB_YESNOCANCEL = 0x00000003;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_RETRYCANCEL = 0x00000005;
inline constexpr unsigned MB_TYPEMASK = 0x0000000F;
inline constexpr unsigned MB_ICONERROR = 0x00000010;
inline constexpr unsigned MB_ICONHAND = MB_ICONERROR;
inline constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONWARNING = 0x00000030;
inline constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr unsigned MB_ICONINFORMATION = 0x00000040;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr unsigned MB_ICONMASK = 0x000000F0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x00000000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
inline constexpr unsigned MB_DEFMASK = 0x00000F00;
inline constexpr unsigned MB_APPLMODAL = 0x00000000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x00001000;
inline constexpr unsigned MB_TASKMODAL = 0x00002000;
inline constexpr unsigned MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The buttons of a box's type, in order, and the one that answers when nobody does (the
// default button of the flags; the first one unless MB_DEFBUTTON2/3 says otherwise).
std::vector<int> MessageBoxButtons(unsigned flags);
int MessageBoxDefault(unsigned flags);
// "IDOK", "OK", "Yes", "6" -> the button id; raises rtl::EConvertError for other texts.
int ParseButtonId(std::string_view text);
std::string ButtonName(int id);  // "IDOK", ...

// ---------------------------------------------------------------- messages

inline constexpr unsigned WM_USER = 0x0400;

struct TMessage {
  unsigned Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};
using TMessageHandler = std::function<void(TMessage& Message)>;

// ---------------------------------------------------------------- forms

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
inline constexpr unsigned biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;

// Implemented by components that prepare report previews for the host (see
// hostpkg::TFrmFormaProcesos::QsAsignarRptPreview).
class IPreviewSetup {
 public:
  virtual ~IPreviewSetup() = default;
  virtual void AssignPreview(TCustomForm* hostForm) = 0;
};

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner = nullptr);
  ~TCustomForm() override;
  std::string ClassName() const override { return "TForm"; }

  // Two-phase creation (vcl::Create, TApplication::CreateForm): InitializeComponents, then
  // OnCreate.
  void AfterConstruction();

  // Size of the client area: the same as Width and Height here (the frame is the back-end's).
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int v) { SetWidth(v); }
  void SetClientHeight(int v) { SetHeight(v); }
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = TPosition::poDesigned;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m);

  TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy, OnActivate;
  TCloseEvent OnClose;

  // Showing. SetVisible(true) runs OnShow, SetVisible(false) OnHide.
  void SetVisible(bool v) override;
  // Runs the form modally; returns the modal result. Raises rtl::Exception "No se puede
  // mostrar modal una ventana visible" when the form is already showing.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }
  // Modal: ends the run with mrCancel. Otherwise runs OnClose (default action caHide) and
  // hides the form; caFree frees it once messages are pumped.
  void Close();
  // For back-ends ending a modal run: runs OnClose; false (and ModalResult reset to mrNone)
  // when the handler said caNone.
  bool CloseModalQuery();

  // The native window, created on first request by the back-end.
  THandle Handle();
  bool HandleAllocated() const { return handle_ != 0; }

  // The control with the focus; FocusControl moves it, running the old one's OnExit (which may
  // raise rtl::EAbort to keep it; then false) and the new one's OnEnter.
  TWinControl* ActiveControl() const { return active_; }
  bool FocusControl(TWinControl* control);

  // Private messages: handlers by message number; Dispatch runs the one registered (messages
  // without one are ignored). PostMessage queues on the application object; Perform runs now.
  void RegisterMessageHandler(unsigned msg, TMessageHandler handler);
  virtual void Dispatch(TMessage& message);
  void PostMessage(unsigned msg, uintptr_t wparam = 0, intptr_t lparam = 0);
  intptr_t Perform(unsigned msg, uintptr_t wparam = 0, intptr_t lparam = 0);

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  // Loads the form's stream(s). The default loads nothing.
  virtual void InitializeComponents() {}
  // Loads one stream into this form (see the overview for `inherited`).
  void LoadStream(std::string_view text, std::string_view streamName);
  void Notification(TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TWinControl;
  friend class TControl;
  void ActiveControlGone(TControl* c);
  TMainMenu* menu_ = nullptr;
  bool modal_ = false;
  int modal_result_ = mrNone;
  THandle handle_ = 0;
  TWinControl* active_ = nullptr;
  std::map<unsigned, TMessageHandler> handlers_;
  std::string pending_active_;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner = nullptr);
  ~TDataModule() override;
  std::string ClassName() const override { return "TDataModule"; }
  void AfterConstruction();
  TNotifyEvent OnCreate, OnDestroy;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  virtual void InitializeComponents() {}
  void LoadStream(std::string_view text, std::string_view streamName);

 private:
  bool created_ = false;
};

template <class T>
concept Creatable = std::derived_from<T, TCustomForm> || std::derived_from<T, TDataModule>;

// Creates a form or data module owned by `owner`: constructor, stream, OnCreate. When the
// stream or OnCreate raises, the object is freed and the exception goes on.
template <Creatable T>
T* Create(TComponent* owner) {
  std::unique_ptr<T> obj(new T(owner));
  obj->AfterConstruction();
  return obj.release();
}

// ---------------------------------------------------------------- the application object

using TExceptionEvent = std::function<void(TComponent* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // Creates a form or data module owned by the application object. `ref` is set before the
  // stream is loaded and OnCreate runs, so those can reach the object through it; when they
  // raise, the object is freed, `ref` is cleared and the exception goes on.
  template <Creatable T>
  void CreateForm(T*& ref) {
    std::unique_ptr<T> obj(new T(this));
    ref = obj.get();
    {
      rtl::ScopeFailure clear([&ref] { ref = nullptr; });
      obj->AfterConstruction();
    }
    if constexpr (std::derived_from<T, TCustomForm>) {
      if (!main_form_) main_form_ = obj.get();
    }
    obj.release();
  }
  TCustomForm* MainForm() const { return main_form_; }

  THandle Handle();
  std::string Title = "Vespro";
  // The program's path: set by the host, else the running executable's.
  std::string ExeName() const;
  void SetExeName(std::string path) { exe_name_ = std::move(path); }

  // Lets pending events and posted messages run.
  void ProcessMessages();
  // Runs every posted message, including those posted meanwhile (back-ends call this).
  void DispatchPostedMessages();
  size_t PostedMessageCount() const { return posted_.size(); }
  void PostMessage(TCustomForm* target, const TMessage& message);
  void RemovePostedMessages(TCustomForm* target);  // a form being freed
  // Frees a component once messages are next pumped (a form closing with caFree).
  void ReleaseLater(TComponent* c);

  // Returns the button pressed (IDOK, IDYES...).
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
  // The original's application-level handler: OnException when set, else a message box with
  // the message and the error icon; EAbort is silent.
  void HandleException(const std::exception& e);
  TExceptionEvent OnException;

  IUiBackend& Backend();
  // nullptr restores the application's own scripted back-end. The caller keeps ownership and
  // must restore before freeing its back-end.
  IUiBackend* SetBackend(IUiBackend* backend);
  TScriptedBackend& DefaultBackend() { return *default_backend_; }

 protected:
  void Notification(TComponent* component, rtl::TOperation operation) override;

 private:
  std::unique_ptr<TScriptedBackend> default_backend_;
  IUiBackend* backend_ = nullptr;
  TCustomForm* main_form_ = nullptr;
  std::string exe_name_;
  struct Posted {
    TCustomForm* target;
    TMessage message;
  };
  std::deque<Posted> posted_;
  std::vector<TComponent*> release_;
  bool dispatching_ = false;
};

// The one application object of the process, shared by host and module.
TApplication& Application();

// Installs a back-end for a scope and puts the previous one back.
class ScopedBackend {
 public:
  explicit ScopedBackend(IUiBackend& b) : prev_(Application().SetBackend(&b)) {}
  ~ScopedBackend() { Application().SetBackend(prev_); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  IUiBackend* prev_;
};

// ---------------------------------------------------------------- dialogs

// The answer, or `defaultValue` when the user cancels.
std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultValue);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// A message box with the application's title and an OK button.
void ShowMessage(const std::string& text);

// ---------------------------------------------------------------- streams and batch driving

// Registers every control class of this library with the stream loader (idempotent).
void RegisterStreamClasses();

// "Comp" (a component of root, found also among the components of data modules named by
// "Root.Comp"); nullptr when none.
TComponent* FindControl(TComponent* root, std::string_view path);
// What a user does to a control, by name; raise rtl::Exception naming the control when it is
// missing, not a control, hidden or disabled, or the value does not fit.
void SetControlValue(TComponent* root, std::string_view path, const std::string& value);
void ClickControl(TComponent* root, std::string_view path);
std::string GetControlValue(TComponent* root, std::string_view path);

}  // namespace vcl
