// Writing the generated file so that OUTPUT only ever holds a whole file:
// the earlier one, or the complete new one.
#include "output.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output_paths.h"
#include "signals.h"

namespace trundlet {
namespace {

// The piece a finished file is copied into OUTPUT in.
constexpr std::size_t kCopyPiece = 1 << 18;

// A folder where no file can be made: OUTPUT is copied into instead.
bool cannotMakeFile(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A rename that the kernel refuses although OUTPUT may be written: a mount
// point (a bind-mounted file), a link into another file system, or another
// user's file in a folder with the sticky bit (as in /tmp).
bool cannotRename(int error) { return error == EBUSY || error == EXDEV || error == EPERM; }

// Where a temporary file may go when none can be made beside OUTPUT.
std::vector<std::string> elsewhereFolders() {
  std::vector<std::string> folders;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') folders.emplace_back(tmpdir);
  folders.emplace_back("/tmp");
  return folders;
}

// A partial OUTPUT is emptied and dated 1970, so that no build tool takes it
// for up to date.
constexpr struct timespec kEpoch[2] = {{0, 0}, {0, 0}};

void emptyAndDate(int fd) {
  (void)::ftruncate(fd, 0);
  ::futimens(fd, kEpoch);
}

// The same for the file at `path`, once its descriptor is closed.
void emptyAndDate(const std::string& path) {
  (void)::truncate(path.c_str(), 0);
  ::utimensat(AT_FDCWD, path.c_str(), kEpoch, 0);
}

}  // namespace

OutputFile::~OutputFile() {
  if (mode_ != Mode::closed) discard();
}

bool OutputFile::open(const std::string& path) {
  int fd = descriptorNamed(path);
  int error = fd >= 0 ? useDescriptor(fd) : openPath(path);
  return error == 0 || fail(error);
}

bool OutputFile::openDescriptor(int fd) {
  int error = useDescriptor(fd);
  return error == 0 || fail(error);
}

int OutputFile::useDescriptor(int fd) {
  // Written where it stands: the shell's offset and append mode are kept.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return EBADF;
  fd_ = fd;
  mode_ = Mode::descriptor;
  return 0;
}

int OutputFile::openPath(const std::string& path) {
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  // Devices and FIFOs are written as they are; a folder fails to open.
  if (exists && !S_ISREG(st.st_mode)) return openAs(Mode::device, path);
  target_ = followLinks(path);
  // A file that may not be written is not replaced either.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  removeStaleTemporaries(target_);
  int error = openBeside(exists ? &st : nullptr);
  return exists && cannotMakeFile(error) ? openElsewhere() : error;
}

int OutputFile::openBeside(const struct stat* replaced) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = temporaryName(target_, attempt);
    // Armed before the file exists, so that no moment leaves it behind.
    if (!removeOnSignal(temporary_.c_str())) return ENAMETOOLONG;
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // A new file gets what the umask leaves of 0666, as any new file does; a
    // replacement stays private until it has the owner, where that is
    // allowed, and the mode of the file it replaces.
    fd_ = callOpen(temporary_.c_str(), flags, replaced ? 0600 : 0666);
    if (fd_ >= 0 && holdTemporary(fd_, temporary_)) {
      mode_ = Mode::beside;
      if (replaced) (void)::fchown(fd_, replaced->st_uid, replaced->st_gid);
      if (replaced) (void)::fchmod(fd_, replaced->st_mode & 07777);
      return 0;
    }
    // A file that another run took for a dead run's is left to it, as a
    // name in use is: the next name is tried.
    int error = fd_ >= 0 ? EEXIST : errno;
    nothingOnSignal();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int OutputFile::openElsewhere() {
  // OUTPUT is opened now, untouched, so that a run that could not copy into
  // it fails before the translation rather than after.
  int error = openAs(Mode::elsewhere, target_);
  if (error != 0) return error;
  targetFd_ = fd_;
  fd_ = -1;
  for (const std::string& folder : elsewhereFolders()) {
    if ((error = openUnnamed(folder)) == 0) return 0;
  }
  return error;
}

int OutputFile::openUnnamed(const std::string& folder) {
  // A file without a name, which nothing can leave behind.
  fd_ = callOpen(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return 0;
  int error = errno;
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return error;
  // A file system without such files: a private file, unlinked at once and
  // read back through its descriptor only.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + "/.trundlet-" + std::to_string(::getpid()) + "-" +
                       std::to_string(attempt) + ".tmp";
    if (!removeOnSignal(name.c_str())) return ENAMETOOLONG;
    fd_ = callOpen(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = fd_ >= 0 ? 0 : errno;
    if (fd_ >= 0) ::unlink(name.c_str());
    nothingOnSignal();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int OutputFile::openAs(Mode mode, const std::string& path) {
  fd_ = callOpen(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd_ < 0) return errno;
  mode_ = mode;
  target_ = path;
  return 0;
}

int OutputFile::callOpen(const char* path, int flags, mode_t mode) {
  return calls_.open ? calls_.open(path, flags, mode) : ::open(path, flags, mode);
}

int OutputFile::callClose(int fd) { return calls_.close ? calls_.close(fd) : ::close(fd); }

int OutputFile::writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    std::ptrdiff_t done = calls_.write ? calls_.write(fd, data, size) : ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;  // a write that takes nothing would never end
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

bool OutputFile::write(const char* data, std::size_t size) {
  int error = writeAll(fd_, data, size);
  return error == 0 || fail(error);
}

bool OutputFile::commit() {
  int error = putInPlace();
  if (error != 0) return fail(error);  // discard() cleans up
  discard();  // what is left: a temporary file that was copied, descriptors
  return true;
}

int OutputFile::putInPlace() {
  switch (mode_) {
    case Mode::beside: return renameOverTarget();
    case Mode::elsewhere: return finishCopy(fd_);
    case Mode::device: return closeOwn(fd_);
    case Mode::descriptor:
    case Mode::closed: break;
  }
  return 0;
}

int OutputFile::renameOverTarget() {
  // The lock stays held through a second descriptor until the file is
  // renamed or removed: without it, the file is a dead run's to other runs.
  lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lockFd_ < 0) return errno;
  if (int error = closeOwn(fd_)) return error;
  const char* from = temporary_.c_str();
  const char* to = target_.c_str();
  if ((calls_.rename ? calls_.rename(from, to) : ::rename(from, to)) == 0) {
    mode_ = Mode::closed;  // nothing left to remove
    return 0;
  }
  int error = errno;
  if (!cannotRename(error)) return error;
  // The complete file is there already: copied into OUTPUT instead.
  fd_ = callOpen(from, O_RDONLY | O_CLOEXEC, 0);
  if (fd_ < 0) return errno;
  if ((error = openTarget()) != 0) return error;
  return finishCopy(fd_);
}

int OutputFile::finishCopy(int from) {
  if (int error = copyIntoTarget(from)) return error;
  // OUTPUT is complete: a signal from here on leaves it so.
  emptyOnSignal(-1);
  int error = closeOwn(targetFd_);
  // Closing is where some file systems report a failed write.
  if (error != 0) emptyAndDate(target_);
  return error;
}

int OutputFile::closeOwn(int& fd) {
  int closing = fd;
  fd = -1;
  return callClose(closing) == 0 ? 0 : errno;
}

int OutputFile::openTarget() {
  targetFd_ = callOpen(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  return targetFd_ >= 0 ? 0 : errno;
}

int OutputFile::copyIntoTarget(int from) {
  // Taken before OUTPUT is touched: running out of memory here changes nothing.
  std::unique_ptr<char[]> piece(new char[kCopyPiece]);
  // Racing runs take turns; where the file system has no locks the copy
  // goes on without one.
  while (::flock(targetFd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  emptyOnSignal(targetFd_);
  off_t copied = 0;
  int error = ::lseek(targetFd_, 0, SEEK_SET) == 0 ? 0 : errno;
  while (error == 0) {
    ssize_t got = ::pread(from, piece.get(), kCopyPiece, copied);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    error = writeAll(targetFd_, piece.get(), static_cast<std::size_t>(got));
    copied += got;
  }
  if (error == 0 && ::ftruncate(targetFd_, copied) != 0) error = errno;
  if (error != 0) emptyAndDate(targetFd_);  // the one moment a failure shows in OUTPUT
  return error;
}

void OutputFile::discard() {
  if (mode_ == Mode::beside) ::unlink(temporary_.c_str());
  closeAll();
}

void OutputFile::closeAll() {
  // A descriptor named as OUTPUT belongs to whoever opened it.
  if (fd_ >= 0 && mode_ != Mode::descriptor) ::close(fd_);
  if (targetFd_ >= 0) ::close(targetFd_);  // and with it the lock
  if (lockFd_ >= 0) ::close(lockFd_);
  fd_ = -1;
  targetFd_ = -1;
  lockFd_ = -1;
  nothingOnSignal();
  mode_ = Mode::closed;
}

bool OutputFile::fail(int error) {
  error_ = error;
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
