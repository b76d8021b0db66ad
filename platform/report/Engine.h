// Preparation of a report into pages (internal to the engine).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/report/Expr.h"
#include "platform/report/Report.h"

namespace report {

class Engine : public ExprContext {
 public:
  explicit Engine(TCustomReport& report);
  // Prepares into the report's prepared pages (appending). Answers false when the report's
  // before-print handler refused it.
  bool Run();

  rtl::Variant Variable(const std::string& name) override;
  rtl::Variant Field(const std::string& dataset, const std::string& field) override;
  rtl::Variant Aggregate(const ExprNode& call) override;
  rtl::Variant Calc(const std::string& expression);
  // Group conditions, declared values and Calc texts, parsed once per preparation.
  const ExprNode& Parsed(const std::string& expression);

 private:
  struct Links {
    TReportBand* header = nullptr;
    TReportBand* footer = nullptr;
    std::vector<TReportBand*> groups;   // group headers, outermost first
    std::vector<TReportBand*> details;  // data bands under this one
    std::vector<TReportBand*> childrenAfter, childrenBefore;
    TReportBand* dataOf = nullptr;  // header/footer/group band: its data band
    TReportBand* groupFooter = nullptr;
  };
  struct PageInfo {
    TReportBand* title = nullptr;
    TReportBand* summary = nullptr;
    TReportBand* pageHeader = nullptr;
    TReportBand* pageFooter = nullptr;
    TReportBand* columnHeader = nullptr;
    std::vector<TReportBand*> top;  // top-level data bands in order
  };
  struct Agg {
    TReportBand* target = nullptr;
    TReportBand* owner = nullptr;
    std::shared_ptr<ExprNode> call;  // a copy: memo texts may be replaced while preparing
    double sum = 0, min = 0, max = 0;
    int64_t count = 0;
  };
  struct Cached {
    std::string source;
    std::vector<MemoPiece> pieces;
  };
  struct Laid;
  // Headings (data-band headers, group headers and their children) printed on page `page`
  // from item `item` and height `y` on, with no band of their rows after them yet: a heading
  // never ends a page alone.
  struct Keep {
    bool active = false;
    size_t page = 0, item = 0;
    double y = 0;
    std::vector<TReportBand*> bands;
  };

  void Analyze(TReportPage* page);
  TReportBand* BandByName(TReportPage* page, const std::string& name) const;
  void RegisterAggregates();
  TReportBand* DefaultAggregateTarget(TReportBand* owner) const;

  void RunMainPage(TReportPage* page);
  void RunBody(TReportPage* page);
  void RunDataBand(TReportBand* band);
  bool PrintBandTree(TReportBand* band);
  void RenderBand(TReportBand* band);
  void NewPage();
  // A page break that takes along the headings printed at the bottom of the page whose rows
  // have printed nothing yet (see Keep).
  void NewPageKeepingHeadings();
  bool KeepsHeadingsHere() const;
  void FinishPage(bool last);
  void PrintPageBand(TReportBand* band);

  IReportCursor* BandCursor(TReportBand* band, TReportDataSet** rds);
  // The text an object prints; `value` takes the number or date behind it when it prints one
  // alone.
  std::string ObjectText(TReportObject* obj, PValue* value = nullptr);
  std::string ExpandMemo(TReportMemo* memo, PValue* value = nullptr);
  // A text with [expressions] outside any memo (the report's title); `where` names it in errors.
  std::string ExpandText(const std::string& text, const std::string& where);
  const std::vector<MemoPiece>& Pieces(TReportMemo* memo);
  std::string FormatValue(const rtl::Variant& v, const std::string& fmt, bool hideZeros);
  void Accumulate(TReportBand* data);
  void ResetAggregatesOf(TReportBand* owner);

  // The page being filled; it goes to the prepared pages (their file cache) when it is finished.
  PreparedPage& Cur() { return page_; }
  void PageDone();
  double PageLeft() const;
  double PageTop() const;

  TCustomReport& rep_;
  ITextMeasurer* m_ = nullptr;
  std::shared_ptr<ITextMeasurer> measurerHold_;
  std::map<TReportPage*, PageInfo> pages_;
  std::map<TReportBand*, Links> links_;
  std::set<TReportPage*> subPages_;
  std::map<std::string, Agg> aggs_;
  std::map<const TReportObject*, Cached> cache_;
  std::map<std::string, std::unique_ptr<ExprNode>> parsed_;
  std::map<const TReportBand*, int64_t> printedRows_;
  std::map<rtl::TComponent*, std::shared_ptr<IReportCursor>> cursors_;
  std::map<const TReportPicture*, std::shared_ptr<const PictureData>> lastPicture_;
  std::vector<TReportBand*> reprint_;
  std::map<TReportBand*, double> reprintX_;  // where each repeated header printed (subreports)
  std::set<TReportBand*> headings_;
  Keep keep_;
  std::vector<TReportBand*> dataStack_;
  TReportBand* rendering_ = nullptr;

  TReportPage* main_ = nullptr;
  PreparedPage page_;
  size_t cur_ = 0;  // the number the page being filled will have among the prepared pages
  bool havePage_ = false;
  int pageNo_ = 0;
  double y_ = 0;        // cursor from the printable top, pixels
  double bottom_ = 0;   // where the page footer begins
  double bodyTop_ = 0;  // where the page's body begins, under its headers
  double xOffset_ = 0;
  bool pageHasData_ = false;
  bool inPageBand_ = false;
  int varDepth_ = 0;
};

}  // namespace report
