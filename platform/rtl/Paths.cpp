/*
 * Turns Windows-style and native path text into paths on this machine and runs the file-system
 * calls on the result. MapPath rewrites a drive or network prefix as text, ResolvePath then
 * matches the components against the disk, and functions such as FileExists and RenameFile go
 * through ResolvePath before they reach std::filesystem. Drive and data folders are looked up anew
 * on each call, from an override, then the environment, then a default, so a changed setting
 * applies at once. The overrides are function-local statics shared by the whole process, without a
 * lock.
 */
#include "platform/rtl/Paths.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace rtl {
namespace {

// Slot 0 is 'a' and slot 25 is 'z', so "C" and "c" share slot 2. An empty optional means that no
// override is set.
std::array<std::optional<std::string>, 26>& DriveOverrides() {
  static std::array<std::optional<std::string>, 26> roots;
  return roots;
}

std::optional<std::string>& AppDataOverride() {
  static std::optional<std::string> folder;
  return folder;
}

// An unset variable and one set to nothing both give "", so callers move on to their next choice
// in either case.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Home() {
  std::string h = Env("HOME");
  return h.empty() ? std::string(".") : h;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The size test keeps a lone "/" whole: "/data//" becomes "/data", but "//" becomes "/".
std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

// ---- Mapping
// -------------------------------------------------------------------------------------

std::string DriveRoot(char letter) {
  if (!IsLetter(letter)) throw EInOutError(std::string("Invalid drive letter '") + letter + "'");
  char l = Lower(letter);
  // The letter check above keeps this index within 0 to 25.
  const auto& o = DriveOverrides()[static_cast<size_t>(l - 'a')];
  if (o) return *o;
  // l is lower case here, so subtracting 32 gives the capital that ends the variable name ('c' is
  // 99, 'C' is 67).
  std::string env = Env((std::string("VESPRO_DRIVE_") + static_cast<char>(l - 32)).c_str());
  if (!env.empty()) return StripTrailingSlashes(env);
  return GetLocalAppDataFolder() + "/vespro/drive_" + l;
}

void SetDriveRoot(char letter, const std::string& folder) {
  if (!IsLetter(letter)) throw EInOutError(std::string("Invalid drive letter '") + letter + "'");
  auto& o = DriveOverrides()[static_cast<size_t>(Lower(letter) - 'a')];
  // Trailing slashes are cut because MapPath appends a rest that starts with "/": "/mnt/c/" and
  // "C:\x" give "/mnt/c/x".
  if (folder.empty())
    o.reset();
  else
    o = StripTrailingSlashes(folder);
}

std::string UncRoot() {
  std::string env = Env("VESPRO_UNC_ROOT");
  if (!env.empty()) return StripTrailingSlashes(env);
  return GetLocalAppDataFolder() + "/vespro/unc";
}

std::string MapPath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && IsLetter(p[0]) && p[1] == ':') {
    std::string rest = p.substr(2);
    if (!rest.empty() && rest[0] != '/') rest.insert(0, "/");  // "C:x" is taken as "C:\x"
    return DriveRoot(p[0]) + rest;
  }
  // After the replacement above, "\\srv\x" and "//srv/x" look the same, so the original text
  // decides: only the backslash form is a network path. substr(1) drops one of the two slashes,
  // which gives UncRoot() + "/srv/x".
  if (p.size() >= 2 && p[0] == '/' && p[1] == '/' && path.substr(0, 2) == "\\\\") {
    return UncRoot() + p.substr(1);
  }
  return p;
}

std::string ResolvePath(std::string_view path) {
  std::string mapped = MapPath(path);
  if (mapped.empty()) return mapped;
  std::error_code ec;
  // The spelling as given wins, so folders are listed only when it is not found. An error while
  // checking also counts as not found.
  if (fs::exists(fs::path(mapped), ec)) return mapped;

  // Walk the components, replacing each missing one by an existing entry of the same name
  // in another letter case; once a component has no match the rest is kept as written.
  std::string out;
  size_t i = 0;
  if (mapped[0] == '/') {
    out = "/";
    i = 1;
  }
  bool matching = true;
  // For "/data/Textos.ini" with "textos.ini" on disk, "data" is kept as written, then "Textos.ini"
  // is swapped for the listed name, giving "/data/textos.ini".
  while (i <= mapped.size()) {
    size_t slash = mapped.find('/', i);
    if (slash == std::string::npos) slash = mapped.size();
    std::string comp = mapped.substr(i, slash - i);
    bool last = slash >= mapped.size();
    // Doubled slashes produce empty components, which add nothing: "a//b" comes out as "a/b".
    if (!comp.empty()) {
      std::string candidate = out + comp;
      if (matching && !fs::exists(fs::path(candidate), ec)) {
        bool found = false;
        fs::path dir = out.empty() ? fs::path(".") : fs::path(out);
        // The first entry that matches is taken, in whatever order the system lists them. A folder
        // that cannot be opened or read ends the loop through ec and counts as no match.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
          std::string name = it->path().filename().string();
          if (AnsiSameText(name, comp)) {
            candidate = out + name;
            found = true;
            break;
          }
        }
        if (!found) matching = false;
      }
      out = candidate;
      if (!last) out += '/';
    } else if (!last && !out.empty() && out.back() != '/') {
      out += '/';
    }
    if (last) break;
    i = slash + 1;
  }
  // Keep a trailing delimiter the caller wrote.
  if (!mapped.empty() && mapped.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
  return out;
}

// ---- Special folders ---------------------------------------------------------------------------

std::string GetLocalAppDataFolder() {
  if (AppDataOverride()) return *AppDataOverride();
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty()) return StripTrailingSlashes(xdg);
  return Home() + "/.local/share";
}

void SetLocalAppDataFolder(const std::string& folder) {
  if (folder.empty())
    AppDataOverride().reset();
  else
    AppDataOverride() = StripTrailingSlashes(folder);
}

std::string GetUserConfigFolder() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return StripTrailingSlashes(xdg);
  return Home() + "/.config";
}

std::string GetTempDirectory() {
  std::string t = Env("TMPDIR");
  if (t.empty()) t = "/tmp";
  return IncludeTrailingPathDelimiter(t);
}

// When the current directory cannot be determined, the error is dropped and the result is "".
std::string GetCurrentDir() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

// ---- Names
// ----------------------------------------------------------------------------------------

bool IsPathDelimiter(char c) {
  return c == '/' || c == '\\';
}

namespace {

// Index one past the last delimiter (or drive colon); 0 when none.
size_t NameStart(std::string_view path) {
  // Counting ':' as a separator splits "C:file.txt" into "C:" and "file.txt".
  size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileDir(std::string_view path) {
  std::string dir = ExtractFilePath(path);
  // "C:\dir\f.txt" gives "C:\dir", while "C:\f.txt" keeps "C:\" because a colon stands before the
  // delimiter. The last test keeps a bare "\\" whole.
  if (dir.size() > 1 && IsPathDelimiter(dir.back()) && dir[dir.size() - 2] != ':' &&
      !(dir.size() == 2 && IsPathDelimiter(dir[0])))
    dir.pop_back();
  return dir;
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path) {
  size_t start = NameStart(path);
  size_t dot = path.rfind('.');
  // A dot before the file name belongs to a folder: in "/a.b/file" the dot is at 2 and the name
  // starts at 5, so there is no extension.
  if (dot == std::string_view::npos || dot < start) return "";
  return std::string(path.substr(dot));
}

std::string ExtractFileDrive(std::string_view path) {
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':')
    return std::string(path.substr(0, 2));
  return "";
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t start = NameStart(path);
  size_t dot = path.rfind('.');
  std::string base(dot == std::string_view::npos || dot < start ? path : path.substr(0, dot));
  return base + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string p(path);
  if (!p.empty() && IsPathDelimiter(p.back())) return p;
  // Text with neither separator, such as "C:" or "dir", gets "/", as does text that mixes both.
  bool windows = p.find('\\') != std::string::npos && p.find('/') == std::string::npos;
  p += windows ? '\\' : '/';
  return p;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string p(path);
  // One delimiter at most is removed, and a lone "/" stays. Unlike ExtractFileDir, this turns
  // "C:\" into "C:", which MapPath still maps to the drive's folder.
  if (p.size() > 1 && IsPathDelimiter(p.back())) p.pop_back();
  return p;
}

std::string CombinePath(std::string_view a, std::string_view b) {
  // IncludeTrailingPathDelimiter("") returns "/", which would turn a relative b into an absolute
  // path.
  if (a.empty()) return std::string(b);
  std::string left = IncludeTrailingPathDelimiter(a);
  size_t skip = 0;
  while (skip < b.size() && IsPathDelimiter(b[skip])) ++skip;
  return left + std::string(b.substr(skip));
}

// ---- File system -------------------------------------------------------------------------------

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(ResolvePath(path)), ec);
}

bool DirectoryExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(ResolvePath(path)), ec);
}

bool ForceDirectories(std::string_view path) {
  // Trimming comes first, so a path of blanks alone raises the same error as an empty one.
  std::string p = ExcludeTrailingPathDelimiter(Trim(path));
  if (p.empty()) throw EInOutError("Unable to create directory");
  std::string resolved = ResolvePath(p);
  std::error_code ec;
  fs::create_directories(fs::path(resolved), ec);
  // create_directories returns false when the folder was already there, so the result comes from
  // this check instead.
  return fs::is_directory(fs::path(resolved), ec);
}

bool CreateDir(std::string_view path) {
  std::error_code ec;
  // Only the last level is created, and a folder that already exists gives false, unlike
  // ForceDirectories.
  return !path.empty() && fs::create_directory(fs::path(ResolvePath(path)), ec);
}

bool RemoveDir(std::string_view path) {
  std::error_code ec;
  fs::path p(ResolvePath(path));
  // fs::remove refuses a folder that still has entries, so the result is then false and the
  // contents stay.
  return !path.empty() && fs::is_directory(p, ec) && fs::remove(p, ec);
}

bool DeleteFile(std::string_view path) {
  std::error_code ec;
  fs::path p(ResolvePath(path));
  // fs::remove would also delete an empty folder, so the type is checked first.
  if (path.empty() || !fs::is_regular_file(p, ec)) return false;
  return fs::remove(p, ec);
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::error_code ec;
  fs::path target(ResolvePath(to));
  // A POSIX rename would silently overwrite the target. The target is resolved without regard to
  // case, so "A.TXT" counts as taken when "a.txt" exists.
  if (fs::exists(target, ec)) return false;  // the original does not replace files
  fs::rename(fs::path(ResolvePath(from)), target, ec);
  return !ec;
}

int64_t FileSize(std::string_view path) {
  std::error_code ec;
  auto n = fs::file_size(fs::path(ResolvePath(path)), ec);
  // Any error gives -1, not just a missing file.
  return ec ? -1 : static_cast<int64_t>(n);
}

}  // namespace rtl
