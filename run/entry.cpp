// Finding, checking, publishing and removing entries.
#include "entry.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "messages.h"
#include "random_bytes.h"
#include "tree_removal.h"

namespace trundlet_run {
namespace {

using support::Descriptor;
using support::Problem;
using support::problemOf;

constexpr int kEntryFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Without locks, what has not changed for this long is no live run's.
constexpr std::time_t kIdle = 24 * 60 * 60;
constexpr int kEntryFile = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// What is in an entry folder's place, said in words.
Problem notAFolder(int area, const std::string& key, int error) {
  struct stat info {};
  bool there = ::fstatat(area, key.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (there && S_ISLNK(info.st_mode)) return {"it is a symbolic link", 0};
  if (there && !S_ISDIR(info.st_mode)) return {"it is not a folder", 0};
  return problemOf(error);
}

// The damage of the entry's file `name`: "'NAME'[: WHAT]" and its error number.
Problem fileDamage(const std::string& name, Problem problem) {
  problem.message = support::explained(inQuotes(name), {problem.message, 0});
  return problem;
}

// The digest of the whole file open as `fd`; empty when it cannot be read.
std::string digestOf(int fd, Digest digest) {
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "";
    if (got == 0) return digest.hex();
    digest.addBytes(std::string_view(buffer, static_cast<std::size_t>(got)));
    at += got;
  }
}

// Each file of a folder that is being made an entry, with its size and digest.
Problem recordFiles(const Cache& cache, int folder, const std::vector<std::string>& names) {
  std::vector<RecordedFile> files;
  for (const std::string& name : names) {
    Descriptor fd(::openat(folder, name.c_str(), kEntryFile));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
      int error = errno;
      return problemOf(error, inQuotes(name));
    }
    std::string digest = digestOf(fd.get(), cache.digest());
    if (digest.empty()) return problemOf(EIO, inQuotes(name));
    files.push_back({name, static_cast<std::uint64_t>(info.st_size), digest});
  }
  return writeFileAt(folder, "record", entryRecord(files));
}

// Renames the made folder into place; when something is there already,
// replaces it if it is damaged (or `replace`) and no run holds it.
void place(const Cache& cache, int work, const std::string& name, Area area, const std::string& key,
           bool replace) {
  int to = cache.area(area);
  for (int tries = 0; tries < 2; ++tries) {
    if (::renameat(work, name.c_str(), to, key.c_str()) == 0) return;
    int error = errno;
    if (error != ENOTEMPTY && error != EEXIST && error != ENOTDIR) return;
    // A racing run's entry of the same key is as good as this one.
    if (!replace && Entry::find(cache, area, key).usable()) return;
    bool removed = false;
    if (removeUnheld(to, key, cache.area(Area::work), removed) || !removed) return;
  }
}

}  // namespace

Entry Entry::find(const Cache& cache, Area area, const std::string& key) {
  Entry entry;
  int folder = cache.area(area);
  for (int tries = 0; tries < 3; ++tries) {
    Descriptor fd(::openat(folder, key.c_str(), kEntryFolder));
    if (!fd.valid()) {
      int error = errno;
      if (error != ENOENT) entry.damage_ = notAFolder(folder, key, error);
      return entry;
    }
    if (!waitForLock(fd.get(), LOCK_SH)) return entry;
    // Eviction may have taken it while this run waited: it is looked for again.
    if (stillNamed(folder, key, fd.get())) {
      entry.damage_ = entry.load(std::move(fd));
      return entry;
    }
  }
  return entry;
}

Problem Entry::publish(const Cache& cache, int work, const std::string& name,
                       const std::vector<std::string>& names, Area area, const std::string& key,
                       bool replace, Entry& entry) {
  Descriptor fd(::openat(work, name.c_str(), kEntryFolder));
  if (!fd.valid()) {
    int error = errno;
    return problemOf(error);
  }
  if (Problem problem = recordFiles(cache, fd.get(), names)) return problem;
  // Held before it is in place: no other run's eviction can take it between.
  waitForLock(fd.get(), LOCK_SH);
  place(cache, work, name, area, key, replace);
  entry = Entry();
  entry.damage_ = entry.load(std::move(fd));
  if (entry.usable()) return {};
  return entry.damage_ ? entry.damage_ : support::problemOf(ENOENT);
}

Problem Entry::load(Descriptor folder) {
  struct stat info {};
  if (::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) {
    return {"it belongs to another user", 0};
  }
  std::string text;
  if (Problem problem = readSmallFileAt(folder.get(), "record", text)) {
    return problem.error == ENOENT ? Problem{} : fileDamage("record", problem);
  }
  std::vector<RecordedFile> files;
  if (!parseEntryRecord(text, files)) {
    return fileDamage("record", {"it is not as it was written", 0});
  }
  std::vector<Descriptor> open;
  for (const RecordedFile& file : files) {
    Descriptor fd(::openat(folder.get(), file.name.c_str(), kEntryFile));
    int error = errno;
    Problem problem =
        fd.valid() ? checkOwnFile(fd.get(), info) : whyNotOpened(folder.get(), file.name, error);
    // A part that is missing is built again, as a missing entry is, without a word.
    if (problem.error == ENOENT) return {};
    if (problem) return fileDamage(file.name, problem);
    if (static_cast<std::uint64_t>(info.st_size) != file.size) {
      return fileDamage(file.name, {"it is not of the size recorded", 0});
    }
    open.push_back(std::move(fd));
  }
  folder_ = std::move(folder);
  files_ = std::move(files);
  open_ = std::move(open);
  return {};
}

int Entry::file(const std::string& name) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].name == name) return open_[i].get();
  }
  return -1;
}

Problem Entry::checkDigests(const Cache& cache) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (digestOf(open_[i].get(), cache.digest()) != files_[i].digest) {
      return fileDamage(files_[i].name, {"it does not match its digest", 0});
    }
  }
  return {};
}

void Entry::touch() const { ::futimens(folder_.get(), nullptr); }

Problem removeUnheld(int folder, const std::string& name, int work, bool& removed) {
  removed = false;
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    int error = errno;
    removed = error == ENOENT;
    return removed ? Problem{} : problemOf(error);
  }
  // A link or an odd file is no run's to hold: it goes itself, never what it leads to.
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
    removed = ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
    return {};
  }
  Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return {};
  int locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  // Where the file system has no locks, only what no run has used for a day goes.
  bool idle = std::time(nullptr) - info.st_mtime > kIdle;
  if (locked == EWOULDBLOCK || (locked != 0 && !idle) || !stillNamed(folder, name, fd.get())) {
    return {};
  }
  std::string gone = "gone-" + support::randomHex(8);
  if (::renameat(folder, name.c_str(), work, gone.c_str()) != 0) {
    int error = errno;
    return error == ENOENT ? Problem{} : problemOf(error);
  }
  removed = true;
  return support::removeTree(work, gone);
}

}  // namespace trundlet_run
