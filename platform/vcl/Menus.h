// Main menu and menu items.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class TMainMenu;

class TMenuItem : public TComponent, public TPeerLink {
 public:
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }
  using TPeerLink::Changed;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  bool IsLine() const { return caption_ == "-"; }  // a separator
  bool Checked() const { return checked_; }
  void SetChecked(bool v);  // does not run OnClick
  bool AutoCheck = false;   // a click flips the check mark before OnClick runs
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  std::string Hint;

  // Sub-items (not owned: the owner stays whoever created them).
  size_t Count() const { return items_.size(); }
  TMenuItem* Items(size_t i) const;  // EListError out of range
  void Add(TMenuItem* item);
  void Insert(size_t index, TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }
  TMainMenu* Menu() const;  // the main menu this item hangs from, if any
  // A sub-item by caption, with or without its "&" marker and without regard to case.
  TMenuItem* Find(std::string_view caption) const;

  TNotifyEvent OnClick;
  void Click();
  void AutomationClick();

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void SetParentComponent(TComponent* parent) override;

 private:
  friend class TMainMenu;
  std::string caption_;
  bool checked_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMainMenu* menu_ = nullptr;  // set on the root item only
};

class TMainMenu : public TComponent, public TPeerLink {
 public:
  explicit TMainMenu(TComponent* owner = nullptr);
  ~TMainMenu() override;
  std::string ClassName() const override { return "TMainMenu"; }
  // The root item; its sub-items are the menu bar's entries.
  TMenuItem* Items() const { return root_; }
  // Tells the peer the tree or an item changed.
  using TPeerLink::Changed;

 private:
  TMenuItem* root_;
};

}  // namespace vcl
