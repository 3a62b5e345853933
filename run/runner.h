// One run of a script: translate it from memory, find or make its program in
// the cache, and become that program.
#pragma once

#include "command_line.h"

namespace trundlet_run {

// Runs the script that `command` names with its arguments. Returns only when
// the program does not start (a report under --strict, a compile error, no
// compiler, no script): the exit status, after one line on standard error.
// A signal that would end the runner while it compiles stops the compiler,
// and the runner ends by it once its folders are removed.
int runScript(const RunCommand& command);

}  // namespace trundlet_run
