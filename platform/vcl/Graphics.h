// Colours and fonts of the control model.
//
// A colour is a 32-bit value laid out as the original's: 0x00BBGGRR for a plain colour, or a
// system colour (the high bit set, the low byte naming the system element) that each back-end
// turns into its palette's colour. Streams write colours by name ("clInfoBk"), in the
// original's hexadecimal form ("$00E1FFFF") or as a number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vcl {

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

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The plain colour a system colour stands for on a light desktop theme; plain colours as
// they are.
TColor ColorToRGB(TColor c);
// "clInfoBk", "$00E1FFFF", "255"; raises rtl::EConvertError "'x' no es un color válido".
TColor StringToColor(std::string_view text);
std::string ColorToString(TColor c);

enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  bool Bold() const { return (Style & static_cast<uint8_t>(TFontStyle::fsBold)) != 0; }
  bool Italic() const { return (Style & static_cast<uint8_t>(TFontStyle::fsItalic)) != 0; }
  bool Underline() const { return (Style & static_cast<uint8_t>(TFontStyle::fsUnderline)) != 0; }
  bool operator==(const TFont&) const = default;
};

}  // namespace vcl
