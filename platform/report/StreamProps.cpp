#include "platform/report/StreamProps.h"

#include <cstdlib>

namespace report {

namespace {

const std::vector<std::pair<std::string, TColor>>& NamedColors() {
  static const std::vector<std::pair<std::string, TColor>> colors = {
      {"clBlack", 0x000000},  {"clMaroon", 0x000080},  {"clGreen", 0x008000},
      {"clOlive", 0x008080},  {"clNavy", 0x800000},    {"clPurple", 0x800080},
      {"clTeal", 0x808000},   {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},    {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},  {"clNone", clNone},      {"clWindow", 0xFFFFFF},
      {"clBtnFace", 0xF0F0F0}};
  return colors;
}

}  // namespace

TColor ParseColor(const std::string& text, bool& ok) {
  ok = true;
  for (const auto& [n, c] : NamedColors())
    if (n == text) return c;
  if (text.empty()) {
    ok = false;
    return clNone;
  }
  char* end = nullptr;
  long long v = 0;
  if (text[0] == '$')
    v = std::strtoll(text.c_str() + 1, &end, 16);
  else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    v = std::strtoll(text.c_str() + 2, &end, 16);
  else
    v = std::strtoll(text.c_str(), &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 0x7FFFFFFF) {
    ok = false;
    return clNone;
  }
  return static_cast<TColor>(v);
}

TColor ReadColor(rtl::StreamNode& props, std::string_view key) {
  const std::string t = props.String(key);
  bool ok = false;
  const TColor c = ParseColor(t, ok);
  if (!ok) props.Fail(key, "color no válido '" + t + "'");
  return c;
}

TFont ReadFont(rtl::StreamNode& props, std::string_view key, const TFont& base) {
  TFont f = base;
  rtl::StreamNode n(props.Node(key), props.Context() + ", " + std::string(key));
  f.Name = n.String("Name", f.Name);
  f.Size = n.Double("Size", f.Size);
  if (n.Has("Height")) f.Size = std::abs(n.Double("Height")) * 72.0 / 96.0;
  if (n.Has("Color")) f.Color = ReadColor(n, "Color");
  if (n.Has("Style")) {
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
  if (f.Size <= 0) n.Fail("Size", "el tamaño de la fuente debe ser positivo");
  auto unread = n.UnreadKeys();
  if (!unread.empty()) n.Fail(unread.front(), "propiedad desconocida");
  return f;
}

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
