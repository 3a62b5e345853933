// Keeping the cache under its size cap, oldest use first.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "cache.h"

namespace trundlet_run {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDefaultCap = 256u << 20;

// A work folder this old belongs to a run that ended without cleaning up.
constexpr std::time_t kAbandoned = 24 * 60 * 60;

struct Entry {
  std::string path;
  std::uint64_t bytes = 0;
  std::timespec used{};
};

bool older(const Entry& a, const Entry& b) {
  return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                        : a.used.tv_nsec < b.used.tv_nsec;
}

// The size of a file, or of everything in a folder.
std::uint64_t bytesOf(const fs::path& path, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return static_cast<std::uint64_t>(info.st_size);
  std::uint64_t bytes = 0;
  std::error_code error;
  for (const auto& file : fs::recursive_directory_iterator(path, error)) {
    struct stat inner {};
    if (::lstat(file.path().c_str(), &inner) == 0 && S_ISREG(inner.st_mode)) {
      bytes += static_cast<std::uint64_t>(inner.st_size);
    }
  }
  return bytes;
}

void listArea(const std::string& area, std::vector<Entry>& entries) {
  std::error_code error;
  for (const auto& item : fs::directory_iterator(area, error)) {
    struct stat info {};
    if (::lstat(item.path().c_str(), &info) != 0) continue;
    entries.push_back({item.path().string(), bytesOf(item.path(), info), info.st_mtim});
  }
}

void removeAbandonedWork(const std::string& area) {
  std::error_code error;
  std::time_t now = std::time(nullptr);
  for (const auto& item : fs::directory_iterator(area, error)) {
    struct stat info {};
    if (::lstat(item.path().c_str(), &info) == 0 && now - info.st_mtime > kAbandoned) {
      fs::remove_all(item.path(), error);
    }
  }
}

}  // namespace

void Cache::evict(std::uint64_t cap, const std::vector<std::string>& keep) const {
  removeAbandonedWork(path("work", ""));
  std::vector<Entry> entries;
  listArea(path("programs", ""), entries);
  listArea(path("preludes", ""), entries);
  std::uint64_t total = 0;
  for (const Entry& entry : entries) total += entry.bytes;
  std::sort(entries.begin(), entries.end(), older);
  for (const Entry& entry : entries) {
    if (total <= cap) break;
    if (std::find(keep.begin(), keep.end(), entry.path) != keep.end()) continue;
    std::error_code error;
    fs::remove_all(entry.path, error);
    if (!error) total -= entry.bytes;
  }
}

void touch(const std::string& path) { ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); }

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

}  // namespace trundlet_run
