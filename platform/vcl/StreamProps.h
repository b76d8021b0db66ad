// Helpers shared by the control classes to read their stream properties.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Graphics.h"

namespace vcl {
// "true"/"false", "1"/"0", "yes"/"no", "sí"/"no" (batch driving and scripts).
bool ParseBoolText(const std::string& value, bool& out);
}  // namespace vcl

namespace vcl::stream {

// An enumeration value by its name; fails the load naming the key and the accepted names.
template <class E>
E Enum(rtl::StreamNode& props, std::string_view key, E def,
       const std::vector<std::pair<const char*, E>>& names) {
  if (!props.Has(key)) return def;
  const std::string v = props.String(key);
  for (const auto& [n, e] : names)
    if (v == n) return e;
  std::string accepted;
  for (const auto& [n, e] : names) accepted += (accepted.empty() ? "" : ", ") + std::string(n);
  props.Fail(key, "valor '" + v + "' no válido (se espera " + accepted + ")");
}

TColor Color(rtl::StreamNode& props, std::string_view key, TColor def);
TFont Font(rtl::StreamNode& props, std::string_view key, TFont def);
// A modal result by name ("mrOk") or number.
int ModalResult(rtl::StreamNode& props, std::string_view key, int def);

}  // namespace vcl::stream
