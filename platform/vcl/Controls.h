// The visual control model: plain C++ state with events, read and written by the system's code
// by control name, and mirrored by a UI back-end through a peer (see Forms.h for the overview).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"

namespace rtl {
class StreamNode;
class StreamLoader;
}  // namespace rtl

namespace vcl {

using rtl::TComponent;
using rtl::TNotifyEvent;

class TWinControl;
class TCustomForm;

// What changed on a control, so that a back-end's peer updates only that.
enum class TProp {
  Bounds,
  Caption,  // also an edit's or combo box's Text
  Visible,
  Enabled,
  Color,
  Font,
  Hint,
  Checked,
  Items,
  ItemIndex,
  Columns,
  Progress,  // gauge position, range or colours
  ActivePage,
  TabVisible,
  Focus,
  Selection,  // an edit's selected text
  ReadOnly,
  Parent,
  Children,
  Data,  // a grid's rows
  Repaint,
};

// A back-end's mirror of one control (or menu item). The back-end creates it; the control
// tells it what changed and when it goes away.
class IControlPeer {
 public:
  virtual ~IControlPeer() = default;
  virtual void PropertyChanged(TProp what) = 0;
  // The control is being freed: the peer must drop it (and its widget) now.
  virtual void ControlDestroying() = 0;
};

// The part of a control or menu item that talks to its peer.
class TPeerLink {
 public:
  virtual ~TPeerLink();
  IControlPeer* Peer() const { return peer_; }
  // Set by a back-end (nullptr detaches, without telling the old peer).
  void SetPeer(IControlPeer* peer) { peer_ = peer; }

 protected:
  void Changed(TProp what) {
    if (peer_) peer_->PropertyChanged(what);
  }
  // Called first thing in the destructor of the most derived class that owns state the peer
  // reads; safe to call twice.
  void DetachPeer();

 private:
  IControlPeer* peer_ = nullptr;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TControl : public TComponent, public TPeerLink {
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }
  // Tells the peer (if any) that something changed.
  using TPeerLink::Changed;

  // Bounds, relative to the parent's client area.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);

  // Caption of labels, buttons, check boxes, group boxes, panels, tabs and forms; the text of
  // edits and combo boxes (Text() is the same value).
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text);
  const std::string& Text() const { return caption_; }
  void SetText(const std::string& text) { SetCaption(text); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // Visible and enabled here and in every parent: what a user can reach.
  bool Showing() const;
  bool CanUse() const;

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h);
  bool ShowHint = false;
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f);
  bool ParentFont = true;
  int TabOrder = 0;
  int HelpContext = 0;

  TWinControl* Parent() const { return parent_ctl_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control sits on (itself for a form); nullptr when none.
  TCustomForm* ParentForm() const;

  TNotifyEvent OnClick;
  // Runs OnClick (controls with their own click behaviour extend it).
  virtual void Click();

  // Batch driving: what a user's "set" and "click" do on this kind of control. Set raises
  // rtl::EConvertError for a value the control cannot take; both raise rtl::Exception when the
  // control cannot be used (hidden or disabled). Both first move the focus to the control (a
  // focusable one), running the exit handler of the control that had it; when that handler
  // keeps the focus (rtl::EAbort), they raise rtl::EAbort and do nothing.
  virtual void AutomationSet(const std::string& value);
  virtual void AutomationClick();
  // The control's value as the batch driver reads it (caption, text, check state, index...).
  virtual std::string AutomationGet() const { return caption_; }

  void Repaint() { Changed(TProp::Repaint); }
  void Refresh() { Repaint(); }

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  friend class TWinControl;
  void CheckUsable(const char* action) const;
  // CheckUsable, then the focus moves here (see AutomationSet).
  void BeginUserAction(const char* action);
  std::string caption_;

 private:
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  TColor color_ = clBtnFace;
  TFont font_;
  TWinControl* parent_ctl_ = nullptr;
};

// Raised by a handler of OnExit to keep the focus where it is (the original's silent abort).
using TExitEvent = TNotifyEvent;

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  size_t ControlCount() const { return controls_.size(); }
  TControl* Controls(size_t i) const;
  const std::vector<TControl*>& ControlList() const { return controls_; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;  // a handler may raise rtl::EAbort to keep the focus here
  // Gives this control the focus through its form (runs the exit handler of the control that
  // had it and this one's enter handler). Returns false when the old control kept the focus.
  bool SetFocus();
  bool Focused() const;
  bool TabStop = true;

 protected:
  friend class TControl;
  friend class TCustomForm;
  virtual void InsertControl(TControl* c);
  virtual void RemoveControl(TControl* c);

 private:
  std::vector<TControl*> controls_;
};

}  // namespace vcl
