/*
 * Implements panels, scroll boxes, tabbed pages, gauges, status bars and timers on top of the
 * basic control and component classes. A page control and its sheets point at each other, and this
 * link is kept apart from the parent and child list, so SetParent on a sheet updates both. The
 * gauge keeps its position within its limits at every change. The timer has no peer and reports to
 * the application's back-end instead, holding its reports back while it is being loaded.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StreamProps.h"

namespace vcl {

namespace {
// bvSpace is accepted in streams but loads as bvRaised.
const std::vector<std::pair<const char*, TBevelCut>> kBevels = {{"bvNone", TBevelCut::bvNone},
                                                                {"bvLowered", TBevelCut::bvLowered},
                                                                {"bvRaised", TBevelCut::bvRaised},
                                                                {"bvSpace", TBevelCut::bvRaised}};
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
}

void TPanel::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  BevelOuter = stream::Enum(props, "BevelOuter", BevelOuter, kBevels);
  BevelInner = stream::Enum(props, "BevelInner", BevelInner, kBevels);
  Alignment = stream::Enum(props, "Alignment", Alignment,
                           {{"taLeftJustify", TAlignment::taLeftJustify},
                            {"taRightJustify", TAlignment::taRightJustify},
                            {"taCenter", TAlignment::taCenter}});
}

// ---------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
}

// The right edge of the furthest visible child, measured from zero: children at 10 with width 50
// and at 100 with width 30 give 130. Hidden children do not count, and an empty box gives 0.
int TScrollBox::ContentWidth() const {
  int w = 0;
  for (const TControl* c : ControlList())
    if (c->Visible()) w = std::max(w, c->Left() + c->Width());
  return w;
}

int TScrollBox::ContentHeight() const {
  int h = 0;
  for (const TControl* c : ControlList())
    if (c->Visible()) h = std::max(h, c->Top() + c->Height());
  return h;
}

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TTabSheet::~TTabSheet() {
  DetachPeer();
  // The page list holds raw pointers, so the sheet must take itself out before it is gone. The
  // base destructor then removes it from the parent's child list.
  if (page_control_) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  SetParent(pc);
}

// Moving between page controls leaves the old page list first, then changes the parent, then joins
// the new list. A parent that is not a page control leaves the sheet without one. The last test
// keeps a sheet from being added twice.
void TTabSheet::SetParent(TWinControl* parent) {
  auto* pc = dynamic_cast<TPageControl*>(parent);
  if (page_control_ && page_control_ != pc) page_control_->RemovePage(this);
  TWinControl::SetParent(parent);
  if (pc && page_control_ != pc) pc->AddPage(this);
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tab_visible_) return;
  tab_visible_ = v;
  Changed(TProp::TabVisible);
  if (page_control_) {
    page_control_->Changed(TProp::TabVisible);
    if (!v && page_control_->ActivePage() == this) {
      // The next sheet with a tab takes over, as the original's page control does.
      TTabSheet* next = nullptr;
      // The scan runs from the first page: with A, B and C shown and C active, hiding C activates
      // A. When no other sheet shows a tab, next stays nullptr and no page is active.
      for (TTabSheet* s : page_control_->pages_)
        if (s != this && s->tab_visible_) {
          next = s;
          break;
        }
      page_control_->SetActivePage(next);
    }
  }
}

// Counts sheets with hidden tabs too, so this is the position in the page list and not among the
// tabs on show.
int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  const auto& p = page_control_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  tab_visible_ = props.Bool("TabVisible", tab_visible_);
  Changed(TProp::TabVisible);
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  DetachPeer();
  // Sheets may be destroyed after their page control; with the pointer cleared, their destructors
  // do not call RemovePage on it.
  for (TTabSheet* s : pages_) s->page_control_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

TTabSheet* TPageControl::Pages(size_t i) const {
  if (i >= pages_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return pages_[i];
}

void TPageControl::AddPage(TTabSheet* s) {
  s->page_control_ = this;
  pages_.push_back(s);
  // The first sheet with a visible tab becomes active by itself. This bypasses SetActivePage, so
  // OnChange does not run.
  if (!active_ && s->TabVisible()) active_ = s;
  Changed(TProp::Children);
  Changed(TProp::ActivePage);
}

void TPageControl::RemovePage(TTabSheet* s) {
  auto it = std::find(pages_.begin(), pages_.end(), s);
  if (it == pages_.end()) return;
  pages_.erase(it);
  s->page_control_ = nullptr;
  // Removing the active sheet leaves no page active; no neighbour is chosen and OnChange does not
  // run.
  if (active_ == s) active_ = nullptr;
  Changed(TProp::Children);
  Changed(TProp::ActivePage);
}

// nullptr is valid and means no active page. OnChange runs for changes made by code as well as by
// a user, after active_ is set, so a handler sees the new page.
void TPageControl::SetActivePage(TTabSheet* sheet) {
  if (sheet && sheet->page_control_ != this)
    throw rtl::Exception(sheet->Describe() + " no es una página de " + Describe());
  if (sheet == active_) return;
  active_ = sheet;
  Changed(TProp::ActivePage);
  if (OnChange) OnChange(this);
}

int TPageControl::ActivePageIndex() const {
  return active_ ? active_->PageIndex() : -1;
}

// A negative index clears the active page, while one past the end raises EListError from Pages.
void TPageControl::SetActivePageIndex(int i) {
  SetActivePage(i < 0 ? nullptr : Pages(static_cast<size_t>(i)));
}

void TPageControl::AutomationSet(const std::string& value) {
  BeginUserAction("cambiar de página en");
  // Names and captions are tried before numbers, so a sheet captioned "2" is chosen over the one
  // at index 2. Indexes start at 0.
  for (TTabSheet* s : pages_)
    if (s->Name() == value || s->Caption() == value) {
      if (!s->TabVisible()) throw rtl::Exception(s->Describe() + " no tiene pestaña visible");
      SetActivePage(s);
      return;
    }
  int32_t n = 0;
  if (rtl::TryStrToInt(value, n) && n >= 0 && n < static_cast<int>(pages_.size())) {
    SetActivePageIndex(n);
    return;
  }
  throw rtl::EConvertError("'" + value + "' no es una página de " + Describe());
}

std::string TPageControl::AutomationGet() const {
  return active_ ? active_->Name() : "";
}

void TPageControl::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  loader.Reference(props, "ActivePage", [this](TComponent* c) {
    auto* s = dynamic_cast<TTabSheet*>(c);
    if (!s) throw rtl::EParserError(c->Describe() + " no es una página");
    // Raises an exception unless the sheet already belongs to this page control, so the sheet must
    // have been parented by the time this callback runs.
    SetActivePage(s);
  });
  loader.BindEvent(props, "OnChange", OnChange);
}

// ---------------------------------------------------------------- TGauge

TGauge::TGauge(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 100, 100);
}

static std::string RangeMessage(int lo, int hi) {
  return "Valor fuera de rango (" + std::to_string(lo) + " - " + std::to_string(hi) + ")";
}

void TGauge::SetMinValue(int v) {
  if (v == min_) return;
  // The limits may not cross, so the order of calls matters: to go from 0-100 to 200-300, set the
  // maximum first, since a minimum of 200 is refused while the maximum is 100.
  if (v > max_) throw rtl::EListError(RangeMessage(INT32_MIN, max_));
  min_ = v;
  // Keeps the position inside the narrowed range; SetMaxValue does the same from above.
  progress_ = std::max(progress_, min_);
  Changed(TProp::Progress);
}

void TGauge::SetMaxValue(int v) {
  if (v == max_) return;
  if (v < min_) throw rtl::EListError(RangeMessage(min_, INT32_MAX));
  max_ = v;
  progress_ = std::min(progress_, max_);
  Changed(TProp::Progress);
}

// Out-of-range positions are clamped, not refused: with limits 0 and 100, 150 is stored as 100.
void TGauge::SetProgress(int v) {
  v = std::clamp(v, min_, max_);
  if (v == progress_) return;
  progress_ = v;
  Changed(TProp::Progress);
}

int TGauge::PercentDone() const {
  // Computed in 64 bits, because the difference of two int limits, or the product with 100, can
  // overflow 32 bits. The division drops the fraction: 2 in a range of 0 to 3 gives 66.
  const int64_t range = static_cast<int64_t>(max_) - min_;
  if (range == 0) return 0;
  return static_cast<int>((static_cast<int64_t>(progress_) - min_) * 100 / range);
}

void TGauge::SetForeColor(TColor c) {
  if (c == fore_) return;
  fore_ = c;
  Changed(TProp::Progress);
}

void TGauge::SetBackColor(TColor c) {
  if (c == back_) return;
  back_ = c;
  Changed(TProp::Progress);
}

void TGauge::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TControl::ReadProperties(props, loader);
  min_ = props.Int("MinValue", min_);
  max_ = props.Int("MaxValue", max_);
  // Both limits are read before they are compared, so a stream can move the range anywhere. The
  // check must come before std::clamp, which requires the lower limit not to exceed the upper.
  if (max_ < min_) props.Fail("MaxValue", RangeMessage(min_, INT32_MAX));
  progress_ = std::clamp(props.Int("Progress", progress_), min_, max_);
  fore_ = stream::Color(props, "ForeColor", fore_);
  back_ = stream::Color(props, "BackColor", back_);
  Kind = stream::Enum(props, "Kind", Kind,
                      {{"gkText", TGaugeKind::gkText},
                       {"gkHorizontalBar", TGaugeKind::gkHorizontalBar},
                       {"gkVerticalBar", TGaugeKind::gkVerticalBar},
                       {"gkPie", TGaugeKind::gkPie},
                       {"gkNeedle", TGaugeKind::gkNeedle}});
  ShowText = props.Bool("ShowText", ShowText);
  Changed(TProp::Progress);
}

// ---------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
}

void TStatusBar::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TWinControl::ReadProperties(props, loader);
  // SimpleText shares caption_ with Caption and is read later, so it wins when both are present.
  // The base class has already notified the peer, hence the second Changed below.
  caption_ = props.String("SimpleText", caption_);
  SimplePanel = props.Bool("SimplePanel", SimplePanel);
  Changed(TProp::Caption);
}

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Update();
}

TTimer::~TTimer() {
  // Switched off before the back-end is told, so what it sees is a disabled timer.
  enabled_ = false;
  Application().Backend().TimerChanged(*this);
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Update();
}

// While loading_ is set, changes are stored but not reported, so the back-end does not start a
// half-configured timer; Loaded reports the final state once.
void TTimer::Update() {
  if (!loading_) Application().Backend().TimerChanged(*this);
}

void TTimer::Tick() {
  // Checks enabled_ again, so a tick delivered after the timer was switched off does not run the
  // handler.
  if (enabled_ && OnTimer) OnTimer(this);
}

void TTimer::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TComponent::ReadProperties(props, loader);
  loading_ = true;
  interval_ =
      static_cast<unsigned>(std::max(0, props.Int("Interval", static_cast<int>(interval_))));
  enabled_ = props.Bool("Enabled", enabled_);
  loader.BindEvent(props, "OnTimer", OnTimer);
}

void TTimer::Loaded() {
  loading_ = false;
  Update();
}

}  // namespace vcl
