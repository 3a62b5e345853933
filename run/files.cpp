// Small files, written through a temporary name.
#include "files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"
#include "random_bytes.h"
#include "whole_io.h"

namespace trundlet_run {

using support::Descriptor;
using support::Problem;
using support::problemOf;

// Writes and reads small files by name within an open folder, and words what is wrong with them.
// Reading opens the file without following a link and then checks the descriptor, not the name, so
// the file checked is the one read. An empty Problem means success.
Problem writeFileAt(int folder, const std::string& name, std::string_view text) {
  // A random part makes the name this run's own among racing runs.
  std::string temporary = name + "." + support::randomHex(6) + ".tmp";
  if (Problem problem = support::writeNewFileAt(folder, temporary, text)) return problem;
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    // Kept before unlinkat, which can overwrite errno.
    int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return problemOf(error);
  }
  return {};
}

Problem checkOwnFile(int fd, struct stat& info) {
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    return problemOf(error);
  }
  if (!S_ISREG(info.st_mode)) return {"it is not a regular file", 0};
  if (info.st_uid != ::geteuid()) return {"it belongs to another user", 0};
  return {};
}

bool stillNamed(int folder, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  // Inode numbers are unique only within one file system, so the device must match too. While fd
  // is open its inode cannot be reused, so a new file cannot pass for the old one.
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

Problem whyNotOpened(int folder, const std::string& name, int error) {
  struct stat info {};
  // ENOENT is passed on unchanged, since callers tell a missing file from a damaged one by it.
  if (error == ENOENT || ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return problemOf(error);
  }
  if (S_ISLNK(info.st_mode)) return {"it is a symbolic link", 0};
  if (S_ISDIR(info.st_mode)) return {"it is a folder", 0};
  if (!S_ISREG(info.st_mode)) return {"it is not a regular file", 0};
  // A regular file is in place, so the error from opening it, such as EACCES, is the reason.
  return problemOf(error);
}

Problem readSmallFileAt(int folder, const std::string& name, std::string& text, std::size_t limit) {
  // O_NONBLOCK: a named pipe in the file's place does not hold the run.
  Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    int error = errno;
    return whyNotOpened(folder, name, error);
  }
  struct stat info {};
  if (Problem problem = checkOwnFile(fd.get(), info)) return problem;
  Problem read = support::readAll(fd.get(), text, limit);
  if (read.error == EFBIG) return {"it is larger than it can be", 0};
  return read;
}

}  // namespace trundlet_run
