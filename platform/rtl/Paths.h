// Files and folders, with the Windows paths of the original mapped onto this machine.
//
// A path such as "C:\Vespro\Version\textos.ini" is mapped this way: the drive letter becomes a
// configurable folder (DriveRoot), backslashes become "/", and every component is matched
// without regard to case against the names that exist (so "Textos.ini" finds "textos.ini"); a
// component that does not exist keeps its spelling, so new files get the name asked for.
// Native paths ("/home/...", "relative/name") go through the same case matching.
// "\\server\share\rest" maps to "<UNC root>/server/share/rest".
//
// The name functions (ExtractFilePath, ChangeFileExt, ...) work on the text alone and accept
// both "\" and "/" as separators, so they serve Windows-style and native paths alike; the
// file-system functions (FileExists, ForceDirectories, ...) resolve their argument first.
// The folder settings (SetDriveRoot, SetLocalAppDataFolder) are for start-up and tests: change
// them before other threads use paths.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

constexpr char PathDelim = '/';

// ---- Mapping ----------------------------------------------------------------------------------

// The folder that stands for drive `letter` (either case): the one set by SetDriveRoot, else
// $VESPRO_DRIVE_<L> (e.g. VESPRO_DRIVE_C), else "<GetLocalAppDataFolder()>/vespro/drive_<l>".
std::string DriveRoot(char letter);
// Empty restores the default. Throws EInOutError for a character that is not a letter.
void SetDriveRoot(char letter, const std::string& folder);
// The folder standing for "\\" network paths: $VESPRO_UNC_ROOT, else
// "<GetLocalAppDataFolder()>/vespro/unc".
std::string UncRoot();
// The path with the drive mapped and "/" separators, no case matching.
std::string MapPath(std::string_view path);
// MapPath, then each existing component matched without regard to case.
std::string ResolvePath(std::string_view path);

// ---- Special folders --------------------------------------------------------------------------

// $XDG_DATA_HOME, else "$HOME/.local/share" (no trailing delimiter); SetLocalAppDataFolder
// overrides it (tests), empty restores.
std::string GetLocalAppDataFolder();
void SetLocalAppDataFolder(const std::string& folder);
// $XDG_CONFIG_HOME, else "$HOME/.config".
std::string GetUserConfigFolder();
// $TMPDIR, else "/tmp", with a trailing delimiter.
std::string GetTempDirectory();
std::string GetCurrentDir();

// ---- Names (text only) --------------------------------------------------------------------------

// Everything up to and including the last "\", "/" or drive ":".
std::string ExtractFilePath(std::string_view path);
// The same without the trailing delimiter (a root such as "/" or "C:\" keeps it).
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileName(std::string_view path);
// From the last "." of the file name on ("" when none): "log.txt" -> ".txt".
std::string ExtractFileExt(std::string_view path);
std::string ExtractFileDrive(std::string_view path);  // "C:" or ""
// Replaces the extension (ext with its "."; "" removes it).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Adds a delimiter unless the path ends in one: "\" for a path written with "\" only, else "/".
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
bool IsPathDelimiter(char c);
// "a" + "b" with exactly one delimiter between them.
std::string CombinePath(std::string_view a, std::string_view b);

// ---- File system -------------------------------------------------------------------------------

bool FileExists(std::string_view path);       // a file (not a folder)
bool DirectoryExists(std::string_view path);  // a folder
// Creates the folder and its missing parents; true when it exists afterwards. An empty path
// raises EInOutError, as the original does.
bool ForceDirectories(std::string_view path);
bool CreateDir(std::string_view path);
bool RemoveDir(std::string_view path);
bool DeleteFile(std::string_view path);  // false when missing or not deletable
bool RenameFile(std::string_view from, std::string_view to);
int64_t FileSize(std::string_view path);  // -1 when missing

}  // namespace rtl
