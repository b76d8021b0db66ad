// Fuzz target for the runtime's readers of outside text: INI files, numbers, dates, format
// patterns and code-page conversions. The first byte chooses the reader; the rest is its input.
// Every reader must answer or raise its own error kind, never crash or leak; texts that parse
// must survive a round trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variant.h"

namespace {

// A failed check aborts the process, because an exception could be swallowed by a reader's catch
// block and go unnoticed.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Integers that parse must come back with the same value from their own text. A float need only
// give a text that parses again, since the two doubles are not compared. The remaining calls just
// have to return, and the variant conversion may also raise EVariantError.
void FuzzNumbers(std::string_view s) {
  const rtl::FormatSettings fs;
  int32_t i = 0;
  if (rtl::TryStrToInt(s, i)) Check(rtl::StrToInt(rtl::IntToStr(i)) == i);
  int64_t l = 0;
  if (rtl::TryStrToInt64(s, l)) Check(rtl::StrToInt64(rtl::IntToStr(l)) == l);
  double d = 0;
  if (rtl::TryStrToFloat(s, d, fs)) {
    double back = 0;
    Check(rtl::TryStrToFloat(rtl::FloatToStr(d, fs), back, fs));
    rtl::FloatToStrF(d, rtl::TFloatFormat::ffCurrency, 12, 2, fs);
    rtl::FormatFloat("#,##0.00", d, fs);
  }
  rtl::Currency c;
  rtl::TryStrToCurr(s, c, fs);
  try {
    rtl::Variant(std::string(s)).AsInteger();
  } catch (const rtl::EVariantError&) {
  }
}

void FuzzDates(std::string_view s) {
  const rtl::FormatSettings fs;
  rtl::TDateTime t;
  if (rtl::TryStrToDateTime(s, t, fs)) {
    rtl::TDateTime back;
    Check(rtl::TryStrToDateTime(rtl::DateTimeToStr(t, fs), back, fs));
  }
  rtl::TryStrToDate(s, t, fs);
  rtl::TryStrToTime(s, t, fs);
}

void FuzzPatterns(std::string_view s) {
  const rtl::FormatSettings fs;
  // Zero, a negative, a fraction ending in 5, an 18-digit value and a tiny one take the pattern
  // through its sign, rounding and width cases. This call and the date one stand outside the try,
  // so an exception from either ends the run as a failure.
  for (double v : {0.0, -1250.5, 2.675, 1e17, 1.5e-7}) rtl::FormatFloat(s, v, fs);
  rtl::FormatDateTime(s, rtl::EncodeDateTime(2024, 2, 29, 13, 5, 9, 45), fs);
  try {
    rtl::FormatV(s, {42, 2.5, "texto", rtl::Currency::FromInt(3)}, fs);
  } catch (const rtl::EConvertError&) {
  }
}

// The names come from the reader's own lists, so each key it reports must also be found by
// ValueExists.
void FuzzIni(std::string_view s) {
  rtl::TIniFile ini = rtl::TIniFile::FromText(s);
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      Check(ini.ValueExists(section, key));
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
    }
  }
}

void FuzzText(std::string_view s) {
  std::string utf8 = rtl::FromAnsi(s);
  Check(rtl::IsValidUtf8(utf8));
  // Here the input is taken as code-page bytes, and the way to UTF-8 and back must return every
  // byte. Further down the same bytes are read as UTF-8, which may be malformed.
  Check(rtl::ToAnsi(utf8) == s);
  rtl::ToAnsi(s);
  std::string decoded = rtl::DecodeText(s);
  Check(rtl::IsValidUtf8(decoded));
  rtl::TruncateBytes(s, s.size() / 2);
  rtl::Copy(s, 2, 3);
  rtl::AnsiUpperCase(s);
  rtl::StringReplace(s, "a", "b", rtl::rfReplaceAll | rtl::rfIgnoreCase);
  // One reading of malformed bytes: every count, cut and conversion agrees.
  const size_t n = rtl::utf8::Count(s);
  Check(rtl::utf8::ToUtf32(s).size() == n);
  Check(rtl::utf8::Split(s).size() == n);
  Check(rtl::utf8::Count(rtl::utf8::Prefix(s, n / 2)) == n / 2);
  const std::string clean = rtl::utf8::Sanitize(s);
  // Repair may replace malformed bytes but must keep the count at n.
  Check(rtl::utf8::IsValid(clean) && rtl::utf8::Count(clean) == n);
  Check(rtl::utf8::FromUtf16(rtl::utf8::ToUtf16(s)) == clean);
  Check(rtl::utf8::Count(rtl::AnsiUpperCase(s)) == n);
  // Deleting the first byte must shorten the text only when that byte is a whole character; one
  // byte of a longer sequence need not match anything.
  if (!s.empty())
    Check(rtl::StringReplace(s, s.substr(0, 1), "", rtl::rfIgnoreCase).size() < s.size() ||
          rtl::utf8::SequenceLength(s, 0) != 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no reader to choose, and size - 1 would wrap around.
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      FuzzNumbers(input);
      break;
    case 1:
      FuzzDates(input);
      break;
    case 2:
      FuzzPatterns(input);
      break;
    case 3:
      FuzzIni(input);
      break;
    default:
      FuzzText(input);
      break;
  }
  return 0;
}
