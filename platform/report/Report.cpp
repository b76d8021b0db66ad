/*
 * Builds a report's object tree from a YAML stream, runs the engine over it and hands the
 * resulting pages to preview, printer or export filter. Loading fills the settings, data set list,
 * variables and, for TfrxReport, the template objects; TQuickRep has one built-in page instead.
 * PrepareReport is the step that output depends on: it fills prepared_ and records success in
 * is_prepared_, which Print and Export of the base class consult to decide whether to prepare
 * first. engine_ is set only while PrepareReport runs, and it both blocks re-entry and makes Calc
 * possible.
 */
#include "platform/report/Report.h"

#include <algorithm>
#include <cctype>

#include "platform/report/Engine.h"
#include "platform/report/StreamProps.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// Template objects belong to their report, not to the stream's root: two reports of one data
// module may both have a "Page1".
void ReadTemplateChildren(TCustomReport* report, rtl::TComponent* parent, const YAML::Node& list,
                          rtl::StreamLoader& loader, const std::string& where) {
  if (!list || list.IsNull()) return;
  if (!list.IsSequence()) throw rtl::EParserError(where + ": se esperaba una lista");
  size_t index = 0;
  for (const auto& node : list) {
    // Counting starts at 1, so an error in the first entry reads "elemento 1".
    ++index;
    const std::string ctx = where + ", elemento " + std::to_string(index);
    if (!node.IsMap() || !node["class"] || !node["class"].IsScalar())
      throw rtl::EParserError(ctx + ": falta la clase");
    const std::string cls = node["class"].Scalar();
    auto it = TemplateClasses().find(cls);
    if (it == TemplateClasses().end()) throw rtl::EParserError(ctx + ": clase desconocida " + cls);
    // The factory gets the report at every depth of the recursion; only the parent changes. Names
    // are therefore checked across the whole template, not per page or band.
    rtl::TComponent* c = it->second(report);
    if (node["name"] && node["name"].IsScalar()) {
      const std::string name = node["name"].Scalar();
      rtl::TComponent* same = report->FindComponent(name);
      // Unnamed objects may repeat. The comparison with c lets an object pass when the lookup
      // finds that object itself.
      if (!name.empty() && same && same != c) {
        delete c;
        throw rtl::EParserError(ctx + ": nombre repetido " + name);
      }
      c->SetName(name);
    }
    c->SetParentComponent(parent);
    rtl::StreamNode props(node, where + ", " + c->Describe());
    c->ReadProperties(props, loader);
    // Has to follow ReadProperties: what is still unread then is a key the class does not know,
    // and a misspelt property stops the load instead of being ignored.
    auto unread = props.UnreadKeys();
    if (!unread.empty()) props.Fail(unread.front(), "propiedad desconocida");
    if (node["components"])
      ReadTemplateChildren(report, c, node["components"], loader, where + ", " + c->Describe());
  }
}

}  // namespace

TCustomReport::TCustomReport(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TCustomReport::~TCustomReport() {
  // Undoes the registration made in AddDataSet, so that a data set freed later does not notify a
  // destroyed report.
  for (TReportDataSet* ds : datasets_) ds->RemoveFreeNotification(this);
}

void TCustomReport::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation == rtl::TOperation::opRemove) {
    // Only pointers are compared here; the component is on its way out and is not dereferenced.
    pages_.erase(std::remove(pages_.begin(), pages_.end(), component), pages_.end());
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), component), datasets_.end());
  }
  rtl::TComponent::Notification(component, operation);
}

// An exact match anywhere in the list wins over one that differs in case. With "ITEMS" added
// before "Items", asking for "Items" gives the second, while "items" gives the first. Returns null
// when neither pass finds one.
TReportDataSet* TCustomReport::FindDataSet(std::string_view userName) const {
  for (TReportDataSet* ds : datasets_)
    if (ds->UserName == userName) return ds;
  for (TReportDataSet* ds : datasets_)
    if (rtl::SameText(ds->UserName, userName)) return ds;
  return nullptr;
}

// Null and repeated data sets are ignored, so each is listed and registered once.
void TCustomReport::AddDataSet(TReportDataSet* ds) {
  if (!ds || std::find(datasets_.begin(), datasets_.end(), ds) != datasets_.end()) return;
  datasets_.push_back(ds);
  ds->FreeNotification(this);
}

// Declaring a name again replaces its expression but keeps its place in the list. Names are
// compared exactly, case included.
void TCustomReport::DeclareVariable(const std::string& name, const std::string& expression) {
  for (auto& [n, e] : variables_)
    if (n == name) {
      e = expression;
      return;
    }
  variables_.emplace_back(name, expression);
}

// Looks at declarations only: a value given through SetVariable does not make its name declared.
bool TCustomReport::IsDeclared(const std::string& name) const {
  return std::any_of(variables_.begin(), variables_.end(),
                     [&](const auto& v) { return v.first == name; });
}

void TCustomReport::SetVariable(const std::string& name, rtl::Variant value) {
  values_[name] = std::move(value);
}

TReportPage* TCustomReport::FindPage(std::string_view name) const {
  for (TReportPage* p : pages_)
    if (rtl::SameText(p->Name(), name)) return p;
  return nullptr;
}

TReportBand* TCustomReport::FindBand(std::string_view name) const {
  for (TReportPage* p : pages_)
    for (TReportBand* b : p->Bands())
      if (rtl::SameText(b->Name(), name)) return b;
  return nullptr;
}

// The report's own components come first, so a template object hides one of the same name in the
// report's owner.
rtl::TComponent* TCustomReport::FindObject(std::string_view name) const {
  if (rtl::TComponent* c = FindComponent(name)) return c;
  return Owner() ? Owner()->FindComponent(name) : nullptr;
}

bool TCustomReport::PrepareReport(bool ClearLastReport) {
  if (engine_) throw EReportError("El reporte " + Name() + " ya se está preparando");
  if (ClearLastReport) prepared_.Clear();
  // What is prepared always has a title (PDF readers show it): the report's own, else its name.
  prepared_.Title = Title.empty() ? Name() : Title;
  prepared_.Copies = Copies;
  // Pages kept when an appending run fails: with 5 pages already prepared and 2 added before the
  // exception, the list is cut back to 5.
  const size_t before = prepared_.Pages.size();
  Engine engine(*this);
  engine_ = &engine;
  page_no_ = 0;
  // Guards unwind in reverse order: on failure the pages are trimmed first, then engine_ is
  // cleared, and only then is the local engine destroyed, so engine_ never dangles.
  rtl::ScopeExit done([this] { engine_ = nullptr; });
  rtl::ScopeFailure undo([&] {
    // Nothing half-built stays behind.
    prepared_.Pages.resize(ClearLastReport ? 0 : before);
    is_prepared_ = false;
  });
  const bool ok = engine.Run();
  is_prepared_ = ok;
  return ok;
}

rtl::Variant TCustomReport::Calc(const std::string& expression) {
  if (!engine_) throw EReportError("El reporte " + Name() + " no se está preparando");
  return engine_->Calc(expression);
}

void TCustomReport::ShowReport(bool ClearLastReport) {
  PrepareReport(ClearLastReport);
  ShowPreparedReport();
}

void TCustomReport::ShowPreparedReport() {
  DeliverPreview(*this);
}

bool TCustomReport::Print() {
  if (!is_prepared_) PrepareReport(true);
  PrintOptions o;
  // A count of 0 or less still prints one copy.
  o.Copies = std::max(1, Copies);
  o.Landscape = CurrentPrinter().Landscape;
  o.Title = prepared_.Title;
  return DeliverPrint(prepared_, o);
}

void TCustomReport::Export(TReportExportFilter& filter) {
  if (!is_prepared_) PrepareReport(true);
  filter.Export(prepared_);
}

void TCustomReport::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  // The current value serves as the default, so a key absent from the stream leaves the property
  // as it was.
  Title = props.String("Title", Title);
  Copies = props.Int("Copies", Copies);
  PrintIfEmpty = props.Bool("PrintIfEmpty", PrintIfEmpty);
  loader.BindEvent(props, "OnGetValue", OnGetValue);
  loader.BindEvent(props, "OnStartReport", OnStartReport);
  loader.BindEvent(props, "OnEndReport", OnEndReport);
  loader.BindEvent(props, "BeforePrint", BeforePrint);
  // The type check and AddDataSet run when the loader resolves the name; the callback holds its
  // own copy of the name for the error message.
  for (const std::string& name : props.Strings("DataSets"))
    loader.Reference(name, [this, name](rtl::TComponent* c) {
      auto* ds = dynamic_cast<TReportDataSet*>(c);
      if (!ds)
        throw rtl::EParserError(Describe() + ": " + name +
                                " no es un conjunto de datos de reporte");
      AddDataSet(ds);
    });
  if (props.Has("Variables")) {
    YAML::Node vars = props.Node("Variables");
    if (!vars.IsMap()) props.Fail("Variables", "se esperaba un mapa nombre: expresión");
    for (const auto& kv : vars) {
      const std::string name = kv.first.as<std::string>();
      if (!name.empty() && name[0] == ' ') continue;  // a category heading
      // A variable without a value is declared with an empty expression.
      DeclareVariable(name, kv.second.IsNull() ? std::string() : kv.second.as<std::string>());
    }
  }
}

void TfrxReport::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TCustomReport::ReadProperties(props, loader);
  EngineVersion = props.String("EngineVersion", EngineVersion);
  if (props.Has("PreviewButtons")) PreviewButtons = props.Strings("PreviewButtons");
  PreviewAllowEdit = props.Bool("PreviewAllowEdit", PreviewAllowEdit);
  PreviewZoom = props.Double("PreviewZoom", PreviewZoom);
  // The value is read and dropped; no property keeps it.
  if (props.Has("PrintToDefault")) (void)props.Bool("PrintToDefault");
  if (props.Has("pages"))
    ReadTemplateChildren(this, this, props.Node("pages"), loader,
                         "Stream " + loader.StreamName() + ", " + Describe());
}

TQuickRep::TQuickRep(rtl::TComponent* owner) : TCustomReport(owner) {
  page_ = new TReportPage(this);
  page_->SetParentComponent(this);
}

// Moves the free notification from the old data set to the new one. Null just detaches, and
// Notification resets the pointer if the data set is freed first.
void TQuickRep::SetDataSet(rtl::TComponent* dataset) {
  if (dataset_ == dataset) return;
  if (dataset_) dataset_->RemoveFreeNotification(this);
  dataset_ = dataset;
  if (dataset_) dataset_->FreeNotification(this);
}

void TQuickRep::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation == rtl::TOperation::opRemove) {
    if (component == dataset_) dataset_ = nullptr;
    if (component == page_) page_ = nullptr;
  }
  TCustomReport::Notification(component, operation);
}

void TQuickRep::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TCustomReport::ReadProperties(props, loader);
  // ReportTitle wins over the Title read by the base class, which remains when ReportTitle is
  // absent.
  Title = props.String("ReportTitle", Title);
  page_->ReadPaper(props);
  loader.Reference(props, "DataSet", [this](rtl::TComponent* c) { SetDataSet(c); });
}

void TQuickRep::Preview() {
  try {
    PrepareReport(true);
  } catch (const std::exception&) {
    // The band report's preview closes on a failure while the report is built, without a
    // message: nothing is shown and the caller carries on.
    return;
  }
  ShowPreparedReport();
}

// Unlike the base class, rebuilds the pages on every call and takes the orientation from its own
// page, not from the current printer; without a page it prints portrait.
bool TQuickRep::Print() {
  PrepareReport(true);
  PrintOptions o;
  o.Copies = std::max(1, Copies);
  o.Landscape = page_ ? page_->Landscape : false;
  o.Title = prepared_.Title;
  return DeliverPrint(prepared_, o);
}

}  // namespace report
