// Opening the cache folder, making entries and emptying it.
#include "cache.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "messages.h"
#include "private_folder.h"

namespace trundlet_run {
namespace {

const char* const kAreas[] = {"programs", "preludes", "compilers", "work"};

bool makeAreas(const std::string& root, FolderProblem& problem) {
  for (const char* area : kAreas) {
    std::string path = root + "/" + area;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return problem = {"", errno}, false;
    if (::access(path.c_str(), W_OK | X_OK) != 0) return problem = {"", errno}, false;
  }
  return true;
}

// `message` and the problem's own message after ": ", if it has one; its
// errno is for writeError or writeWarning to add.
std::string withReason(std::string message, const FolderProblem& problem) {
  if (!problem.message.empty()) message += ": " + problem.message;
  return message;
}

void warnUnusable(const std::string& folder, const FolderProblem& problem) {
  std::string message = "compiling in a temporary folder: cannot use the cache folder ";
  message += folder.empty() ? "(no home folder)" : inQuotes(folder);
  writeWarning(withReason(message, problem), problem.error);
}

}  // namespace

bool Cache::open() {
  std::string folder = userCacheFolder();
  FolderProblem problem{"no home folder to keep it in"};
  if (!folder.empty() && preparePrivateFolder(folder, problem) && makeAreas(folder, problem)) {
    root_ = folder;
    return true;
  }
  warnUnusable(folder, problem);
  return openTemporary();
}

bool Cache::openTemporary() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  std::string pattern = base + "/trundlet-run-XXXXXX";
  FolderProblem problem;
  // mkdtemp makes the folder with mode 0700 under a name no one can foresee,
  // in a folder where no one else can move it away.
  bool made = othersCannotReplace(base, problem);
  if (made && ::mkdtemp(pattern.data()) == nullptr) {
    problem = {"", errno};
    made = false;
  }
  if (made) {
    root_ = pattern;
    temporary_ = true;
    made = makeAreas(root_, problem);
    if (!made) removeTemporary();
  }
  if (!made) {
    writeError(withReason("cannot make a temporary folder in " + inQuotes(base), problem),
               problem.error);
  }
  return made;
}

std::string Cache::path(std::string_view area, std::string_view key) const {
  std::string path = root_;
  path += '/';
  path += area;
  path += '/';
  path += key;
  return path;
}

std::string Cache::makeWorkFolder() const {
  std::string pattern = path("work", "XXXXXX");
  return ::mkdtemp(pattern.data()) ? pattern : "";
}

bool Cache::publish(const std::string& from, std::string_view area, std::string_view key) const {
  std::string to = path(area, key);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // A folder cannot replace another that holds files: the other run's is as good.
  return errno == ENOTEMPTY || errno == EEXIST;
}

void Cache::removeTemporary() const {
  if (temporary_) removeFolder(root_);
}

int clearCache() {
  std::string folder = userCacheFolder();
  struct stat info {};
  if (folder.empty() || (::lstat(folder.c_str(), &info) != 0 && errno == ENOENT)) return 0;
  FolderProblem problem;
  if (!isPrivateFolder(folder, problem)) {
    writeError(withReason("refusing to clear " + inQuotes(folder), problem), problem.error);
    return 1;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!error) std::filesystem::remove_all(entry.path(), error);
    if (error) break;
  }
  if (!error) return 0;
  writeError("cannot clear " + inQuotes(folder) + ": " + error.message());
  return 1;
}

}  // namespace trundlet_run
