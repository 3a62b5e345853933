// Paths of the output: descriptors by name, links, temporary names, and the
// temporary files that dead runs left, told from live runs' by their locks.
#include "output_paths.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trundlet {
namespace {

// Kept well inside the limit of a file name, however long the output's is.
constexpr std::size_t kNameKept = 128;

std::string_view baseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The number that `digits` spells, or -1 when it is not one a descriptor or
// a process could have.
long numberIn(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  long number = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return -1;
    number = number * 10 + (ch - '0');
  }
  return number;
}

// The descriptor that `path` itself names: a number in this process's
// folder of descriptors, however that folder is spelled.
int descriptorOf(const std::string& path) {
  long number = numberIn(baseName(path));
  char folder[PATH_MAX];
  if (number < 0 || ::realpath(folderOf(path).c_str(), folder) == nullptr) return -1;
  // The process's own folder, or that of one of its threads.
  const std::string own = "/proc/" + std::to_string(::getpid());
  const std::string_view found = folder;
  bool ours = found == own + "/fd" ||
              (found.rfind(own + "/task/", 0) == 0 && found.size() > 3 &&
               found.substr(found.size() - 3) == "/fd");
  return ours ? static_cast<int>(number) : -1;
}

// The next step along a link, or "" when `path` is not a link.
std::string linkStep(const std::string& path) {
  char link[PATH_MAX];
  ssize_t size = ::readlink(path.c_str(), link, sizeof link);
  if (size <= 0 || static_cast<std::size_t>(size) == sizeof link) return "";
  std::string to(link, static_cast<std::size_t>(size));
  std::size_t slash = path.rfind('/');
  return to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
}

// True when `name` in the folder `dir` leads to the file open on `fd`.
bool stillNamed(int dir, const char* name, int fd) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// True when `name` is a temporary name of the output that `prefix` begins:
// a process number and an attempt, then ".tmp".
bool isTemporaryName(std::string_view name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.substr(name.size() - 4) != ".tmp") {
    return false;
  }
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t dash = rest.find('-');
  return dash != std::string_view::npos && numberIn(rest.substr(0, dash)) > 0 &&
         numberIn(rest.substr(dash + 1)) >= 0;
}

// Removes the file `name` in `dir` when its lock can be taken at once: no
// live run holds it. The lock is kept until the name is gone, and the name
// must still lead to the file locked, so that a file made under it meanwhile
// stays.
void removeIfAbandoned(int dir, const char* name) {
  int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(dir, name, fd)) ::unlinkat(dir, name, 0);
  ::close(fd);
}

}  // namespace

int descriptorNamed(const std::string& path) {
  std::string step = path;
  for (int hops = 0; hops < 40 && !step.empty(); ++hops) {
    if (int fd = descriptorOf(step); fd >= 0) return fd;
    step = linkStep(step);
  }
  return -1;
}

std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string next = linkStep(path);
    if (next.empty()) break;
    path = next;
  }
  return path;
}

std::string replacedFile(const std::string& path) {
  return descriptorNamed(path) >= 0 ? "" : followLinks(path);
}

std::string temporaryName(const std::string& target, int attempt) {
  std::size_t base = target.size() - baseName(target).size();
  return target.substr(0, base) + "." + target.substr(base, kNameKept) + ".trundlet-" +
         std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

bool holdTemporary(int fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  // Between its making and its lock another run may have taken the file for
  // a dead run's and removed it: the name then leads elsewhere, or nowhere.
  return stillNamed(AT_FDCWD, path.c_str(), fd);
}

void removeStaleTemporaries(const std::string& target) {
  const std::string prefix = "." + std::string(baseName(target).substr(0, kNameKept)) + ".trundlet-";
  DIR* dir = ::opendir(folderOf(target).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    // Only plain files are opened: a device may do something on its opening.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (isTemporaryName(entry->d_name, prefix)) removeIfAbandoned(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

}  // namespace trundlet
