/*
 * Turns message-box flags into button ids, runs the life cycle of forms and data modules, and
 * holds the application object that ties them to a UI back-end. A form is built in two phases,
 * constructor and then AfterConstruction, because the stream load and OnCreate need the complete
 * object. Posted messages and deferred deletions wait in two lists on the application object;
 * DispatchPostedMessages drains the messages first, then the deletions. A form's destructor takes
 * the form off both lists, so neither keeps a pointer to it. The functions at the end find a
 * component by path and drive it as a control or a menu item.
 */
#include "platform/vcl/Forms.h"

#include <unistd.h>

#include <cctype>
#include <climits>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StreamProps.h"

namespace vcl {

// ---------------------------------------------------------------- message boxes

std::vector<int> MessageBoxButtons(unsigned flags) {
  // The mask drops the icon and default-button bits: 0x124 (yes/no, question icon, second button)
  // leaves 4 and gives {IDYES, IDNO}. The order of each list matters, since MessageBoxDefault
  // indexes into it.
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int MessageBoxDefault(unsigned flags) {
  const auto buttons = MessageBoxButtons(flags);
  size_t i = 0;
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON2) i = 1;
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON3) i = 2;
  // A default button the box does not have falls back to the first: MB_OK with MB_DEFBUTTON3 gives
  // i = 2 against a size of 1, so IDOK. MB_YESNO with MB_DEFBUTTON2 gives IDNO.
  return buttons[i < buttons.size() ? i : 0];
}

namespace {
// Names are upper case without the "ID" prefix; ParseButtonId brings its input to that form, and
// ButtonName puts the prefix back.
const std::pair<const char*, int> kButtonNames[] = {
    {"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
    {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO}};

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Reduces the text step by step to a table name: "IDYes" becomes "IDYES", then "YES", then 6;
// "Aceptar" becomes "ACEPTAR", then "OK", then 1.
int ParseButtonId(std::string_view text) {
  std::string t = Upper(text);
  if (t.rfind("ID", 0) == 0) t = t.substr(2);
  if (t == "SI" || t == "SÍ" || t == "ACEPTAR") t = t == "ACEPTAR" ? "OK" : "YES";
  if (t == "CANCELAR") t = "CANCEL";
  for (const auto& [n, id] : kButtonNames)
    if (t == n) return id;
  // At most three digits get through, so stoi cannot overflow. The number is returned without a
  // look at the table: "42" gives 42, which ButtonName writes back as "42".
  if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos && t.size() < 4)
    return std::stoi(t);
  throw rtl::EConvertError("'" + std::string(text) + "' no es un botón de mensaje");
}

std::string ButtonName(int id) {
  for (const auto& [n, i] : kButtonNames)
    if (i == id) return "ID" + std::string(n);
  return std::to_string(id);
}

// ---------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // The qualified call skips this class's SetVisible, so hiding the new form runs no OnHide and
  // tells the back-end nothing.
  TControl::SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

// OnDestroy runs first, while the menu, the handle and the queued messages are still in place for
// the handler to use.
TCustomForm::~TCustomForm() {
  if (OnDestroy) {
    // An exception leaving a destructor would end the program, so it is reported here and
    // destruction goes on.
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      Application().HandleException(e);
    }
  }
  // Must happen before the memory goes: DispatchPostedMessages would otherwise call Dispatch on a
  // freed form, or delete a form waiting for release a second time.
  Application().RemovePostedMessages(this);
  Application().Backend().FormDestroying(*this);
  DetachPeer();
  active_ = nullptr;
  handle_ = 0;
}

// The virtual InitializeComponents reaches the derived class only after construction has finished.
// It comes before OnCreate because loading the stream is what binds that event.
void TCustomForm::AfterConstruction() {
  InitializeComponents();
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetMenu(TMainMenu* m) {
  if (m == menu_) return;
  // The free notification follows the menu: dropped from the old one, asked of the new one, so
  // that Notification can clear menu_ when the menu is deleted elsewhere.
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = m;
  if (menu_) menu_->FreeNotification(this);
  Changed(TProp::Children);
}

void TCustomForm::Notification(TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == menu_) {
    menu_ = nullptr;
    Changed(TProp::Children);
  }
}

void TCustomForm::SetVisible(bool v) {
  // Without a change nothing runs, so repeated calls do not repeat OnShow or OnHide.
  if (v == Visible()) return;
  TControl::SetVisible(v);
  if (v) {
    if (OnShow) OnShow(this);
  } else {
    if (OnHide) OnHide(this);
  }
  // The handlers above have already run when the back-end hears of the change. During a modal run
  // it is not told here, because RunModal has charge of the window.
  if (!modal_) Application().Backend().FormVisibilityChanged(*this);
}

int TCustomForm::ShowModal() {
  if (Visible() || modal_)
    throw rtl::Exception("No se puede mostrar modal una ventana visible (" + Describe() + ")");
  // Clears the result of an earlier run, which would otherwise still be there when this one
  // starts.
  modal_result_ = mrNone;
  // Set before SetVisible(true), which reads it to leave the back-end out.
  modal_ = true;
  {
    // If OnShow or the modal run raises, the form goes back to hidden and non-modal, so it can be
    // shown again. This path does not run OnHide.
    rtl::ScopeFailure hide([this] {
      modal_ = false;
      TControl::SetVisible(false);
    });
    SetVisible(true);
    Application().Backend().RunModal(*this);
  }
  // modal_ is still true here, so OnHide runs but the back-end gets no visibility notice.
  SetVisible(false);
  modal_ = false;
  return modal_result_;
}

void TCustomForm::Close() {
  if (modal_) {
    // Only records the result; OnClose is left to CloseModalQuery, where the handler can still
    // refuse.
    modal_result_ = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caHide:
      SetVisible(false);
      break;
    case TCloseAction::caFree:
      SetVisible(false);
      // Close may be running inside one of the form's own handlers, so the deletion waits for the
      // message pump.
      Application().ReleaseLater(this);
      break;
    default:
      break;
  }
}

bool TCustomForm::CloseModalQuery() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) {
    modal_result_ = mrNone;
    return false;
  }
  // caHide needs no step here, since ShowModal hides the form once RunModal returns.
  if (action == TCloseAction::caFree) Application().ReleaseLater(this);
  return true;
}

THandle TCustomForm::Handle() {
  if (!handle_) handle_ = Application().Backend().CreateHandle(*this);
  return handle_;
}

bool TCustomForm::FocusControl(TWinControl* control) {
  // Moving the focus to where it already is counts as success and runs no events.
  if (control == active_) return true;
  if (TWinControl* old = active_) {
    if (old->OnExit) {
      try {
        old->OnExit(old);
      } catch (const rtl::EAbort&) {
        old->Changed(TProp::Focus);  // the focus stays (or goes back) there
        return false;
      }
    }
  }
  // Set before OnEnter, so that the handler already sees the new ActiveControl. A null control
  // just clears the focus.
  active_ = control;
  Changed(TProp::Focus);
  if (control) {
    control->Changed(TProp::Focus);
    if (control->OnEnter) control->OnEnter(control);
  }
  return true;
}

void TCustomForm::ActiveControlGone(TControl* c) {
  // No OnExit and no change notice here, unlike FocusControl: the control is on its way out.
  if (c == active_) active_ = nullptr;
}

void TCustomForm::RegisterMessageHandler(unsigned msg, TMessageHandler handler) {
  // A second registration for the same number replaces the first; an empty handler makes Dispatch
  // ignore the message again.
  handlers_[msg] = std::move(handler);
}

void TCustomForm::Dispatch(TMessage& message) {
  auto it = handlers_.find(message.Msg);
  if (it != handlers_.end() && it->second) it->second(message);
}

void TCustomForm::PostMessage(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  Application().PostMessage(this, TMessage{msg, wparam, lparam, 0});
}

intptr_t TCustomForm::Perform(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  TMessage m{msg, wparam, lparam, 0};
  Dispatch(m);
  // The handler answers through Result; with no handler it stays 0. For posted messages the result
  // is dropped.
  return m.Result;
}

void TCustomForm::LoadStream(std::string_view text, std::string_view streamName) {
  rtl::StreamLoader::Load(this, text, streamName);
}

void TCustomForm::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  // Applied after the base class's properties, so ClientWidth and ClientHeight have the last word
  // on the form's size.
  if (props.Has("ClientWidth")) SetClientWidth(props.Int("ClientWidth"));
  if (props.Has("ClientHeight")) SetClientHeight(props.Int("ClientHeight"));
  BorderStyle = stream::Enum(props, "BorderStyle", BorderStyle,
                             {{"bsNone", TFormBorderStyle::bsNone},
                              {"bsSingle", TFormBorderStyle::bsSingle},
                              {"bsSizeable", TFormBorderStyle::bsSizeable},
                              {"bsDialog", TFormBorderStyle::bsDialog},
                              {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                              {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}});
  if (props.Has("BorderIcons")) {
    // The list replaces the default set instead of adding to it: [biSystemMenu, biMaximize] gives
    // 1 | 4 = 5, and an empty list gives 0.
    BorderIcons = 0;
    for (const std::string& b : props.Strings("BorderIcons")) {
      if (b == "biSystemMenu")
        BorderIcons |= biSystemMenu;
      else if (b == "biMinimize")
        BorderIcons |= biMinimize;
      else if (b == "biMaximize")
        BorderIcons |= biMaximize;
      else if (b == "biHelp")
        BorderIcons |= biHelp;
      else
        props.Fail("BorderIcons", "icono desconocido '" + b + "'");
    }
  }
  Position = stream::Enum(props, "Position", Position,
                          {{"poDesigned", TPosition::poDesigned},
                           {"poDefault", TPosition::poDefault},
                           {"poDefaultPosOnly", TPosition::poDefaultPosOnly},
                           {"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
                           {"poScreenCenter", TPosition::poScreenCenter},
                           {"poDesktopCenter", TPosition::poDesktopCenter},
                           {"poMainFormCenter", TPosition::poMainFormCenter},
                           {"poOwnerFormCenter", TPosition::poOwnerFormCenter}});
  loader.Reference(props, "Menu", [this](TComponent* c) {
    auto* m = dynamic_cast<TMainMenu*>(c);
    if (!m) throw rtl::EParserError(c->Describe() + " no es un menú principal");
    SetMenu(m);
  });
  loader.Reference(props, "ActiveControl", [this](TComponent* c) {
    // Sets the field directly, so loading a form runs no OnEnter or OnExit.
    if (auto* w = dynamic_cast<TWinControl*>(c)) active_ = w;
  });
  loader.BindEvent(props, "OnCreate", OnCreate);
  loader.BindEvent(props, "OnShow", OnShow);
  loader.BindEvent(props, "OnHide", OnHide);
  loader.BindEvent(props, "OnDestroy", OnDestroy);
  loader.BindEvent(props, "OnActivate", OnActivate);
  loader.BindEvent(props, "OnClose", OnClose);

  // Components of a base form's stream that this stream changes, by name.
  if (props.Has("inherited")) {
    YAML::Node inh = props.Node("inherited");
    if (!inh.IsMap()) props.Fail("inherited", "se esperaba un mapa de componentes heredados");
    for (const auto& kv : inh) {
      const std::string name = kv.first.as<std::string>();
      // The component must exist already, so a derived form has to load its base's stream before
      // its own.
      TComponent* c = FindComponent(name);
      if (!c) props.Fail("inherited", "componente heredado desconocido '" + name + "'");
      rtl::StreamNode node(kv.second, props.Context() + ", heredado " + c->Describe());
      c->ReadProperties(node, loader);
      // The nested node keeps its own record of keys read, so a misspelt property of an inherited
      // component fails the load here.
      auto unread = node.UnreadKeys();
      if (!unread.empty()) node.Fail(unread.front(), "propiedad desconocida");
      if (kv.second.IsMap() && kv.second["components"])
        loader.LoadChildren(c, kv.second["components"]);
    }
  }
}

// ---------------------------------------------------------------- TDataModule

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

TDataModule::~TDataModule() {
  // created_ is false when InitializeComponents raised, so OnDestroy does not run for a module
  // whose load failed.
  if (created_ && OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      Application().HandleException(e);
    }
  }
}

void TDataModule::AfterConstruction() {
  InitializeComponents();
  // Set before OnCreate, so OnDestroy still runs if OnCreate raises partway.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TDataModule::LoadStream(std::string_view text, std::string_view streamName) {
  rtl::StreamLoader::Load(this, text, streamName);
}

void TDataModule::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TComponent::ReadProperties(props, loader);
  for (const char* k : {"Left", "Top", "Width", "Height"}) props.Int(k);  // design-time only
  loader.BindEvent(props, "OnCreate", OnCreate);
  loader.BindEvent(props, "OnDestroy", OnDestroy);
}

// ---------------------------------------------------------------- TApplication

TApplication::TApplication() : default_backend_(std::make_unique<TScriptedBackend>()) {}

TApplication::~TApplication() {
  // Owned forms go first (they may still talk to the back-end).
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

IUiBackend& TApplication::Backend() {
  // Looked up on each call, so a change by SetBackend takes effect at once.
  return backend_ ? *backend_ : *default_backend_;
}

IUiBackend* TApplication::SetBackend(IUiBackend* backend) {
  IUiBackend* prev = backend_;
  backend_ = backend;
  // May be nullptr, meaning the default back-end was in use; handing that value back restores it,
  // which is how ScopedBackend nests.
  return prev;
}

THandle TApplication::Handle() {
  return Backend().ApplicationHandle();
}

std::string TApplication::ExeName() const {
  if (!exe_name_.empty()) return exe_name_;
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // returns -1 and gives an empty name.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void TApplication::ProcessMessages() {
  // Events go first, so that messages their handlers post are run by the dispatch that follows.
  Backend().ProcessEvents();
  DispatchPostedMessages();
}

void TApplication::DispatchPostedMessages() {
  while (!posted_.empty()) {
    // Copied and removed before it runs, because the handler may post more messages or free forms,
    // and both change the queue.
    Posted p = posted_.front();
    posted_.pop_front();
    try {
      p.target->Dispatch(p.message);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  // Deletions wait until the message queue is empty. Each entry leaves the list before its delete,
  // since a form's destructor edits the same list. A message posted by an OnDestroy here waits for
  // a later call.
  while (!release_.empty()) {
    TComponent* c = release_.back();
    release_.pop_back();
    delete c;
  }
}

void TApplication::PostMessage(TCustomForm* target, const TMessage& message) {
  if (!target) return;
  posted_.push_back({target, message});
  Backend().MessagePosted();
}

void TApplication::RemovePostedMessages(TCustomForm* target) {
  for (auto it = posted_.begin(); it != posted_.end();)
    it = it->target == target ? posted_.erase(it) : it + 1;
  for (auto it = release_.begin(); it != release_.end();)
    it = *it == target ? release_.erase(it) : it + 1;
}

void TApplication::ReleaseLater(TComponent* c) {
  // A form closed twice before the next pump must be listed once, or it would be deleted twice.
  for (TComponent* r : release_)
    if (r == c) return;
  release_.push_back(c);
  Backend().MessagePosted();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return Backend().MessageBox(text, caption, flags);
}

void TApplication::HandleException(const std::exception& e) {
  // Tested before OnException, so the application's handler does not see an EAbort either.
  if (dynamic_cast<const rtl::EAbort*>(&e)) return;
  if (OnException) {
    OnException(this, e);
    return;
  }
  MessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
}

void TApplication::Notification(TComponent* component, rtl::TOperation operation) {
  TComponent::Notification(component, operation);
  // Keeps MainForm from pointing at a freed form; the next form made by CreateForm then becomes
  // the main one.
  if (operation == rtl::TOperation::opRemove && component == main_form_) main_form_ = nullptr;
}

TApplication& Application() {
  // Never freed: forms still owned at exit stay reachable, and no static of another library
  // is touched after it is gone.
  static TApplication* app = new TApplication();
  return *app;
}

// ---------------------------------------------------------------- dialogs

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return Application().Backend().InputQuery(caption, prompt, value);
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultValue) {
  // Works on a copy, so text typed before a cancel does not reach the result.
  std::string v = defaultValue;
  return InputQuery(caption, prompt, v) ? v : defaultValue;
}

void ShowMessage(const std::string& text) {
  Application().MessageBox(text, Application().Title, MB_OK);
}

// ---------------------------------------------------------------- batch driving

TComponent* FindControl(TComponent* root, std::string_view path) {
  if (!root) return nullptr;
  // The root's own components win. Only a dotted path that root cannot resolve, such as
  // "DtmZudaver.DtsEmpleado", goes on to the global search.
  if (TComponent* c = root->FindComponent(path)) return c;
  if (path.find('.') != std::string_view::npos) return rtl::FindGlobalComponent(path);
  return nullptr;
}

namespace {
// Turns a failed search into an exception naming the path and the root, so the callers below need
// no null check.
TComponent* Need(TComponent* root, std::string_view path) {
  TComponent* c = FindControl(root, path);
  if (!c)
    throw rtl::Exception("No existe el control '" + std::string(path) + "' en " +
                         (root ? root->Describe() : std::string("<ninguno>")));
  return c;
}
}  // namespace

void SetControlValue(TComponent* root, std::string_view path, const std::string& value) {
  TComponent* c = Need(root, path);
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->AutomationSet(value);
  if (auto* item = dynamic_cast<TMenuItem*>(c)) {
    // A menu item has no text value to set, so the text is read as a boolean and becomes its check
    // mark.
    bool b = false;
    if (!ParseBoolText(value, b))
      throw rtl::EConvertError("'" + value + "' no es un valor válido para " + c->Describe());
    item->SetChecked(b);
    return;
  }
  throw rtl::Exception(c->Describe() + " no es un control");
}

void ClickControl(TComponent* root, std::string_view path) {
  TComponent* c = Need(root, path);
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->AutomationClick();
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->AutomationClick();
  throw rtl::Exception(c->Describe() + " no es un control");
}

std::string GetControlValue(TComponent* root, std::string_view path) {
  TComponent* c = Need(root, path);
  // The control chooses its own text form: a TGauge at 40 answers "40". Menu items answer with
  // their check mark.
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->AutomationGet();
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Checked() ? "true" : "false";
  throw rtl::Exception(c->Describe() + " no es un control");
}

}  // namespace vcl
