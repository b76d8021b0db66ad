// A page control: a QTabWidget with a page per tab sheet; the user's pick of a tab activates its
// sheet.
#include <QTabWidget>
#include <algorithm>

#include "platform/qt/ui/QtBackend.h"
#include "platform/qt/ui/adapters/Adapter.h"
#include "platform/vcl/ExtCtrls.h"

namespace qtui {

namespace {

// Tab i of the widget and pages[i] are the same sheet. MakeTabSheet inserts into both at one index
// and a destroyed page drops out of both, so Apply and the tab-change handler can go from an index
// to a sheet without searching the model.
class PageControlAdapter final : public Peer {
 public:
  using Peer::Peer;
  // The sheets enter the tabs after this peer exists, so the visibility and the active page are
  // put on again once the tabs are there.
  void ChildrenBuilt() override {
    PropertyChanged(TProp::TabVisible);
    PropertyChanged(TProp::ActivePage);
  }
  std::vector<vcl::TTabSheet*> pages;  // by tab index

 protected:
  void Apply(TProp p) override {
    auto* pc = static_cast<vcl::TPageControl*>(c_);
    auto* tabs = static_cast<QTabWidget*>(w_);
    switch (p) {
      case TProp::Children:
      case TProp::Parent:
        // Visibility goes before the active page: Qt moves the current tab when that tab is
        // hidden, so the model's choice must have the last word.
        Peer::Apply(p);
        Apply(TProp::TabVisible);
        Apply(TProp::ActivePage);
        break;
      case TProp::TabVisible:
        for (size_t i = 0; i < pages.size(); ++i)
          tabs->setTabVisible(static_cast<int>(i), pages[i]->TabVisible() && pages[i]->Visible());
        break;
      case TProp::ActivePage:
        // When the active page is null or has no tab yet, nothing matches and the current tab
        // stays.
        for (size_t i = 0; i < pages.size(); ++i)
          if (pages[i] == pc->ActivePage()) tabs->setCurrentIndex(static_cast<int>(i));
        break;
      default:
        Peer::Apply(p);
    }
  }
};

Peer* MakePageControl(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* pc = static_cast<vcl::TPageControl*>(&c);
  auto* tabs = new QTabWidget(parent);
  auto* pp = new PageControlAdapter(&be, &c, tabs);
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [be = &be, pc, pp](int i) {
    // Inserting the first tab makes Qt report index 0 while pages is still empty, and an emptied
    // widget reports -1; the range check drops both.
    if (pp->updating_ || i < 0 || static_cast<size_t>(i) >= pp->pages.size()) return;
    vcl::TTabSheet* s = pp->pages[static_cast<size_t>(i)];
    be->Guard([&] { pc->SetActivePage(s); });
  });
  return pp;
}

// A tab sheet: a page of its page control's tabs, which places it and shows it.
class TabSheetAdapter final : public Peer {
 public:
  using Peer::Peer;
  void Place() override {}  // the page control places its sheets

 protected:
  void Apply(TProp p) override {
    auto* sheet = static_cast<vcl::TTabSheet*>(c_);
    switch (p) {
      case TProp::Caption:
        // QTabWidget puts its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent.
        if (auto* tabs = qobject_cast<QTabWidget*>(
                w_->parentWidget() ? w_->parentWidget()->parentWidget() : nullptr)) {
          const int i = tabs->indexOf(w_);
          if (i >= 0) tabs->setTabText(i, Q(sheet->Caption()));
        }
        break;
      case TProp::Visible:
        Apply(TProp::TabVisible);
        break;
      case TProp::TabVisible:
        // The tab's index is known to the page control's peer, so the change is passed to it, and
        // it refreshes the tabs.
        if (sheet->PageControl())
          if (auto* pp = dynamic_cast<Peer*>(sheet->PageControl()->Peer()))
            pp->PropertyChanged(TProp::TabVisible);
        break;
      default:
        Peer::Apply(p);
    }
  }
};

Peer* MakeTabSheet(TQtBackend& be, vcl::TControl& c, QWidget* parent) {
  auto* sheet = static_cast<vcl::TTabSheet*>(&c);
  auto* tabs = qobject_cast<QTabWidget*>(parent);
  auto* pcPeer = sheet->PageControl()
                     ? dynamic_cast<PageControlAdapter*>(sheet->PageControl()->Peer())
                     : nullptr;
  if (!tabs || !pcPeer) return nullptr;
  auto* w = new QWidget();
  // Sheets may be built before their neighbours: with PageIndex 3 and one tab so far, the sheet
  // goes in at 1.
  const int at = std::min(sheet->PageIndex(), tabs->count());
  tabs->insertTab(at, w, Q(sheet->Caption()));
  pcPeer->pages.insert(pcPeer->pages.begin() + at, sheet);
  // With pcPeer as context, Qt drops the connection when that peer goes first. The sheet pointer
  // is compared here, not followed.
  QObject::connect(w, &QObject::destroyed, pcPeer, [pcPeer, sheet] {
    auto& v = pcPeer->pages;
    v.erase(std::remove(v.begin(), v.end(), sheet), v.end());
  });
  return new TabSheetAdapter(&be, &c, w);
}

}  // namespace

const TWidgetKind kPageControlKind{IsA<vcl::TPageControl>, MakePageControl, nullptr};
const TWidgetKind kTabSheetKind{IsA<vcl::TTabSheet>, MakeTabSheet, nullptr};

}  // namespace qtui
