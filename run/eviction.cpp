// Keeping the cache under its size cap, oldest use first, and emptying it:
// both pass by whatever a run holds.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "cache.h"
#include "descriptor.h"
#include "entry.h"
#include "messages.h"
#include "tree_removal.h"

namespace trundlet_run {
namespace {

using support::Descriptor;
using support::Problem;

constexpr std::uint64_t kDefaultCap = 256u << 20;

struct Listed {
  Area area;
  std::string name;
  std::uint64_t bytes = 0;
  std::timespec used{};
};

bool older(const Listed& a, const Listed& b) {
  return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                        : a.used.tv_nsec < b.used.tv_nsec;
}

// The size of the files in an entry's folder.
std::uint64_t bytesIn(int area, const std::string& name) {
  Descriptor folder(::openat(area, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::vector<std::string> names;
  if (!folder.valid() || support::namesIn(folder.get(), names)) return 0;
  std::uint64_t bytes = 0;
  for (const std::string& file : names) {
    struct stat info {};
    if (::fstatat(folder.get(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      bytes += static_cast<std::uint64_t>(info.st_size);
    }
  }
  return bytes;
}

void listArea(const Cache& cache, Area area, std::vector<Listed>& entries) {
  int folder = cache.area(area);
  std::vector<std::string> names;
  support::namesIn(folder, names);
  for (const std::string& name : names) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::uint64_t bytes =
        S_ISDIR(info.st_mode) ? bytesIn(folder, name) : static_cast<std::uint64_t>(info.st_size);
    entries.push_back({area, name, bytes, info.st_mtim});
  }
}

// Removes what no run holds from `folder`: all of it, or what is not named in `keep`.
Problem removeAllUnheld(int folder, int work, const std::vector<std::string>& keep = {}) {
  std::vector<std::string> names;
  Problem problem = support::namesIn(folder, names);
  for (const std::string& name : names) {
    if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    bool removed = false;
    Problem failed = removeUnheld(folder, name, work, removed);
    if (!problem) problem = failed;
  }
  return problem;
}

}  // namespace

void Cache::evict(std::uint64_t cap) const {
  // A run holds its work folder while it lives: one that no run holds was
  // left by a run that ended without cleaning up.
  removeAllUnheld(area(Area::work), area(Area::work));
  std::vector<Listed> entries;
  listArea(*this, Area::programs, entries);
  listArea(*this, Area::preludes, entries);
  std::uint64_t total = 0;
  for (const Listed& entry : entries) total += entry.bytes;
  std::sort(entries.begin(), entries.end(), older);
  for (const Listed& entry : entries) {
    if (total <= cap) break;
    bool removed = false;
    removeUnheld(area(entry.area), entry.name, area(Area::work), removed);
    if (removed) total -= entry.bytes;
  }
}

Problem Cache::clear() const {
  const Area areas[] = {Area::programs, Area::preludes, Area::compilers, Area::work};
  Problem problem;
  for (Area each : areas) {
    Problem failed = removeAllUnheld(area(each), area(Area::work));
    if (!problem) problem = failed;
  }
  // The secret stays: runs started before and after a clear use the same names.
  Problem failed = removeAllUnheld(root_.fd.get(), area(Area::work),
                                   {"programs", "preludes", "compilers", "work", "key"});
  return problem ? problem : failed;
}

bool cacheCap(std::uint64_t& cap) {
  const char* setting = std::getenv("TRUNDLET_CACHE_SIZE");
  if (setting == nullptr || *setting == '\0') return cap = kDefaultCap, true;
  if (*setting < '0' || *setting > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long number = std::strtoull(setting, &end, 10);
  int shift = 0;
  switch (*end) {
    case 'K': case 'k': shift = 10, ++end; break;
    case 'M': case 'm': shift = 20, ++end; break;
    case 'G': case 'g': shift = 30, ++end; break;
    default: break;
  }
  if (errno != 0 || *end != '\0' || number > (~0ull >> shift)) return false;
  cap = static_cast<std::uint64_t>(number) << shift;
  return true;
}

int clearCache() {
  std::string folder = userCacheFolder();
  if (folder.empty()) return 0;
  Cache cache;
  Problem problem = cache.openToClear(folder);
  if (problem.error == ENOENT) return 0;  // no cache, nothing to clear
  if (problem) {
    writeError("refusing to clear " + inQuotes(folder), problem);
    return 1;
  }
  if (Problem failed = cache.clear()) {
    writeError("cannot clear " + inQuotes(folder), failed);
    return 1;
  }
  return 0;
}

}  // namespace trundlet_run
