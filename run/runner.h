// One run of a script: translate it from memory, find or make its program in
// the cache, and become that program, or with -o write it to a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build.h"
#include "cache.h"
#include "command_line.h"
#include "entry.h"

namespace trundlet_run {

// Runs the script that `command` names with its arguments. Returns only when
// the program does not start (a report under --strict, a compile error, no
// compiler, no script): the exit status, after one line on standard error.
// With -o the program is written to that file and not run: 0 once it is.
// A signal that would end the runner while it compiles stops the compiler,
// and the runner ends by it once its folders are removed.
int runScript(const RunCommand& command);

// The steps that a run and a watch share.

// The cache's size cap from TRUNDLET_CACHE_SIZE into `cap`; false, after an
// error line, when it is not a size.
bool readCacheCap(std::uint64_t& cap);

// The name that reports, line directives and messages give the script:
// SCRIPT as given, or the name of standard input for "-".
std::string scriptName(const RunCommand& command);

// Reads and translates the script, writing its reports; false, after an
// error line where the reports have not said it all, when nothing may run.
bool translateScript(const RunCommand& command, std::string& cpp);

// Finds the program of `build` in `cache`, or makes it, and holds it in
// `program`; false, after an error line, when there is none.
bool findOrMake(Cache& cache, Build& build, const RunCommand& command, std::uint64_t cap,
                Entry& program);

// The program's argv: SCRIPT as given, then its ARGUMENTs.
std::vector<std::string> programArguments(const RunCommand& command);

}  // namespace trundlet_run
