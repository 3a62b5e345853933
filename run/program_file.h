// The program of a build-only run (-o PROGRAM), copied out of the cache.
#pragma once

#include <string>

#include "problem.h"

namespace trundlet_run {

// Writes the program open as `fd` to the file at `path`: a new file beside
// it, of mode 0777 less the umask as a linker makes a program, renamed over
// it, so that `path` is the earlier file or the whole program, and a
// program running from it goes on undisturbed. A link at `path` is
// replaced, not followed.
support::Problem writeProgramFile(int fd, const std::string& path);

}  // namespace trundlet_run
