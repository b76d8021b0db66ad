// Reading the model's property kinds from streams (internal to the engine).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/Model.h"
#include "platform/rtl/Stream.h"

namespace report {

TColor ReadColor(rtl::StreamNode& props, std::string_view key);
TColor ParseColor(const std::string& text, bool& ok);
TFont ReadFont(rtl::StreamNode& props, std::string_view key, const TFont& base);
TFrame ReadFrame(rtl::StreamNode& props, std::string_view key);
THAlign ReadHAlign(rtl::StreamNode& props, std::string_view key);
TVAlign ReadVAlign(rtl::StreamNode& props, std::string_view key);
const std::vector<std::pair<std::string, TBandKind>>& BandKinds();

template <class E>
E ReadEnum(rtl::StreamNode& props, std::string_view key,
           const std::vector<std::pair<std::string, E>>& names) {
  const std::string v = props.String(key);
  for (const auto& [n, e] : names)
    if (n == v) return e;
  std::string list;
  for (const auto& [n, e] : names) list += (list.empty() ? "" : ", ") + n;
  props.Fail(key, "valor desconocido '" + v + "' (se esperaba " + list + ")");
}

// Classes a template may nest (pages, bands, objects), by class name.
std::map<std::string, rtl::StreamLoader::Factory>& TemplateClasses();

}  // namespace report
