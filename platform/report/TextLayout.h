// Text measurement and line breaking. Stretching memos grow by the lines their text needs, so
// the engine measures with the same metrics the output draws with: Qt font metrics in
// production (qtreport::InstallQtTextMeasurer), a plain proportional estimate otherwise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/Prepared.h"

namespace report {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width in pixels (1/96 inch) of the text in the font and style.
  virtual double TextWidth(const TFont& font, const TFontStyle& style, std::string_view text) = 0;
  // Distance between two baselines and the ascent, in pixels.
  virtual double LineHeight(const TFont& font) = 0;
  virtual double Ascent(const TFont& font) = 0;
};

// Average-width estimate: 0.5 em per character (0.6 for bold), line height 1.15 em.
class PlainTextMeasurer : public ITextMeasurer {
 public:
  double TextWidth(const TFont& font, const TFontStyle& style, std::string_view text) override;
  double LineHeight(const TFont& font) override;
  double Ascent(const TFont& font) override;
};

// The measurer used by reports that set none of their own. The Qt layer installs its own at
// start; nullptr restores the plain one.
void SetDefaultTextMeasurer(std::shared_ptr<ITextMeasurer> measurer);
std::shared_ptr<ITextMeasurer> DefaultTextMeasurer();

enum class THAlign { Left, Center, Right, Justify };
enum class TVAlign { Top, Center, Bottom };

// One styled piece of source text; HTML tags (<b> <i> <u> <s> <br> <font color="#rrggbb">) are
// turned into runs by ParseHtmlRuns; without tags the whole text is one run.
struct StyledSpan {
  std::string Text;
  TFontStyle Style;
  TColor Color = clBlack;
};
std::vector<StyledSpan> ParseHtmlRuns(std::string_view text, const TFont& base);
std::vector<StyledSpan> PlainRuns(std::string_view text, const TFont& base);

struct LayoutOptions {
  double Width = 0;  // available width; lines break at blanks to fit when WordWrap
  bool WordWrap = true;
  THAlign HAlign = THAlign::Left;
  double GapX = 2, GapY = 1;  // inner padding
};

// Lines with runs positioned relative to the box's left edge; baselines relative to its top.
struct LaidOutText {
  std::vector<PLine> Lines;
  double LineHeight = 0;
  double Ascent = 0;
  double ContentHeight() const;  // all lines plus the vertical padding
  double GapY = 1;
};

LaidOutText LayoutText(ITextMeasurer& m, const TFont& font, const std::vector<StyledSpan>& spans,
                       const LayoutOptions& opt);

}  // namespace report
