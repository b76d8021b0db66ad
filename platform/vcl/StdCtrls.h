// Standard controls: label, edit, check box, buttons, combo box, group box, radio group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
  mrAll = 12,
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TLabel"; }
  bool AutoSize = true;
  bool WordWrap = false;
  bool Transparent = true;
  TAlignment Alignment = TAlignment::taLeftJustify;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TEdit"; }
  // A new text runs OnChange when it differs from the old one (as the user's typing does).
  void SetCaption(const std::string& text) override;
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v);
  int MaxLength = 0;  // characters; 0 = no limit
  // Selection, counted in characters.
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelection(int start, int length);
  void SelectAll();
  TNotifyEvent OnChange;
  void AutomationSet(const std::string& value) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  bool read_only_ = false;
  int sel_start_ = 0, sel_length_ = 0;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TCheckBox"; }
  bool Checked() const { return checked_; }
  // A change of the check mark runs OnClick, whoever makes it (the user or code), as the
  // original does: two check boxes that uncheck each other run each other's handlers.
  void SetChecked(bool v);
  // The user's click: flips the mark (and so runs OnClick).
  void Click() override;
  TAlignment Alignment = TAlignment::taRightJustify;
  void AutomationSet(const std::string& value) override;
  std::string AutomationGet() const override { return checked_ ? "true" : "false"; }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  bool checked_ = false;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TButton"; }
  // The form's modal result becomes this button's (when it is not mrNone), then OnClick runs.
  void Click() override;
  int ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};

class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TBitBtn"; }
  TBitBtnKind Kind() const { return kind_; }
  // The kind gives the modal result (bkOK mrOk, bkCancel mrCancel, ...), and a caption when
  // the button has none; bkClose closes the form on click.
  void SetKind(TBitBtnKind k);
  void Click() override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TComboBox"; }
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  // Adds an item with an attached number (the original's item objects); returns its index.
  int AddItem(const std::string& text, int64_t data = 0);
  void ClearItems();
  int64_t ItemData(int index) const;  // EListError out of range
  int ItemIndex() const { return item_index_; }
  // Selecting from code does not run OnChange (the user's selection does: UserSelect).
  void SetItemIndex(int index);
  void UserSelect(int index);
  TComboBoxStyle Style = TComboBoxStyle::csDropDown;
  TNotifyEvent OnChange;
  // "set": an item's text (exact, then without regard to case) or its index.
  void AutomationSet(const std::string& value) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  std::vector<std::string> items_;
  std::vector<int64_t> data_;
  int item_index_ = -1;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TGroupBox"; }
};

class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TRadioGroup"; }
  const std::vector<std::string>& Items() const { return items_; }
  // A shorter list drops a selection beyond its end.
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return item_index_; }
  // A change of the selection runs OnClick, from code as from the user.
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  // "set": the item's index or its caption.
  void AutomationSet(const std::string& value) override;
  std::string AutomationGet() const override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int columns_ = 1;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TMemo"; }
  std::vector<std::string> Lines() const;  // the text split at line breaks
  void SetLines(const std::vector<std::string>& lines);
  void SetCaption(const std::string& text) override;
  bool ReadOnly = false;
  bool WordWrap = true;
  TNotifyEvent OnChange;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

}  // namespace vcl
