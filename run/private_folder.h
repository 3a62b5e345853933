// Folders that only their user may write: where the cache lives, and the
// checks that a folder found there is fit to hold programs that will run.
#pragma once

#include <string>

namespace trundlet_run {

// Why a folder cannot be used: a message and the errno behind it, if any.
struct FolderProblem {
  std::string message;
  int error = 0;
};

// XDG_CACHE_HOME/trundlet when XDG_CACHE_HOME is an absolute path, else
// HOME/.cache/trundlet (HOME from the environment or the password
// database); empty when there is no home.
std::string userCacheFolder();

// True when no other user can rename or replace `folder` or any folder
// above it (its real path's): each is the user's or root's, and writable by
// no one else unless it is sticky, as /tmp is. Otherwise sets `problem`.
bool othersCannotReplace(const std::string& folder, FolderProblem& problem);

// True when `path` is a folder, not a symbolic link, owned by the user and
// writable by no one else, in folders that othersCannotReplace; otherwise
// sets `problem`.
bool isPrivateFolder(const std::string& path, FolderProblem& problem);

// Makes `path` with mode 0700 when it is missing, and its parent too (as
// the cache home that XDG_CACHE_HOME names may not exist yet); then checks
// it as isPrivateFolder does and that it can be written, and takes away
// what others may read of it.
bool preparePrivateFolder(const std::string& path, FolderProblem& problem);

}  // namespace trundlet_run
