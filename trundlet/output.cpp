// Writing the generated file so that OUTPUT only ever holds a whole file:
// the earlier one, or the complete new one.
#include "output.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "signals.h"

namespace trundlet {
namespace {

constexpr std::size_t kWindowSize = 1 << 20;

// The path that `path` names once its symbolic links are followed: the link
// stays, and the file it leads to is replaced.
std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    char link[PATH_MAX];
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    ssize_t size = ::readlink(path.c_str(), link, sizeof link);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof link) break;
    std::string to(link, static_cast<std::size_t>(size));
    std::size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

// The mode that open(2) would give a new file.
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A name beside `target` that says what the file is and that no build rule
// takes for a source: ".out.cpp.trundlet-PID-N.tmp".
std::string temporaryName(const std::string& target, int attempt) {
  std::size_t slash = target.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // Kept well inside the limit of a file name, however long the output's is.
  std::string name = target.substr(base, 128);
  return target.substr(0, base) + "." + name + ".trundlet-" + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}

// A folder where no file can be made, and which is written in place instead.
bool unwritableFolder(int error) { return error == EACCES || error == EPERM; }

}  // namespace

OutputFile::~OutputFile() {
  if (mode_ != Mode::closed) discard();
}

bool OutputFile::open(const std::string& path) {
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail();
  // Devices and FIFOs are written as they are; a folder fails to open.
  if (exists && !S_ISREG(st.st_mode)) return openInPlace(path, Mode::device);
  target_ = followLinks(path);
  // A file that may not be written is not replaced either.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return fail();
  if (openTemporary(target_, exists ? st.st_mode & 07777 : newFileMode())) {
    // The new file keeps the owner of the one it replaces, where that is allowed.
    if (exists) (void)::fchown(fd_, st.st_uid, st.st_gid);
    return true;
  }
  return exists && unwritableFolder(error_) && openInPlace(target_, Mode::inPlace);
}

bool OutputFile::openTemporary(const std::string& target, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = temporaryName(target, attempt);
    // Armed before the file exists, so that no moment leaves it behind.
    removeOnSignal(temporary_.c_str());
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd_ = calls_.open ? calls_.open(temporary_.c_str(), flags, 0600)
                      : ::open(temporary_.c_str(), flags, 0600);
    if (fd_ >= 0) break;
    int error = errno;
    nothingOnSignal();
    errno = error;
    if (errno != EEXIST) return fail();
  }
  if (fd_ < 0) return fail();
  mode_ = Mode::temporary;
  (void)::fchmod(fd_, mode);  // not touched by the umask, unlike open's mode
  return true;
}

bool OutputFile::openInPlace(const std::string& path, Mode mode) {
  // Not emptied by open: the clean-up is armed first.
  int flags = O_WRONLY | O_CLOEXEC;
  fd_ = calls_.open ? calls_.open(path.c_str(), flags, 0) : ::open(path.c_str(), flags);
  if (fd_ < 0) return fail();
  mode_ = mode;
  target_ = path;
  if (mode == Mode::inPlace) {
    emptyOnSignal(fd_);
    if (::ftruncate(fd_, 0) != 0) return fail();
  }
  return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    std::ptrdiff_t done = calls_.write ? calls_.write(fd_, data, size) : ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;  // a write that takes nothing would never end
    if (done <= 0) return fail();
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool OutputFile::commit() {
  int fd = fd_;
  fd_ = -1;
  if ((calls_.close ? calls_.close(fd) : ::close(fd)) != 0) return fail();
  if (mode_ == Mode::temporary) {
    const char* from = temporary_.c_str();
    const char* to = target_.c_str();
    if ((calls_.rename ? calls_.rename(from, to) : ::rename(from, to)) != 0) return fail();
  }
  nothingOnSignal();
  mode_ = Mode::closed;
  return true;
}

void OutputFile::discard() {
  if (mode_ == Mode::temporary) {
    ::unlink(temporary_.c_str());
  } else if (mode_ == Mode::inPlace) {
    const struct timespec epoch[2] = {{0, 0}, {0, 0}};
    (void)::truncate(target_.c_str(), 0);
    ::utimensat(AT_FDCWD, target_.c_str(), epoch, 0);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  nothingOnSignal();
  mode_ = Mode::closed;
}

bool OutputFile::fail() {
  error_ = errno;
  return false;
}

FileSink::FileSink(OutputFile& file) : file_(file), window_(new char[kWindowSize]) {
  setWindow(window_.get(), 0, kWindowSize);
}

bool FileSink::flush() {
  if (!failed_ && used() > 0) failed_ = !file_.write(begin_, used());
  setWindow(begin_, 0, kWindowSize);
  return !failed_;
}

void FileSink::drain() { flush(); }

}  // namespace trundlet
