// Small file operations of the cache.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_run {

// Reads a file of at most a few kilobytes whole; false when it cannot.
bool readSmallFile(const std::string& path, std::string& text);

// Writes `text` to a new file beside `path` and renames it over `path`, so
// that `path` is never seen half-written; false, with errno set, on failure.
bool writeFileAtomically(const std::string& path, std::string_view text);

// The folder that holds `path`; empty for an empty path.
std::string folderOf(const std::string& path);

// Removes `path` and everything in it; a path that is not there is no error.
void removeFolder(const std::string& path);

}  // namespace trundlet_run
