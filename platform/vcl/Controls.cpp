/*
 * Keeps the state of visual controls in plain members and reports changes to an attached peer
 * through Changed. The setters compare first and notify after the member is written, so a peer
 * that reads the control back sees the new value. Parent and child hold raw pointers to each
 * other, and SetParent and the destructors keep both ends in step. Simulated user input goes
 * through BeginUserAction, which checks that the control can be reached and moves the focus before
 * the action runs. The stream helpers parse colours, fonts and modal results out of stream nodes.
 */
#include "platform/vcl/Controls.h"

#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StreamProps.h"

namespace vcl {

// ---------------------------------------------------------------- stream helpers

namespace stream {

TColor Color(rtl::StreamNode& props, std::string_view key, TColor def) {
  if (!props.Has(key)) return def;
  const std::string v = props.String(key);
  try {
    return StringToColor(v);
  } catch (const rtl::EConvertError& e) {
    props.Fail(key, e.what());
  }
}

// Starts from def, so a key missing in the map keeps the caller's value: a map with just Size
// changes the size and leaves name, style and colour alone.
TFont Font(rtl::StreamNode& props, std::string_view key, TFont def) {
  if (!props.Has(key)) return def;
  YAML::Node n = props.Node(key);
  if (!n.IsMap()) props.Fail(key, "se esperaba un mapa (Name, Size, Style, Color)");
  rtl::StreamNode f(n, props.Context() + ", propiedad " + std::string(key));
  TFont out = def;
  out.Name = f.String("Name", out.Name);
  out.Size = f.Int("Size", out.Size);
  out.Color = Color(f, "Color", out.Color);
  if (f.Has("Style")) {
    // A Style list replaces the inherited style instead of adding to it: with a bold def,
    // [fsItalic] gives italic alone, and an empty list gives a plain font.
    out.Style = 0;
    for (const std::string& s : f.Strings("Style")) {
      if (s == "fsBold")
        out.Style |= static_cast<uint8_t>(TFontStyle::fsBold);
      else if (s == "fsItalic")
        out.Style |= static_cast<uint8_t>(TFontStyle::fsItalic);
      else if (s == "fsUnderline")
        out.Style |= static_cast<uint8_t>(TFontStyle::fsUnderline);
      else if (s == "fsStrikeOut")
        out.Style |= static_cast<uint8_t>(TFontStyle::fsStrikeOut);
      else
        f.Fail("Style", "estilo desconocido '" + s + "'");
    }
  }
  // Has to follow all the reads above, since a key counts as unknown when nothing has read it. A
  // misspelt key is thus reported instead of ignored.
  auto unread = f.UnreadKeys();
  if (!unread.empty()) f.Fail(unread.front(), "propiedad desconocida");
  return out;
}

// Accepts a symbolic name, matched exactly and with case, or else a number: text that is not in
// the table is handed to props.Int.
int ModalResult(rtl::StreamNode& props, std::string_view key, int def) {
  if (!props.Has(key)) return def;
  static const std::vector<std::pair<const char*, int>> names = {
      {"mrNone", mrNone},   {"mrOk", mrOk},         {"mrCancel", mrCancel}, {"mrAbort", mrAbort},
      {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore}, {"mrYes", mrYes},       {"mrNo", mrNo},
      {"mrClose", mrClose}, {"mrAll", mrAll}};
  const std::string v = props.String(key);
  for (const auto& [n, r] : names)
    if (v == n) return r;
  return props.Int(key, def);
}

}  // namespace stream

// ---------------------------------------------------------------- TPeerLink

TPeerLink::~TPeerLink() {
  DetachPeer();
}

void TPeerLink::DetachPeer() {
  if (IControlPeer* p = peer_) {
    // Cleared before the call, so a Changed or a second DetachPeer that happens during
    // ControlDestroying finds no peer.
    peer_ = nullptr;
    p->ControlDestroying();
  }
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  DetachPeer();
  if (parent_ctl_) {
    // The form must hear of this while parent_ctl_ is still set, because ParentForm finds it by
    // walking that chain.
    if (TCustomForm* f = ParentForm()) f->ActiveControlGone(this);
    parent_ctl_->RemoveControl(this);
    parent_ctl_ = nullptr;
  }
}

// SetLeft, SetTop, SetWidth and SetHeight all end here, so an override sees them too. Moving and
// resizing in one call costs the peer one notification.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(TProp::Bounds);
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  // Alignment has no TProp of its own; the peer learns of it as a change of bounds.
  Changed(TProp::Bounds);
}

void TControl::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Changed(TProp::Caption);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(TProp::Visible);
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed(TProp::Enabled);
}

void TControl::SetHint(const std::string& h) {
  if (h == hint_) return;
  hint_ = h;
  Changed(TProp::Hint);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed(TProp::Color);
}

void TControl::SetFont(const TFont& f) {
  // Done before the comparison: assigning a font, even an equal one, stops the control from
  // following its parent's font.
  ParentFont = false;
  if (f == font_) return;
  font_ = f;
  Changed(TProp::Font);
}

// Walks from the control up to its form. One hidden ancestor, or a tab sheet that is not its page
// control's active page, is enough to make the result false.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_ctl_) {
    // A form counts as shown: batch runs drive forms that no window shows.
    if (dynamic_cast<const TCustomForm*>(c)) break;
    if (!c->visible_) return false;
    if (auto* sheet = dynamic_cast<const TTabSheet*>(c))
      if (sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) return false;
  }
  return true;
}

// Unlike Showing, the second walk does not stop at the form, so a disabled form makes the controls
// on it unusable.
bool TControl::CanUse() const {
  if (!Showing()) return false;
  for (const TControl* c = this; c; c = c->parent_ctl_)
    if (!c->enabled_) return false;
  return true;
}

// Visibility is tested first, so that when CanUse fails afterwards the cause can be reported as a
// disabled control or parent.
void TControl::CheckUsable(const char* action) const {
  if (!Showing())
    throw rtl::Exception("No se puede " + std::string(action) + " " + Describe() +
                         ": el control no está visible");
  if (!CanUse())
    throw rtl::Exception("No se puede " + std::string(action) + " " + Describe() +
                         ": el control no está habilitado");
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_ctl_) return;
  // The old parent lets go before the new one takes the control, so it is not in two child lists
  // at once. A null parent leaves it unparented.
  if (parent_ctl_) parent_ctl_->RemoveControl(this);
  parent_ctl_ = parent;
  if (parent_ctl_) parent_ctl_->InsertControl(this);
  Changed(TProp::Parent);
}

// The search starts at the control itself, so a form returns itself, and for nested forms the
// nearest one wins.
TCustomForm* TControl::ParentForm() const {
  for (const TControl* c = this; c; c = c->parent_ctl_)
    if (auto* f = dynamic_cast<const TCustomForm*>(c)) return const_cast<TCustomForm*>(f);
  return nullptr;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::AutomationSet(const std::string&) {
  throw rtl::Exception("No se puede asignar un valor a " + Describe());
}

void TControl::BeginUserAction(const char* action) {
  CheckUsable(action);
  // A user reaches a control by giving it the focus first: the control that had it runs its
  // exit handler, and when that one keeps the focus, nothing else happens (silently, as the
  // original's aborted focus change).
  if (auto* w = dynamic_cast<TWinControl*>(this))
    if (w->TabStop && !w->SetFocus()) throw rtl::EAbort("");
}

void TControl::AutomationClick() {
  BeginUserAction("pulsar");
  Click();
}

// A parent that is not a TWinControl becomes nullptr in the cast, which leaves the control without
// a visual parent.
void TControl::SetParentComponent(TComponent* parent) {
  SetParent(dynamic_cast<TWinControl*>(parent));
}

// Values go straight into the members, with the current value as default, so a later stream
// overrides just the keys it names. No setter runs, which is why the peer is notified in one pass
// at the end.
void TControl::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TComponent::ReadProperties(props, loader);
  left_ = props.Int("Left", left_);
  top_ = props.Int("Top", top_);
  width_ = props.Int("Width", width_);
  height_ = props.Int("Height", height_);
  align_ = stream::Enum(props, "Align", align_,
                        {{"alNone", TAlign::alNone},
                         {"alTop", TAlign::alTop},
                         {"alBottom", TAlign::alBottom},
                         {"alLeft", TAlign::alLeft},
                         {"alRight", TAlign::alRight},
                         {"alClient", TAlign::alClient}});
  caption_ = props.String("Caption", caption_);
  visible_ = props.Bool("Visible", visible_);
  enabled_ = props.Bool("Enabled", enabled_);
  hint_ = props.String("Hint", hint_);
  ShowHint = props.Bool("ShowHint", ShowHint);
  color_ = stream::Color(props, "Color", color_);
  if (props.Has("Font")) {
    font_ = stream::Font(props, "Font", font_);
    ParentFont = false;
  }
  // Read after Font, so an explicit ParentFont key has the last word over the false set above.
  ParentFont = props.Bool("ParentFont", ParentFont);
  TabOrder = props.Int("TabOrder", TabOrder);
  HelpContext = props.Int("HelpContext", HelpContext);
  loader.BindEvent(props, "OnClick", OnClick);
  // A peer attached before the stream (an inherited form changed by a later stream) catches up.
  for (TProp p : {TProp::Bounds, TProp::Caption, TProp::Visible, TProp::Enabled, TProp::Hint,
                  TProp::Color, TProp::Font})
    Changed(p);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  DetachPeer();
  // The children are unlinked, not deleted. Without this, a child that outlives its parent would
  // call RemoveControl on a destroyed object from its own destructor.
  for (TControl* c : controls_) c->parent_ctl_ = nullptr;
  controls_.clear();
}

TControl* TWinControl::Controls(size_t i) const {
  if (i >= controls_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return controls_[i];
}

// Appends, so the list keeps the order in which the children were parented.
void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  Changed(TProp::Children);
}

void TWinControl::RemoveControl(TControl* c) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it)
    if (*it == c) {
      controls_.erase(it);
      Changed(TProp::Children);
      // Leaves at once because erase has invalidated the iterator. A control that is not in the
      // list is ignored without a notification.
      return;
    }
}

// With no form there is no focus to negotiate, so the call succeeds and BeginUserAction can go on.
bool TWinControl::SetFocus() {
  if (TCustomForm* f = ParentForm()) return f->FocusControl(this);
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* f = ParentForm();
  return f && f->ActiveControl() == this;
}

}  // namespace vcl
