// Writing whole lines to a descriptor.
#include "fd_console.h"

#include <algorithm>
#include <cerrno>

#include <sys/uio.h>
#include <unistd.h>

namespace trundlet {
namespace {

// The most pieces one writev(2) takes here; a line of more goes in turns.
constexpr std::size_t kMaxPieces = 8;

// Writes all of `iov`, resuming after short writes; 0, or the errno of the
// failed write.
int writeAll(int fd, iovec* iov, int count) {
  while (count > 0) {
    ssize_t done = ::writev(fd, iov, count);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    auto left = static_cast<std::size_t>(done);
    while (count > 0 && left >= iov->iov_len) left -= iov->iov_len, ++iov, --count;
    if (count > 0) {
      iov->iov_base = static_cast<char*>(iov->iov_base) + left;
      iov->iov_len -= left;
    }
  }
  return 0;
}

}  // namespace

bool FdConsole::usable() {
  // After the first failure the rest would fail the same way.
  if (error_ == 0) error_ = broken_;
  return error_ == 0;
}

void FdConsole::writeLine(std::string_view text) {
  // Most lines are one piece, and write(2) costs the kernel less than writev.
  if (!usable()) return;
  while (!text.empty()) {
    ssize_t done = ::write(fd_, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      error_ = errno;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(done));
  }
}

void FdConsole::write(std::initializer_list<std::string_view> pieces) {
  if (!usable()) return;
  // A short line is put together here: one write(2) costs less than writev.
  char line[512];
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  if (size <= sizeof line) {
    char* end = line;
    for (std::string_view piece : pieces) end = std::copy(piece.begin(), piece.end(), end);
    return writeLine(std::string_view(line, size));
  }
  iovec iov[kMaxPieces];
  int count = 0;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    iov[count++] = {const_cast<char*>(piece.data()), piece.size()};
    if (count < static_cast<int>(kMaxPieces)) continue;
    if ((error_ = writeAll(fd_, iov, count)) != 0) return;
    count = 0;
  }
  error_ = writeAll(fd_, iov, count);
}

}  // namespace trundlet
