// The band report engine.
//
// One engine serves the two report kinds of the system:
//
//  (a) Template reports held by a data module: a `TfrxReport` component whose stream nests its
//      pages, bands and objects; report datasets (`TReportDataSet`) give the templates their
//      datasets under user names ("EMPLE") and field aliases; declared variables with their
//      expressions; a value callback asked before a variable's declared value.
//  (b) Band reports written as a form: a `TQuickRep` component whose bands and printables are
//      components of the form (found by name by the form's code), with before-print handlers
//      that may refuse a band.
//
// Stream of a template report (inside a data module's stream; objects are owned by the report,
// so two reports of one module may both have a "Page1"):
//
//   - class: TReportDataSet
//     name: fDtsEmpleado
//     UserName: EMPLE
//     DataSet: QryEmpleado          # a dataset component (or "Form.Component")
//     OpenDataSource: false         # default true: the engine opens it when closed
//     FieldAliases: ["cod_empl=COD_EMPL", "nmb_carg=DtfNombCargo"]
//     OnOpen: fDtsEmpleadoOpen      # handlers: void(rtl::TComponent* Sender)
//     OnFirst: fDtsEmpleadoFirst
//     OnNext: fDtsEmpleadoNext
//   - class: TfrxReport
//     name: frxReport
//     DataSets: [fDtsEmpleado, fDtsLocal]   # report datasets the templates may name
//     OnGetValue: frxReportGetValue         # void(const std::string&, rtl::Variant&)
//     OnStartReport: frxReportStartReport   # void(rtl::TComponent* Sender)
//     Title: Liquidación
//     Variables:                            # name: declared expression ("" = none)
//       " GRAL": ""                         # names beginning with a blank are headings
//       COD_EMPR: "9"
//       TIT_REPO: "'TITULO DE REPORTE'"
//       NOM_EMPR: 'QryGnEmpre."nom_empr"'
//     pages:
//       - class: TReportPage
//         name: Page1
//         PaperWidth: 215.9                 # mm; PaperHeight, Landscape, *Margin (mm)
//         Units: Millimeters                # lengths inside the page; default Pixels (1/96")
//         components:
//           - class: TReportBand
//             name: MasterData1
//             Kind: MasterData              # see TBandKind
//             DataSet: EMPLE                # a report dataset user name ...
//             RowCount: 1                   # ... or rows of a band without dataset
//             Height: 20
//             StartNewPage: true
//             Stretched: true
//             AllowSplit: true
//             OddRowColor: 15329769
//             Child: Child1                 # printed after it
//             OnBeforePrint: MasterData1BeforePrint  # void(report::TReportBand*, bool& PrintBand)
//             OnAfterPrint: MasterData1AfterPrint    # void(report::TReportBand*)
//             components:
//               - class: TReportMemo
//                 name: Memo1
//                 Left: 0
//                 Top: 0
//                 Width: 100
//                 Height: 18
//                 Text: 'Nombre: [EMPLE."nom_empl"]  [SUM(<DEVEN."val_acum">)]'
//                 DisplayFormat: "%2.2m"
//                 Font: {Name: Arial, Size: 8, Style: [Bold]}   # or Height: 11 (pixels)
//                 HAlign: Right                 # Left Center Right Justify
//                 VAlign: Top                   # Top Center Bottom
//                 Frame: {Sides: [Left, Top, Right, Bottom], Width: 1, Color: 0}
//                 Color: 15329769               # fill
//                 Stretch: true                 # grows with its text (AutoStretch alike)
//                 StretchToBand: true           # any object: grows as much as its band
//                 WordWrap: true                # memos wrap by default, band-report
//                                               # printables not (AutoSize: true alike)
//                 AllowHTMLTags: true
//                 OnBeforePrint: Memo1BeforePrint   # void(report::TReportObject*)
//
//   Band kinds: ReportTitle, PageHeader, ColumnHeader (every page, under the page header),
//   Header and Footer (of a data band: the next data band below, or name it with Header:/Footer:
//   on the data band), MasterData, DetailData (under the master above it), SubDetailData,
//   GroupHeader (Condition: an expression; groups the next data band below; name its footer with
//   Footer:), GroupFooter, Child (of the band that names it with Child:, or name the parent with
//   ParentBand:; PrintOrder: BeforeParent|AfterParent), ReportSummary, PageFooter.
//   Objects: TReportMemo, TReportLabel (Caption, printed as it stands), TReportDataText
//   (DataSet, DataField), TReportSysData (Data: PageNumber|Date|Time|DateTime|ReportTitle|
//   DetailCount, Text before it), TReportPicture (DataSet+DataField blob, FileName), TReportShape
//   (Shape: Rectangle|Ellipse|HorLine|VertLine, PenWidth, PenColor, BrushColor), TReportLine,
//   TReportSubreport (Page: the page whose bands print in place; that page prints only there).
//
// Memo expressions, in [ ]: a variable `TIT_REPO` (the value callback first; when it leaves the
// value unassigned (empty), a value set with SetVariable, else the declared expression; an
// identifier neither answered nor declared is an error); a field `EMPLE."nom_empl"` or
// `<EMPLE."nom_empl">` or `QryLocal.RMT_EMPL`; 'text' and numbers; + - * / and parentheses;
// SUM(expr[, band]) over the rows of the data band (default: the one the memo's band closes);
// COUNT(band); PAGE#, LINE#, DATE, TIME. The memo's DisplayFormat applies to each value.
//
// Band reports (a form's stream): a `TQuickRep` component nests `TReportBand` components (the
// form owns them, so the form's code finds them by name), which nest printables:
//
//   - class: TQuickRep
//     name: QCKReporte
//     DataSet: QryLocal            # the detail band iterates it
//     ReportTitle: NOMINA
//     PaperWidth: 215.9            # and the other page properties of TReportPage
//     PrintIfEmpty: false          # nothing is printed when the dataset is empty
//     BeforePrint: QCKReporteBeforePrint   # void(report::TCustomReport*, bool& PrintReport)
//     components:
//       - {class: TReportBand, name: PageHeaderBand1, Kind: PageHeader, Height: 93,
//          BeforePrint: PageHeaderBand1BeforePrint, components: [...]}
//
// Calling a report from C++:
//   rep->PrepareReport(true);        // opens datasets, raises events, builds rep->Prepared()
//   rep->ShowReport();               // prepares anew and previews (window or preview sink)
//   rep->ShowPreparedReport();       // previews what is prepared
//   rep->Print();                    // prints the prepared report (prepares if needed);
//                                    // false when the user cancelled; no printer raises
//   rep->Export(*filter);            // a TReportExportFilter component (PDF, images, text,
//                                    // HTML, CSV); filter->FileName names the file
//   TQuickRep: qr->Preview() (a failure closes the preview without a message), qr->Print()
//   (failures reach the caller).
// Handlers are methods of the report's owner registered by name before the stream loads:
//   RegisterMethod<void(report::TReportBand*, bool&)>("MDDatosBeforePrint", ...);
//   RegisterMethod<void(const std::string&, rtl::Variant&)>("frxReportGetValue", ...);
// Inside handlers: band->Report()->Calc("EMPLE.\"cod_empl\"") or Calc("SUM(<DEVEN.\"VAL_ACUM\">)")
// evaluates in the current row (a footer's sum before it prints); rep->SetVariable("gVaTotal", v)
// gives [gVaTotal] its value; rep->Find<TReportMemo>("Memo1") finds an object (the report's own,
// then the owner's), whose Visible, Left/Top/Width/Height, Text/Caption, Font and Frame the
// handler may change; band->Height and band->Visible likewise. Lengths set at run time are
// always pixels (1/96 inch), whatever the page's Units in the stream. Changes stay until a
// handler changes them again, also across runs.
// Engine rules worth knowing: a data band whose detail bands are all empty is left out unless
// PrintIfDetailEmpty is true; StartNewPage/ForceNewPage never breaks a page that holds no band
// yet; a template band with StartNewPage starts the new page (and its page header) before its
// own before-print handler runs, a band report's after it (a refused band then leaves no empty
// page); the page header sees the row that starts the page; OnNext is raised after each move
// that lands on a row (not after the last); a data band's dataset is opened when closed (a
// report dataset with OpenDataSource false stays closed and prints no rows) and moved with
// First/Next, so its own scroll events run; a memo that does not stretch shows the lines that
// fit its height.
// Any exception raised by a handler, event or callback stops the preparation and reaches the
// caller unchanged; nothing is printed or previewed from a half-built report (the prepared pages
// are cleared).
//
// Export filters in a stream: {class: TReportExportFilter, name: frxExportCSV, Format: CSV,
//   Settings: {Separator: ";", ForceQuotes: false, UTF8: false}}; Format is PDF, PNG, JPEG, BMP,
//   TIFF, GIF, TXT, HTML or CSV (other names load and raise when used); the common keys
//   FileName, UseFileCache, ShowProgress, OverwritePrompt, DataOnly; any format's own settings go
//   under Settings (TXT: Frames, EmptyLines, DeleteEmptyColumns; HTML: FixedWidth, Background,
//   Centered; CSV: Separator, ForceQuotes, UTF8, NoSysSymbols; images: Resolution in dpi).
// Output back-ends: printing, the preview window and PDF/image writing need Qt; the Qt layer
// installs them with qtreport::InstallReportBackend(). Batch runs set a preview sink
// (SetPreviewSinkDirectory / SetPreviewSinkCallback): every preview then writes the prepared
// report (".vpr") and its PDF there instead of opening a window.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/Export.h"
#include "platform/report/Model.h"
#include "platform/report/Output.h"
#include "platform/report/Prepared.h"

namespace report {

class Engine;

using TGetValueEvent = std::function<void(const std::string& VarName, rtl::Variant& Value)>;
using TReportBeforePrint = std::function<void(TCustomReport* Sender, bool& PrintReport)>;

class TCustomReport : public rtl::TComponent {
 public:
  explicit TCustomReport(rtl::TComponent* owner = nullptr);
  ~TCustomReport() override;

  std::string Title;
  TGetValueEvent OnGetValue;
  rtl::TNotifyEvent OnStartReport, OnEndReport;
  TReportBeforePrint BeforePrint;
  int Copies = 1;
  bool PrintIfEmpty = true;
  // The measurer for this report; nullptr uses DefaultTextMeasurer().
  std::shared_ptr<ITextMeasurer> Measurer;

  // Report datasets the templates may name (besides the owner's dataset components).
  std::vector<TReportDataSet*>& DataSets() { return datasets_; }
  TReportDataSet* FindDataSet(std::string_view userName) const;
  void AddDataSet(TReportDataSet* ds);

  // Declared variables (expression texts) and values set at run time.
  void DeclareVariable(const std::string& name, const std::string& expression);
  bool IsDeclared(const std::string& name) const;
  void SetVariable(const std::string& name, rtl::Variant value);
  void ClearVariableValues() { values_.clear(); }

  std::vector<TReportPage*> Pages() const { return pages_; }
  TReportPage* FindPage(std::string_view name) const;
  TReportBand* FindBand(std::string_view name) const;
  // An object or band by name: the report's own, then the owner's.
  rtl::TComponent* FindObject(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindObject(name));
  }

  // Prepares the report; ClearLastReport false appends to the pages prepared before.
  // Answers true when pages were prepared.
  bool PrepareReport(bool ClearLastReport = true);
  const PreparedReport& Prepared() const { return prepared_; }
  PreparedReport& Prepared() { return prepared_; }
  bool IsPrepared() const { return is_prepared_; }
  // The page being prepared (1-based) while preparing.
  int PageNo() const { return page_no_; }

  void ShowReport(bool ClearLastReport = true);
  void ShowPreparedReport();
  bool Print();
  void Export(TReportExportFilter& filter);

  // While preparing (inside handlers): evaluates an expression of the memo language in the
  // current context, e.g. Calc("SUM(<DEVEN.\"VAL_ACUM\">)") in a footer's before-print handler.
  // Raises EReportError when the report is not being prepared.
  rtl::Variant Calc(const std::string& expression);
  // The dataset a band report's detail band iterates when it names none.
  virtual rtl::TComponent* MainDataSet() const { return nullptr; }
  // Band reports evaluate a band's before-print handler before they start the new page the band
  // asks for; templates start the page first, so that the page header sees the new row.
  virtual bool NewPageBeforeHandler() const { return true; }

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  friend class TReportPage;
  friend class Engine;
  std::vector<TReportPage*> pages_;
  std::vector<TReportDataSet*> datasets_;
  std::vector<std::pair<std::string, std::string>> variables_;  // declared, in order
  std::map<std::string, rtl::Variant> values_;
  PreparedReport prepared_;
  bool is_prepared_ = false;
  int page_no_ = 0;
  Engine* engine_ = nullptr;
};

// Template report of a data module.
class TfrxReport : public TCustomReport {
 public:
  using TCustomReport::TCustomReport;
  std::string ClassName() const override { return "TfrxReport"; }
  // Preview and engine settings of the template, kept for the preview window.
  std::string EngineVersion;
  std::vector<std::string> PreviewButtons;
  bool PreviewAllowEdit = false;
  double PreviewZoom = 1.0;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

// Band report of a form: the report is its own page.
class TQuickRep : public TCustomReport {
 public:
  explicit TQuickRep(rtl::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TQuickRep"; }

  TReportPage& Page() { return *page_; }
  rtl::TComponent* DataSet() const { return dataset_; }
  void SetDataSet(rtl::TComponent* dataset);
  std::string& ReportTitle() { return Title; }
  rtl::TComponent* MainDataSet() const override { return dataset_; }
  bool NewPageBeforeHandler() const override { return false; }

  // Prepares and previews; a failure while building closes the preview without a message.
  void Preview();
  // Prepares and prints; failures reach the caller.
  bool Print();

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  TReportPage* page_;
  rtl::TComponent* dataset_ = nullptr;
};

}  // namespace report
