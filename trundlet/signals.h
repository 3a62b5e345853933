// Cleaning up after a signal that ends the run. The program's main installs
// the handler once; the library only says, as it goes, what a signal would
// have to undo: a temporary file to remove, a file being copied into to
// empty. The handler does that, then the signal is raised again, so that the
// exit status still names it. Signals ignored when the program started stay
// ignored.
#pragma once

namespace trundlet {

// Installs the handler for every signal whose default ends the process
// (HUP, INT, QUIT, PIPE, ALRM, TERM, USR1, USR2, VTALRM, PROF, XCPU, XFSZ).
// A SIGXFSZ that the process's own write raises is not fatal: the write
// fails with EFBIG instead, and the run ends as any failed write does.
void installSignalCleanup();

// Installs the handler for SIGXFSZ alone, for a program that deals with the
// other signals its own way: a file-size limit that the process's own write
// crosses is that write failing with EFBIG, and a SIGXFSZ sent from outside
// ends the process by it, as without a handler. installSignalCleanup() does
// this too; either may be called again, and changes nothing then.
void failWritesPastSizeLimit();

// From now on such a signal removes the file at `path` first. False, with
// nothing changed, when the path is too long to be kept for the handler.
bool removeOnSignal(const char* path);

// From now on such a signal also empties the open file `fd` and dates it
// 1970 (where the process may set its dates), so that no build tool takes a
// partial copy for a result; -1 for no file.
void emptyOnSignal(int fd);

// From now on such a signal has nothing to clean up.
void nothingOnSignal();

// Undoes now what such a signal would, for a process that must end at once
// without unwinding. Async-signal-safe.
void cleanUpNow();

}  // namespace trundlet
