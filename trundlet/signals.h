// Cleaning up after a signal that ends the run (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE): the handler undoes what a half-written output would leave, then
// the signal is raised again, so that the exit status still names it.
// Signals that were ignored when the program started stay ignored.
#pragma once

namespace trundlet {

// From now on such a signal removes the file at `path` first. False when the
// path is too long to be kept for the handler.
bool removeOnSignal(const char* path);

// From now on such a signal empties the open file `fd` and dates it 1970 first.
void emptyOnSignal(int fd);

// From now on such a signal has nothing to clean up.
void nothingOnSignal();

}  // namespace trundlet
