// Opening the cache folder, its areas and its secret; work folders; locks.
#include "cache.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "files.h"
#include "interrupt.h"
#include "messages.h"
#include "random_bytes.h"
#include "tree_removal.h"

namespace trundlet_run {
namespace {

using support::Descriptor;
using support::Problem;
using support::problemOf;

const char* const kAreas[] = {"programs", "preludes", "compilers", "work"};

// A build needs room for the prelude's precompiled header (some 30 MB with
// GCC) and the compiler's temporary files; less than this is a full cache.
constexpr std::uint64_t kRoomToBuild = 64u << 20;

constexpr int kLockTick = 10;  // milliseconds between tries for a lock

const char kSecretName[] = "key";

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

void warnUnusable(const std::string& folder, const Problem& problem) {
  std::string message = "compiling in a temporary folder: cannot use the cache folder ";
  message += folder.empty() ? "(no home folder)" : inQuotes(folder);
  writeWarning(support::explained(message, problem));
}

bool parseSecret(const std::string& text, Secret& secret) {
  if (text.size() != 2 * secret.size() + 1 || text.back() != '\n') return false;
  auto value = [](char ch) {
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < secret.size(); ++i) {
    int high = value(text[2 * i]), low = value(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    secret[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

// Puts a new secret in place, unless another run has just put one there.
Problem makeSecret(int root) {
  std::string text = support::randomHex(Secret().size());
  if (text.empty()) return {"the system gives no random bytes", 0};
  std::string temporary = std::string(kSecretName) + "." + support::randomHex(6) + ".new";
  if (Problem problem = writeFileAt(root, temporary, text + "\n")) return problem;
  int error = ::linkat(root, temporary.c_str(), root, kSecretName, 0) == 0 ? 0 : errno;
  ::unlinkat(root, temporary.c_str(), 0);
  return error == EEXIST ? Problem{} : problemOf(error);
}

}  // namespace

bool Cache::open() {
  std::string folder = userCacheFolder();
  Problem problem =
      folder.empty() ? Problem{"no home folder to keep it in", 0} : openFolder(folder);
  if (!problem) return true;
  warnUnusable(folder, problem);
  return openTemporary();
}

Problem Cache::openFolder(const std::string& folder) {
  if (Problem problem = support::openPrivateFolder(folder, root_)) return problem;
  struct statvfs system {};
  if (::fstatvfs(root_.fd.get(), &system) == 0) {
    if (system.f_flag & ST_RDONLY) return problemOf(EROFS);
    if (system.f_flag & ST_NOEXEC) return {"its file system runs no programs (noexec)", 0};
  }
  if (Problem problem = openAreas()) return problem;
  return loadSecret();
}

Problem Cache::openToClear(const std::string& folder) {
  if (Problem problem = support::openPrivateFolder(folder, root_, false)) return problem;
  return openAreas();
}

bool Cache::openTemporary() {
  Problem problem = support::makeTemporaryFolder("trundlet-run", temporary_);
  if (!problem) {
    int fd = ::fcntl(temporary_.folder.fd.get(), F_DUPFD_CLOEXEC, 0);
    int error = errno;
    root_.fd.reset(fd);
    root_.path = temporary_.folder.path;
    problem = root_.fd.valid() ? openAreas() : problemOf(error);
    if (!problem) problem = loadSecret();
  }
  if (!problem) return true;
  removeTemporary();
  writeError(support::explained(
      "cannot make a temporary folder in " + inQuotes(support::temporaryBase()), problem));
  return false;
}

Problem Cache::openAreas() {
  for (int area = 0; area < 4; ++area) {
    Problem problem = support::openPrivateFolderAt(root_, kAreas[area], areas_[area]);
    // "it ..." is said of the area, not of the cache folder.
    if (!problem.message.empty()) problem.message = inQuotes(kAreas[area]) + ": " + problem.message;
    if (problem) return problem;
  }
  return {};
}

// The secret is made by the first run; one that is not as it was written is
// replaced, with one warning: the names it keyed are then never found again.
Problem Cache::loadSecret() {
  int root = root_.fd.get();
  for (int tries = 0; tries < 3; ++tries) {
    std::string text;
    Problem read = readSmallFileAt(root, kSecretName, text, 64);
    if (!read && parseSecret(text, secret_)) return {};
    if (read.error != ENOENT) {
      warnDamaged(root_.path + "/" + kSecretName,
                  read ? read : Problem{"it is not as it was written", 0});
      if (Problem removed = support::removeTree(root, kSecretName)) return removed;
    }
    if (Problem made = makeSecret(root)) return made;
  }
  return {"its secret keeps changing", 0};
}

std::string Cache::pathOf(Area area, const std::string& name) const {
  return root_.path + "/" + kAreas[static_cast<int>(area)] + "/" + name;
}

Problem Cache::roomToBuild() const {
  struct statvfs system {};
  if (::fstatvfs(root_.fd.get(), &system) != 0) return {};  // the build will tell
  std::uint64_t room = static_cast<std::uint64_t>(system.f_bavail) * system.f_frsize;
  // A file system without a count of files (btrfs) says 0 of them are free.
  bool files = system.f_files == 0 || system.f_favail != 0;
  if (room >= kRoomToBuild && files) return {};
  return {"its file system has less than " + std::to_string(kRoomToBuild >> 20) + " MiB free", 0};
}

bool Cache::fallBack(const Problem& problem) {
  warnUnusable(root_.path, problem);
  for (support::Folder& area : areas_) area = support::Folder{};
  root_ = support::Folder{};
  return openTemporary();
}

void Cache::removeTemporary() { support::removeTemporaryFolder(temporary_); }

WorkFolder::~WorkFolder() {
  if (fd_.valid()) support::removeTree(cache_.area(Area::work), name_);
}

Problem WorkFolder::make() {
  int work = cache_.area(Area::work);
  for (int tries = 0; tries < 16; ++tries) {
    std::string name = support::randomHex(8);
    if (::mkdirat(work, name.c_str(), 0700) != 0) {
      int error = errno;
      if (error == EEXIST) continue;
      return problemOf(error);
    }
    Descriptor fd(::openat(work, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Another run's clean-up may take the folder between its making and the
    // lock: then it is made again. Where the file system has no locks, the
    // clean-up leaves what has changed within a day.
    bool locked = fd.valid() && (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    if (locked && stillNamed(work, name, fd.get())) {
      fd_ = std::move(fd);
      name_ = name;
      return {};
    }
  }
  return problemOf(EAGAIN);
}

bool waitForLock(int fd, int operation) {
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    int error = errno;
    // Without locks (some network file systems) the cache works as it did without them.
    if (error != EWOULDBLOCK && error != EINTR) return true;
    if (caughtSignal() != 0) return false;
    waitReady(nullptr, 0, kLockTick);
  }
}

std::string userCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/trundlet";
  std::string home = homeFolder();
  return home.empty() ? "" : home + "/.cache/trundlet";
}

}  // namespace trundlet_run
