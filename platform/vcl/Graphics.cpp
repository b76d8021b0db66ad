/*
 * Turns colours into text and back, and resolves symbolic system colours to fixed RGB values. One
 * name table serves both directions: StringToColor searches it by name before trying a number, and
 * ColorToString searches it by value before falling back to hexadecimal. Neither resolves a system
 * colour, so the symbolic value survives a round trip and ColorToRGB is a separate step.
 */
#include "platform/vcl/Graphics.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exception.h"

namespace vcl {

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

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

TColor ColorToRGB(TColor c) {
  // A top byte of FF marks a system colour and the low byte selects it; other values pass through
  // unchanged. So 0xFF000005 gives white.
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

TColor StringToColor(std::string_view text) {
  for (const auto& n : kNames)
    if (EqualNoCase(text, n.name)) return n.color;
  std::string s(text);
  if (!s.empty()) {
    const bool hex = s[0] == '$';
    const char* begin = s.c_str() + (hex ? 1 : 0);
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, hex ? 16 : 10);
    // The whole text must be a number: "12x" and a lone "$" both fail. The range takes signed and
    // unsigned 32-bit spellings, so "-1" and "$FFFFFFFF" give the same colour.
    if (end && *end == '\0' && end != begin && v >= INT32_MIN && v <= 0xFFFFFFFFLL)
      return static_cast<TColor>(static_cast<uint32_t>(v));
  }
  throw rtl::EConvertError("'" + s + "' no es un color válido");
}

std::string ColorToString(TColor c) {
  // The first entry with the value wins. An unnamed 0x123456 becomes "$00123456", which
  // StringToColor reads back.
  for (const auto& n : kNames)
    if (n.color == c) return n.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace vcl
