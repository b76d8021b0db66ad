// Fonts of the control model; its colours are the shared vocabulary of platform/rtl/Colors.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Colors.h"

namespace vcl {

// The colours are the shared vocabulary's (platform/rtl/Colors.h).
using namespace rtl::colors;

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
