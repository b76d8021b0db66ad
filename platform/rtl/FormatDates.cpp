// Dates and times to text by the regional settings' patterns.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatInternal.h"

namespace rtl {

using detail::DecimalDigits;
using detail::LowerAscii;
using detail::StartsWithNoCase;

// ---- Date-time patterns -------------------------------------------------------------------------

namespace {

// Reads the whole pattern ahead of formatting, because the hour usually comes before the marker
// that decides its form: in "h:nn am/pm" the "h" is written first. The quote tracker sees each
// character in turn, so an "a/p" inside a quoted text does not count as a marker.
bool PatternHasAmPm(std::string_view p) {
  detail::PatternQuotes quotes;
  for (size_t i = 0; i < p.size(); ++i) {
    if (quotes.At(p[i]) != detail::PatternQuotes::Place::Outside) continue;
    if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p") ||
        StartsWithNoCase(p, i, "ampm"))
      return true;
  }
  return false;
}

std::string Pad2(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// Walks the pattern once and appends to out. The letters "c", "t" and runs of five or more "d"
// call this method again with a pattern from the settings. Each level works out its own twelve and
// lastToken, so a marker in the outer pattern does not reach a nested one: "t am/pm" at 15:30 with
// a ShortTimeFormat of "hh:nn" gives "15:30 pm".
void FormatDateTimeInto(std::string& out, std::string_view p, TDateTime dt,
                        const FormatSettings& fs, int depth) {
  if (depth > 3) return;  // a settings pattern that names itself
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  bool twelve = PatternHasAmPm(p);
  // The last field letter written. Separators, quoted texts, plain characters and the am/pm
  // markers leave it alone, so in "h:mm" the "m" still follows an "h".
  char lastToken = 0;
  size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    char lc = LowerAscii(c);
    // Length of the run of one letter, ignoring case: "Mm" counts as two. It selects the form of
    // most fields.
    size_t run = 1;
    while (i + run < p.size() && LowerAscii(p[i + run]) == lc) ++run;
    switch (lc) {
      case '"':
      case '\'': {
        size_t end = p.find(c, i + 1);
        // An unclosed quote takes the rest of the pattern as text; i then lies past the end and
        // the loop stops.
        if (end == std::string_view::npos) end = p.size();
        out.append(p.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case 'c':
        FormatDateTimeInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
        if (h != 0 || mi != 0 || s != 0) {  // as the original: milliseconds alone show none
          out += ' ';
          FormatDateTimeInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
        }
        // Takes one letter and not the run, so "cc" writes the date and time twice.
        i += 1;
        lastToken = 'c';
        continue;
      case 'd':
        // One or two letters give the number, three or four the day name, five the short date
        // pattern and six or more the long one. DayOfWeek counts from 1 here, hence the - 1 for
        // the name arrays.
        if (run == 1)
          out += std::to_string(d);
        else if (run == 2)
          out += Pad2(d);
        else if (run == 3)
          out += fs.ShortDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
        else if (run == 4)
          out += fs.LongDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
        else if (run == 5)
          FormatDateTimeInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
        else
          FormatDateTimeInto(out, fs.LongDateFormat, dt, fs, depth + 1);
        i += run;
        lastToken = 'd';
        continue;
      case 'm':
        // "m" means minutes right after an hour field and the month elsewhere. "hh:mm" at 09:05
        // gives "09:05", while "mm" on its own in May gives "05" from the month. Three or more
        // letters mean the month name even after an hour.
        if (lastToken == 'h' && run <= 2) {
          out += run == 1 ? std::to_string(mi) : Pad2(mi);
          // Recorded as minutes, so another "m" straight after is read as the month again.
          lastToken = 'n';
        } else {
          if (run == 1)
            out += std::to_string(mo);
          else if (run == 2)
            out += Pad2(mo);
          else if (run == 3)
            out += fs.ShortMonthNames[static_cast<size_t>(mo - 1)];
          else
            out += fs.LongMonthNames[static_cast<size_t>(mo - 1)];
          lastToken = 'm';
        }
        i += run;
        continue;
      case 'y': {
        // Up to two letters give the last two digits, 2005 as "05"; three or more give at least
        // four digits, the year 87 as "0087".
        if (run <= 2) {
          out += Pad2(y % 100);
        } else {
          std::string ys = std::to_string(y);
          if (ys.size() < 4) ys.insert(0, 4 - ys.size(), '0');
          out += ys;
        }
        i += run;
        lastToken = 'y';
        continue;
      }
      case 'h': {
        int hh = h;
        if (twelve) {
          // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
          hh = h % 12;
          if (hh == 0) hh = 12;
        }
        out += run == 1 ? std::to_string(hh) : Pad2(hh);
        i += run;
        lastToken = 'h';
        continue;
      }
      case 'n':
        out += run == 1 ? std::to_string(mi) : Pad2(mi);
        i += run;
        lastToken = 'n';
        continue;
      case 's':
        out += run == 1 ? std::to_string(s) : Pad2(s);
        i += run;
        lastToken = 's';
        continue;
      case 'z': {
        if (run == 1) {
          out += std::to_string(ms);
        } else {
          std::string z = std::to_string(ms);
          // Pads to three digits, 7 ms as "007". The subtraction relies on ms being at most 999.
          out += std::string(3 - z.size(), '0') + z;
        }
        i += run;
        lastToken = 'z';
        continue;
      }
      case 't':
        FormatDateTimeInto(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs,
                           depth + 1);
        i += run;
        lastToken = 't';
        continue;
      case 'a':
        if (StartsWithNoCase(p, i, "am/pm")) {
          std::string_view spec = p.substr(i, 5);
          // The marker keeps the case of the pattern's letters: "AM/PM" gives "PM".
          std::string_view src = h < 12 ? spec.substr(0, 2) : spec.substr(3, 2);
          out.append(src);
          i += 5;
        } else if (StartsWithNoCase(p, i, "a/p")) {
          out += h < 12 ? p[i] : p[i + 2];
          i += 3;
        } else if (StartsWithNoCase(p, i, "ampm")) {
          // Unlike the two markers above, which copy letters from the pattern, "ampm" takes its
          // texts from the settings.
          out += h < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else {
          // An "a" that starts no marker is an ordinary character.
          out += c;
          i += 1;
        }
        continue;
      case '/':
        out += fs.DateSeparator;
        i += 1;
        continue;
      case ':':
        out += fs.TimeSeparator;
        i += 1;
        continue;
      default:
        out += c;
        i += 1;
        continue;
    }
  }
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime d) {
  return FormatDateTime(pattern, d, CurrentFormatSettings());
}

std::string FormatDateTime(std::string_view pattern, TDateTime d, const FormatSettings& fs) {
  std::string out;
  // An empty pattern stands for "c": the short date, followed by the long time when the hour,
  // minute or second is not zero.
  if (pattern.empty()) pattern = "c";
  FormatDateTimeInto(out, pattern, d, fs, 0);
  return out;
}

std::string DateToStr(TDateTime d) {
  return DateToStr(d, CurrentFormatSettings());
}
std::string DateToStr(TDateTime d, const FormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, d, fs);
}
std::string TimeToStr(TDateTime d) {
  return TimeToStr(d, CurrentFormatSettings());
}
std::string TimeToStr(TDateTime d, const FormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, d, fs);
}
std::string DateTimeToStr(TDateTime d) {
  return DateTimeToStr(d, CurrentFormatSettings());
}
std::string DateTimeToStr(TDateTime d, const FormatSettings& fs) {
  return FormatDateTime("c", d, fs);
}

}  // namespace rtl
