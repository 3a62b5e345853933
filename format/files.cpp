// A file mapped or read whole; a temporary file beside the target, filled,
// then renamed over it.
#include "files.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

#include "descriptor.h"
#include "parent_folder.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace trundlet_format {
namespace {

using support::Problem;
using support::problemOf;

// The file itself rather than a link to it: renaming over a link would put
// a plain file in the link's place.
std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string result = real;
  std::free(real);
  return result;
}

// Fills the open temporary file `fd` and gives it the mode and owner of `like`.
Problem fill(int fd, std::string_view bytes, const struct stat& like) {
  if (Problem problem = support::writeAll(fd, bytes)) return problem;
  // Another owner is for root to give; anyone else keeps the file as theirs.
  int error = ::fchown(fd, like.st_uid, like.st_gid) == 0 ? 0 : errno;
  if (error == 0 || error == EPERM) error = ::fchmod(fd, like.st_mode & 07777) == 0 ? 0 : errno;
  if (error == 0) error = ::fsync(fd) == 0 ? 0 : errno;
  return problemOf(error);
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

Problem Input::read(int fd) {
  Problem problem = support::readAll(fd, read_);
  bytes_ = read_;
  return problem;
}

Problem Input::map(int fd, const std::string& name) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      std::string what = "cannot read " + trundlet::quoted(name) + ": it shrank while it was read";
      shrankLine = support::errorLine("trundlet-format", what);
      struct sigaction bus {};
      bus.sa_handler = onBus;
      ::sigaction(SIGBUS, &bus, nullptr);
      mapped_ = mapped;
      mappedSize_ = size;
      bytes_ = std::string_view(static_cast<const char*>(mapped), size);
      return {};
    }
  }
  return read(fd);
}

Problem loadFile(const std::string& path, Input& input) {
  support::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    int error = errno;
    return problemOf(error);
  }
  return input.map(fd.get(), path);
}

Problem replaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = resolved(path);
  struct stat like {};
  if (::stat(target.c_str(), &like) != 0) {
    int error = errno;
    return problemOf(error);
  }
  if (!S_ISREG(like.st_mode)) return {"not a regular file", 0};
  std::string temporary = support::parentFolder(target) + "/.trundlet-format-XXXXXX";
  SignalsHeld held;
  support::Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) {
    int error = errno;
    return problemOf(error);
  }
  Problem problem = fill(fd.get(), bytes, like);
  if (::close(fd.release()) != 0 && !problem) {
    int error = errno;
    problem = problemOf(error);
  }
  if (!problem && ::rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    problem = problemOf(error);
  }
  if (problem) ::unlink(temporary.c_str());
  return problem;
}

}  // namespace trundlet_format
