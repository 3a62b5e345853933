// trundlet-run --watch: the script run, then run again each time it is saved.
#pragma once

#include "command_line.h"

namespace trundlet_run {

// Runs the script as runScript does, but as a child, and again each time
// the script is saved, once its file has been quiet for a moment (an
// editor's save is several steps); the program of the last run is stopped
// first. Between runs a note says what happened. Ends by the signal that
// ends it (Ctrl-C), its program stopped and its folders removed; returns
// only when it cannot watch at all: 1, after an error line.
int watchScript(const RunCommand& command);

}  // namespace trundlet_run
