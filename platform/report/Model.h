// The template model shared by both report kinds: report datasets, pages, bands and the objects
// printed on them. Everything here is a component, so that streams create it by class name and
// handlers find it by name. See Report.h for the overview and the stream shape.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/Prepared.h"
#include "platform/report/TextLayout.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

namespace rtl {
class StreamNode;
class StreamLoader;
}  // namespace rtl

namespace report {

class TCustomReport;
class TReportBand;
class TReportPage;

// Failures of the engine itself (an unknown variable, field, dataset or band named by a
// template). Failures raised by handlers pass through unchanged.
class EReportError : public rtl::Exception {
  using rtl::Exception::Exception;
};

// ------------------------------------------------------------------ data the engine reads

// What the engine needs of a dataset: open it, move through it, read a field by name.
class IReportCursor {
 public:
  virtual ~IReportCursor() = default;
  virtual bool Active() const = 0;
  virtual void Open() = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual std::vector<std::string> FieldNames() const = 0;
  // nullopt-like: FindField answers false when the dataset has no such field (any case).
  virtual bool HasField(std::string_view name) const = 0;
  virtual rtl::Variant FieldValue(std::string_view name) const = 0;
  // The field's display text (its display-text handler and format), as a data text prints it.
  virtual std::string FieldText(std::string_view name) const {
    return FieldValue(name).ToStringOr();
  }
  // How FieldText writes the value: false when a display-text handler writes it, else true with
  // the display format it applies (a FormatFloat or date pattern, "%m" for money; empty: none).
  virtual bool FieldFormat(std::string_view name, std::string& format) const {
    (void)name;
    format.clear();
    return true;
  }
};

// Turns a dataset component into a cursor; the datasets layer registers one for its TDataSet.
// A component that itself implements IReportCursor needs no adapter.
using CursorAdapter = std::function<std::shared_ptr<IReportCursor>(rtl::TComponent*)>;
void RegisterCursorAdapter(CursorAdapter adapter);
// Raises EReportError when no adapter knows the component.
std::shared_ptr<IReportCursor> CursorFor(rtl::TComponent* dataset);

// A small in-memory table: rows of named values. Reports built in code and tests use it.
class TReportTable : public rtl::TComponent, public IReportCursor {
 public:
  explicit TReportTable(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  std::string ClassName() const override { return "TReportTable"; }

  std::vector<std::string> Fields;
  std::vector<std::vector<rtl::Variant>> Rows;
  // Called after each move (the datasets' after-scroll): keeps dependent tables in step.
  std::function<void(TReportTable*)> AfterScroll;

  void AddRow(std::vector<rtl::Variant> row) { Rows.push_back(std::move(row)); }
  void Close() { active_ = false; }
  size_t RecNo() const { return pos_; }

  bool Active() const override { return active_; }
  void Open() override;
  void First() override;
  void Next() override;
  bool Eof() const override { return !active_ || pos_ >= Rows.size(); }
  bool IsEmpty() const override { return Rows.empty(); }
  std::vector<std::string> FieldNames() const override { return Fields; }
  bool HasField(std::string_view name) const override;
  rtl::Variant FieldValue(std::string_view name) const override;

 private:
  bool active_ = false;
  size_t pos_ = 0;
};

// A dataset as templates see it: a user name ("EMPLE"), the fields under their aliases, the
// events the engine raises when it opens and moves the dataset.
class TReportDataSet : public rtl::TComponent {
 public:
  explicit TReportDataSet(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TReportDataSet() override;
  std::string ClassName() const override { return "TReportDataSet"; }

  std::string UserName;
  // "alias=FIELD" pairs; when given, only these fields are visible, under their aliases.
  std::vector<std::pair<std::string, std::string>> FieldAliases;
  // The engine opens the dataset at the start of a report when it is closed.
  bool OpenDataSource = true;
  rtl::TNotifyEvent OnOpen, OnFirst, OnNext;

  rtl::TComponent* DataSet() const { return dataset_; }
  void SetDataSet(rtl::TComponent* dataset);
  // The cursor over the dataset; raises EReportError when no dataset is set.
  IReportCursor& Cursor();
  // The dataset's field behind a name the template uses; empty when unknown.
  std::string SourceField(std::string_view templateName);
  rtl::Variant Value(std::string_view templateName);
  std::string Text(std::string_view templateName);

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  rtl::TComponent* dataset_ = nullptr;
  std::shared_ptr<IReportCursor> cursor_;
};

// ------------------------------------------------------------------ printed objects

struct TFrame {
  bool Left = false, Top = false, Right = false, Bottom = false;
  double Width = 1;
  TColor Color = clBlack;
  bool Any() const { return Left || Top || Right || Bottom; }
  void All(bool on) { Left = Top = Right = Bottom = on; }
};

class TReportObject : public rtl::TComponent {
 public:
  explicit TReportObject(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TReportObject() override;

  // Position in the band and size, in pixels of 1/96 inch (streams may give millimetres, see
  // the page's Units).
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  // Grows by as much as its band grows: a frame drawn around memos that stretch keeps
  // enclosing them.
  bool StretchToBand = false;
  TFrame Frame;
  TColor Color = clNone;  // fill
  std::function<void(TReportObject*Sender)> OnBeforePrint, OnAfterPrint;

  TReportBand* Band() const { return band_; }
  TCustomReport* Report() const;
  void SetParentComponent(rtl::TComponent* parent) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  double Scale() const;  // stream length unit in pixels
  friend class TReportBand;
  TReportBand* band_ = nullptr;
};

// A text object: font, alignment, growing with its text, optional HTML tags, display format.
class TReportTextObject : public TReportObject {
 public:
  using TReportObject::TReportObject;
  TFont Font;
  THAlign HAlign = THAlign::Left;
  TVAlign VAlign = TVAlign::Top;
  bool WordWrap = true;
  // Grows to the height its text needs (never shrinks); a memo that does not grow shows the
  // lines that fit its height.
  bool Stretch = false;
  bool AllowHTMLTags = false;
  // "%2.2m" (Format), a number pattern ("#,##0.00") or a date pattern ("dd/mm/yyyy"), applied to
  // values that are numbers or dates, and to texts that read as numbers.
  std::string DisplayFormat;
  bool HideZeros = false;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  // A number that code prints in the object (a label's caption, a memo's text) with a
  // FormatFloat pattern: the text becomes the formatted number, and spreadsheets take the number
  // with that pattern. It stands for as long as the text is the one it wrote.
  void SetNumber(double v, const std::string& pattern);
  PValue NumberSet() const;

 protected:
  virtual std::string* OwnText() { return nullptr; }
  const std::string* OwnText() const { return const_cast<TReportTextObject*>(this)->OwnText(); }

 private:
  PValue number_;
  std::string numberText_;
};

// Memo: its text may hold [expressions]; see Report.h for the expression language.
class TReportMemo : public TReportTextObject {
 public:
  using TReportTextObject::TReportTextObject;
  std::string ClassName() const override { return "TReportMemo"; }
  std::string Text;
  bool AllowExpressions = true;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  std::string* OwnText() override { return &Text; }
};

// Label: a fixed caption, printed as it stands (on one line unless WordWrap is set).
class TReportLabel : public TReportTextObject {
 public:
  // Band-report printables size themselves to their text: no wrapping unless asked.
  explicit TReportLabel(rtl::TComponent* owner = nullptr) : TReportTextObject(owner) {
    WordWrap = false;
  }
  std::string ClassName() const override { return "TReportLabel"; }
  std::string Caption;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  std::string* OwnText() override { return &Caption; }
};

// Data text: one field of a dataset (a report dataset by user name, or a dataset component of
// the report's owner by name), printed with its display text or the display format.
class TReportDataText : public TReportTextObject {
 public:
  // Band-report printables size themselves to their text: no wrapping unless asked.
  explicit TReportDataText(rtl::TComponent* owner = nullptr) : TReportTextObject(owner) {
    WordWrap = false;
  }
  std::string ClassName() const override { return "TReportDataText"; }
  std::string DataSetName;
  std::string DataField;
  void SetDataSet(rtl::TComponent* dataset) { dataset_ = dataset; }
  rtl::TComponent* DataSetComponent() const { return dataset_; }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  rtl::TComponent* dataset_ = nullptr;
};

// System data: page number, date, time, date and time, report title, the count of detail rows
// printed so far, with an optional text before it.
enum class TSysData { PageNumber, Date, Time, DateTime, ReportTitle, DetailCount };
class TReportSysData : public TReportTextObject {
 public:
  // Band-report printables size themselves to their text: no wrapping unless asked.
  explicit TReportSysData(rtl::TComponent* owner = nullptr) : TReportTextObject(owner) {
    WordWrap = false;
  }
  std::string ClassName() const override { return "TReportSysData"; }
  TSysData Data = TSysData::PageNumber;
  std::string Text;  // printed before the value
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// Picture: from a blob field (DataSetName/DataField), from a file, or set by a handler.
class TReportPicture : public TReportObject {
 public:
  using TReportObject::TReportObject;
  std::string ClassName() const override { return "TReportPicture"; }
  std::string DataSetName;
  std::string DataField;
  std::string FileName;  // read when the report is prepared, if no field is bound
  bool Stretch = true;
  bool KeepAspect = true;
  bool Center = false;
  // Raises rtl::EInOutError when the file cannot be read.
  void LoadFromFile(const std::string& path);
  void SetBytes(std::string bytes);
  void Clear() { picture_.reset(); }
  bool Empty() const { return !picture_ || picture_->Bytes.empty(); }
  std::shared_ptr<const PictureData> Picture() const { return picture_; }
  void SetDataSet(rtl::TComponent* dataset) { dataset_ = dataset; }
  rtl::TComponent* DataSetComponent() const { return dataset_; }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  std::shared_ptr<const PictureData> picture_;
  rtl::TComponent* dataset_ = nullptr;
};

// Shapes and rules: rectangle, ellipse, horizontal or vertical line (of the object's box),
// diagonal. A TReportLine in a stream is a shape whose default is a horizontal line.
enum class TShapeKind { Rectangle, Ellipse, HorLine, VertLine, Diagonal };
class TReportShape : public TReportObject {
 public:
  using TReportObject::TReportObject;
  std::string ClassName() const override { return "TReportShape"; }
  TShapeKind Shape = TShapeKind::Rectangle;
  double PenWidth = 1;
  TColor PenColor = clBlack;
  TColor BrushColor = clNone;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// Subreport: prints the bands of another page of the report in place.
class TReportSubreport : public TReportObject {
 public:
  using TReportObject::TReportObject;
  std::string ClassName() const override { return "TReportSubreport"; }
  std::string PageName;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// ------------------------------------------------------------------ bands and pages

enum class TBandKind {
  ReportTitle,
  ReportSummary,
  PageHeader,
  PageFooter,
  ColumnHeader,
  Header,      // header of a data band
  Footer,      // footer of a data band
  MasterData,  // the detail band of a band report
  DetailData,  // sub-detail of a band report
  SubDetailData,
  GroupHeader,
  GroupFooter,
  Child,
};
std::string BandKindName(TBandKind k);

enum class TPrintOrder { AfterParent, BeforeParent };

using TBandBeforePrint = std::function<void(TReportBand* Sender, bool& PrintBand)>;
using TBandAfterPrint = std::function<void(TReportBand* Sender)>;

class TReportBand : public rtl::TComponent {
 public:
  explicit TReportBand(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TReportBand() override;
  std::string ClassName() const override { return "TReportBand"; }

  TBandKind Kind = TBandKind::MasterData;
  double Height = 0;
  bool Visible = true;
  bool Stretched = false;   // grows with its stretching objects
  bool AllowSplit = false;  // a band taller than the rest of the page continues on the next
  bool StartNewPage = false;
  bool PrintOnFirstPage = true;  // page header
  bool PrintOnLastPage = true;   // page footer
  bool PrintIfDetailEmpty = false;
  bool ReprintOnNewPage = false;  // headers
  int RowCount = 0;               // a data band without dataset prints this many rows
  std::string DataSetName;        // report dataset user name or dataset component name
  std::string Condition;          // group header: the expression that forms groups
  std::string HeaderName, FooterName, ChildName, ParentName;
  TPrintOrder PrintOrder = TPrintOrder::AfterParent;
  TColor Color = clNone;
  TColor OddRowColor = clNone;  // data bands: fill of rows with an odd line number
  TBandBeforePrint OnBeforePrint;
  TBandAfterPrint OnAfterPrint;

  void SetDataSet(rtl::TComponent* dataset) { dataset_ = dataset; }
  rtl::TComponent* DataSetComponent() const { return dataset_; }
  const std::vector<TReportObject*>& Objects() const { return objects_; }
  TReportPage* Page() const { return page_; }
  TCustomReport* Report() const;
  // The line number of the row being printed (data bands, from 1); 0 outside a run.
  int LineNo() const { return line_no_; }
  bool IsDataBand() const {
    return Kind == TBandKind::MasterData || Kind == TBandKind::DetailData ||
           Kind == TBandKind::SubDetailData;
  }

  void SetParentComponent(rtl::TComponent* parent) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TReportObject;
  friend class Engine;
  friend class TReportPage;
  std::vector<TReportObject*> objects_;
  TReportPage* page_ = nullptr;
  rtl::TComponent* dataset_ = nullptr;
  int line_no_ = 0;
};

enum class TUnits { Pixels, Millimeters };

class TReportPage : public rtl::TComponent {
 public:
  explicit TReportPage(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TReportPage() override;
  std::string ClassName() const override { return "TReportPage"; }

  double PaperWidth = 215.9, PaperHeight = 279.4;  // mm, portrait
  bool Landscape = false;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;  // mm
  int PaperSize = 1;              // the original's paper code, kept for the printer
  TUnits Units = TUnits::Pixels;  // unit of lengths inside the page in the stream
  bool Visible = true;            // an invisible page prints only as a subreport

  const std::vector<TReportBand*>& Bands() const { return bands_; }
  TCustomReport* Report() const { return report_; }
  double UnitScale() const { return Units == TUnits::Millimeters ? 96.0 / 25.4 : 1.0; }
  // Printable area in pixels.
  double PageWidthPx() const;
  double PageHeightPx() const;

  void SetParentComponent(rtl::TComponent* parent) override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void ReadPaper(rtl::StreamNode& props);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TReportBand;
  friend class TCustomReport;
  friend class TQuickRep;
  std::vector<TReportBand*> bands_;
  TCustomReport* report_ = nullptr;
};

// Registers the model's classes with the stream loader (done once, also by the report
// classes' own registration; safe to call again).
void RegisterReportClasses();

}  // namespace report
