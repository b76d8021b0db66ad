/*
 * Implements the report's component tree: report datasets, printable objects, bands and pages,
 * which fill their fields from a stream and link themselves to a parent. SetParentComponent
 * records the link on both sides, and Notification clears raw pointers when a component goes away.
 * The parent must be set before ReadProperties runs, because objects and bands convert their
 * measures by the page's unit scale, reached through that link. Row data takes another path: a
 * TReportDataSet maps a template's field name to a source field and reads it through a cursor
 * found by CursorFor. Class factories are registered during static initialization.
 */
#include "platform/report/Model.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/report/Report.h"
#include "platform/report/SheetValue.h"
#include "platform/report/StreamProps.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// A function-local static is built on first use, so an adapter may be registered from another
// source file's static initializer, whatever the order.
std::vector<CursorAdapter>& Adapters() {
  static std::vector<CursorAdapter> adapters;
  return adapters;
}

}  // namespace

// ------------------------------------------------------------------ cursors

void RegisterCursorAdapter(CursorAdapter adapter) {
  Adapters().push_back(std::move(adapter));
}

// A component that is itself a cursor wins over the adapters. These are then tried from the newest
// registered to the oldest, and one declines by returning null. A null dataset, or one that no
// adapter takes, raises EReportError.
std::shared_ptr<IReportCursor> CursorFor(rtl::TComponent* dataset) {
  if (!dataset) throw EReportError("No hay conjunto de datos asignado");
  // The aliasing constructor with an empty owner gives a shared_ptr without a reference count, so
  // dropping it never deletes the component. It doesn't keep the component alive either, so a
  // holder must let go of it when the component is removed.
  if (auto* own = dynamic_cast<IReportCursor*>(dataset))
    return std::shared_ptr<IReportCursor>(std::shared_ptr<IReportCursor>(), own);  // not owned
  for (auto it = Adapters().rbegin(); it != Adapters().rend(); ++it)
    if (auto c = (*it)(dataset)) return c;
  throw EReportError("El componente " + dataset->Describe() +
                     " no es un conjunto de datos que el reporte pueda leer");
}

void TReportTable::Open() {
  active_ = true;
  pos_ = 0;
  if (AfterScroll) AfterScroll(this);
}

void TReportTable::First() {
  if (!active_) throw EReportError(Describe() + ": el conjunto de datos está cerrado");
  pos_ = 0;
  if (AfterScroll) AfterScroll(this);
}

// pos_ stops at Rows.size(), one past the last row, which means the end. AfterScroll fires when
// the move lands on a row: with 2 rows, the first Next moves to 1 and fires it, the second moves
// to 2 and does not.
void TReportTable::Next() {
  if (!active_) throw EReportError(Describe() + ": el conjunto de datos está cerrado");
  if (pos_ < Rows.size()) ++pos_;
  if (pos_ < Rows.size() && AfterScroll) AfterScroll(this);
}

bool TReportTable::HasField(std::string_view name) const {
  return std::any_of(Fields.begin(), Fields.end(),
                     [&](const auto& f) { return rtl::SameText(f, name); });
}

// An unknown field raises even when the table is closed. A known one gives Null when the table is
// closed or past its last row, or when the row is shorter than the field list.
rtl::Variant TReportTable::FieldValue(std::string_view name) const {
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (!rtl::SameText(Fields[i], name)) continue;
    if (!active_ || pos_ >= Rows.size()) return rtl::Variant::Null();
    const auto& row = Rows[pos_];
    return i < row.size() ? row[i] : rtl::Variant::Null();
  }
  throw EReportError(Describe() + ": Campo '" + std::string(name) + "' no encontrado");
}

// ------------------------------------------------------------------ report datasets

TReportDataSet::~TReportDataSet() = default;

// Ends the notification from the old dataset before taking the new one, and drops the cached
// cursor, which reads the old dataset. The next call of Cursor() makes a new one.
void TReportDataSet::SetDataSet(rtl::TComponent* dataset) {
  if (dataset_ == dataset) return;
  if (dataset_) dataset_->RemoveFreeNotification(this);
  dataset_ = dataset;
  cursor_.reset();
  if (dataset_) dataset_->FreeNotification(this);
}

void TReportDataSet::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  // The cached cursor may point into the dataset being removed, so both go together. Cursor() then
  // raises until another dataset is set.
  if (operation == rtl::TOperation::opRemove && component == dataset_) {
    dataset_ = nullptr;
    cursor_.reset();
  }
  rtl::TComponent::Notification(component, operation);
}

IReportCursor& TReportDataSet::Cursor() {
  if (!dataset_)
    throw EReportError("El conjunto de datos del reporte " + UserName + " no tiene DataSet");
  // Found on first use and not in SetDataSet, so an adapter registered after the dataset was
  // linked still counts.
  if (!cursor_) cursor_ = CursorFor(dataset_);
  return *cursor_;
}

// Once there are aliases, they are the complete list of visible names: a name not among them gives
// an empty string, even if the cursor has such a field. An exact match anywhere in the list wins
// over an earlier one that matches just by SameText. Without aliases the name must be a field of
// the cursor and is returned as it was given.
std::string TReportDataSet::SourceField(std::string_view templateName) {
  if (!FieldAliases.empty()) {
    for (const auto& [alias, field] : FieldAliases)
      if (alias == templateName) return field;
    for (const auto& [alias, field] : FieldAliases)
      if (rtl::SameText(alias, templateName)) return field;
    return {};
  }
  return Cursor().HasField(templateName) ? std::string(templateName) : std::string();
}

rtl::Variant TReportDataSet::Value(std::string_view templateName) {
  const std::string f = SourceField(templateName);
  if (f.empty())
    throw EReportError("Campo '" + std::string(templateName) + "' no encontrado en " + UserName);
  return Cursor().FieldValue(f);
}

std::string TReportDataSet::Text(std::string_view templateName) {
  const std::string f = SourceField(templateName);
  if (f.empty())
    throw EReportError("Campo '" + std::string(templateName) + "' no encontrado en " + UserName);
  return Cursor().FieldText(f);
}

void TReportDataSet::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  // Without a UserName in the stream, one already set stays; otherwise the component's Name is
  // used. Value and Text show it in their error messages.
  UserName = props.String("UserName", UserName.empty() ? Name() : UserName);
  OpenDataSource = props.Bool("OpenDataSource", OpenDataSource);
  if (props.Has("CloseDataSource")) (void)props.Bool("CloseDataSource");
  for (const auto& a : props.Strings("FieldAliases")) {
    // Splits at the first '=', so A=B=C gives alias A and field B=C.
    const auto eq = a.find('=');
    if (eq == std::string::npos)
      props.Fail("FieldAliases", "se esperaba alias=CAMPO y se encontró '" + a + "'");
    FieldAliases.emplace_back(a.substr(0, eq), a.substr(eq + 1));
  }
  // Goes through SetDataSet, not straight to dataset_, so that the notification and the cached
  // cursor follow the change.
  loader.Reference(props, "DataSet", [this](rtl::TComponent* c) { SetDataSet(c); });
  loader.BindEvent(props, "OnOpen", OnOpen);
  loader.BindEvent(props, "OnFirst", OnFirst);
  loader.BindEvent(props, "OnNext", OnNext);
}

// ------------------------------------------------------------------ objects

TReportObject::~TReportObject() = default;

TCustomReport* TReportObject::Report() const {
  return band_ ? band_->Report() : nullptr;
}

void TReportObject::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation == rtl::TOperation::opRemove && component == band_) band_ = nullptr;
  rtl::TComponent::Notification(component, operation);
}

double TReportObject::Scale() const {
  return band_ && band_->Page() ? band_->Page()->UnitScale() : 1.0;
}

void TReportObject::SetParentComponent(rtl::TComponent* parent) {
  auto* band = dynamic_cast<TReportBand*>(parent);
  if (!band) throw rtl::EParserError(Describe() + ": un objeto de reporte va dentro de una banda");
  if (band_ == band) return;
  // Without detaching first, the old band's objects_ would go on listing this object, which would
  // then be in two bands.
  if (band_) {
    auto& v = band_->objects_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    band_->RemoveFreeNotification(this);
    RemoveFreeNotification(band_);
  }
  band_ = band;
  parent_ = band;
  band->objects_.push_back(this);
  band->FreeNotification(this);
}

void TReportObject::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  const double s = Scale();
  // Measures are held already scaled, so the default is divided by s and the result multiplied
  // back. With a scale of 4, Left at 40 offers 10 as its default and comes back as 40, while 25 in
  // the stream gives 100.
  Left = props.Double("Left", Left / s) * s;
  Top = props.Double("Top", Top / s) * s;
  Width = props.Double("Width", Width / s) * s;
  Height = props.Double("Height", Height / s) * s;
  Visible = props.Bool("Visible", Visible);
  StretchToBand = props.Bool("StretchToBand", StretchToBand);
  if (props.Has("Frame")) Frame = ReadFrame(props, "Frame");
  if (props.Has("Color")) Color = ReadColor(props, "Color");
  loader.BindEvent(props, "OnBeforePrint", OnBeforePrint);
  loader.BindEvent(props, "OnAfterPrint", OnAfterPrint);
}

void TReportTextObject::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportObject::ReadProperties(props, loader);
  if (props.Has("Font")) Font = ReadFont(props, "Font", Font);
  if (props.Has("HAlign")) HAlign = ReadHAlign(props, "HAlign");
  if (props.Has("Alignment")) HAlign = ReadHAlign(props, "Alignment");
  if (props.Has("VAlign")) VAlign = ReadVAlign(props, "VAlign");
  // A printable that sizes itself to its text never wraps it.
  if (props.Has("AutoSize")) WordWrap = !props.Bool("AutoSize");
  // An explicit WordWrap is read after AutoSize and overrides it. In the same way AutoStretch,
  // read after Stretch, wins when both are present.
  WordWrap = props.Bool("WordWrap", WordWrap);
  Stretch = props.Bool("Stretch", Stretch);
  Stretch = props.Bool("AutoStretch", Stretch);
  AllowHTMLTags = props.Bool("AllowHTMLTags", AllowHTMLTags);
  DisplayFormat = props.String("DisplayFormat", DisplayFormat);
  HideZeros = props.Bool("HideZeros", HideZeros);
}

// Writes the formatted text and keeps the number beside it, with a copy of that text for NumberSet
// to compare. An object whose OwnText is null is left unchanged.
void TReportTextObject::SetNumber(double v, const std::string& pattern) {
  std::string* text = OwnText();
  if (!text) return;
  *text = rtl::FormatFloat(pattern, v);
  number_ = NumberOfPattern(v, pattern);
  numberText_ = *text;
}

// The number counts just as long as the text is still what SetNumber wrote. If it has changed
// since, an empty PValue is returned, so an old number is not paired with a new text.
PValue TReportTextObject::NumberSet() const {
  const std::string* text = OwnText();
  if (!text || number_.Type == PValue::Kind::None || *text != numberText_) return {};
  return number_;
}

void TReportMemo::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportTextObject::ReadProperties(props, loader);
  if (props.Has("Lines")) {
    std::string t;
    for (const auto& l : props.Strings("Lines")) t += (t.empty() ? "" : "\n") + l;
    Text = t;
  }
  // Text is read after Lines and replaces them when both are present; otherwise the joined lines
  // stay.
  Text = props.String("Text", Text);
  AllowExpressions = props.Bool("AllowExpressions", AllowExpressions);
}

void TReportLabel::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportTextObject::ReadProperties(props, loader);
  Caption = props.String("Caption", Caption);
}

void TReportDataText::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportTextObject::ReadProperties(props, loader);
  DataSetName = props.String("DataSet", DataSetName);
  DataField = props.String("DataField", DataField);
}

void TReportSysData::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportTextObject::ReadProperties(props, loader);
  if (props.Has("Data")) {
    static const std::vector<std::pair<std::string, TSysData>> kinds = {
        {"PageNumber", TSysData::PageNumber},
        {"Date", TSysData::Date},
        {"Time", TSysData::Time},
        {"DateTime", TSysData::DateTime},
        {"ReportTitle", TSysData::ReportTitle},
        {"DetailCount", TSysData::DetailCount}};
    Data = ReadEnum(props, "Data", kinds);
  }
  Text = props.String("Text", Text);
}

void TReportPicture::LoadFromFile(const std::string& path) {
  // Binary mode keeps line-end translation on Windows from altering the image. An empty file gives
  // a picture with no bytes, while one that can't be opened raises.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::EInOutError("No se pudo abrir la imagen '" + path + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  SetBytes(ss.str());
}

// Makes a new PictureData instead of changing the current one, so whoever still shares the earlier
// one keeps its bytes.
void TReportPicture::SetBytes(std::string bytes) {
  auto p = std::make_shared<PictureData>();
  p->Bytes = std::move(bytes);
  picture_ = std::move(p);
}

void TReportPicture::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportObject::ReadProperties(props, loader);
  DataSetName = props.String("DataSet", DataSetName);
  DataField = props.String("DataField", DataField);
  FileName = props.String("FileName", FileName);
  Stretch = props.Bool("Stretch", Stretch);
  KeepAspect = props.Bool("KeepAspect", KeepAspect);
  Center = props.Bool("Center", Center);
}

void TReportShape::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportObject::ReadProperties(props, loader);
  if (props.Has("Shape")) {
    static const std::vector<std::pair<std::string, TShapeKind>> kinds = {
        {"Rectangle", TShapeKind::Rectangle},
        {"Ellipse", TShapeKind::Ellipse},
        {"HorLine", TShapeKind::HorLine},
        {"VertLine", TShapeKind::VertLine},
        {"Diagonal", TShapeKind::Diagonal}};
    Shape = ReadEnum(props, "Shape", kinds);
  }
  PenWidth = props.Double("PenWidth", PenWidth);
  if (props.Has("PenColor")) PenColor = ReadColor(props, "PenColor");
  if (props.Has("BrushColor")) BrushColor = ReadColor(props, "BrushColor");
}

void TReportSubreport::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TReportObject::ReadProperties(props, loader);
  PageName = props.String("Page", PageName);
}

// ------------------------------------------------------------------ bands

std::string BandKindName(TBandKind k) {
  for (const auto& [name, kind] : BandKinds())
    if (kind == k) return name;
  return "?";
}

TReportBand::~TReportBand() = default;

TCustomReport* TReportBand::Report() const {
  return page_ ? page_->Report() : nullptr;
}

void TReportBand::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation == rtl::TOperation::opRemove) {
    if (component == page_) page_ = nullptr;
    if (component == dataset_) dataset_ = nullptr;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), component), objects_.end());
  }
  rtl::TComponent::Notification(component, operation);
}

void TReportBand::SetParentComponent(rtl::TComponent* parent) {
  TReportPage* page = dynamic_cast<TReportPage*>(parent);
  if (!page) {
    // A TQuickRep can hold bands directly: the band goes on that report's page, so page_ is the
    // page while parent_ stays the report.
    if (auto* qr = dynamic_cast<TQuickRep*>(parent)) page = &qr->Page();
  }
  if (!page) throw rtl::EParserError(Describe() + ": una banda va dentro de una página o reporte");
  page_ = page;
  parent_ = parent;
  page->bands_.push_back(this);
  page->FreeNotification(this);
}

void TReportBand::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  if (props.Has("Kind")) Kind = ReadEnum(props, "Kind", BandKinds());
  // Several settings have two names in the stream: BandType for Kind, ForceNewPage for
  // StartNewPage, Expression for Condition and FooterBand for Footer. The second name is read
  // later and leaves the current value alone when absent, so it wins when both are present.
  if (props.Has("BandType")) Kind = ReadEnum(props, "BandType", BandKinds());
  const double s = page_ ? page_->UnitScale() : 1.0;
  Height = props.Double("Height", Height / s) * s;
  Visible = props.Bool("Visible", Visible);
  Stretched = props.Bool("Stretched", Stretched);
  AllowSplit = props.Bool("AllowSplit", AllowSplit);
  StartNewPage = props.Bool("StartNewPage", StartNewPage);
  StartNewPage = props.Bool("ForceNewPage", StartNewPage);
  PrintOnFirstPage = props.Bool("PrintOnFirstPage", PrintOnFirstPage);
  PrintOnLastPage = props.Bool("PrintOnLastPage", PrintOnLastPage);
  PrintIfDetailEmpty = props.Bool("PrintIfDetailEmpty", PrintIfDetailEmpty);
  ReprintOnNewPage = props.Bool("ReprintOnNewPage", ReprintOnNewPage);
  RowCount = props.Int("RowCount", RowCount);
  DataSetName = props.String("DataSet", DataSetName);
  Condition = props.String("Condition", Condition);
  Condition = props.String("Expression", Condition);
  HeaderName = props.String("Header", HeaderName);
  FooterName = props.String("Footer", FooterName);
  FooterName = props.String("FooterBand", FooterName);
  ChildName = props.String("Child", ChildName);
  ParentName = props.String("ParentBand", ParentName);
  if (props.Has("PrintOrder")) {
    static const std::vector<std::pair<std::string, TPrintOrder>> orders = {
        {"AfterParent", TPrintOrder::AfterParent}, {"BeforeParent", TPrintOrder::BeforeParent}};
    PrintOrder = ReadEnum(props, "PrintOrder", orders);
  }
  if (props.Has("Color")) Color = ReadColor(props, "Color");
  if (props.Has("OddRowColor")) OddRowColor = ReadColor(props, "OddRowColor");
  loader.BindEvent(props, "OnBeforePrint", OnBeforePrint);
  loader.BindEvent(props, "BeforePrint", OnBeforePrint);
  loader.BindEvent(props, "OnAfterPrint", OnAfterPrint);
  loader.BindEvent(props, "AfterPrint", OnAfterPrint);
}

// ------------------------------------------------------------------ pages

TReportPage::~TReportPage() = default;

// Width between the margins in pixels: millimetres divided by 25.4 give inches, at 96 pixels each.
// Landscape swaps the paper's sides but not the margins. Paper of 210 by 297 with margins of 10
// gives 190 mm, about 718 px, upright and 277 mm, about 1047 px, in landscape.
double TReportPage::PageWidthPx() const {
  const double w = Landscape ? PaperHeight : PaperWidth;
  return (w - LeftMargin - RightMargin) * 96.0 / 25.4;
}

double TReportPage::PageHeightPx() const {
  const double h = Landscape ? PaperWidth : PaperHeight;
  return (h - TopMargin - BottomMargin) * 96.0 / 25.4;
}

void TReportPage::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation == rtl::TOperation::opRemove) {
    bands_.erase(std::remove(bands_.begin(), bands_.end(), component), bands_.end());
    if (component == report_) report_ = nullptr;
  }
  rtl::TComponent::Notification(component, operation);
}

void TReportPage::SetParentComponent(rtl::TComponent* parent) {
  auto* rep = dynamic_cast<TCustomReport*>(parent);
  if (!rep) throw rtl::EParserError(Describe() + ": una página va dentro de un reporte");
  report_ = rep;
  parent_ = parent;
  rep->pages_.push_back(this);
  rep->FreeNotification(this);
}

void TReportPage::ReadPaper(rtl::StreamNode& props) {
  PaperWidth = props.Double("PaperWidth", PaperWidth);
  PaperHeight = props.Double("PaperHeight", PaperHeight);
  PaperSize = props.Int("PaperSize", PaperSize);
  if (props.Has("Orientation")) {
    const std::string o = props.String("Orientation");
    if (o == "Landscape" || o == "poLandscape")
      Landscape = true;
    else if (o == "Portrait" || o == "poPortrait")
      Landscape = false;
    else
      props.Fail("Orientation", "se esperaba Portrait o Landscape y se encontró '" + o + "'");
  }
  Landscape = props.Bool("Landscape", Landscape);
  if (props.Has("Margins")) {
    // Sets all four sides, and each single margin read below can then replace its own: Margins 10
    // with LeftMargin 20 gives 20 on the left and 10 elsewhere.
    const double m = props.Double("Margins");
    LeftMargin = TopMargin = RightMargin = BottomMargin = m;
  }
  LeftMargin = props.Double("LeftMargin", LeftMargin);
  TopMargin = props.Double("TopMargin", TopMargin);
  RightMargin = props.Double("RightMargin", RightMargin);
  BottomMargin = props.Double("BottomMargin", BottomMargin);
  if (props.Has("Units")) {
    static const std::vector<std::pair<std::string, TUnits>> units = {
        {"Pixels", TUnits::Pixels}, {"Millimeters", TUnits::Millimeters}};
    Units = ReadEnum(props, "Units", units);
  }
}

void TReportPage::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  ReadPaper(props);
  Visible = props.Bool("Visible", Visible);
}

// ------------------------------------------------------------------ registration

namespace {

template <class T>
rtl::TComponent* Make(rtl::TComponent* owner) {
  return new T(owner);
}

rtl::TComponent* MakeLine(rtl::TComponent* owner) {
  // A line is a shape that starts as HorLine; a Shape property in the stream can still change it.
  auto* s = new TReportShape(owner);
  s->Shape = TShapeKind::HorLine;
  return s;
}

}  // namespace

std::map<std::string, rtl::StreamLoader::Factory>& TemplateClasses() {
  static std::map<std::string, rtl::StreamLoader::Factory> classes;
  return classes;
}

void RegisterReportClasses() {
  const std::vector<std::pair<std::string, rtl::StreamLoader::Factory>> classes = {
      {"TReportPage", Make<TReportPage>},
      {"TReportBand", Make<TReportBand>},
      {"TReportMemo", Make<TReportMemo>},
      {"TReportLabel", Make<TReportLabel>},
      {"TReportDataText", Make<TReportDataText>},
      {"TReportSysData", Make<TReportSysData>},
      {"TReportPicture", Make<TReportPicture>},
      {"TReportShape", Make<TReportShape>},
      {"TReportLine", MakeLine},
      {"TReportSubreport", Make<TReportSubreport>},
  };
  // These classes go both into TemplateClasses and to the stream loader. The ones registered after
  // the loop go to the loader alone, so TemplateClasses gets no reports, datasets or export
  // filters from here.
  for (const auto& [name, f] : classes) {
    TemplateClasses()[name] = f;
    rtl::StreamLoader::RegisterClass(name, f);
  }
  rtl::StreamLoader::RegisterClass("TReportDataSet", Make<TReportDataSet>);
  rtl::StreamLoader::RegisterClass("TReportTable", Make<TReportTable>);
  rtl::StreamLoader::RegisterClass("TfrxReport", Make<TfrxReport>);
  rtl::StreamLoader::RegisterClass("TQuickRep", Make<TQuickRep>);
  rtl::StreamLoader::RegisterClass("TReportExportFilter", Make<TReportExportFilter>);
}

namespace {
// At namespace scope the initializer runs without an explicit call. The comma operator supplies a
// bool to store, since RegisterReportClasses returns nothing.
[[maybe_unused]] const bool registered = (RegisterReportClasses(), true);
}

}  // namespace report
