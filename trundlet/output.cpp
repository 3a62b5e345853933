// The generated file on disk: buffered writes that report every failure, and
// the clean-up that keeps a failed run from leaving a partial file behind.
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "trundlet.h"

namespace trundlet {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool writeAll(const OutputFile& out, const char* data, std::size_t size) {
  while (size > 0) {
    std::ptrdiff_t done = out.write ? out.write(out.fd, data, size) : ::write(out.fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool flushPending(OutputFile& out) {
  bool ok = writeAll(out, out.pending.data(), out.pending.size());
  out.pending.clear();
  return ok;
}

bool sameNode(const struct stat& st, const OutputFile& out) {
  return st.st_dev == out.device && st.st_ino == out.inode;
}

}  // namespace

bool openOutput(OutputFile& out, const std::string& path) {
  out.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd < 0) return false;
  struct stat st;
  if (::fstat(out.fd, &st) == 0) {
    out.regular = S_ISREG(st.st_mode);
    out.device = st.st_dev;
    out.inode = st.st_ino;
  }
  out.pending.reserve(kBufferSize);
  return true;
}

bool writeOutput(OutputFile& out, std::string_view piece) {
  if (out.pending.size() + piece.size() <= kBufferSize) {
    out.pending.append(piece);
    return true;
  }
  // A large piece goes straight to the file instead of through the buffer.
  if (!flushPending(out)) return false;
  if (piece.size() >= kBufferSize) return writeAll(out, piece.data(), piece.size());
  out.pending.append(piece);
  return true;
}

bool closeOutput(OutputFile& out) {
  bool ok = flushPending(out);
  int fd = out.fd;
  out.fd = -1;
  return (::close(fd) == 0) && ok;
}

void discardOutput(OutputFile& out, const std::string& path) {
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (!out.regular) return;
  // Through a link the file itself is emptied; the link stays as it was.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && sameNode(st, out)) {
    ::unlink(path.c_str());
  } else if (::stat(path.c_str(), &st) == 0 && sameNode(st, out)) {
    (void)::truncate(path.c_str(), 0);
  }
}

}  // namespace trundlet
