// The values behind printed texts as spreadsheets want them: the engine's display formats and
// the code's number patterns turned into spreadsheet number formats (the codes that Office Open
// XML and the XML spreadsheet take), and those codes into OpenDocument number styles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/Prepared.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

namespace report {

// A FormatFloat pattern as a spreadsheet format: digits, separators and sections as they are,
// every other character a quoted literal (the pattern's "%" does not scale the value, so it is
// a literal too): "$ ###,###,##0.00" gives "\"$ \"###,###,##0.00".
std::string SheetFormatOfPattern(std::string_view pattern);

// A FormatDateTime pattern ("dd/mm/yyyy hh:nn") as a spreadsheet date format, the separators
// those of the settings.
std::string SheetFormatOfDatePattern(std::string_view pattern, const rtl::FormatSettings& fs);

// The value a text object prints, when it prints one number or date alone: `v` is what its
// field or expression gives, `fmt` the object's display format as the engine applies it (a
// FormatFloat pattern, a date pattern or a Format directive such as "%2.2m", the regional
// currency). Texts that are not numbers, and directives that print text, give no value.
PValue ValueOfPrinted(const rtl::Variant& v, const std::string& fmt, const rtl::FormatSettings& fs);

// A number that code printed with a FormatFloat pattern.
PValue NumberOfPattern(double v, std::string_view pattern);

// A spreadsheet format made by the functions above, read back into its parts for the
// OpenDocument number styles: sections ("positive;negative"), each a list of literals, one number
// and date and time fields.
struct SheetToken {
  enum class Kind : uint8_t { Literal, Number, Day, Month, Year, Hours, Minutes, Seconds };
  Kind Type = Kind::Literal;
  std::string Text;          // a literal's text
  int Decimals = 0;          // a number's decimal places
  int MinIntegerDigits = 0;  // a number's "0"s before the point
  bool Grouping = false;     // a number's thousands separators
  bool Long = false;         // "dd", "mm", "yyyy", "hh", "ss": two digits (four for the year)
};
struct SheetSection {
  std::vector<SheetToken> Tokens;
  bool IsDate() const;
};
std::vector<SheetSection> ParseSheetFormat(std::string_view format);

// "2026-11-30T00:00:00" of a date's serial number (days since 1899-12-30).
std::string IsoDateTime(double serial);

}  // namespace report
