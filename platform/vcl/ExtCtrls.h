// Containers and extras: panel, scroll box, page control with tab sheets, gauge, status bar, timer.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TPanel"; }
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  TBevelCut BevelInner = TBevelCut::bvNone;
  TAlignment Alignment = TAlignment::taCenter;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// A container whose children may reach past its bounds: the window shows them in a scrolling
// area, so that a long list of fields keeps the rest of its form on the screen.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TScrollBox"; }
  // The extent of the children: the largest right and bottom edge of the visible ones.
  int ContentWidth() const;
  int ContentHeight() const;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner = nullptr);
  ~TTabSheet() override;
  std::string ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const { return page_control_; }
  void SetPageControl(TPageControl* pc);
  // Whether the sheet has a tab. Hiding the active sheet's tab activates the next sheet that
  // has one.
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool v);
  int PageIndex() const;
  void SetParent(TWinControl* parent) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner = nullptr);
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }
  size_t PageCount() const { return pages_.size(); }
  TTabSheet* Pages(size_t i) const;  // EListError out of range
  TTabSheet* ActivePage() const { return active_; }
  // Raises rtl::Exception when the sheet is not one of this control's. Runs OnChange when the
  // active sheet changes.
  void SetActivePage(TTabSheet* sheet);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  TNotifyEvent OnChange;
  void AutomationSet(const std::string& value) override;  // sheet name, caption or index
  std::string AutomationGet() const override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  friend class TTabSheet;
  void AddPage(TTabSheet* s);
  void RemovePage(TTabSheet* s);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

class TGauge : public TControl {
 public:
  explicit TGauge(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TGauge"; }
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  // A maximum below the minimum (or a minimum above the maximum) raises rtl::EListError
  // "Valor fuera de rango (min - max)"; the progress is kept within the range.
  void SetMinValue(int v);
  void SetMaxValue(int v);
  void SetProgress(int v);
  void AddProgress(int v) { SetProgress(progress_ + v); }
  // 0..100; 0 for an empty range.
  int PercentDone() const;
  TColor ForeColor() const { return fore_; }
  void SetForeColor(TColor c);
  TColor BackColor() const { return back_; }
  void SetBackColor(TColor c);
  TGaugeKind Kind = TGaugeKind::gkHorizontalBar;
  bool ShowText = true;
  std::string AutomationGet() const override { return std::to_string(progress_); }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  int min_ = 0, max_ = 100, progress_ = 0;
  TColor fore_ = clBlack;
  TColor back_ = clWhite;
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TStatusBar"; }
  const std::string& SimpleText() const { return Caption(); }
  void SetSimpleText(const std::string& t) { SetCaption(t); }
  bool SimplePanel = true;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// A timer's ticks come from the UI back-end (the Qt event loop, or the scripted back-end's
// clock in tests and batch runs).
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  TNotifyEvent OnTimer;
  // One tick: runs OnTimer (back-ends call it).
  void Tick();
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Loaded() override;

 private:
  void Update();
  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool loading_ = false;
};

}  // namespace vcl
