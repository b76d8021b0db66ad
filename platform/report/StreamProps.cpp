/*
 * Reads colours, fonts, frames and alignments from the properties of a stream node and reports bad
 * input through the node's Fail, which names the key. ReadFont and ReadFrame open a nested node,
 * read the keys they know and then reject whatever is left unread. ReadColor serves both, and
 * ReadEnum matches names against the tables kept here.
 */
#include "platform/report/StreamProps.h"

#include <cstdlib>

#include "platform/rtl/Colors.h"

namespace report {

// The outcome is told by ok alone; the clNone of a failure is only a filler, so callers must test
// ok as ReadColor does.
TColor ParseColor(const std::string& text, bool& ok) {
  TColor c = clNone;
  ok = rtl::TryStringToColor(text, c);
  // Paper has no desktop palette: a system colour prints as the colour it stands for.
  return ok ? ColorToRGB(c) : clNone;
}

TColor ReadColor(rtl::StreamNode& props, std::string_view key) {
  const std::string t = props.String(key);
  bool ok = false;
  const TColor c = ParseColor(t, ok);
  if (!ok) props.Fail(key, "color no válido '" + t + "'");
  return c;
}

// Starts from a copy of base, so keys that are absent inherit its values.
TFont ReadFont(rtl::StreamNode& props, std::string_view key, const TFont& base) {
  TFont f = base;
  // The key is added to the context, so that messages about the nested node say which property
  // they belong to.
  rtl::StreamNode n(props.Node(key), props.Context() + ", " + std::string(key));
  f.Name = n.String("Name", f.Name);
  f.Size = n.Double("Size", f.Size);
  // Height is in pixels at 96 to the inch and wins over Size when both are given. Its sign is
  // ignored: 16 and -16 both give 12 points.
  if (n.Has("Height")) f.Size = std::abs(n.Double("Height")) * 72.0 / 96.0;
  if (n.Has("Color")) f.Color = ReadColor(n, "Color");
  if (n.Has("Style")) {
    // A given Style replaces the inherited one instead of adding to it, so an empty list turns a
    // bold base into plain text.
    f.Style = TFontStyle{};
    for (const auto& s : n.Strings("Style")) {
      if (s == "Bold" || s == "fsBold")
        f.Style.Bold = true;
      else if (s == "Italic" || s == "fsItalic")
        f.Style.Italic = true;
      else if (s == "Underline" || s == "fsUnderline")
        f.Style.Underline = true;
      else if (s == "StrikeOut" || s == "fsStrikeOut")
        f.Style.StrikeOut = true;
      else
        n.Fail("Style", "estilo desconocido '" + s + "'");
    }
  }
  // Checked after Height is applied, so a height of 0 is caught here too.
  if (f.Size <= 0) n.Fail("Size", "el tamaño de la fuente debe ser positivo");
  // Has to follow the last read: a new property must be read above this line, or it is rejected as
  // unknown.
  auto unread = n.UnreadKeys();
  if (!unread.empty()) n.Fail(unread.front(), "propiedad desconocida");
  return f;
}

// Has no base: what the node omits keeps the defaults of TFrame. The sides add up, so "Left" and
// "Top" together set both.
TFrame ReadFrame(rtl::StreamNode& props, std::string_view key) {
  TFrame fr;
  rtl::StreamNode n(props.Node(key), props.Context() + ", " + std::string(key));
  for (const auto& s : n.Strings("Sides")) {
    if (s == "Left")
      fr.Left = true;
    else if (s == "Top")
      fr.Top = true;
    else if (s == "Right")
      fr.Right = true;
    else if (s == "Bottom")
      fr.Bottom = true;
    else if (s == "All")
      fr.All(true);
    else
      n.Fail("Sides", "lado desconocido '" + s + "'");
  }
  fr.Width = n.Double("Width", fr.Width);
  if (n.Has("Color")) fr.Color = ReadColor(n, "Color");
  auto unread = n.UnreadKeys();
  if (!unread.empty()) n.Fail(unread.front(), "propiedad desconocida");
  return fr;
}

// Names must match exactly, case included. The table's order is also the order in which ReadEnum
// lists the accepted names in its error.
THAlign ReadHAlign(rtl::StreamNode& props, std::string_view key) {
  static const std::vector<std::pair<std::string, THAlign>> v = {{"Left", THAlign::Left},
                                                                 {"Center", THAlign::Center},
                                                                 {"Right", THAlign::Right},
                                                                 {"Justify", THAlign::Justify}};
  return ReadEnum(props, key, v);
}

TVAlign ReadVAlign(rtl::StreamNode& props, std::string_view key) {
  static const std::vector<std::pair<std::string, TVAlign>> v = {
      {"Top", TVAlign::Top}, {"Center", TVAlign::Center}, {"Bottom", TVAlign::Bottom}};
  return ReadEnum(props, key, v);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::pair<std::string, TBandKind>>& BandKinds() {
  static const std::vector<std::pair<std::string, TBandKind>> kinds = {
      {"ReportTitle", TBandKind::ReportTitle},
      {"ReportSummary", TBandKind::ReportSummary},
      {"PageHeader", TBandKind::PageHeader},
      {"PageFooter", TBandKind::PageFooter},
      {"ColumnHeader", TBandKind::ColumnHeader},
      {"Header", TBandKind::Header},
      {"Footer", TBandKind::Footer},
      {"MasterData", TBandKind::MasterData},
      {"DetailData", TBandKind::DetailData},
      {"SubDetailData", TBandKind::SubDetailData},
      {"GroupHeader", TBandKind::GroupHeader},
      {"GroupFooter", TBandKind::GroupFooter},
      {"Child", TBandKind::Child}};
  return kinds;
}

}  // namespace report
