// Small text codecs of the prepared-report file and the HTML export (internal).
#pragma once

#include <string>
#include <string_view>

namespace report {

// A blank-free token: "%", "~", blanks and control characters as %XX; the empty text as "~".
std::string PercentEncode(std::string_view s);
std::string PercentDecode(std::string_view s);
std::string Base64Encode(std::string_view bytes);
// Raises rtl::EParserError on a character outside the alphabet.
std::string Base64Decode(std::string_view text);
std::string HtmlEscape(std::string_view s);

}  // namespace report
