// Reading the script.
#include "script_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "descriptor.h"
#include "whole_io.h"

namespace trundlet_run {

// Refuses a folder before reading and takes a regular file's size only to reserve room, since the
// bytes come from readAll; a pipe or device, whose size says nothing, gets no reservation.
support::Problem readScript(const std::string& path, std::string& bytes) {
  support::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
    int error = errno;
    return support::problemOf(error);
  }
  if (S_ISDIR(info.st_mode)) return support::problemOf(EISDIR);
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  return support::readAll(fd.get(), bytes);
}

}  // namespace trundlet_run
