/*
 * Checks path handling: translating Windows names into names on this machine, finding existing
 * entries whatever their case, and creating, renaming or deleting them through those names. The
 * fixture places drive C inside a fresh temporary folder, so that names such as C:\Vespro reach
 * real files there. The plain tests at the end work on strings and per-user folders and need no
 * drive. Drive roots and the data folder are process-wide, so they are cleared again after use.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "tests/platform/rtl/TempDir.h"

namespace rtl {
namespace {

// SetUp only registers the root; drive_c itself appears once a test puts a file or makes folders
// there. TearDown runs before dir_ is destroyed, also after a failed check, so no later test maps
// C into a removed folder.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDriveRoot('C', dir_.Path() + "/drive_c"); }
  void TearDown() override {
    SetDriveRoot('C', "");
    SetLocalAppDataFolder("");
  }
  rtl::testing::TempDir dir_;
};

TEST_F(PathsTest, WindowsPathsMapOntoTheDriveFolder) {
  std::string root = dir_.Path() + "/drive_c";
  EXPECT_EQ(MapPath("C:\\Vespro\\Version\\textos.ini"), root + "/Vespro/Version/textos.ini");
  EXPECT_EQ(MapPath("c:\\Vespro\\"), root + "/Vespro/");
  // A drive letter without a separator is read from the drive's root, not from a current folder of
  // that drive.
  EXPECT_EQ(MapPath("C:tmp"), root + "/tmp");
  EXPECT_EQ(MapPath("/usr/lib"), "/usr/lib");
  EXPECT_EQ(MapPath("sub\\file.txt"), "sub/file.txt");
  // The slash at the end of the root must be dropped or absorbed, or the joined path would hold
  // two.
  SetDriveRoot('D', "/mnt/d/");
  EXPECT_EQ(MapPath("D:\\x"), "/mnt/d/x");
  SetDriveRoot('D', "");
  SetLocalAppDataFolder(dir_.Path() + "/share");
  // A drive with no root of its own falls back to a folder named after its lower-case letter under
  // the data folder.
  EXPECT_EQ(DriveRoot('e'), dir_.Path() + "/share/vespro/drive_e");
  EXPECT_THROW(SetDriveRoot('1', "/x"), EInOutError);
}

TEST_F(PathsTest, ExistingNamesAreFoundWithoutRegardToCase) {
  dir_.Put("drive_c/vespro/version/textos.ini", "[VERSION]\n");
  std::string actual = dir_.Path() + "/drive_c/vespro/version/textos.ini";
  // The result carries the spelling found on disk, not the one asked for; a case-sensitive file
  // system would not open the latter.
  EXPECT_EQ(ResolvePath("C:\\Vespro\\Version\\Textos.ini"), actual);
  EXPECT_EQ(ResolvePath("c:\\VESPRO\\version\\TEXTOS.INI"), actual);
  EXPECT_TRUE(FileExists("C:\\Vespro\\Version\\Textos.ini"));
  EXPECT_TRUE(DirectoryExists("C:\\VESPRO\\Version\\"));
  EXPECT_FALSE(FileExists("C:\\Vespro\\Version"));  // a folder is no file
  EXPECT_FALSE(DirectoryExists("C:\\Vespro\\Version\\textos.ini"));
  // A missing component keeps its spelling; the existing part is still matched.
  EXPECT_EQ(ResolvePath("C:\\VESPRO\\Nuevo\\A.txt"), dir_.Path() + "/drive_c/vespro/Nuevo/A.txt");
  EXPECT_FALSE(FileExists(""));
}

TEST_F(PathsTest, FoldersAreCreatedWithTheirParents) {
  EXPECT_TRUE(ForceDirectories("C:\\Vespro\\Wrk\\uno\\dos\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() + "/drive_c/Vespro/Wrk/uno/dos"));
  // Creating it again, in another case, reuses the existing folders.
  EXPECT_TRUE(ForceDirectories("C:\\VESPRO\\wrk\\UNO"));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/drive_c/VESPRO"));
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  dir_.Put("file", "x");
  // "file" is a regular file, so nothing can be made below it. That is reported as false, while an
  // empty name throws.
  EXPECT_FALSE(ForceDirectories(dir_ / "file/sub"));
}

TEST_F(PathsTest, FilesAreDeletedAndRenamed) {
  dir_.Put("a.txt", "x");
  EXPECT_EQ(FileSize(dir_ / "A.TXT"), 1);
  EXPECT_TRUE(RenameFile(dir_ / "a.txt", dir_ / "b.txt"));
  dir_.Put("c.txt", "y");
  // The system's rename would silently replace b.txt, so RenameFile has to look for an existing
  // target itself.
  EXPECT_FALSE(RenameFile(dir_ / "c.txt", dir_ / "b.txt"));  // no replacing
  EXPECT_TRUE(DeleteFile(dir_ / "B.txt"));
  EXPECT_FALSE(DeleteFile(dir_ / "b.txt"));
  EXPECT_FALSE(DeleteFile(dir_.Path()));  // not a file
  // -1 marks a missing file and keeps it apart from an empty one, whose size is 0.
  EXPECT_EQ(FileSize(dir_ / "b.txt"), -1);
  EXPECT_TRUE(CreateDir(dir_ / "d"));
  EXPECT_TRUE(RemoveDir(dir_ / "D"));
}

TEST(PathNames, SplitAndJoin) {
  // The folder part keeps its final delimiter, so dir + name gives back the path. A dot in a
  // folder name starts no extension, but a leading dot in the file name does.
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\tmp\\log.txt", "C:\\tmp\\", "log.txt", ".txt"},
      {"/home/u/a.b.c", "/home/u/", "a.b.c", ".c"},
      {"C:\\dir.d\\file", "C:\\dir.d\\", "file", ""},
      {"C:file.ini", "C:", "file.ini", ".ini"},
      {"name", "", "name", ""},
      {"\\Wrk\\", "\\Wrk\\", "", ""},
      {".hidden", "", ".hidden", ".hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(ExtractFileDir("C:\\tmp\\log.txt"), "C:\\tmp");
  // The final delimiter is dropped except at a root, where "C:" or an empty string would no longer
  // name the root folder.
  EXPECT_EQ(ExtractFileDir("C:\\log.txt"), "C:\\");
  EXPECT_EQ(ExtractFileDir("/log.txt"), "/");
  EXPECT_EQ(ExtractFileDrive("C:\\x"), "C:");
  EXPECT_EQ(ExtractFileDrive("/x"), "");
  EXPECT_EQ(ChangeFileExt("C:\\tmp\\log.txt", ".xml"), "C:\\tmp\\log.xml");
  EXPECT_EQ(ChangeFileExt("C:\\dir.d\\file", ".log"), "C:\\dir.d\\file.log");
  EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
  // The delimiter added follows the style of the path: a backslash after C:\Vespro, a slash after
  // /home/u. An empty path becomes "/".
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Vespro"), "C:\\Vespro\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u"), "/home/u/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u/"), "/home/u/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Vespro\\"), "C:\\Vespro");
  EXPECT_EQ(CombinePath("/a/", "/b"), "/a/b");
  EXPECT_EQ(CombinePath("", "b"), "b");
}

TEST(PathFolders, PerUserFolders) {
  SetLocalAppDataFolder("/x/share/");
  EXPECT_EQ(GetLocalAppDataFolder(), "/x/share");
  SetLocalAppDataFolder("");
  // Clearing the override brings back the folder of the machine, so only its form can be checked.
  EXPECT_FALSE(GetLocalAppDataFolder().empty());
  EXPECT_NE(GetLocalAppDataFolder().back(), '/');
  // This one ends with a slash, unlike GetLocalAppDataFolder, which matters when a name is
  // appended directly.
  EXPECT_EQ(GetTempDirectory().back(), '/');
  EXPECT_FALSE(GetUserConfigFolder().empty());
}

}  // namespace
}  // namespace rtl
