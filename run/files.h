// Small files of the cache, on descriptors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "problem.h"

namespace trundlet_run {

// Writes `text` to a new file of this run's own name in the folder open as
// `folder`, mode 0600, and renames it over `name`, so that `name` is never
// seen half-written.
support::Problem writeFileAt(int folder, const std::string& name, std::string_view text);

// Reads the file `name` in the folder open as `folder`, which must be a
// regular file of the user's (not a link) of at most `limit` bytes. The
// problem's error is ENOENT when it is not there; its message, when there
// is one, says what is wrong with it ("it is a symbolic link", ...).
support::Problem readSmallFileAt(int folder, const std::string& name, std::string& text,
                                 std::size_t limit = 4096);

// What is wrong with the open file `fd` that should be a regular file of
// the user's, or an empty problem; `info` is what fstat says of it.
support::Problem checkOwnFile(int fd, struct stat& info);

// Whether `name` in the folder open as `folder` is still the file or folder
// open as `fd`: neither removed nor replaced since it was opened.
bool stillNamed(int folder, const std::string& name, int fd);

// Why `name` in `folder` could not be opened with O_NOFOLLOW, given the
// error: a link or a folder in its place, said in words.
support::Problem whyNotOpened(int folder, const std::string& name, int error);

}  // namespace trundlet_run
