// A whole copy beside the target, renamed over it.
#include "program_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "descriptor.h"
#include "parent_folder.h"
#include "random_bytes.h"
#include "whole_io.h"

namespace trundlet_run {
namespace {

using support::Problem;

// Kept well inside the limit of a file name, however long PROGRAM's is.
constexpr std::size_t kNameKept = 128;

Problem lastError() {
  int error = errno;
  return support::problemOf(error);
}

}  // namespace

Problem writeProgramFile(int fd, const std::string& path) {
  // A name that ends in a slash is a folder's.
  if (path.empty() || path.back() == '/') return support::problemOf(path.empty() ? ENOENT : EISDIR);
  std::string bytes;
  if (::lseek(fd, 0, SEEK_SET) < 0) return lastError();
  if (Problem problem = support::readAll(fd, bytes)) return problem;
  support::Descriptor folder(
      ::open(support::parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return lastError();
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string temporary =
      "." + name.substr(0, kNameKept) + ".trundlet-run-" + support::randomHex(8) + ".tmp";
  if (Problem problem = support::writeNewFileAt(folder.get(), temporary, bytes, 0777)) {
    return problem;
  }
  if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    Problem problem = lastError();
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return problem;
  }
  return {};
}

}  // namespace trundlet_run
