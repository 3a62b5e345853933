// The generated file on disk. It is written to a new temporary file beside
// OUTPUT and renamed over OUTPUT only once it is complete, so that whatever
// ends a run early leaves the earlier OUTPUT as it was. What is not a regular
// file (a device, a FIFO) is written in place, as is a regular file in a
// folder where no temporary file can be made; a failed run leaves such a
// file empty and dated 1970, so that no build tool takes it for a result.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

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
  // Writes all of `data`; false, with error() set, when a write fails.
  bool write(const char* data, std::size_t size);
  // Closes the file and puts it in place at `path`; false, with error() set, on failure.
  bool commit();
  // Gives up: the temporary file is removed, a file written in place emptied.
  void discard();

  // The errno of the failure.
  int error() const { return error_; }

 private:
  enum class Mode { closed, temporary, inPlace, device };

  bool openTemporary(const std::string& target, mode_t mode);
  bool openInPlace(const std::string& path, Mode mode);
  bool fail();

  FileCalls calls_;
  Mode mode_ = Mode::closed;
  int fd_ = -1;
  std::string temporary_;
  std::string target_;
  int error_ = 0;
};

// A sink that writes to an output file in large pieces.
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
