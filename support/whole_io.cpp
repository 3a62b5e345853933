// Loops over read(2) and write(2).
#include "whole_io.h"

#include <cerrno>

#include <unistd.h>

namespace support {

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
    if (total > limit) return problemOf(EFBIG);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace support
