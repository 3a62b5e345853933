// Depth first, one descriptor a level.
#include "tree_removal.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"

namespace support {
namespace {

// Deeper than any tree the programs make: a bound on the descriptors held.
constexpr int kDeepest = 64;

Problem removeContentsOn(int folder, dev_t device, int depth);

Problem removeTreeOn(int parent, const std::string& name, dev_t device, int depth) {
  // Most entries are files: one call removes them, and a link is removed itself.
  if (::unlinkat(parent, name.c_str(), 0) == 0) return {};
  int error = errno;
  if (error == ENOENT) return {};
  if (error != EISDIR && error != EPERM) return problemOf(error);
  Descriptor folder(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
    error = errno;
    return error == ENOENT ? Problem{} : problemOf(error);
  }
  if (info.st_dev != device) return problemOf(EXDEV);
  if (depth >= kDeepest) return problemOf(ELOOP);
  Problem inside = removeContentsOn(folder.get(), device, depth + 1);
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    error = errno;
    return inside ? inside : problemOf(error);
  }
  return inside;
}

Problem removeContentsOn(int folder, dev_t device, int depth) {
  std::vector<std::string> names;
  Problem problem = namesIn(folder, names);
  for (const std::string& name : names) {
    Problem removed = removeTreeOn(folder, name, device, depth);
    if (!problem) problem = removed;
  }
  return problem;
}

}  // namespace

Problem namesIn(int folder, std::vector<std::string>& names) {
  // A descriptor of its own, so that the listing starts at the beginning.
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (listing == nullptr) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    return problemOf(error);
  }
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  int error = errno;
  ::closedir(listing);
  return problemOf(error);
}

Problem removeTree(int parent, const std::string& name) {
  struct stat info {};
  if (::fstat(parent, &info) != 0) {
    int error = errno;
    return problemOf(error);
  }
  return removeTreeOn(parent, name, info.st_dev, 0);
}

}  // namespace support
