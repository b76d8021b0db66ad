// Regional settings: how numbers, money and dates are written and read.
//
// The defaults print the system's own examples as written: "1,250.50", "$ 0.00", day/month/year
// dates with Spanish month and day names. A settings file can override any of them (see
// LoadFormatSettings); tests set the current instance explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rtl {

struct FormatSettings {
  // Money. CurrencyFormat: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  // NegCurrFormat: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 2;
  uint8_t NegCurrFormat = 12;
  uint8_t CurrencyDecimals = 2;

  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';

  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "a.m.";
  std::string TimePMString = "p.m.";
  // Two-digit years read as the century window around the current year (the original's 50).
  int TwoDigitYearCenturyWindow = 50;

  std::array<std::string, 12> ShortMonthNames = {"ene", "feb", "mar", "abr", "may", "jun",
                                                 "jul", "ago", "sep", "oct", "nov", "dic"};
  std::array<std::string, 12> LongMonthNames = {"enero",      "febrero", "marzo",     "abril",
                                                "mayo",       "junio",   "julio",     "agosto",
                                                "septiembre", "octubre", "noviembre", "diciembre"};
  // Sunday first, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
  std::array<std::string, 7> LongDayNames = {"domingo", "lunes",   "martes", "miércoles",
                                             "jueves",  "viernes", "sábado"};
};

// The current settings, read by every formatting and parsing function that takes none. The
// first call loads them from the settings file when there is one (see below), else the defaults;
// a bad file raises once, and the defaults stand after that.
const FormatSettings& CurrentFormatSettings();
// Replaces the current settings (tests, or a host that reads its own). Not thread-safe: call it
// before work starts, as the original's global settings.
void SetCurrentFormatSettings(const FormatSettings& fs);

// The settings file: an INI file, by default "<per-user config folder>/vespro/regional.ini"
// ($XDG_CONFIG_HOME, default ~/.config), or the file named by $VESPRO_REGIONAL_SETTINGS.
// Section [Regional], keys named as the fields above (CurrencyString, CurrencyFormat,
// NegCurrFormat, CurrencyDecimals, DecimalSeparator, ThousandSeparator, DateSeparator,
// TimeSeparator, ShortDateFormat, LongDateFormat, ShortTimeFormat, LongTimeFormat,
// TimeAMString, TimePMString, TwoDigitYearCenturyWindow) and ShortMonthNames, LongMonthNames,
// ShortDayNames, LongDayNames as comma-separated lists. Missing keys keep the defaults.
std::string DefaultFormatSettingsPath();
void SetFormatSettingsPath(const std::string& path);  // empty restores the default
std::string FormatSettingsPath();
// Reads a settings file over the defaults. A missing file gives the defaults unless mustExist;
// a missing file that must exist, a file that cannot be read, a malformed line (by its number)
// or value (by its key) raise EConvertError naming the file.
FormatSettings LoadFormatSettings(const std::string& path, bool mustExist = false);
// Reads the settings file now and makes it current, so that a program refuses a bad one before
// it starts work rather than at its first number. A path named by $VESPRO_REGIONAL_SETTINGS or
// SetFormatSettingsPath must exist; the per-user default may be absent.
void LoadCurrentFormatSettings();

}  // namespace rtl
