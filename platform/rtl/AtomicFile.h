// Files that are never half-written: every report file, prepared report and export is written
// under a temporary name in the folder of its final name and renamed over it only when it is
// complete, so that the final name holds either the earlier file or the whole new one. A
// failure (full disk, read-only or missing folder) raises rtl::EInOutError with the file's name
// and the system's reason, and leaves no temporary behind; so does a batch run ended by a
// signal, through RemovePendingFiles().
//
// A target that exists and is not a regular file (a character device such as /dev/full or
// /dev/stdout, a pipe) is written in place: it cannot be renamed over.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rtl {

// "No se pudo escribir el archivo 'PATH': <the system's reason for `err`>".
std::string WriteErrorText(const std::string& path, int err);

class TAtomicFile {
 public:
  // Creates the temporary file; raises EInOutError when the folder does not take it.
  explicit TAtomicFile(std::string path);
  // Removes the temporary file unless Commit() completed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  const std::string& Path() const { return path_; }
  // The temporary file, for writers that open a path of their own (they truncate and write it
  // whole before Commit()).
  const std::string& TempPath() const { return temp_; }

  // Appends to the temporary file.
  void Write(std::string_view bytes);
  // Lets go of the temporary's descriptor, for callers that hold many files at once; a later
  // Write() or Commit() opens it again.
  void Close();
  // Flushes the temporary file to the disk and renames it to Path() (or copies it into a device
  // target). Raises EInOutError naming Path() when any of that fails.
  void Commit();

 private:
  [[noreturn]] void Fail(int err);
  void Discard() noexcept;

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;
  bool device_ = false;  // the target is written in place once the temporary is complete
  bool done_ = false;
};

// The whole file at once.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// `write` writes the complete file to the path it is given (a temporary name); then the file is
// committed under `path`. An exception from `write` removes the temporary and passes on.
void WriteFileAtomically(const std::string& path,
                         const std::function<void(const std::string& temp_path)>& write);

// Removes every temporary file not yet committed. Async-signal-safe: for signal handlers.
void RemovePendingFiles() noexcept;

// Installs handlers of SIGINT and SIGTERM that remove the pending temporary files, write
// "Proceso interrumpido por la señal N" to stderr and end the process with 128 + N.
void EndCleanlyOnSignals();

}  // namespace rtl
