// The steps of a run, from the script's bytes to exec.
#include "runner.h"

#include <trundlet/trundlet.h>

#include "build.h"
#include "cache.h"
#include "compiler.h"
#include "entry.h"
#include "interrupt.h"
#include "launch.h"
#include "messages.h"
#include "whole_io.h"

namespace trundlet_run {
namespace {

using support::Problem;

// Reads and translates the script, writing its reports; false, after an
// error line where the reports have not said it all, when nothing may run.
bool translate(const RunCommand& command, std::string& cpp) {
  std::string bytes;
  if (Problem problem = support::readFile(command.script, bytes)) {
    writeError("cannot read " + inQuotes(command.script), problem);
    return false;
  }
  trundlet::Options options;
  options.quiet = true;
  options.strict = command.strict;
  options.lineDirectives = true;  // compiler messages and gdb name the script's lines
  trundlet::Translation translation = trundlet::translateBytes(bytes, options, command.script);
  writeReports(translation.reports, command.script, command.strict ? "error" : "warning");
  if (translation.status == trundlet::Status::outOfMemory) writeError("out of memory");
  cpp = std::move(translation.cpp);
  return translation.status == trundlet::Status::ok;
}

std::vector<std::string> programArguments(const RunCommand& command) {
  std::vector<std::string> argv = {command.script};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  return argv;
}

// Becomes the program of `entry`, held until then, so that no other run
// removes it first; a temporary folder goes before, as the open file stays
// runnable after its name is removed. Returns only when it cannot.
int becomeProgram(Cache& cache, const Entry& entry, const RunCommand& command) {
  entry.touch();
  cache.removeTemporary();
  endIfCaught();
  writeError("cannot run the compiled program",
             replaceWith(entry.file("program"), programArguments(command)));
  return 1;
}

// Finds or makes the program in `cache` and becomes it. Returns only when
// it cannot, with the status, after an error line.
int compileAndRun(Cache& cache, Build& build, const RunCommand& command, std::uint64_t cap) {
  build.flags = generatedFlags(command.debug);
  build.debug = command.debug;
  if (Problem problem = identify(cache, build)) return writeError(problem), 1;
  std::string key = programKey(cache, build);
  Entry program = Entry::find(cache, Area::programs, key);
  if (program.damage()) warnDamaged(cache.pathOf(Area::programs, key), program.damage());
  if (program.usable()) return becomeProgram(cache, program, command);
  Problem noRoom;
  Made made = makeProgram(cache, build, command.script, key, cap, program, noRoom);
  if (made == Made::noRoom) {
    made = cache.fallBack(noRoom)
               ? makeProgram(cache, build, command.script, key, cap, program, noRoom)
               : Made::failed;
  }
  return made == Made::program ? becomeProgram(cache, program, command) : 1;
}

}  // namespace

int runScript(const RunCommand& command) {
  std::uint64_t cap = 0;
  if (!cacheCap(cap)) {
    writeError("TRUNDLET_CACHE_SIZE is not a size (bytes, or a number with K, M or G)");
    return 1;
  }
  Build build;
  build.extra = command.cxxFlags;
  if (!translate(command, build.cpp)) return 1;
  if (Problem problem = findCompiler(build.compiler)) return writeError(problem), 1;
  catchEndingSignals();  // from here on a run has folders to remove before it ends
  Cache cache;
  int status = cache.open() ? compileAndRun(cache, build, command, cap) : 1;
  cache.removeTemporary();
  endIfCaught();
  return status;
}

}  // namespace trundlet_run
