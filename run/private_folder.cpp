// Checks on the folders that the runner keeps programs in.
#include "private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"

namespace trundlet_run {
namespace {

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// mkdir that takes a folder already there as success.
bool makeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string userCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/trundlet";
  std::string home = homeFolder();
  return home.empty() ? "" : home + "/.cache/trundlet";
}

bool othersCannotReplace(const std::string& folder, FolderProblem& problem) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
  if (!real) return problem = {"", errno}, false;
  for (std::string path = real.get();; path = parentOf(path)) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return problem = {"", errno}, false;
    bool owned = info.st_uid == ::geteuid() || info.st_uid == 0;
    // In a sticky folder (/tmp) only an entry's owner may rename it.
    bool shared = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
    if (!owned || shared) {
      return problem = {"other users may rename or replace " + inQuotes(path)}, false;
    }
    if (path == "/") return true;
  }
}

bool isPrivateFolder(const std::string& path, FolderProblem& problem) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return problem = {"", errno}, false;
  if (S_ISLNK(info.st_mode)) return problem = {"it is a symbolic link"}, false;
  if (!S_ISDIR(info.st_mode)) return problem = {"", ENOTDIR}, false;
  if (info.st_uid != ::geteuid()) return problem = {"it belongs to another user"}, false;
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    return problem = {"it is writable by other users"}, false;
  }
  return othersCannotReplace(parentOf(path), problem);
}

bool preparePrivateFolder(const std::string& path, FolderProblem& problem) {
  bool made = makeFolder(path);
  // A missing cache home is made first (the folder above it must exist).
  if (!made && errno == ENOENT) made = makeFolder(parentOf(path)) && makeFolder(path);
  if (!made) return problem = {"", errno}, false;
  if (!isPrivateFolder(path, problem)) return false;
  if (::access(path.c_str(), W_OK | X_OK) != 0) return problem = {"", errno}, false;
  // Others may not even read the programs: a folder made by hand with read
  // and search bits for them loses those.
  struct stat info {};
  bool open = ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
  if (open && ::chmod(path.c_str(), 0700) != 0) return problem = {"", errno}, false;
  return true;
}

}  // namespace trundlet_run
