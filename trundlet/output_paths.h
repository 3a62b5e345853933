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

// Takes the lock that tells a live run's temporary file from a dead run's
// on `fd`, the file just made at `path`, for as long as a descriptor of that
// opening stays open. False when another run took the file for a dead run's
// before the lock was held: the file is that run's to remove, and another
// name is to be made. Where the file system has no such locks the file is
// kept without one, as no run can take it for a dead run's there either.
bool holdTemporary(int fd, const std::string& path);

// Removes the temporary files of `target`'s own name beside it whose lock
// no process holds: their runs ended without removing them (killed
// outright, or a power cut). A file that cannot be opened or locked stays,
// no other file is touched, and nothing is said about failures.
void removeStaleTemporaries(const std::string& target);

}  // namespace trundlet
