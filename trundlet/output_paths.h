// What a path given as OUTPUT stands for, and the names of the temporary
// files made for it.
#pragma once

#include <string>

namespace trundlet {

// The descriptor that `path` names (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, or a path that leads to one of those through links), or
// -1 when it names none.
int descriptorNamed(const std::string& path);

// The path that `path` names once its symbolic links are followed: the link
// stays, and the file it leads to is replaced.
std::string followLinks(std::string path);

// The file that a run into `path` would replace: the one its links lead to,
// or "" for a descriptor by name, which is written where it stands.
std::string replacedFile(const std::string& path);

// A name beside `target` that says what the file is and that no build rule
// takes for a source: ".out.cpp.trundlet-PID-N.tmp".
std::string temporaryName(const std::string& target, int attempt);

// Removes the temporary files of `target`'s own name beside it that a
// process left which no longer exists (killed outright, or a power cut).
// No other file is touched, and nothing is said about failures.
void removeStaleTemporaries(const std::string& target);

}  // namespace trundlet
