// The walk from "/" down, and the checks on each folder it passes.
#include "private_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

#include "random_bytes.h"
#include "tree_removal.h"

namespace support {
namespace {

#if defined(O_PATH)
constexpr int kPassThrough = O_PATH;  // passing through a folder needs only search permission
#else
constexpr int kPassThrough = O_RDONLY;
#endif
constexpr int kFolder = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kMostLinks = 40;  // as the kernel's own limit
constexpr int kMostSteps = 4096;

// The user the programs act for; they never change it.
uid_t me() {
  static const uid_t user = ::geteuid();
  return user;
}

bool ownedHere(uid_t owner) { return owner == me() || owner == 0; }

// Whether users besides the owner may add, rename or remove names in a
// folder: in a sticky folder each may touch only their own.
bool othersMayWrite(mode_t mode) {
  return (mode & (S_IWGRP | S_IWOTH)) != 0 && (mode & S_ISVTX) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::deque<std::string> componentsOf(std::string_view path) {
  std::deque<std::string> names;
  for (std::size_t at = 0; at < path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

Problem othersMayReplace(const std::string& path) {
  return {"other users may rename or replace " + trundlet::quoted(path), 0};
}

// A folder on the way: no other user may replace what it holds.
Problem checkPassage(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    return problemOf(error, trundlet::quoted(path));
  }
  if (!ownedHere(info.st_uid) || othersMayWrite(info.st_mode)) return othersMayReplace(path);
  return {};
}

// The folder itself: the user's, and no one else's to write or read.
Problem checkPrivate(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    return problemOf(error);
  }
  if (info.st_uid != me()) return {"it belongs to another user", 0};
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return {"it is writable by other users", 0};
  // Root writes whatever the bits say; the user needs them.
  if (me() != 0 && (info.st_mode & S_IRWXU) != S_IRWXU) return problemOf(EACCES);
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, 0700) != 0) {
    int error = errno;
    return problemOf(error);
  }
  return {};
}

// The folders from "/" down to where the walk is, open, and their paths.
struct Walk {
  std::vector<Descriptor> folders;
  std::vector<std::string> paths;
  std::deque<std::string> pending;  // the names still to walk
  int links = 0;
};

// Puts the target of the link `name`, in the folder the walk is at, before
// the names still to walk, when no other user can have made or changed it.
Problem followLink(Walk& walk, const std::string& name, const struct stat& link) {
  std::string path = joined(walk.paths.back(), name);
  if (!ownedHere(link.st_uid)) return othersMayReplace(path);
  if (++walk.links > kMostLinks) return problemOf(ELOOP, trundlet::quoted(path));
  std::string target(PATH_MAX, '\0');
  ssize_t size =
      ::readlinkat(walk.folders.back().get(), name.c_str(), target.data(), target.size());
  if (size < 0 || static_cast<std::size_t>(size) >= target.size()) {
    int error = size < 0 ? errno : ENAMETOOLONG;
    return problemOf(error, trundlet::quoted(path));
  }
  target.resize(static_cast<std::size_t>(size));
  std::deque<std::string> names = componentsOf(target);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  if (target[0] == '/') {
    walk.folders.resize(1);
    walk.paths.resize(1);
  }
  return {};
}

// Makes the missing folder `name`, which the next step then opens; another
// run may have made it first.
Problem makeFolder(Walk& walk, int parent, const std::string& name, std::string message) {
  if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    int error = errno;
    return problemOf(error, std::move(message));
  }
  walk.pending.push_front(name);
  return {};
}

// Opens the next name of the walk, or makes it, or follows it when it is a
// link. `privateEnd`: the last name is the private folder itself.
Problem step(Walk& walk, bool make, bool privateEnd) {
  std::string name = walk.pending.front();
  walk.pending.pop_front();
  bool last = walk.pending.empty();
  bool itself = last && privateEnd;
  int parent = walk.folders.back().get();
  std::string path = joined(walk.paths.back(), name);
  Descriptor next(::openat(parent, name.c_str(), (itself ? O_RDONLY : kPassThrough) | kFolder));
  if (!next.valid()) {
    int error = errno;
    struct stat link {};
    if (error == ENOENT && make)
      return makeFolder(walk, parent, name, itself ? "" : trundlet::quoted(path));
    if ((error == ELOOP || error == ENOTDIR) &&
        ::fstatat(parent, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
      return itself ? Problem{"it is a symbolic link", 0} : followLink(walk, name, link);
    }
    return problemOf(error, itself ? "" : trundlet::quoted(path));
  }
  Problem checked = itself ? checkPrivate(next.get()) : checkPassage(next.get(), path);
  if (checked) return checked;
  walk.folders.push_back(std::move(next));
  walk.paths.push_back(path);
  return {};
}

Problem walkTo(const std::string& path, bool make, bool privateEnd, Walk& walk) {
  Descriptor root(::open("/", kPassThrough | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) {
    int error = errno;
    return problemOf(error, trundlet::quoted("/"));
  }
  if (Problem checked = checkPassage(root.get(), "/")) return checked;
  walk.folders.push_back(std::move(root));
  walk.paths.emplace_back("/");
  walk.pending = componentsOf(path);
  for (int steps = 0; !walk.pending.empty(); ++steps) {
    if (steps == kMostSteps) return problemOf(ELOOP, trundlet::quoted(path));
    const std::string& name = walk.pending.front();
    if (name == "." || name == "..") {
      if (name == ".." && walk.folders.size() > 1) {
        walk.folders.pop_back();
        walk.paths.pop_back();
      }
      walk.pending.pop_front();
      continue;
    }
    if (Problem problem = step(walk, make, privateEnd)) return problem;
  }
  return {};
}

}  // namespace

Problem openPrivateFolder(const std::string& path, Folder& folder, bool make) {
  if (path.empty() || path[0] != '/') return problemOf(EINVAL, "not an absolute path");
  Walk walk;
  if (Problem problem = walkTo(path, make, true, walk)) return problem;
  // A path of "/" alone leaves no name to check as the folder itself.
  if (walk.folders.size() == 1) return {"it belongs to another user", 0};
  folder = {std::move(walk.folders.back()), path};
  return {};
}

Problem openPrivateFolderAt(const Folder& parent, const std::string& name, Folder& folder) {
  int fd = parent.fd.get();
  Descriptor opened(::openat(fd, name.c_str(), O_RDONLY | kFolder));
  // Made when missing (another run may make it first).
  if (!opened.valid() && errno == ENOENT) {
    if (::mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
      int error = errno;
      return problemOf(error);
    }
    opened.reset(::openat(fd, name.c_str(), O_RDONLY | kFolder));
  }
  if (!opened.valid()) {
    int error = errno;
    struct stat link {};
    bool isLink =
        ::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    return isLink ? Problem{"it is a symbolic link", 0} : problemOf(error);
  }
  if (Problem checked = checkPrivate(opened.get())) return checked;
  folder = {std::move(opened), joined(parent.path, name)};
  return {};
}

std::string temporaryBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

Problem makeTemporaryFolder(std::string_view prefix, TemporaryFolder& made) {
  std::string base = temporaryBase();
  Walk walk;
  if (Problem problem = walkTo(base, false, false, walk)) return problem;
  int fd = walk.folders.back().get();
  for (int tries = 0; tries < 64; ++tries) {
    std::string name = std::string(prefix) + "-" + randomHex(8);
    if (::mkdirat(fd, name.c_str(), 0700) != 0) {
      int error = errno;
      if (error == EEXIST) continue;
      return problemOf(error);
    }
    Descriptor opened(::openat(fd, name.c_str(), O_RDONLY | kFolder));
    // The umask may have taken the user's own bits.
    if (!opened.valid() || ::fchmod(opened.get(), 0700) != 0) {
      int error = errno;
      ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
      return problemOf(error);
    }
    made.base = {std::move(walk.folders.back()), base};
    made.folder = {std::move(opened), joined(base, name)};
    made.name = name;
    return {};
  }
  return problemOf(EEXIST);
}

Problem removeTemporaryFolder(TemporaryFolder& made) {
  if (!made.base.fd.valid()) return {};
  Problem problem = removeTree(made.base.fd.get(), made.name);
  made = TemporaryFolder{};
  return problem;
}

}  // namespace support
