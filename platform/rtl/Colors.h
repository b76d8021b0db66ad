// One vocabulary of colours and fonts for the forms and the reports.
//
// A colour is a 32-bit value laid out as the original's: 0x00BBGGRR for a plain colour, or a
// system colour (the high bit set, the low byte naming the system element) that stands for a
// colour of the desktop's palette (ColorToRGB). clNone means "not painted". Streams write
// colours by name ("clInfoBk", any case), in the original's hexadecimal form ("$00E1FFFF" or
// "0x00E1FFFF") or as a number.
//
// Fonts are named as the original names them ("MS Sans Serif", "Arial"); FontFamilyFor gives the
// installed family with the same metrics that draws them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {
inline namespace colors {

using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((static_cast<uint32_t>(b & 0xFF) << 16) |
                             (static_cast<uint32_t>(g & 0xFF) << 8) |
                             static_cast<uint32_t>(r & 0xFF));
}
constexpr int GetRValue(TColor c) {
  return static_cast<int>(static_cast<uint32_t>(c) & 0xFF);
}
constexpr int GetGValue(TColor c) {
  return static_cast<int>((static_cast<uint32_t>(c) >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c) {
  return static_cast<int>((static_cast<uint32_t>(c) >> 16) & 0xFF);
}

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The plain colour a system colour stands for on a light desktop theme; plain colours as
// they are.
TColor ColorToRGB(TColor c);
// "clInfoBk", "$00E1FFFF", "255"; raises rtl::EConvertError "'x' no es un color válido".
TColor StringToColor(std::string_view text);
std::string ColorToString(TColor c);

}  // namespace colors

// False when the text names no colour.
bool TryStringToColor(std::string_view text, TColor& color);

// The installed family that draws a font the original names (the name itself when none stands
// in for it), and every such substitution, names in lower case.
std::string FontFamilyFor(std::string_view name);
const std::vector<std::pair<std::string, std::string>>& FontSubstitutes();

}  // namespace rtl
