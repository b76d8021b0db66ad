/*
 * Prints a report by moving its data cursors row by row and placing the bands' texts, frames and
 * pictures on prepared pages. Run links the bands to each other and registers the aggregates
 * before anything prints, as the later steps look both up. Control then goes from RunMainPage
 * through RunDataBand and PrintBandTree to RenderBand, which may call NewPage midway. They share
 * the write position (y_, xOffset_), the page being filled, the headers to repeat (reprint_) and
 * the headings still waiting for a row (keep_).
 */
#include "platform/report/Engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/report/SheetValue.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// Kinds that belong to a page and not to a data band. An aggregate on one of them falls back to
// the page's first top-level data band.
bool IsPageKind(TBandKind k) {
  return k == TBandKind::PageHeader || k == TBandKind::PageFooter || k == TBandKind::ColumnHeader ||
         k == TBandKind::ReportTitle || k == TBandKind::ReportSummary;
}

// A canonical text of an expression tree: aggregates are known by it.
std::string Canon(const ExprNode& n) {
  // Names are put in upper case, so Orders."Total" and ORDERS."TOTAL" share one aggregate; string
  // literals keep their case. Binary operations are always bracketed, so a different grouping
  // gives a different text.
  switch (n.kind) {
    case ExprNode::Kind::Number:
      return rtl::FloatToStr(n.number);
    case ExprNode::Kind::String:
      return "'" + n.text + "'";
    case ExprNode::Kind::Variable:
      return rtl::UpperCase(n.text);
    case ExprNode::Kind::Field:
      return rtl::UpperCase(n.text) + ".\"" + rtl::UpperCase(n.field) + "\"";
    case ExprNode::Kind::Unary:
      return "-(" + Canon(*n.args[0]) + ")";
    case ExprNode::Kind::Binary:
      return "(" + Canon(*n.args[0]) + n.op + Canon(*n.args[1]) + ")";
    case ExprNode::Kind::Call: {
      std::string s = n.text + "(";
      for (size_t i = 0; i < n.args.size(); ++i) s += (i ? "," : "") + Canon(*n.args[i]);
      return s + ")";
    }
  }
  return {};
}

// The band an aggregate names as its second argument (or the first, for COUNT).
std::string BandArg(const ExprNode& call) {
  // COUNT(Band) has the band first, SUM(expression, Band) second. Just a plain name counts as a
  // band; for anything else the caller picks the default band.
  const size_t idx = call.text == "COUNT" ? 0 : 1;
  if (call.args.size() > idx && call.args[idx]->kind == ExprNode::Kind::Variable)
    return call.args[idx]->text;
  return {};
}

// The conversion letter after the first "%", in lower case, past width and precision: "%10.2n"
// gives 'n'. A format without "%", such as "0.00", gives 0, which callers read as a mask.
char FormatDirective(const std::string& fmt) {
  const size_t pct = fmt.find('%');
  if (pct == std::string::npos) return 0;
  for (size_t i = pct + 1; i < fmt.size(); ++i) {
    const char c = fmt[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '*')
      continue;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return 0;
}

// A deep copy. An aggregate keeps its call for the whole run, while the memo's own tree is
// replaced when the memo's text changes.
std::shared_ptr<ExprNode> Clone(const ExprNode& n) {
  auto c = std::make_shared<ExprNode>();
  c->kind = n.kind;
  c->number = n.number;
  c->text = n.text;
  c->field = n.field;
  c->op = n.op;
  for (const auto& a : n.args) {
    auto sub = Clone(*a);
    c->args.push_back(std::make_unique<ExprNode>(std::move(*sub)));
  }
  return c;
}

// Moves a printed primitive down the page by dy pixels.
void ShiftDown(PItem& it, double dy) {
  // Baselines and rule ends are page positions and not offsets from the box, so each must move
  // along. A negative dy moves the item up.
  switch (it.kind()) {
    case PItem::Kind::Text:
      it.text().Top += dy;
      for (auto& line : it.text().Lines) line.Baseline += dy;
      break;
    case PItem::Kind::Rect:
      it.rect().Top += dy;
      break;
    case PItem::Kind::Rule:
      it.rule().Y1 += dy;
      it.rule().Y2 += dy;
      break;
    case PItem::Kind::Picture:
      it.picture().Top += dy;
      break;
  }
}

}  // namespace

// One object as measured for one printing of its band. Top and height are relative to the band and
// may grow, shift or be split, while the template object keeps its design size for the next row.
struct Engine::Laid {
  TReportObject* obj = nullptr;
  double top = 0, height = 0;
  bool text = false;
  LaidOutText lt;
  TFont font;
  TVAlign valign = TVAlign::Top;
  std::shared_ptr<const PictureData> picture;
  PValue value;
};

Engine::Engine(TCustomReport& report) : rep_(report) {
  // Holding the shared pointer keeps the measurer alive for as long as the engine uses the raw
  // pointer m_.
  measurerHold_ = rep_.Measurer ? rep_.Measurer : DefaultTextMeasurer();
  m_ = measurerHold_.get();
}

double Engine::PageLeft() const {
  // Millimetres to pixels at 96 per inch: a margin of 10 mm gives about 37.8.
  return main_->LeftMargin * 96.0 / 25.4;
}
double Engine::PageTop() const {
  return main_->TopMargin * 96.0 / 25.4;
}

// ------------------------------------------------------------------ structure

TReportBand* Engine::BandByName(TReportPage* page, const std::string& name) const {
  if (name.empty()) return nullptr;
  // A band of the same page wins over one of that name elsewhere in the report. An unknown name
  // raises; an empty one has given nullptr above.
  for (TReportBand* b : page->Bands())
    if (rtl::SameText(b->Name(), name)) return b;
  if (TReportBand* b = rep_.FindBand(name)) return b;
  throw EReportError("Banda desconocida '" + name + "' en el reporte " + rep_.Name());
}

// Works out which band prints with which, in one pass over the page's bands in template order plus
// a second look at group footers. Order carries meaning: headers and group headers belong to the
// next data band, footers to one before them.
void Engine::Analyze(TReportPage* page) {
  PageInfo& info = pages_[page];
  const auto& bands = page->Bands();
  std::set<TReportBand*> named;  // headers and footers a band names explicitly
  for (TReportBand* b : bands) {
    // Collected ahead of the main pass, since a header can stand before the band that names it and
    // would otherwise be given to the next data band.
    if (!b->HeaderName.empty()) named.insert(BandByName(page, b->HeaderName));
    if (!b->FooterName.empty()) named.insert(BandByName(page, b->FooterName));
  }
  TReportBand *lastMaster = nullptr, *lastDetail = nullptr, *lastData = nullptr;
  TReportBand* pendingHeader = nullptr;
  std::vector<TReportBand*> pendingGroups;
  std::vector<TReportBand*> groupFooters;
  for (TReportBand* b : bands) {
    // The tie between parent and child can be given from either side, by ChildName or ParentName.
    // When both give it, the search keeps the child from printing twice. The child's own
    // PrintOrder decides its side.
    if (!b->ChildName.empty()) {
      TReportBand* c = BandByName(page, b->ChildName);
      auto& v = c->PrintOrder == TPrintOrder::BeforeParent ? links_[b].childrenBefore
                                                           : links_[b].childrenAfter;
      if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    }
    if (!b->ParentName.empty()) {
      TReportBand* p = BandByName(page, b->ParentName);
      auto& v = b->PrintOrder == TPrintOrder::BeforeParent ? links_[p].childrenBefore
                                                           : links_[p].childrenAfter;
      if (std::find(v.begin(), v.end(), b) == v.end()) v.push_back(b);
    }
    switch (b->Kind) {
      case TBandKind::ReportTitle:
        info.title = b;
        break;
      case TBandKind::ReportSummary:
        info.summary = b;
        break;
      case TBandKind::PageHeader:
        info.pageHeader = b;
        break;
      case TBandKind::PageFooter:
        info.pageFooter = b;
        break;
      case TBandKind::ColumnHeader:
        info.columnHeader = b;
        break;
      case TBandKind::Header:
        // Waits for the next data band. If a second unnamed header comes first it takes the place,
        // and the earlier one, left without a data band, raises at the end.
        if (!named.count(b)) pendingHeader = b;
        break;
      case TBandKind::GroupHeader:
        pendingGroups.push_back(b);
        break;
      case TBandKind::MasterData:
      case TBandKind::DetailData:
      case TBandKind::SubDetailData: {
        TReportBand* parent = nullptr;
        // A detail hangs from the last master, a sub-detail from the last detail or, without one,
        // from the master; with no parent the band runs at top level. For master A, detail B,
        // sub-detail C, master D this gives A > B > C, with A and D at the top.
        if (b->Kind == TBandKind::DetailData) parent = lastMaster;
        if (b->Kind == TBandKind::SubDetailData) parent = lastDetail ? lastDetail : lastMaster;
        if (parent)
          links_[parent].details.push_back(b);
        else
          info.top.push_back(b);
        if (b->Kind == TBandKind::MasterData) {
          lastMaster = b;
          // Forgotten at each new master, so that a later sub-detail can't attach to the previous
          // master's detail.
          lastDetail = nullptr;
        } else if (b->Kind == TBandKind::DetailData) {
          lastDetail = b;
        }
        Links& L = links_[b];
        // Group headers are kept in template order, the outermost first; RunDataBand relies on it
        // when it closes and reopens groups.
        L.groups = pendingGroups;
        for (TReportBand* g : pendingGroups) links_[g].dataOf = b;
        pendingGroups.clear();
        if (!b->HeaderName.empty())
          L.header = BandByName(page, b->HeaderName);
        else
          L.header = pendingHeader;
        pendingHeader = nullptr;
        if (L.header) links_[L.header].dataOf = b;
        if (!b->FooterName.empty()) {
          L.footer = BandByName(page, b->FooterName);
          links_[L.footer].dataOf = b;
        }
        lastData = b;
        break;
      }
      case TBandKind::Footer:
        // An unnamed footer goes to the last data band above it if that one has no footer yet.
        // Otherwise it stays without a data band and raises below.
        if (!named.count(b) && lastData && !links_[lastData].footer) {
          links_[lastData].footer = b;
          links_[b].dataOf = lastData;
        }
        break;
      case TBandKind::GroupFooter:
        groupFooters.push_back(b);
        break;
      case TBandKind::Child:
        break;
    }
  }
  // Group footers: named by their header, else the innermost open group before them.
  std::set<TReportBand*> claimed;
  // links_ may gain entries inside this loop; a std::map keeps its iterators and references valid
  // when that happens.
  for (auto& [band, L] : links_) {
    if (band->Page() != page || band->Kind != TBandKind::GroupHeader) continue;
    if (!band->FooterName.empty()) {
      L.groupFooter = BandByName(page, band->FooterName);
      claimed.insert(L.groupFooter);
      links_[L.groupFooter].dataOf = L.dataOf;
    }
  }
  // With group headers G1 and G2 before the data and footers F1 and F2 after it, F1 goes to G2 and
  // F2 to G1, so the groups nest. When a data band's groups all have footers, the search goes on
  // upwards.
  for (TReportBand* gf : groupFooters) {
    if (claimed.count(gf)) continue;
    // The data band closest above the footer whose groups lack a footer.
    const auto pos = std::find(bands.begin(), bands.end(), gf);
    for (auto it = std::make_reverse_iterator(pos); it != bands.rend(); ++it) {
      if (!(*it)->IsDataBand()) continue;
      auto& groups = links_[*it].groups;
      bool done = false;
      for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        if (!links_[*g].groupFooter) {
          links_[*g].groupFooter = gf;
          links_[gf].dataOf = *it;
          done = true;
          break;
        }
      }
      if (done) break;
    }
  }
  // A band that nothing prints is a mistake of the template: say so instead of dropping it.
  std::set<TReportBand*> children;
  for (const auto& [b, L] : links_) {
    (void)b;
    children.insert(L.childrenAfter.begin(), L.childrenAfter.end());
    children.insert(L.childrenBefore.begin(), L.childrenBefore.end());
  }
  // Headings: what a data band's rows print under, with the children they bring.
  std::function<void(TReportBand*)> heading = [&](TReportBand* b) {
    // A band already in the set ends the recursion, so children that name each other in a circle
    // don't loop.
    if (!headings_.insert(b).second) return;
    for (TReportBand* c : links_[b].childrenBefore) heading(c);
    for (TReportBand* c : links_[b].childrenAfter) heading(c);
  };
  for (TReportBand* b : bands)
    if (b->Kind == TBandKind::Header || b->Kind == TBandKind::GroupHeader) heading(b);
  for (TReportBand* b : bands) {
    // A child needs a parent; headers, footers, group headers and group footers need a data band.
    bool orphan = false;
    if (b->Kind == TBandKind::Child) orphan = !children.count(b);
    if (b->Kind == TBandKind::Header || b->Kind == TBandKind::Footer ||
        b->Kind == TBandKind::GroupHeader || b->Kind == TBandKind::GroupFooter)
      orphan = !links_[b].dataOf;
    if (orphan)
      throw EReportError("La banda " + b->Name() + " (" + BandKindName(b->Kind) +
                         ") no pertenece a ninguna otra banda del reporte " + rep_.Name());
  }
}

// Finds the data band whose rows an aggregate without a band name adds up: the owner itself, the
// data band the owner belongs to, the same for a child's parent, or the first top-level band for
// page bands. Returns nullptr when none is found, and both callers raise on it.
TReportBand* Engine::DefaultAggregateTarget(TReportBand* owner) const {
  TReportBand* b = owner;
  // The limit ends the climb when child bands are linked in a circle.
  for (int guard = 0; b && guard < 50; ++guard) {
    if (b->IsDataBand()) return b;
    auto it = links_.find(b);
    if (it != links_.end() && it->second.dataOf) return it->second.dataOf;
    if (b->Kind == TBandKind::Child) {
      TReportBand* parent = nullptr;
      for (const auto& [pb, L] : links_) {
        if (std::find(L.childrenAfter.begin(), L.childrenAfter.end(), b) != L.childrenAfter.end() ||
            std::find(L.childrenBefore.begin(), L.childrenBefore.end(), b) !=
                L.childrenBefore.end())
          parent = pb;
      }
      b = parent;
      continue;
    }
    if (IsPageKind(b->Kind) && b->Page()) {
      auto pi = pages_.find(b->Page());
      if (pi != pages_.end() && !pi->second.top.empty()) return pi->second.top.front();
    }
    break;
  }
  return nullptr;
}

// Registers the aggregates of all memos before the first row. A sum in a footer is first read
// after its rows have passed, and Accumulate adds just to entries that exist by then.
void Engine::RegisterAggregates() {
  for (auto& entry : pages_) {
    // A plain variable, not a structured binding: lambdas below capture it.
    auto* page = entry.first;
    for (TReportBand* b : page->Bands()) {
      for (TReportObject* o : b->Objects()) {
        auto* memo = dynamic_cast<TReportMemo*>(o);
        if (!memo || !memo->AllowExpressions) continue;
        for (const auto& piece : Pieces(memo)) {
          if (!piece.expr) continue;
          ForEachAggregate(*piece.expr, [&](const ExprNode& call) {
            const std::string bandName = BandArg(call);
            TReportBand* target =
                bandName.empty() ? DefaultAggregateTarget(b) : BandByName(page, bandName);
            if (!target)
              throw EReportError("La expresión [" + piece.source + "] de " + memo->Name() +
                                 " no tiene banda de datos");
            // The key joins the canonical call and the target band's address, so equal calls over
            // one band share a total, and the same call over two bands has two. The first band
            // found with the call becomes the owner, whose printing as a footer sets the total
            // back.
            Agg& a = aggs_[Canon(call) + "@" + std::to_string(reinterpret_cast<uintptr_t>(target))];
            a.target = target;
            if (!a.owner) a.owner = b;
            if (!a.call) a.call = Clone(call);
          });
        }
      }
    }
  }
}

// ------------------------------------------------------------------ run

bool Engine::Run() {
  // Report datasets first: opened when closed (unless their owner opens them), then their open
  // events, before any band prints.
  for (TReportDataSet* ds : rep_.DataSets()) {
    if (!ds->DataSet()) continue;
    if (ds->OpenDataSource && !ds->Cursor().Active()) ds->Cursor().Open();
  }
  bool print = true;
  if (rep_.BeforePrint) rep_.BeforePrint(&rep_, print);
  // A report stopped here returns false before a page is made; the datasets opened above stay
  // open.
  if (!print) return false;
  if (rep_.OnStartReport) rep_.OnStartReport(&rep_);
  // The title the preview and the PDF show is the one the report prints: its expressions are
  // worked out as a memo's, once the start handler has given the values; an empty one leaves
  // the component's name.
  if (const std::string title = ExpandText(rep_.Title, "Title"); !title.empty())
    rep_.prepared_.Title = title;
  for (TReportDataSet* ds : rep_.DataSets())
    if (ds->OnOpen) ds->OnOpen(ds);

  for (TReportPage* p : rep_.Pages()) {
    for (TReportBand* b : p->Bands())
      for (TReportObject* o : b->Objects())
        if (auto* s = dynamic_cast<TReportSubreport*>(o)) {
          // A page used by a subreport prints inside the band that holds it, so it is noted here
          // and left out of the main pages below.
          TReportPage* sp = rep_.FindPage(s->PageName);
          if (!sp) throw EReportError("Página desconocida '" + s->PageName + "' en " + s->Name());
          subPages_.insert(sp);
        }
  }
  // Subreport pages are analysed as well, since their bands run through the same links.
  for (TReportPage* p : rep_.Pages()) Analyze(p);
  RegisterAggregates();
  for (TReportPage* p : rep_.Pages()) {
    // Pictures kept in files are loaded once, before any band prints, and just where no picture is
    // present and no data field supplies one.
    for (TReportBand* b : p->Bands())
      for (TReportObject* o : b->Objects())
        if (auto* pic = dynamic_cast<TReportPicture*>(o))
          if (pic->Empty() && !pic->FileName.empty() && pic->DataField.empty())
            pic->LoadFromFile(pic->FileName);
  }
  for (TReportPage* p : rep_.Pages()) {
    if (subPages_.count(p) || !p->Visible) continue;
    RunMainPage(p);
  }
  if (rep_.OnEndReport) rep_.OnEndReport(&rep_);
  return true;
}

void Engine::RunMainPage(TReportPage* page) {
  main_ = page;
  // What was kept refers to an item index on a page of the previous run.
  keep_ = Keep{};
  PageInfo& info = pages_[page];
  // Looks at the first top-level band alone and returns before NewPage, so an empty dataset leaves
  // no blank page. A band without a cursor prints as usual.
  if (!rep_.PrintIfEmpty && !info.top.empty()) {
    TReportDataSet* rds = nullptr;
    IReportCursor* c = BandCursor(info.top.front(), &rds);
    if (c) {
      if (!c->Active()) c->Open();
      if (c->IsEmpty()) return;
    }
  }
  // NewPage prints the page header and column header, so the report title comes below them.
  NewPage();
  if (info.title) PrintBandTree(info.title);
  RunBody(page);
  if (info.summary) PrintBandTree(info.summary);
  FinishPage(true);
  PageDone();
}

// Moves the finished page to the report. NewPage has set cur_ to the index that the page gets
// here.
void Engine::PageDone() {
  rep_.prepared_.Pages.push_back(page_);
  page_ = PreparedPage();
  havePage_ = false;
}

void Engine::RunBody(TReportPage* page) {
  // Copy: handlers may not change the structure, but a copy costs nothing here.
  const std::vector<TReportBand*> top = pages_[page].top;
  for (TReportBand* b : top) RunDataBand(b);
}

// Finds a band's rows: its linked component, then DataSetName among the report's datasets, the
// owner's components and the global ones. An unknown name raises. *rds is set just when a report
// dataset lies between; nullptr as the result means the band has no data.
IReportCursor* Engine::BandCursor(TReportBand* band, TReportDataSet** rds) {
  *rds = nullptr;
  rtl::TComponent* comp = band->DataSetComponent();
  if (!comp && !band->DataSetName.empty()) {
    if (TReportDataSet* r = rep_.FindDataSet(band->DataSetName)) {
      *rds = r;
      return &r->Cursor();
    }
    if (rep_.Owner()) comp = rep_.Owner()->FindComponent(band->DataSetName);
    if (!comp) comp = rtl::FindGlobalComponent(band->DataSetName);
    if (!comp)
      throw EReportError("Conjunto de datos desconocido '" + band->DataSetName + "' en la banda " +
                         band->Name());
  }
  // Just a master band with neither a dataset nor a row count falls back to the report's main
  // dataset.
  if (!comp && band->Kind == TBandKind::MasterData && band->RowCount == 0)
    comp = rep_.MainDataSet();
  if (!comp) return nullptr;
  if (auto* r = dynamic_cast<TReportDataSet*>(comp)) {
    *rds = r;
    return &r->Cursor();
  }
  // One cursor for each component, made on first use and kept for later bands and fields.
  auto& c = cursors_[comp];
  if (!c) c = CursorFor(comp);
  return c.get();
}

// Runs a data band over its rows, with its header, groups, details and footer. It calls itself for
// the details, so a detail's dataset is read from the start again under every master row.
void Engine::RunDataBand(TReportBand* band) {
  if (!band->Visible) return;
  TReportDataSet* rds = nullptr;
  IReportCursor* cur = BandCursor(band, &rds);
  // A cursor decides the rows by itself; without one a RowCount of 3 prints the band three times,
  // and 0 prints nothing.
  const int fixedRows = cur ? 0 : band->RowCount;
  if (!cur && fixedRows <= 0) return;
  // A closed dataset that its owner opens (OpenDataSource false) has no rows to print.
  if (cur && !cur->Active() && rds && !rds->OpenDataSource) return;
  if (cur) {
    if (!cur->Active()) cur->Open();
    cur->First();
    if (rds && rds->OnFirst) rds->OnFirst(rds);
  }
  auto atEnd = [&](int row) { return cur ? cur->Eof() : row >= fixedRows; };
  // Without rows the header and footer don't print either.
  if (atEnd(0)) return;

  Links L = links_[band];
  dataStack_.push_back(band);
  // Added to the repeated headers after its first printing, so a page break caused by the header
  // itself doesn't print it twice.
  if (L.header) {
    PrintBandTree(L.header);
    if (L.header->ReprintOnNewPage) {
      reprint_.push_back(L.header);
      reprintX_[L.header] = xOffset_;
    }
  }
  std::vector<rtl::Variant> groupValues(L.groups.size());
  std::vector<bool> groupOpen(L.groups.size(), false);
  int row = 0;
  while (!atEnd(row)) {
    ++row;
    // Counts from 1 and is set before the group headers print, so LINE# and the odd-row colour
    // already refer to this row.
    band->line_no_ = row;
    // Groups: the outermost whose value changed closes the inner ones and reopens them.
    size_t changed = L.groups.size();
    std::vector<rtl::Variant> now(L.groups.size());
    for (size_t g = 0; g < L.groups.size(); ++g) {
      const std::string& cond = L.groups[g]->Condition;
      if (!cond.empty()) now[g] = Evaluate(Parsed(cond), *this);
      // The first level that differs decides, and later ones aren't compared. With groups by
      // country and city, a new country closes the city group too, even if the city's name is the
      // same. On the first row no group is open, so all open.
      if (changed == L.groups.size() && (!groupOpen[g] || !(now[g] == groupValues[g]))) changed = g;
    }
    if (changed < L.groups.size()) {
      // Footers print from the innermost outwards. The cursor already stands on the new row, but
      // the aggregates don't: Accumulate hasn't run for it, so the totals are those of the group
      // that ends.
      for (size_t g = L.groups.size(); g-- > changed;) {
        if (!groupOpen[g]) continue;
        if (TReportBand* gf = links_[L.groups[g]].groupFooter) PrintBandTree(gf);
        if (L.groups[g]->ReprintOnNewPage)
          reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), L.groups[g]),
                         reprint_.end());
        groupOpen[g] = false;
      }
      // Headers print from the outermost inwards, each with its value stored for comparison with
      // the next row.
      for (size_t g = changed; g < L.groups.size(); ++g) {
        groupValues[g] = now[g];
        groupOpen[g] = true;
        PrintBandTree(L.groups[g]);
        if (L.groups[g]->ReprintOnNewPage) {
          reprint_.push_back(L.groups[g]);
          reprintX_[L.groups[g]] = xOffset_;
        }
      }
    }
    bool skip = false;
    // With PrintIfDetailEmpty off, a row needs at least one visible detail with rows. Otherwise
    // the row isn't printed, counted or added to the totals.
    if (!band->PrintIfDetailEmpty && !L.details.empty()) {
      skip = true;
      for (TReportBand* d : L.details) {
        TReportDataSet* drds = nullptr;
        IReportCursor* dc = d->Visible ? BandCursor(d, &drds) : nullptr;
        bool rows = false;
        if (d->Visible && !dc) rows = d->RowCount > 0;
        if (d->Visible && dc) {
          // A closed dataset that its owner opens stays closed and counts as having no rows.
          if (!dc->Active() && !(drds && !drds->OpenDataSource)) dc->Open();
          rows = dc->Active() && !dc->IsEmpty();
        }
        if (rows) {
          skip = false;
          break;
        }
      }
    }
    if (!skip) {
      // A row that is hidden or cancelled by its handler isn't added up, though its details still
      // run. Adding comes after printing: if the band starts a new page, the old page's footer
      // prints first, and its totals must not hold a row that isn't on that page.
      if (PrintBandTree(band)) {
        Accumulate(band);
        ++printedRows_[band];
      }
      for (TReportBand* d : L.details) RunDataBand(d);
    }
    if (cur) {
      cur->Next();
      // The event runs just when there is a next row.
      if (!cur->Eof() && rds && rds->OnNext) rds->OnNext(rds);
    }
  }
  // The last row leaves its groups open; they close here, the innermost first.
  for (size_t g = L.groups.size(); g-- > 0;) {
    if (!groupOpen[g]) continue;
    if (TReportBand* gf = links_[L.groups[g]].groupFooter) PrintBandTree(gf);
    reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), L.groups[g]), reprint_.end());
  }
  // Withdrawn before the footer prints, so a page break made by the footer alone doesn't repeat a
  // header with no rows to follow.
  if (L.header)
    reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), L.header), reprint_.end());
  if (L.footer) PrintBandTree(L.footer);
  band->line_no_ = 0;
  dataStack_.pop_back();
}

// Prints a band with its children before and after it. Returns false when the band is hidden or
// its handler cancels it; children that go before have then printed, those that go after don't.
bool Engine::PrintBandTree(TReportBand* band) {
  if (!band->Visible) return false;
  const Links& L = links_[band];  // std::map: stays valid while others are added
  for (TReportBand* c : L.childrenBefore) PrintBandTree(c);
  const bool pageFirst = rep_.NewPageBeforeHandler();
  // A page with no data on it yet is used as it is, so StartNewPage doesn't leave a blank page.
  // The report's setting decides whether the break comes before or after the band's handler.
  if (band->StartNewPage && pageFirst && pageHasData_ && !inPageBand_) NewPageKeepingHeadings();
  // Saved because printing nests: a new page started inside this band prints its own bands, and
  // variables and aggregates look at rendering_ to know where they are.
  TReportBand* saved = rendering_;
  rendering_ = band;
  bool print = true;
  if (band->OnBeforePrint) band->OnBeforePrint(band, print);
  // A handler can cancel through print or by hiding the band.
  if (!print || !band->Visible) {
    rendering_ = saved;
    return false;
  }
  if (band->StartNewPage && !pageFirst && pageHasData_ && !inPageBand_) NewPageKeepingHeadings();
  RenderBand(band);
  if (band->OnAfterPrint) band->OnAfterPrint(band);
  // The totals go back to zero once the footer that shows them has printed, ready for the next
  // group or page.
  if (band->Kind == TBandKind::Footer || band->Kind == TBandKind::GroupFooter ||
      band->Kind == TBandKind::PageFooter)
    ResetAggregatesOf(band);
  rendering_ = saved;
  for (TReportBand* c : L.childrenAfter) PrintBandTree(c);
  return true;
}

// Closes the current page, if there is one, and opens the next with its headers. The offset is
// zero meanwhile, because a break can come from inside a subreport and page bands start at the
// left margin.
void Engine::NewPage() {
  const double savedX = xOffset_;
  xOffset_ = 0;
  if (havePage_) {
    FinishPage(false);
    PageDone();
  }
  page_.Landscape = main_->Landscape;
  // Landscape swaps the sides: paper of 210 by 297 mm becomes 297 wide and 210 high.
  page_.WidthMM = main_->Landscape ? main_->PaperHeight : main_->PaperWidth;
  page_.HeightMM = main_->Landscape ? main_->PaperWidth : main_->PaperHeight;
  page_.LeftMarginMM = main_->LeftMargin;
  page_.TopMarginMM = main_->TopMargin;
  page_.RightMarginMM = main_->RightMargin;
  page_.BottomMarginMM = main_->BottomMargin;
  cur_ = rep_.prepared_.Pages.size();
  havePage_ = true;
  ++pageNo_;
  rep_.page_no_ = pageNo_;
  y_ = 0;
  pageHasData_ = false;
  const PageInfo& info = pages_[main_];
  // The body ends above the page footer's design height. The room is held back on every page where
  // the footer is visible, even if it then doesn't print on the first or last one.
  bottom_ = main_->PageHeightPx() -
            (info.pageFooter && info.pageFooter->Visible ? info.pageFooter->Height : 0);
  const bool was = inPageBand_;
  // While this is set RenderBand doesn't break the page, which would bring control back here
  // without end, and it doesn't count what it prints as data.
  inPageBand_ = true;
  // Page numbers run on through all main pages, so the first-page setting concerns the first page
  // of the whole report.
  if (info.pageHeader && (pageNo_ > 1 || info.pageHeader->PrintOnFirstPage))
    PrintBandTree(info.pageHeader);
  if (info.columnHeader) PrintBandTree(info.columnHeader);
  // Repeated headers print where they first printed (a subreport's header at its left).
  const std::vector<TReportBand*> again = reprint_;
  for (TReportBand* h : again) {
    xOffset_ = reprintX_[h];
    PrintBandTree(h);
  }
  inPageBand_ = was;
  xOffset_ = savedX;
  // The body starts below the headers just printed; headings found at this height gain nothing by
  // moving on.
  bodyTop_ = y_;
}

bool Engine::KeepsHeadingsHere() const {
  // Headings at the top of the body would gain nothing on a new page.
  return keep_.active && keep_.page == cur_ && keep_.y > bodyTop_ + 0.01;
}

// Starts a new page and takes along the headings at the foot of the old one that have no row under
// them yet. If there are none to move, this is a plain NewPage.
void Engine::NewPageKeepingHeadings() {
  if (!KeepsHeadingsHere()) {
    NewPage();
    return;
  }
  Keep keep = std::move(keep_);
  keep_ = Keep{};
  auto& items = Cur().Items;
  // Items are added in printing order, so everything from the kept index onwards belongs to the
  // headings and can be cut off as one block.
  const auto from = items.begin() + static_cast<std::ptrdiff_t>(keep.item);
  std::vector<PItem> moved(std::make_move_iterator(from), std::make_move_iterator(items.end()));
  items.erase(from, items.end());
  // The height the headings took, added again after they land on the new page.
  const double height = y_ - keep.y;
  // The headings travel as printed: a repeated header among them is not printed twice.
  const std::vector<TReportBand*> saved = reprint_;
  for (TReportBand* b : keep.bands)
    reprint_.erase(std::remove(reprint_.begin(), reprint_.end(), b), reprint_.end());
  NewPage();
  reprint_ = saved;
  // A heading printed at 700 that lands where y_ is 60 moves by -640. This must wait for NewPage,
  // since the new page's headers decide y_.
  for (PItem& it : moved) ShiftDown(it, y_ - keep.y);
  auto& out = Cur().Items;
  // The kept position is set to the new page, so another heading can still join the group.
  keep.page = cur_;
  keep.item = out.size();
  keep.y = y_;
  out.insert(out.end(), std::make_move_iterator(moved.begin()),
             std::make_move_iterator(moved.end()));
  keep_ = std::move(keep);  // still waiting for its first row
  y_ += height;
  pageHasData_ = true;
}

// Prints the page footer, unless the first or last page is to go without. It stands at bottom_,
// where NewPage left room, however far the body reached; the body's position is put back
// afterwards.
void Engine::FinishPage(bool last) {
  const PageInfo& info = pages_[main_];
  if (!info.pageFooter || (last && !info.pageFooter->PrintOnLastPage) ||
      (pageNo_ == 1 && !info.pageFooter->PrintOnFirstPage))
    return;
  const double savedX = xOffset_, savedY = y_;
  xOffset_ = 0;
  y_ = bottom_;
  const bool was = inPageBand_;
  inPageBand_ = true;
  PrintBandTree(info.pageFooter);
  inPageBand_ = was;
  xOffset_ = savedX;
  y_ = savedY;
}

// ------------------------------------------------------------------ rendering

void Engine::RenderBand(TReportBand* band) {
  // Works in steps that depend on each other: run the handlers, measure the objects, push down
  // what lies below grown ones, settle the band's height, break or split over pages, draw, and
  // then run the subreports.
  const std::vector<TReportObject*> objects = band->Objects();
  // All the handlers run before anything is measured, so one of them can change or hide another
  // object of the band.
  for (TReportObject* o : objects)
    if (o->OnBeforePrint) o->OnBeforePrint(o);

  std::vector<Laid> items;
  std::vector<TReportSubreport*> subs;
  for (TReportObject* o : objects) {
    if (!o->Visible) continue;
    if (auto* s = dynamic_cast<TReportSubreport*>(o)) {
      subs.push_back(s);
      continue;
    }
    Laid L;
    L.obj = o;
    L.top = o->Top;
    L.height = o->Height;
    if (auto* t = dynamic_cast<TReportTextObject*>(o)) {
      L.text = true;
      L.font = t->Font;
      L.valign = t->VAlign;
      const std::string txt = ObjectText(o, &L.value);
      const auto spans = t->AllowHTMLTags ? ParseHtmlRuns(txt, t->Font) : PlainRuns(txt, t->Font);
      LayoutOptions lo;
      lo.Width = o->Width;
      lo.WordWrap = t->WordWrap;
      lo.HAlign = t->HAlign;
      L.lt = LayoutText(*m_, t->Font, spans, lo);
      // A stretching object grows to its text and doesn't shrink below its design height.
      if (t->Stretch) {
        L.height = std::max(o->Height, L.lt.ContentHeight());
      } else if (dynamic_cast<TReportMemo*>(o) && L.lt.LineHeight > 0) {
        // A memo of fixed height shows the lines that fit it (at least the first).
        const double room = (o->Height - 2 * L.lt.GapY) / L.lt.LineHeight + 0.25;
        const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::max(0.0, room)));
        if (L.lt.Lines.size() > fit) L.lt.Lines.resize(fit);
      }
    } else if (auto* p = dynamic_cast<TReportPicture*>(o)) {
      if (!p->DataField.empty()) {
        rtl::Variant v;
        if (rtl::TComponent* comp = p->DataSetComponent()) {
          if (auto* rds = dynamic_cast<TReportDataSet*>(comp)) {
            v = rds->Cursor().Active() && !rds->Cursor().Eof() ? rds->Value(p->DataField)
                                                               : rtl::Variant::Null();
          } else {
            auto& c = cursors_[comp];
            if (!c) c = CursorFor(comp);
            v = c->Active() && !c->Eof() ? c->FieldValue(p->DataField) : rtl::Variant::Null();
          }
        } else {
          v = Field(p->DataSetName, p->DataField);
        }
        const std::string bytes = v.ToStringOr();
        // Rows with the same picture bytes share one PictureData, so a picture that repeats isn't
        // held once per row.
        auto& last = lastPicture_[p];
        if (!last || last->Bytes != bytes) {
          auto d = std::make_shared<PictureData>();
          d->Bytes = bytes;
          last = d;
        }
        L.picture = bytes.empty() ? nullptr : last;
      } else {
        L.picture = p->Picture();
      }
    }
    items.push_back(std::move(L));
  }
  // Objects below a grown object move down with it, and with whatever moved it: taken from the
  // top, each object's shift is final before it passes its own on.
  std::vector<double> shift(items.size(), 0);
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return items[x].obj->Top < items[y].obj->Top; });
  // A memo 20 high at 0 that grows to 50 pushes an object at 20 down by 30, provided the two
  // overlap sideways. Going by design position means what pushes an object is final before it is
  // passed on.
  for (size_t i : order) {
    const double push = shift[i] + std::max(0.0, items[i].height - items[i].obj->Height);
    if (push <= 0) continue;
    const TReportObject* a = items[i].obj;
    for (size_t j = 0; j < items.size(); ++j) {
      const TReportObject* b = items[j].obj;
      // Half a pixel of overlap in the design still counts as lying below.
      if (i == j || b->Top < a->Top + a->Height - 0.5) continue;
      const bool overlap = b->Left < a->Left + a->Width && a->Left < b->Left + b->Width;
      // The largest push counts and not the sum: two memos side by side that grow by 10 and 30
      // move what lies under both by 30.
      if (overlap) shift[j] = std::max(shift[j], push);
    }
  }
  double h = band->Height;
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].top += shift[i];
    const double grow = items[i].height - items[i].obj->Height;
    if (grow > 0 || shift[i] > 0) {
      // The band keeps the margin it had under the object. In a band 40 high, a memo at 5 with
      // height 20 has 15 below; grown to 50, it makes the band 5 + 50 + 15 = 70.
      const double below = std::max(0.0, band->Height - (items[i].obj->Top + items[i].obj->Height));
      h = std::max(h, items[i].top + items[i].height + below);
    }
  }
  // Frames that grow with the band keep the margin they had below them.
  for (Laid& L : items) {
    if (!L.obj->StretchToBand) continue;
    // This has to follow the loop above, as it needs the band's final height.
    const double below = band->Height - (L.obj->Top + L.obj->Height);
    L.height = std::max(L.height, h - below - L.top);
  }
  const bool odd = band->IsDataBand() && band->OddRowColor != clNone && (band->line_no_ % 2 == 1);

  // Draws a list of measured objects at the current position. It takes the list and height as
  // arguments so the pieces of a split band go through it too. Items lie in drawing order: band
  // colour, odd-row colour, and for each object its frame before its content.
  auto emit = [&](const std::vector<Laid>& list, double height) {
    const double x0 = PageLeft() + xOffset_;
    const double y0 = PageTop() + y_;
    auto& out = Cur().Items;
    auto fill = [&](TColor c) {
      PItem it{PRect{}};
      it.rect().Left = x0;
      it.rect().Top = y0;
      // Reaches from the current offset to the right edge of the printable width, so a subreport's
      // bands don't colour what is to their left.
      it.rect().Width = main_->PageWidthPx() - xOffset_;
      it.rect().Height = height;
      it.rect().Fill = c;
      it.rect().FrameWidth = 0;
      out.push_back(std::move(it));
    };
    if (band->Color != clNone) fill(band->Color);
    if (odd) fill(band->OddRowColor);
    for (const Laid& L : list) {
      const TReportObject* o = L.obj;
      const double left = x0 + o->Left, top = y0 + L.top;
      if (auto* s = dynamic_cast<const TReportShape*>(o)) {
        PItem it;
        if (s->Shape == TShapeKind::Rectangle || s->Shape == TShapeKind::Ellipse) {
          it = PRect{left,          top,         o->Width,    L.height,
                     s->BrushColor, true,        true,        true,
                     true,          s->PenWidth, s->PenColor, s->Shape == TShapeKind::Ellipse};
        } else {
          // Horizontal and vertical lines run through the middle of the object's box; the shapes
          // left over are drawn as the diagonal from top left to bottom right.
          double x1 = left, y1 = top, x2 = left + o->Width, y2 = top;
          if (s->Shape == TShapeKind::HorLine) {
            y1 = y2 = top + L.height / 2;
          } else if (s->Shape == TShapeKind::VertLine) {
            x1 = x2 = left + o->Width / 2;
            y2 = top + L.height;
          } else {
            y2 = top + L.height;
          }
          it = PRule{x1, y1, x2, y2, s->PenWidth, s->PenColor};
        }
        out.push_back(std::move(it));
        continue;
      }
      // Comes before the test for blank text, so an empty memo still shows its background and
      // frame.
      if (o->Color != clNone || o->Frame.Any()) {
        PItem it{PRect{}};
        it.rect() = {left,           top,          o->Width,       L.height,        o->Color,
                     o->Frame.Left,  o->Frame.Top, o->Frame.Right, o->Frame.Bottom, o->Frame.Width,
                     o->Frame.Color, false};
        out.push_back(std::move(it));
      }
      if (L.text) {
        if (L.lt.Lines.empty()) continue;
        bool any = false;
        for (const auto& line : L.lt.Lines)
          if (!line.Runs.empty()) any = true;
        if (!any) continue;
        PItem it{PText{}};
        PText& t = it.text();
        t.Left = left;
        t.Top = top;
        t.Width = o->Width;
        t.Height = L.height;
        t.Font = L.font;
        double dy = 0;
        const double content = L.lt.ContentHeight();
        // Content taller than its box starts at the top instead of rising above it.
        if (L.valign == TVAlign::Center) dy = std::max(0.0, (L.height - content) / 2);
        if (L.valign == TVAlign::Bottom) dy = std::max(0.0, L.height - content);
        t.Lines = L.lt.Lines;
        // A value that wraps, or a piece of one split over pages, is only its text.
        if (t.Lines.size() == 1) t.Value = L.value;
        for (auto& line : t.Lines) {
          // Lines are laid out relative to the object; here they become page positions, in the
          // item's copy alone.
          line.Baseline += top + dy;
          for (auto& r : line.Runs) r.X += left;
        }
        out.push_back(std::move(it));
      } else if (L.picture) {
        auto* p = static_cast<const TReportPicture*>(o);
        PItem it{PPicture{}};
        it.picture() = {left,      top,        o->Width,      L.height,
                        L.picture, p->Stretch, p->KeepAspect, p->Center};
        out.push_back(std::move(it));
      }
    }
  };

  const bool heading = headings_.count(band) > 0;
  if (!inPageBand_ && h > bottom_ - y_ + 0.01 && KeepsHeadingsHere()) {
    // The headings above go to the next page with this band when what must print under them
    // (the band, or the first piece of a band that splits) fits there and not here.
    double first = h;
    if (band->AllowSplit && !items.empty()) {
      // Starts from a value no smaller than a piece that fits, and takes the smallest first piece:
      // one line for a text, the whole height for other objects.
      first = bottom_;
      for (const Laid& L : items)
        first = std::min(first, L.text && !L.lt.Lines.empty() ? L.top + L.lt.GapY + L.lt.LineHeight
                                                              : L.top + L.height);
    }
    // Both halves matter: the piece must not fit here, and headings plus piece must fit in an
    // empty body. Otherwise moving the headings would leave a gap and solve nothing.
    if (first > bottom_ - y_ + 0.01 && y_ - keep_.y + first <= bottom_ - bodyTop_ + 0.01)
      NewPageKeepingHeadings();
  }
  if (!inPageBand_ && h > bottom_ - y_ + 0.01) {
    if (band->AllowSplit) {
      // Each turn fills the rest of this page and carries what is left to the next; the count is a
      // stop for a band that would never end.
      for (int guard = 0; h > bottom_ - y_ + 0.01 && guard < 10000; ++guard) {
        const double cut = bottom_ - y_;
        std::vector<Laid> now, later;
        for (Laid& L : items) {
          // Objects that end above the cut print here. Those that start below it move up by the
          // cut: at top 130 with a cut of 100, the rest starts at 30.
          if (L.top + L.height <= cut + 0.01) {
            now.push_back(L);
          } else if (L.top >= cut - 0.01) {
            Laid rest = L;
            rest.top -= cut;
            later.push_back(std::move(rest));
          } else if (L.text && !L.lt.Lines.empty()) {
            const double lh = L.lt.LineHeight;
            const auto total = static_cast<long>(L.lt.Lines.size());
            // Just whole lines stay: with cut 100, top 60, gap 2 and line height 15, 38 / 15
            // leaves two lines here.
            long n = lh > 0 ? static_cast<long>(std::floor((cut - L.top - L.lt.GapY) / lh)) : 0;
            n = std::clamp(n, 0L, total);
            // When not even one line fits, the whole text goes to the top of the next page.
            if (n == 0) {
              Laid rest = L;
              rest.top = 0;
              later.push_back(std::move(rest));
              continue;
            }
            Laid first = L, rest = L;
            first.lt.Lines.assign(L.lt.Lines.begin(), L.lt.Lines.begin() + n);
            first.height = cut - L.top;
            rest.lt.Lines.assign(L.lt.Lines.begin() + n, L.lt.Lines.end());
            // The lines that move on lose the height of those left behind, so the first of them
            // sits where a first line would.
            for (auto& line : rest.lt.Lines) line.Baseline -= static_cast<double>(n) * lh;
            rest.top = 0;
            rest.height = rest.lt.ContentHeight();
            // Both pieces align to the top; centring each in its own box would open gaps in a text
            // that runs on.
            rest.valign = TVAlign::Top;
            first.valign = TVAlign::Top;
            now.push_back(std::move(first));
            if (!rest.lt.Lines.empty()) later.push_back(std::move(rest));
          } else {
            // A picture or shape that crosses the cut isn't divided and moves on whole.
            Laid rest = L;
            rest.top = 0;
            later.push_back(std::move(rest));
          }
        }
        // The pieces are copies, so items is still complete here and the call after the loop
        // prints the band past the page's end.
        if (now.empty() && !pageHasData_) break;  // nothing fits even a fresh page
        if (!heading && !now.empty()) keep_.active = false;
        emit(now, cut);
        y_ += cut;
        pageHasData_ = true;
        NewPage();
        items = std::move(later);
        // The height left is measured again from the pieces, as the band's design height no longer
        // applies.
        h = 0;
        for (const Laid& L : items) h = std::max(h, L.top + L.height);
      }
    } else if (pageHasData_) {
      // A band that can't be split goes to a new page whole. On a page still without data it
      // prints where it is, even if too high, since another page would offer no more room.
      NewPage();
    }
  }
  if (!inPageBand_) {
    if (heading) {
      // Marks where the run of headings starts, by item index and height, so
      // NewPageKeepingHeadings can lift it off. Headings that follow on the same page join the
      // run.
      if (!keep_.active || keep_.page != cur_) keep_ = Keep{true, cur_, Cur().Items.size(), y_, {}};
      keep_.bands.push_back(band);
    } else if (!items.empty()) {
      keep_.active = false;  // the headings have their first row
    }
  }
  const double bandTop = y_;
  emit(items, h);
  y_ += h;
  // Page headers don't count as data; otherwise the first band with StartNewPage would leave a
  // page with headers alone.
  if (!inPageBand_) pageHasData_ = true;

  // Subreports print after their band is drawn, each starting at its own place within it. Their
  // bands run like any others and can break the page.
  for (TReportSubreport* s : subs) {
    TReportPage* sp = rep_.FindPage(s->PageName);
    if (!sp) throw EReportError("Página desconocida '" + s->PageName + "' en " + s->Name());
    y_ = bandTop + s->Top;
    const size_t page = cur_;
    // Shifts all that prints below to the subreport's left edge, and is taken back by the same
    // amount afterwards.
    xOffset_ += s->Left;
    const PageInfo info = pages_[sp];
    if (info.title) PrintBandTree(info.title);
    for (TReportBand* b : info.top) RunDataBand(b);
    if (info.summary) PrintBandTree(info.summary);
    xOffset_ -= s->Left;
    // The band's own height still counts on its page; on a later page the content decides.
    if (cur_ == page) y_ = std::max(y_, bandTop + h);
  }
}

// ------------------------------------------------------------------ values

const std::vector<MemoPiece>& Engine::Pieces(TReportMemo* memo) {
  Cached& c = cache_[memo];
  // Parsed again when the text has changed, since a handler may assign a new one between rows.
  if (c.pieces.empty() || c.source != memo->Text) {
    c.source = memo->Text;
    try {
      c.pieces = ParseMemoText(memo->Text);
    } catch (const EReportError& e) {
      // The parser doesn't know the object, so its name is added for whoever reads the message.
      throw EReportError(std::string(e.what()) + " en " + memo->Name());
    }
  }
  return c.pieces;
}

// Works like a memo with no display format, for a text that belongs to no object, such as the
// report's title. The place is named in a parse error.
std::string Engine::ExpandText(const std::string& text, const std::string& where) {
  std::vector<MemoPiece> pieces;
  try {
    pieces = ParseMemoText(text);
  } catch (const EReportError& e) {
    throw EReportError(std::string(e.what()) + " en " + where);
  }
  std::string out;
  for (const auto& p : pieces)
    out += p.expr ? FormatValue(Evaluate(*p.expr, *this), "", false) : p.literal;
  return out;
}

// Joins literals and formatted expressions. The last raw value is kept beside the text, so the
// caller can get a value as well when one expression makes up the memo: "[Total]" gives one, "Sum:
// [Total]" doesn't.
std::string Engine::ExpandMemo(TReportMemo* memo, PValue* value) {
  std::string out;
  size_t exprs = 0;
  bool blank = true;  // no literal prints anything
  rtl::Variant last;
  for (const auto& p : Pieces(memo)) {
    if (!p.expr) {
      out += p.literal;
      if (p.literal.find_first_not_of(" \t\r\n") != std::string::npos) blank = false;
      continue;
    }
    ++exprs;
    last = Evaluate(*p.expr, *this);
    out += FormatValue(last, memo->DisplayFormat, memo->HideZeros);
  }
  // "[expression]" alone prints its value; a caption beside it makes the whole a text.
  if (value && exprs == 1 && blank && !rtl::Trim(out).empty())
    *value = ValueOfPrinted(last, memo->DisplayFormat, rtl::CurrentFormatSettings());
  return out;
}

// Turns a value into text by its type and format. Null and, if asked, zero print nothing.
std::string Engine::FormatValue(const rtl::Variant& v, const std::string& fmt, bool hideZeros) {
  if (v.IsEmptyOrNull()) return {};
  if (hideZeros && v.IsNumeric() && v.AsDouble() == 0) return {};
  if (v.Type() == rtl::VarType::Date) {
    const rtl::TDateTime d = v.AsDateTime();
    // For a date, a format without "%" is a date mask; one with "%" goes on to the number rules
    // below.
    if (!fmt.empty() && FormatDirective(fmt) == 0) return rtl::FormatDateTime(fmt, d);
    if (fmt.empty()) {
      // Days are the whole part and time the fraction: 45000 prints a date, 0.5 a time and 45000.5
      // both.
      const double whole = std::floor(d.Val);
      if (d.Val == whole) return rtl::DateToStr(d);
      if (whole == 0) return rtl::TimeToStr(d);
      return rtl::DateTimeToStr(d);
    }
  }
  if (fmt.empty()) {
    if (v.Type() == rtl::VarType::Boolean) return v.AsBoolean() ? "True" : "False";
    return v.AsString();
  }
  double num = 0;
  bool isNum = v.IsNumeric();
  if (isNum) {
    num = v.AsDouble();
  } else if (v.IsString()) {
    // A text that reads as a number is formatted like one; any other text is printed unchanged.
    isNum = rtl::TryStrToFloat(v.AsString(), num);
  } else if (v.Type() == rtl::VarType::Date) {
    num = v.AsDouble();
    isNum = true;
  }
  if (!isNum) return v.AsString();
  // Catches a zero that came as text, which the first test lets through as it looks at numeric
  // types alone.
  if (hideZeros && num == 0) return {};
  const char d = FormatDirective(fmt);
  if (d == 0) return rtl::FormatFloat(fmt, num);
  // Integer directives take an integer argument, so the number is rounded first: 2.5 with "%d"
  // prints 3.
  if (d == 'd' || d == 'u' || d == 'x')
    return rtl::FormatV(fmt, {rtl::FormatArg(static_cast<long long>(std::llround(num)))});
  if (d == 's') return rtl::FormatV(fmt, {rtl::FormatArg(v.AsString())});
  return rtl::FormatV(fmt, {rtl::FormatArg(num)});
}

// Gives an object's text and, through value, the number or date behind it where there is one. A
// value set on the object comes first and isn't replaced by the one from a memo's expression.
std::string Engine::ObjectText(TReportObject* obj, PValue* value) {
  if (auto* t = dynamic_cast<TReportTextObject*>(obj); t && value) *value = t->NumberSet();
  if (auto* memo = dynamic_cast<TReportMemo*>(obj)) {
    if (!memo->AllowExpressions) return memo->Text;
    return value && value->Type != PValue::Kind::None ? ExpandMemo(memo) : ExpandMemo(memo, value);
  }
  if (auto* label = dynamic_cast<TReportLabel*>(obj)) return label->Caption;
  if (auto* dt = dynamic_cast<TReportDataText*>(obj)) {
    IReportCursor* c = nullptr;
    TReportDataSet* rds = nullptr;
    if (dt->DataSetComponent()) {
      rtl::TComponent* comp = dt->DataSetComponent();
      if ((rds = dynamic_cast<TReportDataSet*>(comp))) {
        c = &rds->Cursor();
      } else {
        auto& cc = cursors_[comp];
        if (!cc) cc = CursorFor(comp);
        c = cc.get();
      }
    } else if (!dt->DataSetName.empty()) {
      // A throwaway band lets BandCursor do the search by name; as a child it can't fall back to
      // the report's main dataset.
      TReportBand probe;
      probe.DataSetName = dt->DataSetName;
      probe.Kind = TBandKind::Child;
      c = BandCursor(&probe, &rds);
    }
    if (!c || dt->DataField.empty()) return {};
    std::string field = dt->DataField;
    // A report dataset translates the name to the source's field. A plain cursor is asked
    // directly, and a name it lacks is cleared and prints nothing.
    if (rds) {
      field = rds->SourceField(dt->DataField);
    } else if (!c->HasField(field)) {
      field.clear();
    }
    // A field the dataset lacks prints empty, as band reports do.
    if (field.empty() || !c->Active() || c->Eof()) return {};
    const rtl::Variant v = c->FieldValue(field);
    std::string text = dt->DisplayFormat.empty() ? c->FieldText(field)
                                                 : FormatValue(v, dt->DisplayFormat, dt->HideZeros);
    std::string fmt = dt->DisplayFormat;
    // Without a format of its own the object prints the field's text, made by the field's
    // format or by a handler (whose text is no value).
    if (value && !rtl::Trim(text).empty() && (!fmt.empty() || c->FieldFormat(field, fmt)))
      *value = ValueOfPrinted(v, fmt, rtl::CurrentFormatSettings());
    return text;
  }
  if (auto* sd = dynamic_cast<TReportSysData*>(obj)) {
    std::string v;
    switch (sd->Data) {
      case TSysData::PageNumber:
        v = std::to_string(pageNo_);
        break;
      case TSysData::Date:
        v = rtl::DateToStr(rtl::Date());
        break;
      case TSysData::Time:
        v = rtl::TimeToStr(rtl::Time());
        break;
      case TSysData::DateTime:
        v = rtl::DateTimeToStr(rtl::Now());
        break;
      case TSysData::ReportTitle:
        // With no title in the report this prints nothing, even though the prepared report carries
        // a title of its own.
        v = rep_.Title.empty() ? std::string() : rep_.prepared_.Title;
        break;
      case TSysData::DetailCount: {
        const auto& top = pages_[main_].top;
        // The rows that the page's first top-level band has printed so far, so the number depends
        // on where the object stands.
        v = std::to_string(top.empty() ? 0 : printedRows_[top.front()]);
        break;
      }
    }
    return sd->Text + v;
  }
  return {};
}

// Looks a name up in a fixed order: the built-in names, the OnGetValue handler, values set on the
// report, then its variables, whose expressions are worked out on every use. A name found nowhere
// raises.
rtl::Variant Engine::Variable(const std::string& name) {
  const std::string up = rtl::UpperCase(name);
  if (up == "PAGE#") return rtl::Variant(static_cast<int32_t>(pageNo_));
  if (up == "LINE#") {
    // On a band that isn't a data band, the innermost data band running gives the number, so a
    // group header shows the line of the row that opened it. With no data band running it is 0.
    TReportBand* b = rendering_ && rendering_->IsDataBand()
                         ? rendering_
                         : (dataStack_.empty() ? nullptr : dataStack_.back());
    return rtl::Variant(static_cast<int32_t>(b ? b->LineNo() : 0));
  }
  if (up == "DATE") return rtl::Variant(rtl::TDateTime(rtl::Date()));
  if (up == "TIME") return rtl::Variant(rtl::TDateTime(rtl::Time()));
  if (rep_.OnGetValue) {
    rtl::Variant v;
    rep_.OnGetValue(name, v);
    // A variant left empty means the handler doesn't know the name; Null is an answer and is
    // returned.
    if (!v.IsEmpty()) return v;
  }
  auto it = rep_.values_.find(name);
  if (it != rep_.values_.end()) return it->second;
  for (const auto& [n, expr] : rep_.variables_) {
    if (n != name) continue;
    if (expr.empty()) return rtl::Variant::Null();
    if (++varDepth_ > 32) {
      varDepth_ = 0;
      throw EReportError("La variable '" + name + "' se define a sí misma");
    }
    struct Down {
      int& d;
      ~Down() { --d; }
    } down{varDepth_};
    return Evaluate(Parsed(expr), *this);
  }
  throw EReportError("Variable no declarada '" + name + "' en el reporte " + rep_.Name());
}

// Reads a field by dataset name, from the report's own datasets first and then from components.
// Without a current row the result is Null.
rtl::Variant Engine::Field(const std::string& dataset, const std::string& field) {
  if (TReportDataSet* r = rep_.FindDataSet(dataset)) {
    IReportCursor& c = r->Cursor();
    if (!c.Active() || c.Eof()) {
      // An unknown field raises even when there is no row to read, so a misspelt name shows up
      // with empty data too.
      if (r->SourceField(field).empty())
        throw EReportError("Campo '" + field + "' no encontrado en " + r->UserName);
      return rtl::Variant::Null();
    }
    return r->Value(field);
  }
  rtl::TComponent* comp = rep_.Owner() ? rep_.Owner()->FindComponent(dataset) : nullptr;
  if (!comp) comp = rtl::FindGlobalComponent(dataset);
  if (!comp) throw EReportError("Conjunto de datos desconocido '" + dataset + "'");
  auto& c = cursors_[comp];
  if (!c) c = CursorFor(comp);
  if (!c->HasField(field))
    throw EReportError("Campo '" + field + "' no encontrado en " + comp->Name());
  if (!c->Active() || c->Eof()) return rtl::Variant::Null();
  return c->FieldValue(field);
}

// Reads a running total without changing it. The key is formed as in RegisterAggregates, so that
// the entry filled by Accumulate is found; rendering_ tells which band asks when the call names
// none.
rtl::Variant Engine::Aggregate(const ExprNode& call) {
  const std::string bandName = BandArg(call);
  TReportBand* target = nullptr;
  if (!bandName.empty()) {
    target = rep_.FindBand(bandName);
    if (!target) throw EReportError("Banda desconocida '" + bandName + "' en " + call.text);
  } else {
    target = DefaultAggregateTarget(rendering_);
  }
  if (!target) throw EReportError(call.text + " sin banda de datos");
  // A call that wasn't registered gets an entry here and adds up from this point on.
  Agg& a = aggs_[Canon(call) + "@" + std::to_string(reinterpret_cast<uintptr_t>(target))];
  a.target = target;
  if (!a.call) a.call = Clone(call);
  if (call.text == "COUNT") return rtl::Variant(static_cast<int64_t>(a.count));
  // Without values AVG gives 0 and MIN and MAX give Null, while COUNT and SUM give 0.
  if (call.text == "AVG")
    return a.count ? rtl::Variant(a.sum / static_cast<double>(a.count)) : rtl::Variant(0.0);
  if (call.text == "MIN") return a.count ? rtl::Variant(a.min) : rtl::Variant::Null();
  if (call.text == "MAX") return a.count ? rtl::Variant(a.max) : rtl::Variant::Null();
  return rtl::Variant(a.sum);
}

// Adds the current row to the totals of this data band. It must run before the cursor moves on, as
// the expressions read the row it stands on.
void Engine::Accumulate(TReportBand* data) {
  for (auto& [key, a] : aggs_) {
    (void)key;
    if (a.target != data || !a.call) continue;
    // COUNT counts printed rows and doesn't look at a value.
    if (a.call->text == "COUNT") {
      ++a.count;
      continue;
    }
    if (a.call->args.empty()) throw EReportError(a.call->text + " sin argumento");
    const rtl::Variant v = Evaluate(*a.call->args[0], *this);
    // Nulls aren't counted either, so AVG divides by the values present: 10, Null and 20 give 15.
    if (v.IsEmptyOrNull()) continue;
    const double x = v.IsString() ? rtl::StrToFloat(v.AsString()) : v.AsDouble();
    // The first value sets both limits; starting from 0 would make 0 the minimum of positive
    // numbers.
    if (a.count == 0) a.min = a.max = x;
    a.min = std::min(a.min, x);
    a.max = std::max(a.max, x);
    a.sum += x;
    ++a.count;
  }
}

// Just the owner's printing resets a total, so other bands can show it without disturbing it. With
// the count at 0, the next value sets the minimum and maximum afresh.
void Engine::ResetAggregatesOf(TReportBand* owner) {
  for (auto& [key, a] : aggs_) {
    (void)key;
    if (a.owner == owner) {
      a.sum = a.min = a.max = 0;
      a.count = 0;
    }
  }
}

// The expression sees the state of the moment: the current rows, page number and totals.
rtl::Variant Engine::Calc(const std::string& expression) {
  return Evaluate(Parsed(expression), *this);
}

const ExprNode& Engine::Parsed(const std::string& expression) {
  // Each expression text is parsed once and its tree kept, as group conditions are worked out for
  // every row. If parsing raises, the slot stays empty and the next call tries again.
  auto& slot = parsed_[expression];
  if (!slot) slot = ParseExpression(expression);
  return *slot;
}

}  // namespace report
