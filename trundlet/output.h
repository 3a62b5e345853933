// The generated file on disk. It is written to a new temporary file beside
// OUTPUT and renamed over OUTPUT only once it is complete, so that whatever
// ends a run early leaves the earlier OUTPUT as it was. The run holds a lock
// on that file for as long as it exists, which is how other runs tell it
// from one that a dead run left, in any PID namespace.
//
// Off that road:
// - Where no file can be made beside OUTPUT, or renaming over it is refused
//   (a mount point, another file system, another user's file in a folder
//   with the sticky bit), the C++ goes to a temporary file
//   elsewhere ($TMPDIR, then /tmp) and, once complete, is copied into OUTPUT
//   under an exclusive lock on it, which is truncated to the new length at
//   the end. Only a kill during that copy leaves a partial file; a signal
//   that can be handled then leaves it empty and dated 1970.
// - A path that names a descriptor the process has (/dev/stdout, /dev/fd/N)
//   is written where that descriptor stands, never opened again.
// - What is not a regular file (a device, a FIFO) is written as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "sink.h"

namespace trundlet {

// The system calls that make the output, replaceable so that tests can make
// any one of them fail. Each works like the call it is named after, with
// errno set on failure; an empty one is the system's own.
struct FileCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<std::ptrdiff_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
};

class OutputFile {
 public:
  explicit OutputFile(FileCalls calls = {}) : calls_(std::move(calls)) {}
  // A file that was not committed is discarded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares to write `path`; false, with error() set, when it cannot be written.
  bool open(const std::string& path);
  // Prepares to write the open descriptor `fd` where it stands, as a path
  // that names it is; false, with error() set, when it is not open for writing.
  bool openDescriptor(int fd);
  // Writes all of `data`; false, with error() set, when a write fails.
  bool write(const char* data, std::size_t size);
  // Closes the file and puts it in place at `path`; false, with error() set, on failure.
  bool commit();
  // Gives up: OUTPUT is left as it was, and no temporary file stays.
  void discard();

  // The errno of the failure.
  int error() const { return error_; }

 private:
  enum class Mode { closed, beside, elsewhere, descriptor, device };

  // Each returns 0, or the errno of the step that failed.
  int useDescriptor(int fd);
  int openPath(const std::string& path);
  int openBeside(const struct stat* replaced);
  int openElsewhere();
  int openUnnamed(const std::string& folder);
  int openAs(Mode mode, const std::string& path);
  int openTarget();
  int writeAll(int fd, const char* data, std::size_t size);
  int putInPlace();
  int renameOverTarget();
  int finishCopy(int from);
  int copyIntoTarget(int from);
  int closeOwn(int& fd);

  int callOpen(const char* path, int flags, mode_t mode);
  int callClose(int fd);  // -1 with errno set, as close(2)
  void closeAll();
  bool fail(int error);

  FileCalls calls_;
  Mode mode_ = Mode::closed;
  int fd_ = -1;        // where the C++ is written
  int targetFd_ = -1;  // OUTPUT itself, open for the copy
  int lockFd_ = -1;    // holds the temporary file's lock once fd_ is closed
  std::string temporary_;
  std::string target_;
  int error_ = 0;
};

// A sink that writes to an output file in pieces of kWindowSize bytes.
class FileSink : public Sink {
 public:
  explicit FileSink(OutputFile& file);
  // Writes what is left in the window; false once any write has failed.
  bool flush();

 private:
  void drain() override;

  OutputFile& file_;
  std::unique_ptr<char[]> window_;
};

}  // namespace trundlet
