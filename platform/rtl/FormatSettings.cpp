/*
 * Keeps the process-wide regional settings and reads them from the "Regional" section of an ini
 * file. The first call to CurrentFormatSettings loads the file under a lock; later calls return
 * the same object without locking. The path comes from SetFormatSettingsPath, else from the
 * environment, else from the user's configuration directory, and a missing file is an error just
 * when the path was named. Keys that the file lacks keep their defaults, and a bad value raises
 * EConvertError. Replacing the settings or the path changes what references already handed out
 * will show.
 */
#include "platform/rtl/FormatSettings.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/ScopeGuard.h"

namespace rtl {
namespace {

// Empty means that no path was set and DefaultFormatSettingsPath decides. Being a function-local
// static, it is ready at its first use, even from another static's constructor.
std::optional<std::string>& PathOverride() {
  static std::optional<std::string> path;
  return path;
}

// One object for the life of the program, so that references to it stay valid when tests or
// the host replace its contents.
// The first use may come from any thread, so loading is guarded; replacing the settings is
// for start-up and tests only.
struct CurrentSettings {
  FormatSettings Value;
  // Set with release order once Value is complete and read with acquire order, so a thread that
  // sees true also sees the finished Value.
  std::atomic<bool> Loaded{false};
  // Held while the first load or a replacement writes Value; readers that find Loaded true do not
  // take it.
  std::mutex Lock;
};

CurrentSettings& Current() {
  static CurrentSettings current;
  return current;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The form argument completes the sentence after "no es", so it must be a noun phrase in the
// language of the message.
[[noreturn]] void BadValue(const TIniFile& ini, const char* key, const std::string& value,
                           const std::string& form) {
  throw EConvertError("El valor '" + value + "' de " + key + " en " + ini.FileName() + " no es " +
                      form);
}

template <size_t N>
void ReadNames(const TIniFile& ini, const char* key, std::array<std::string, N>& names) {
  if (!ini.ValueExists("Regional", key)) return;
  std::string list = ini.ReadString("Regional", key, "");
  // Collected apart from names, so a list of the wrong length leaves the caller's array as it was.
  std::array<std::string, N> out;
  size_t count = 0, start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string item =
        Trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Tested before the write, as out[N] would lie outside the array. N + 1 marks "too many" for
    // the check below.
    if (count >= N) {
      count = N + 1;
      break;
    }
    out[count++] = item;
    // A comma at the end still starts another, empty item, so "a,b," counts as three names.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (count != N)
    BadValue(ini, key, list, "una lista de " + std::to_string(N) + " nombres separados por comas");
  names = out;
}

void ReadChar(const TIniFile& ini, const char* key, char& c, bool allowEmpty) {
  if (!ini.ValueExists("Regional", key)) return;
  std::string v = ini.ReadString("Regional", key, "");
  // A blank separator must be quoted in the file: " ".
  if (v.size() == 3 && v.front() == '"' && v.back() == '"') v = v.substr(1, 1);
  if (v.empty() && allowEmpty) {
    // Group and ApplySection take '\0' as "no grouping", so an empty ThousandSeparator switches
    // the separator off.
    c = '\0';
    return;
  }
  // The settings hold one char, so a character of several UTF-8 bytes cannot be stored and is
  // refused.
  if (v.size() != 1 || static_cast<unsigned char>(v[0]) >= 0x80)
    BadValue(ini, key, v, "un solo carácter ASCII");
  c = v[0];
}

void ReadText(const TIniFile& ini, const char* key, std::string& s) {
  // Taken as it stands: a key present with no value replaces the default with an empty text.
  if (ini.ValueExists("Regional", key)) s = ini.ReadString("Regional", key, "");
}

void ReadNumber(const TIniFile& ini, const char* key, int lo, int hi, int& out) {
  if (!ini.ValueExists("Regional", key)) return;
  std::string v = Trimmed(ini.ReadString("Regional", key, ""));
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  // strtol stops at the first foreign character, so "3x" leaves *end at 'x' and is refused. An
  // empty text leaves *end at the terminator and needs its own test. Numbers too big for a long
  // come back as the limits of long and fail the range test.
  if (v.empty() || *end != '\0' || n < lo || n > hi)
    BadValue(ini, key, v, "un número de " + std::to_string(lo) + " a " + std::to_string(hi));
  out = static_cast<int>(n);
}

// Whether the settings path was named (by the environment or SetFormatSettingsPath) rather
// than being the per-user default, which may well be absent.
bool PathNamed() {
  if (PathOverride()) return true;
  const char* env = std::getenv("VESPRO_REGIONAL_SETTINGS");
  // A variable that is set but empty counts as not set, as in DefaultFormatSettingsPath; the two
  // must agree.
  return env && *env;
}

}  // namespace

std::string DefaultFormatSettingsPath() {
  if (const char* env = std::getenv("VESPRO_REGIONAL_SETTINGS"); env && *env) return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".config";
  }
  return base + "/vespro/regional.ini";
}

// An empty path returns to the default one. The file is not touched here, so an unreadable file
// raises later, at the next use of the settings.
void SetFormatSettingsPath(const std::string& path) {
  if (path.empty())
    PathOverride().reset();
  else
    PathOverride() = path;
  Current().Loaded.store(false, std::memory_order_release);  // read again on next use
}

std::string FormatSettingsPath() {
  return PathOverride() ? *PathOverride() : DefaultFormatSettingsPath();
}

// Starts from the defaults and overwrites what the file names. Any error leaves by exception, so a
// caller never gets a half-read set.
FormatSettings LoadFormatSettings(const std::string& path, bool mustExist) {
  FormatSettings fs;
  std::error_code ec;
  const std::filesystem::path resolved = ResolvePath(path);
  const std::filesystem::file_status st = std::filesystem::status(resolved, ec);
  if (!std::filesystem::exists(st)) {
    if (!mustExist) return fs;
    throw EConvertError("No existe el archivo de configuración regional " + path);
  }
  // A directory or a file that cannot be opened raises even when mustExist is false; that flag
  // forgives absence alone.
  if (!std::filesystem::is_regular_file(st) || !std::ifstream(resolved).good())
    throw EConvertError("No se puede leer el archivo de configuración regional " + path);
  TIniFile ini(path);
  if (ini.ErrorLine() != 0) {
    throw EConvertError("El archivo de configuración regional " + path +
                        " tiene un error en la línea " + std::to_string(ini.ErrorLine()));
  }
  ReadText(ini, "CurrencyString", fs.CurrencyString);
  // ReadNumber writes an int and the field is a uint8_t, so n carries the value across. It starts
  // from the field to keep the default when the key is absent, and the range limits make the cast
  // back lossless.
  int n = fs.CurrencyFormat;
  ReadNumber(ini, "CurrencyFormat", 0, 3, n);
  fs.CurrencyFormat = static_cast<uint8_t>(n);
  n = fs.NegCurrFormat;
  ReadNumber(ini, "NegCurrFormat", 0, 15, n);
  fs.NegCurrFormat = static_cast<uint8_t>(n);
  n = fs.CurrencyDecimals;
  ReadNumber(ini, "CurrencyDecimals", 0, 4, n);
  fs.CurrencyDecimals = static_cast<uint8_t>(n);
  ReadChar(ini, "DecimalSeparator", fs.DecimalSeparator, false);
  ReadChar(ini, "ThousandSeparator", fs.ThousandSeparator, true);
  ReadChar(ini, "DateSeparator", fs.DateSeparator, false);
  ReadChar(ini, "TimeSeparator", fs.TimeSeparator, false);
  // Compared after both are read, because a file that changes just one of them can collide with
  // the default of the other.
  if (fs.DecimalSeparator == fs.ThousandSeparator) {
    throw EConvertError("El separador decimal y el de miles de " + path + " son el mismo: '" +
                        std::string(1, fs.DecimalSeparator) + "'");
  }
  ReadText(ini, "ShortDateFormat", fs.ShortDateFormat);
  ReadText(ini, "LongDateFormat", fs.LongDateFormat);
  ReadText(ini, "ShortTimeFormat", fs.ShortTimeFormat);
  ReadText(ini, "LongTimeFormat", fs.LongTimeFormat);
  ReadText(ini, "TimeAMString", fs.TimeAMString);
  ReadText(ini, "TimePMString", fs.TimePMString);
  ReadNumber(ini, "TwoDigitYearCenturyWindow", 0, 99, fs.TwoDigitYearCenturyWindow);
  ReadNames(ini, "ShortMonthNames", fs.ShortMonthNames);
  ReadNames(ini, "LongMonthNames", fs.LongMonthNames);
  ReadNames(ini, "ShortDayNames", fs.ShortDayNames);
  ReadNames(ini, "LongDayNames", fs.LongDayNames);
  return fs;
}

const FormatSettings& CurrentFormatSettings() {
  CurrentSettings& cur = Current();
  if (!cur.Loaded.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(cur.Lock);
    // Another thread may have finished the load while this one waited for the lock. Relaxed order
    // is enough here, since the mutex already orders the two.
    if (!cur.Loaded.load(std::memory_order_relaxed)) {
      // A malformed file raises once; after that the defaults stand.
      rtl::ScopeExit loaded([&cur] { cur.Loaded.store(true, std::memory_order_release); });
      // Declared after loaded and so destroyed before it: the defaults are in place before the
      // flag lets other threads read Value without the lock.
      rtl::ScopeFailure defaults([&cur] { cur.Value = FormatSettings{}; });
      cur.Value = LoadFormatSettings(FormatSettingsPath(), PathNamed());
    }
  }
  return cur.Value;
}

void LoadCurrentFormatSettings() {
  // The file is read in full before anything is replaced, so an error leaves the current settings
  // in force.
  SetCurrentFormatSettings(LoadFormatSettings(FormatSettingsPath(), PathNamed()));
}

// Also marks the settings as loaded, so a call before the first use means that the file is not
// read at all. The assignment keeps the object itself, and earlier references stay valid.
void SetCurrentFormatSettings(const FormatSettings& fs) {
  std::lock_guard<std::mutex> guard(Current().Lock);
  Current().Value = fs;
  Current().Loaded.store(true, std::memory_order_release);
}

}  // namespace rtl
