// Reading a script into its buffer, and splitting the buffer into lines.
#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace trundlet {
namespace {

// The first `ch` in [from, end), or `end`.
const char* find(const char* from, const char* end, char ch) {
  const void* hit = std::memchr(from, ch, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// Moves [from, to) down to `out`, which is never after `from`; returns the
// end of the moved bytes. Nothing moves until the first tab is removed.
char* moveDown(char* out, const char* from, const char* to) {
  auto size = static_cast<std::size_t>(to - from);
  if (out != from) std::memmove(out, from, size);
  return out + size;
}

}  // namespace

void Script::reserve(std::size_t more) {
  if (capacity_ - size_ >= more) return;
  std::size_t capacity = std::max(size_ + more, 2 * capacity_);
  std::unique_ptr<char[]> bytes(new char[capacity]);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

bool Script::read(int fd) {
  // A regular file is read into a buffer of its size, plus a byte to find
  // its end with and one kept for the line feed that a last line may lack.
  // Anything else grows the buffer as it comes.
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  reserve(regular ? static_cast<std::size_t>(st.st_size) + 2 : 1 << 16);
  for (;;) {
    if (capacity_ - size_ < 2) reserve(capacity_);
    ssize_t got = ::read(fd, bytes_.get() + size_, capacity_ - size_ - 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    size_ += static_cast<std::size_t>(got);
  }
}

void Script::assign(std::string_view bytes) {
  size_ = 0;
  reserve(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

void Script::split(Display& display) {
  if (size_ > 0 && bytes_[size_ - 1] != '\n') bytes_[size_++] = '\n';
  char* out = bytes_.get();
  const char* in = out;
  const char* end = out + size_;
  const char* tab = find(in, end, '\t');
  tabbed_.clear();
  for (lines_ = 0; in < end; ++lines_) {
    const char* feed = find(in, end, '\n');
    char* start = out;
    if (lines_ % 64 == 0) tabbed_.push_back(0);
    if (tab < feed) tabbed_.back() |= std::uint64_t{1} << (lines_ % 64);
    for (; tab < feed; tab = find(in, end, '\t')) {
      out = moveDown(out, in, tab);
      in = tab + 1;
    }
    out = moveDown(out, in, feed + 1);
    in = feed + 1;
    display.echo(std::string_view(start, static_cast<std::size_t>(out - start)));
  }
  size_ = static_cast<std::size_t>(out - bytes_.get());
}

}  // namespace trundlet
