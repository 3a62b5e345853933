// Whole-file reads and writes over the system calls, retried when a signal
// interrupts them.
#include "files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trundlet_format {
namespace {

// The folder that holds `path`, where its temporary file goes so that the
// rename stays within one file system.
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file itself rather than a link to it: renaming over a link would put
// a plain file in the link's place.
std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string result = real;
  std::free(real);
  return result;
}

// Fills the open temporary file `fd` and gives it the mode and owner of
// `like`; 0, or the errno of the step that failed.
int fill(int fd, std::string_view bytes, const struct stat& like) {
  if (int error = writeAll(fd, bytes)) return error;
  // Another owner is for root to give; anyone else keeps the file as theirs.
  if (::fchown(fd, like.st_uid, like.st_gid) != 0 && errno != EPERM) return errno;
  if (::fchmod(fd, like.st_mode & 07777) != 0) return errno;
  return ::fsync(fd) != 0 ? errno : 0;
}

// Holds back the signals that end a run while a temporary file exists: one
// that comes meanwhile ends the run once the file is renamed or removed, so
// that no temporary file is left beside the script. A SIGXFSZ that the
// file's own write raised then passes as nothing (failWritesPastSizeLimit).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
      sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The line for a mapped file that shrank while it was read: a read of the
// pages past its new end raises SIGBUS, which ends the run with this line
// rather than without a word. No temporary file exists while a mapping is
// read, so none is left behind.
std::string shrankLine;

void onBus(int) {
  (void)!::write(STDERR_FILENO, shrankLine.data(), shrankLine.size());
  ::_exit(1);
}

}  // namespace

Input::~Input() {
  if (mapped_ != nullptr) ::munmap(mapped_, mappedSize_);
}

int Input::read(int fd) {
  int error = readAll(fd, read_);
  bytes_ = read_;
  return error;
}

int Input::map(int fd, const std::string& name) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      shrankLine =
          "trundlet-format: error: cannot read '" + name + "': it shrank while it was read\n";
      struct sigaction bus {};
      bus.sa_handler = onBus;
      ::sigaction(SIGBUS, &bus, nullptr);
      mapped_ = mapped;
      mappedSize_ = size;
      bytes_ = std::string_view(static_cast<const char*>(mapped), size);
      return 0;
    }
  }
  return read(fd);
}

int loadFile(const std::string& path, Input& input) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = input.map(fd, path);
  ::close(fd);
  return error;
}

int readAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

std::string replaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = resolved(path);
  struct stat like {};
  if (::stat(target.c_str(), &like) != 0) return std::strerror(errno);
  if (!S_ISREG(like.st_mode)) return "not a regular file";
  std::string temporary = folderOf(target) + "/.trundlet-format-XXXXXX";
  SignalsHeld held;
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  int error = fill(fd, bytes, like);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error != 0 ? std::strerror(error) : std::string();
}

}  // namespace trundlet_format
