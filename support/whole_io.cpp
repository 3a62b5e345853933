// Loops over read(2) and write(2).
#include "whole_io.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

// Each pass drops what the kernel took from the front of the view: of 10 bytes, a write that takes
// 4 leaves 6 for the next. Empty `bytes` makes no call and succeeds.
Problem writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      int error = errno;
      if (error == EINTR) continue;
      return problemOf(error);
    }
    if (wrote == 0) return problemOf(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return {};
}

Problem readAll(int fd, std::string& bytes, std::size_t limit) {
  char buffer[65536];
  for (std::size_t total = 0;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      int error = errno;
      if (error == EINTR) continue;
      return problemOf(error);
    }
    if (got == 0) return {};
    total += static_cast<std::size_t>(got);
    // `total` counts this call's bytes, not what `bytes` held before. The read that passes the
    // limit is not appended: with a limit of 100000, a second full buffer makes 131072, and only
    // the first 65536 bytes stay.
    if (total > limit) return problemOf(EFBIG);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

Problem readFile(const std::string& path, std::string& bytes) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
    int error = errno;
    return problemOf(error);
  }
  if (S_ISDIR(info.st_mode)) return problemOf(EISDIR);
  if (S_ISREG(info.st_mode)) bytes.reserve(bytes.size() + static_cast<std::size_t>(info.st_size));
  return readAll(fd.get(), bytes);
}

Problem writeNewFileAt(int folder, const std::string& name, std::string_view bytes, mode_t mode) {
  Descriptor fd(
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) {
    int error = errno;
    return problemOf(error);
  }
  Problem problem = writeAll(fd.get(), bytes);
  // Closing can be the first to report a failed write, so its error counts too, unless writeAll
  // already gave one.
  if (::close(fd.release()) != 0 && !problem) {
    int error = errno;
    problem = problemOf(error);
  }
  // O_EXCL refuses a name that exists, so what is removed here is the file this call made.
  if (problem) ::unlinkat(folder, name.c_str(), 0);
  return problem;
}

void readReady(Descriptor& fd, std::string& bytes, std::size_t keep, int reads) {
  char buffer[16384];
  for (int done = 0; fd.valid() && done != reads; ++done) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got > 0) {
      // With `keep` 10 and 8 bytes held, a read of 5 adds 2. Once `bytes` is full the room is 0,
      // and reading goes on to drain the pipe.
      std::size_t room = keep > bytes.size() ? keep - bytes.size() : 0;
      bytes.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      continue;
    }
    int error = got < 0 ? errno : 0;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) return;
    fd.reset();
  }
}

}  // namespace support
