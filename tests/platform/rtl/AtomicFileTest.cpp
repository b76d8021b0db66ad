#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace {

namespace fs = std::filesystem;
using rtl::testing::TempDir;

// Names in `dir` other than `keep`: a temporary left behind shows here.
std::vector<std::string> Others(const std::string& dir, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != keep) names.push_back(e.path().filename().string());
  return names;
}

std::string Reason(int err) {
  return std::strerror(err);
}

TEST(AtomicFile, WritesTheWholeFileAndReplacesTheOldOneKeepingItsMode) {
  TempDir t;
  rtl::WriteFileAtomically(t / "a.pdf", std::string_view("primero"));
  EXPECT_EQ(t.Get("a.pdf"), "primero");
  ::chmod((t / "a.pdf").c_str(), 0640);
  rtl::WriteFileAtomically(t / "a.pdf", std::string_view("segundo, más largo"));
  EXPECT_EQ(t.Get("a.pdf"), "segundo, más largo");
  struct stat st {};
  ASSERT_EQ(::stat((t / "a.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(Others(t.Path(), "a.pdf").empty());
  // A relative name is written in the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(t.Path());
  rtl::WriteFileAtomically("b.txt", std::string_view("x"));
  fs::current_path(before);
  EXPECT_EQ(t.Get("b.txt"), "x");
}

// A writer that opens a path of its own (a library writing by file name) writes the temporary.
TEST(AtomicFile, AWriterByPathAppearsUnderTheFinalNameOnlyWhenItSucceeds) {
  TempDir t;
  t.Put("a.xlsx", "anterior");
  std::string seen;
  rtl::WriteFileAtomically(t / "a.xlsx", [&](const std::string& temp) {
    seen = temp;
    EXPECT_NE(temp, t / "a.xlsx");
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(t.Path()));
    EXPECT_EQ(t.Get("a.xlsx"), "anterior");  // still the old file while writing
    rtl::WriteFileAtomically(temp, std::string_view("nuevo"));
  });
  EXPECT_EQ(t.Get("a.xlsx"), "nuevo");
  EXPECT_FALSE(fs::exists(seen));

  EXPECT_THROW(rtl::WriteFileAtomically(t / "a.xlsx",
                                        [&](const std::string& temp) {
                                          rtl::WriteFileAtomically(temp,
                                                                   std::string_view("a medias"));
                                          throw rtl::EInOutError("falló el escritor");
                                        }),
               rtl::EInOutError);
  EXPECT_EQ(t.Get("a.xlsx"), "nuevo");
  EXPECT_TRUE(Others(t.Path(), "a.xlsx").empty());
}

TEST(AtomicFile, AFailedWriteNamesTheFileAndTheSystemsReasonAndLeavesNothing) {
  TempDir t;
  fs::create_directory(t / "carpeta");
  struct Case {
    std::string path;
    int err;
  } cases[] = {
      {"/dev/full", ENOSPC},            // a full disk
      {t / "no-existe/a.pdf", ENOENT},  // a missing folder
      {t / "carpeta", EISDIR},          // a folder under the file's name
      {t / "a.pdf/b.pdf", ENOENT},      // a folder on the way that is not there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rtl::testing::ErrorText<rtl::EInOutError>(
                  [&] { rtl::WriteFileAtomically(c.path, std::string_view("contenido")); }),
              "No se pudo escribir el archivo '" + c.path + "': " + Reason(c.err))
        << "no error";
  }
  EXPECT_EQ(Others(t.Path(), "carpeta").size(), 0u);
  EXPECT_TRUE(fs::is_empty(t / "carpeta"));
  // A device that takes the bytes is written in place.
  EXPECT_NO_THROW(rtl::WriteFileAtomically("/dev/null", std::string_view("x")));
}

// Root writes into any folder; the child drops to an ordinary user so that the folder's mode
// counts.
TEST(AtomicFileDeathTest, AReadOnlyFolderFailsTheWrite) {
  TempDir t;
  fs::create_directory(t / "solo-lectura");
  t.Put("solo-lectura/a.pdf", "anterior");
  ::chmod(t.Path().c_str(), 0755);
  ::chmod((t / "solo-lectura").c_str(), 0555);
  const std::string path = t / "solo-lectura/a.pdf";
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        try {
          rtl::WriteFileAtomically(path, std::string_view("nuevo"));
        } catch (const rtl::EInOutError& e) {
          std::fputs(e.what(), stderr);
          std::_Exit(0);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0),
      "No se pudo escribir el archivo '.*/solo-lectura/a.pdf': " + Reason(EACCES));
  ::chmod((t / "solo-lectura").c_str(), 0755);
  EXPECT_EQ(t.Get("solo-lectura/a.pdf"), "anterior");
  EXPECT_TRUE(Others(t / "solo-lectura", "a.pdf").empty());
}

// A run ended by SIGINT or SIGTERM halfway through a file leaves neither the file nor its
// temporary, and says why it ended.
TEST(AtomicFileDeathTest, ASignalRemovesTheFilesBeingWritten) {
  TempDir t;
  t.Put("anterior.pdf", "completo");
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          rtl::EndCleanlyOnSignals();
          rtl::TAtomicFile a(t / "a.pdf");
          a.Write("la mitad de");
          rtl::TAtomicFile b(t / "anterior.pdf");
          b.Write("otra mitad");
          std::raise(sig);
          std::_Exit(1);
        },
        ::testing::ExitedWithCode(128 + sig),
        "Proceso interrumpido por la señal " + std::to_string(sig));
    EXPECT_EQ(Others(t.Path(), "anterior.pdf").size(), 0u);
    EXPECT_EQ(t.Get("anterior.pdf"), "completo");
  }
}

// The signal may reach a thread other than the one writing. The writer here opens its
// temporary by name over and over, as the PDF writers do once each: the cleanup must not run
// beside it, or the writer makes the file again between the unlink and the exit.
TEST(AtomicFileDeathTest, ASignalTakenByAnotherThreadLeavesNoTemporary) {
  TempDir t;
  for (int vez = 0; vez < 20; ++vez) {
    SCOPED_TRACE(vez);
    EXPECT_EXIT(
        {
          rtl::EndCleanlyOnSignals();
          rtl::TAtomicFile a(t / "a.pdf");
          const std::string temp = a.TempPath();
          std::thread otro([] { std::raise(SIGTERM); });  // raise() signals the calling thread
          for (;;) {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
          }
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "Proceso interrumpido por la señal 15");
    const std::vector<std::string> left = Others(t.Path(), "");
    ASSERT_TRUE(left.empty()) << left.front();
  }
}

TEST(AtomicFile, RemovePendingFilesTakesOnlyWhatIsNotCommitted) {
  TempDir t;
  rtl::TAtomicFile done(t / "hecho.txt");
  done.Write("listo");
  done.Commit();
  rtl::TAtomicFile open(t / "abierto.txt");
  open.Write("a medias");
  ASSERT_TRUE(fs::exists(open.TempPath()));
  rtl::RemovePendingFiles();
  EXPECT_FALSE(fs::exists(open.TempPath()));
  EXPECT_EQ(t.Get("hecho.txt"), "listo");
  EXPECT_FALSE(fs::exists(t / "abierto.txt"));
}

}  // namespace
