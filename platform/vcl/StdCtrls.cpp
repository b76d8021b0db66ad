#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StreamProps.h"

namespace vcl {

namespace {

const std::vector<std::pair<const char*, TAlignment>> kAlignments = {
    {"taLeftJustify", TAlignment::taLeftJustify},
    {"taRightJustify", TAlignment::taRightJustify},
    {"taCenter", TAlignment::taCenter}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "&Definitiva" and "Definitiva" name the same item.
std::string WithoutAccel(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// The index of `value` among `items`: a number, an exact text, then a text without regard to
// case or accelerator marks; -1 when none.
int FindItem(const std::vector<std::string>& items, const std::string& value) {
  int32_t n = 0;
  if (rtl::TryStrToInt(value, n)) return (n >= -1 && n < static_cast<int>(items.size())) ? n : -2;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == value) return static_cast<int>(i);
  const std::string want = Lower(WithoutAccel(value));
  for (size_t i = 0; i < items.size(); ++i)
    if (Lower(WithoutAccel(items[i])) == want) return static_cast<int>(i);
  return -2;
}

}  // namespace

bool ParseBoolText(const std::string& value, bool& out) {
  const std::string v = Lower(value);
  if (v == "true" || v == "1" || v == "yes" || v == "si" || v == "sí" || v == "checked") {
    out = true;
    return true;
  }
  if (v == "false" || v == "0" || v == "no" || v == "unchecked") {
    out = false;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 65, 13);
}

void TLabel::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TControl::ReadProperties(props, loader);
  AutoSize = props.Bool("AutoSize", AutoSize);
  WordWrap = props.Bool("WordWrap", WordWrap);
  Transparent = props.Bool("Transparent", Transparent);
  Alignment = stream::Enum(props, "Alignment", Alignment, kAlignments);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
}

void TEdit::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  sel_start_ = std::min<int>(sel_start_, static_cast<int>(caption_.size()));
  sel_length_ = 0;
  Changed(TProp::Caption);
  if (OnChange) OnChange(this);
}

void TEdit::SetReadOnly(bool v) {
  if (v == read_only_) return;
  read_only_ = v;
  Changed(TProp::ReadOnly);
}

void TEdit::SetSelection(int start, int length) {
  sel_start_ = std::max(0, start);
  sel_length_ = std::max(0, length);
  Changed(TProp::Selection);
}

void TEdit::SelectAll() {
  // Characters, not bytes: count the code points of the UTF-8 text.
  int n = 0;
  for (unsigned char c : caption_)
    if ((c & 0xC0) != 0x80) ++n;
  SetSelection(0, n);
}

void TEdit::AutomationSet(const std::string& value) {
  BeginUserAction("escribir en");
  if (read_only_)
    throw rtl::Exception("No se puede escribir en " + Describe() + ": es de solo lectura");
  SetText(value);
}

void TEdit::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  caption_ = props.String("Text", caption_);
  read_only_ = props.Bool("ReadOnly", read_only_);
  MaxLength = props.Int("MaxLength", MaxLength);
  TabStop = props.Bool("TabStop", TabStop);
  loader.BindEvent(props, "OnChange", OnChange);
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
  Changed(TProp::Caption);
  Changed(TProp::ReadOnly);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed(TProp::Checked);
  if (OnClick) OnClick(this);
}

void TCheckBox::Click() {
  SetChecked(!checked_);
}

void TCheckBox::AutomationSet(const std::string& value) {
  BeginUserAction("marcar");
  bool b = false;
  if (!ParseBoolText(value, b))
    throw rtl::EConvertError("'" + value + "' no es un valor válido para " + Describe() +
                             " (true o false)");
  SetChecked(b);
}

void TCheckBox::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  checked_ = props.Bool("Checked", checked_);
  Alignment = stream::Enum(props, "Alignment", Alignment, kAlignments);
  TabStop = props.Bool("TabStop", TabStop);
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
  Changed(TProp::Checked);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  if (ModalResult != mrNone)
    if (TCustomForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TControl::Click();
}

void TButton::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  ModalResult = stream::ModalResult(props, "ModalResult", ModalResult);
  Default = props.Bool("Default", Default);
  Cancel = props.Bool("Cancel", Cancel);
  TabStop = props.Bool("TabStop", TabStop);
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
}

// ---------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  struct KindInfo {
    TBitBtnKind kind;
    int result;
    const char* caption;
  };
  static const KindInfo infos[] = {{TBitBtnKind::bkOK, mrOk, "OK"},
                                   {TBitBtnKind::bkCancel, mrCancel, "Cancel"},
                                   {TBitBtnKind::bkHelp, mrNone, "&Help"},
                                   {TBitBtnKind::bkYes, mrYes, "&Yes"},
                                   {TBitBtnKind::bkNo, mrNo, "&No"},
                                   {TBitBtnKind::bkClose, mrNone, "&Close"},
                                   {TBitBtnKind::bkAbort, mrAbort, "Abort"},
                                   {TBitBtnKind::bkRetry, mrRetry, "&Retry"},
                                   {TBitBtnKind::bkIgnore, mrIgnore, "&Ignore"},
                                   {TBitBtnKind::bkAll, mrAll, "&All"}};
  for (const auto& i : infos)
    if (i.kind == k) {
      ModalResult = i.result;
      if (Caption().empty()) SetCaption(i.caption);
      if (k == TBitBtnKind::bkOK || k == TBitBtnKind::bkYes) Default = true;
      if (k == TBitBtnKind::bkCancel || k == TBitBtnKind::bkNo) Cancel = true;
    }
}

void TBitBtn::Click() {
  if (kind_ == TBitBtnKind::bkClose) {
    if (TCustomForm* f = ParentForm()) f->Close();
    return;
  }
  TButton::Click();
}

void TBitBtn::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  const bool hasResult = props.Has("ModalResult");
  TButton::ReadProperties(props, loader);
  if (props.Has("Kind")) {
    const int explicitResult = ModalResult;
    SetKind(stream::Enum(props, "Kind", kind_,
                         {{"bkCustom", TBitBtnKind::bkCustom},
                          {"bkOK", TBitBtnKind::bkOK},
                          {"bkCancel", TBitBtnKind::bkCancel},
                          {"bkHelp", TBitBtnKind::bkHelp},
                          {"bkYes", TBitBtnKind::bkYes},
                          {"bkNo", TBitBtnKind::bkNo},
                          {"bkClose", TBitBtnKind::bkClose},
                          {"bkAbort", TBitBtnKind::bkAbort},
                          {"bkRetry", TBitBtnKind::bkRetry},
                          {"bkIgnore", TBitBtnKind::bkIgnore},
                          {"bkAll", TBitBtnKind::bkAll}}));
    if (hasResult) ModalResult = explicitResult;
  }
  props.Node("Glyph");  // pictures of the original's buttons are not kept
  props.Node("NumGlyphs");
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 21);
  SetColor(clWindow);
}

void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  data_.assign(items_.size(), 0);
  if (item_index_ >= static_cast<int>(items_.size())) item_index_ = -1;
  Changed(TProp::Items);
  SetItemIndex(item_index_);
}

int TComboBox::AddItem(const std::string& text, int64_t data) {
  items_.push_back(text);
  data_.push_back(data);
  Changed(TProp::Items);
  return static_cast<int>(items_.size()) - 1;
}

void TComboBox::ClearItems() {
  items_.clear();
  data_.clear();
  item_index_ = -1;
  caption_.clear();
  Changed(TProp::Items);
  Changed(TProp::ItemIndex);
  Changed(TProp::Caption);
}

int64_t TComboBox::ItemData(int index) const {
  if (index < 0 || index >= static_cast<int>(data_.size()))
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  return data_[static_cast<size_t>(index)];
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size()))
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  item_index_ = index;
  caption_ = index >= 0 ? items_[static_cast<size_t>(index)] : std::string();
  Changed(TProp::ItemIndex);
  Changed(TProp::Caption);
}

void TComboBox::UserSelect(int index) {
  const int old = item_index_;
  SetItemIndex(index);
  if (old != index && OnChange) OnChange(this);
}

void TComboBox::AutomationSet(const std::string& value) {
  BeginUserAction("seleccionar en");
  const int i = FindItem(items_, value);
  if (i < -1) throw rtl::EConvertError("'" + value + "' no es un elemento de " + Describe());
  UserSelect(i);
}

void TComboBox::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  if (props.Has("Items")) {
    items_ = props.Strings("Items");
    data_.assign(items_.size(), 0);
  }
  Style = stream::Enum(props, "Style", Style,
                       {{"csDropDown", TComboBoxStyle::csDropDown},
                        {"csDropDownList", TComboBoxStyle::csDropDownList}});
  item_index_ = props.Int("ItemIndex", item_index_);
  if (item_index_ < -1 || item_index_ >= static_cast<int>(items_.size()))
    props.Fail("ItemIndex", "fuera de la lista de elementos");
  if (item_index_ >= 0) caption_ = items_[static_cast<size_t>(item_index_)];
  caption_ = props.String("Text", caption_);
  TabStop = props.Bool("TabStop", TabStop);
  loader.BindEvent(props, "OnChange", OnChange);
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
  Changed(TProp::Items);
  Changed(TProp::ItemIndex);
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
}

void TRadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (item_index_ >= static_cast<int>(items_.size())) item_index_ = -1;
  Changed(TProp::Items);
  Changed(TProp::ItemIndex);
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size()))
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  if (index == item_index_) return;
  item_index_ = index;
  Changed(TProp::ItemIndex);
  if (OnClick) OnClick(this);
}

void TRadioGroup::SetColumns(int n) {
  n = std::clamp(n, 1, 16);
  if (n == columns_) return;
  columns_ = n;
  Changed(TProp::Columns);
}

void TRadioGroup::AutomationSet(const std::string& value) {
  BeginUserAction("seleccionar en");
  const int i = FindItem(items_, value);
  if (i < -1) throw rtl::EConvertError("'" + value + "' no es un elemento de " + Describe());
  SetItemIndex(i);
}

std::string TRadioGroup::AutomationGet() const {
  return std::to_string(item_index_);
}

void TRadioGroup::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  if (props.Has("Items")) items_ = props.Strings("Items");
  columns_ = std::clamp(props.Int("Columns", columns_), 1, 16);
  item_index_ = props.Int("ItemIndex", item_index_);
  if (item_index_ < -1 || item_index_ >= static_cast<int>(items_.size()))
    props.Fail("ItemIndex", "fuera de la lista de elementos");
  TabStop = props.Bool("TabStop", TabStop);
  loader.BindEvent(props, "OnEnter", OnEnter);
  loader.BindEvent(props, "OnExit", OnExit);
  Changed(TProp::Items);
  Changed(TProp::Columns);
  Changed(TProp::ItemIndex);
}

// ---------------------------------------------------------------- TMemo

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 89);
  SetColor(clWindow);
}

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < caption_.size(); ++i) {
    const char c = caption_[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < caption_.size() && caption_[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  SetCaption(t);
}

void TMemo::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Changed(TProp::Caption);
  if (OnChange) OnChange(this);
}

void TMemo::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  if (props.Has("Lines")) {
    std::string t;
    for (const auto& l : props.Strings("Lines")) t += l + "\r\n";
    caption_ = t;
  }
  ReadOnly = props.Bool("ReadOnly", ReadOnly);
  WordWrap = props.Bool("WordWrap", WordWrap);
  loader.BindEvent(props, "OnChange", OnChange);
  Changed(TProp::Caption);
}

}  // namespace vcl
