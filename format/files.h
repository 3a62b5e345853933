// Reading scripts whole and writing them back: to a descriptor, or in place
// of a file through a temporary file beside it, so that a file is either
// the earlier one or the complete new one, never a part of either.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_format {

// Reads `fd` to its end into `bytes`; 0, or the errno of the failed read.
int readAll(int fd, std::string& bytes);

// Reads the file at `path` whole into `bytes`; 0, or the errno.
int readFile(const std::string& path, std::string& bytes);

// Writes all of `bytes` to `fd`; 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes);

// Replaces the file at `path` (the file a link points to, for a symbolic
// link) by one holding `bytes`, with the same mode and, where allowed, the
// same owner. Returns the empty string, or why the file stays as it was.
std::string replaceFile(const std::string& path, std::string_view bytes);

}  // namespace trundlet_format
