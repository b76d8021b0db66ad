/*
 * Turns colours into text and back, resolves system colours to plain ones and maps font names to
 * substitute families. Parsing and formatting share one table of names, so a named colour survives
 * a round trip, and a colour without a name goes out as hexadecimal that the parser reads again.
 * System colours stay symbolic in both directions and become a plain colour in ColorToRGB. The
 * tables are constant, so no call depends on an earlier one.
 */
#include "platform/rtl/Colors.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace rtl {

namespace {

struct NamedColor {
  const char* name;
  TColor color;
};

constexpr NamedColor kNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

}  // namespace

inline namespace colors {

TColor ColorToRGB(TColor c) {
  // A top byte of 0xFF marks a system colour. clNone (0x1FFFFFFF) and clDefault (0x20000000) lack
  // it and pass through unchanged, so the result can still be one of them.
  if ((static_cast<uint32_t>(c) & 0xFF000000u) != 0xFF000000u) return c;
  switch (c & 0xFF) {
    case 5:  // window
    case 14:
      return clWhite;
    case 8:  // texts
    case 18:
    case 23:
      return clBlack;
    case 13:
      return RGB(0, 120, 215);
    case 15:
      return RGB(240, 240, 240);
    case 16:
      return RGB(160, 160, 160);
    case 17:
      return RGB(109, 109, 109);
    case 24:
      return RGB(255, 255, 225);
    case 2:
      return RGB(153, 180, 209);
    default:
      return RGB(200, 200, 200);
  }
}

}  // namespace colors

bool TryStringToColor(std::string_view text, TColor& color) {
  for (const auto& n : kNames)
    if (SameText(text, n.name)) {
      color = n.color;
      return true;
    }
  std::string s(text);
  int base = 10;
  size_t skip = 0;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    skip = 1;
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    skip = 2;
  }
  const char* begin = s.c_str() + skip;
  char* end = nullptr;
  const long long v = std::strtoll(begin, &end, base);
  // A lone "$" leaves end at begin and trailing characters leave *end non-zero; both are rejected
  // with color untouched. The range takes signed and unsigned spellings of 32 bits: "-16777192"
  // and "$FF000018" both give clInfoBk.
  if (s.empty() || !end || *end != '\0' || end == begin || v < INT32_MIN || v > 0xFFFFFFFFLL)
    return false;
  color = static_cast<TColor>(static_cast<uint32_t>(v));
  return true;
}

inline namespace colors {

TColor StringToColor(std::string_view text) {
  TColor c = clNone;
  if (!TryStringToColor(text, c))
    throw rtl::EConvertError("'" + std::string(text) + "' no es un color válido");
  return c;
}

std::string ColorToString(TColor c) {
  for (const auto& n : kNames)
    if (n.color == c) return n.name;
  // The cast to unsigned prints the bit pattern as eight digits: RGB(255, 255, 225) gives
  // "$00E1FFFF".
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace colors

const std::vector<std::pair<std::string, std::string>>& FontSubstitutes() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"arial", "Liberation Sans"},           {"ms sans serif", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},    {"ms shell dlg 2", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},          {"verdana", "Liberation Sans"},
      {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
      {"times new roman", "Liberation Serif"}};
  return table;
}

// One lookup, not a chain: "Arial" gives "Liberation Sans", and an unlisted name comes back as it
// was passed.
std::string FontFamilyFor(std::string_view name) {
  for (const auto& [from, to] : FontSubstitutes())
    if (SameText(name, from)) return to;
  return std::string(name);
}

}  // namespace rtl
