#include "platform/rtl/AtomicFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/rtl/Exception.h"

namespace rtl {

namespace {

// The temporaries not yet committed, readable from a signal handler: each slot points at the
// name held by its TAtomicFile, which does not change while the slot is taken.
constexpr int kSlots = 1024;
std::atomic<const char*> g_pending[kSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

int Register(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    const char* expected = nullptr;
    if (g_pending[i].compare_exchange_strong(expected, path.c_str())) return i;
  }
  return -1;  // more open at once than slots: the file is still never half-written
}

void Unregister(int slot) {
  if (slot >= 0) g_pending[slot].store(nullptr);
}

// The thread that asked to end cleanly on signals. A signal another thread takes is passed on to
// it, so that the cleanup runs while the thread that writes the files stands still: run beside
// it, a writer that opens its temporary by name (the PDF and the PDF settings do) could make the
// file again between the cleanup's unlink and the exit.
pthread_t g_cleanupThread;
std::atomic<bool> g_cleanupThreadSet{false};

// SIGINT and SIGTERM held off while a temporary exists on the disk but not yet in the list the
// cleanup reads.
class TSignalsHeld {
 public:
  TSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The mode a new file gets from open(2): 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string WriteErrorText(const std::string& path, int err) {
  return "No se pudo escribir el archivo '" + path + "': " + std::strerror(err);
}

TAtomicFile::TAtomicFile(std::string path) : path_(std::move(path)) {
  struct stat st {};
  mode_t mode = NewFileMode();
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (::stat(path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(EISDIR);
    if (S_ISREG(st.st_mode))
      mode = st.st_mode & 07777;
    else
      device_ = true;
  }
  if (device_) {
    // The complete file goes into the device in one pass after it has been written elsewhere.
    folder = std::filesystem::temp_directory_path();
  } else if (folder.empty()) {
    folder = ".";
  }
  std::string tmpl =
      (folder / ("." + std::filesystem::path(path_).filename().string() + ".XXXXXX")).string();
  int err = 0;
  {
    const TSignalsHeld held;
    fd_ = ::mkstemp(tmpl.data());
    if (fd_ >= 0) {
      temp_ = tmpl;
      slot_ = Register(temp_);
    } else {
      err = errno;
    }
  }
  if (fd_ < 0) Fail(err);
  if (!device_ && ::fchmod(fd_, mode) != 0) Fail(errno);
}

TAtomicFile::~TAtomicFile() {
  if (!done_) Discard();
}

void TAtomicFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  Unregister(slot_);
  slot_ = -1;
  temp_.clear();
}

void TAtomicFile::Fail(int err) {
  Discard();
  done_ = true;
  throw EInOutError(WriteErrorText(path_, err));
}

void TAtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
  }
  if (!WriteAll(fd_, bytes)) Fail(errno);
}

void TAtomicFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

void TAtomicFile::Commit() {
  // A writer that opened the temporary by name wrote through its own descriptor: flush through
  // a fresh one, which sees the same file.
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
  if (::fsync(fd_) != 0) Fail(errno);
  if (device_) {
    const int out = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) Fail(errno);
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || (n > 0 && !WriteAll(out, std::string_view(buf, static_cast<size_t>(n))))) {
        const int err = errno;
        ::close(out);
        Fail(err);
      }
      if (n == 0) break;
    }
    if (::close(out) != 0) Fail(errno);
    Discard();
    done_ = true;
    return;
  }
  if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  ::close(fd_);
  fd_ = -1;
  Unregister(slot_);
  slot_ = -1;
  done_ = true;
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  TAtomicFile f(path);
  f.Write(bytes);
  f.Commit();
}

void WriteFileAtomically(const std::string& path,
                         const std::function<void(const std::string& temp_path)>& write) {
  TAtomicFile f(path);
  write(f.TempPath());
  f.Commit();
}

void RemovePendingFiles() noexcept {
  for (auto& slot : g_pending)
    if (const char* p = slot.load()) ::unlink(p);
}

namespace {

extern "C" void EndOnSignal(int sig) {
  if (g_cleanupThreadSet.load() && !::pthread_equal(::pthread_self(), g_cleanupThread)) {
    ::pthread_kill(g_cleanupThread, sig);
    return;
  }
  RemovePendingFiles();
  char msg[64] =
      "\nProceso interrumpido por la se\xc3\xb1"
      "al ";
  size_t n = std::strlen(msg);
  if (sig >= 10) msg[n++] = static_cast<char>('0' + sig / 10);
  msg[n++] = static_cast<char>('0' + sig % 10);
  msg[n++] = '\n';
  [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, msg, n);
  ::_exit(128 + sig);
}

}  // namespace

void EndCleanlyOnSignals() {
  g_cleanupThread = ::pthread_self();
  g_cleanupThreadSet.store(true);
  struct sigaction sa {};
  sa.sa_handler = EndOnSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace rtl
