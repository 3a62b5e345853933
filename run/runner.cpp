// The steps of a run, from the script's bytes to exec.
#include "runner.h"

#include <unistd.h>

#include <trundlet/trundlet.h>

#include "compiler.h"
#include "interrupt.h"
#include "launch.h"
#include "messages.h"
#include "program_file.h"
#include "whole_io.h"

namespace trundlet_run {
namespace {

using support::Problem;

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

// Writes the program of `entry` to the file that -o names: 0, or 1 after an error line.
int writeProgram(const Entry& entry, const RunCommand& command) {
  entry.touch();
  Problem problem = writeProgramFile(entry.file("program"), command.output);
  if (problem) writeError("cannot write the program to " + inQuotes(command.output), problem);
  return problem ? 1 : 0;
}

}  // namespace

bool readCacheCap(std::uint64_t& cap) {
  if (cacheCap(cap)) return true;
  writeError("TRUNDLET_CACHE_SIZE is not a size (bytes, or a number with K, M or G)");
  return false;
}

std::string scriptName(const RunCommand& command) {
  return command.script == "-" ? std::string(support::kStandardInputName) : command.script;
}

bool translateScript(const RunCommand& command, std::string& cpp) {
  std::string bytes;
  const std::string name = scriptName(command);
  Problem problem = command.script == "-" ? support::readAll(STDIN_FILENO, bytes)
                                          : support::readFile(command.script, bytes);
  if (problem) {
    writeError("cannot read " + inQuotes(name), problem);
    return false;
  }
  trundlet::Options options;
  options.quiet = true;
  options.strict = command.strict;
  options.lineDirectives = true;  // compiler messages and gdb name the script's lines
  trundlet::Translation translation = trundlet::translateBytes(bytes, options, name);
  writeReports(translation.reports, name, command.strict ? "error" : "warning");
  if (translation.status == trundlet::Status::outOfMemory) writeError("out of memory");
  cpp = std::move(translation.cpp);
  return translation.status == trundlet::Status::ok;
}

std::vector<std::string> programArguments(const RunCommand& command) {
  std::vector<std::string> argv = {command.script};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  return argv;
}

bool findOrMake(Cache& cache, Build& build, const RunCommand& command, std::uint64_t cap,
                Entry& program) {
  build.flags = generatedFlags(command.debug);
  build.debug = command.debug;
  if (Problem problem = identify(cache, build)) return writeError(problem), false;
  std::string key = programKey(cache, build);
  program = Entry::find(cache, Area::programs, key);
  if (program.damage()) warnDamaged(cache.pathOf(Area::programs, key), program.damage());
  if (program.usable()) return true;
  const std::string name = scriptName(command);
  Problem noRoom;
  Made made = makeProgram(cache, build, name, key, cap, program, noRoom);
  if (made == Made::noRoom) {
    made = cache.fallBack(noRoom) ? makeProgram(cache, build, name, key, cap, program, noRoom)
                                  : Made::failed;
  }
  return made == Made::program;
}

int runScript(const RunCommand& command) {
  std::uint64_t cap = 0;
  if (!readCacheCap(cap)) return 1;
  Build build;
  build.extra = command.cxxFlags;
  if (!translateScript(command, build.cpp)) return 1;
  if (Problem problem = findCompiler(build.compiler)) return writeError(problem), 1;
  catchEndingSignals();  // from here on a run has folders to remove before it ends
  Cache cache;
  Entry program;
  int status = 1;
  if (cache.open() && findOrMake(cache, build, command, cap, program)) {
    status = command.output.empty() ? becomeProgram(cache, program, command)
                                    : writeProgram(program, command);
  }
  cache.removeTemporary();
  endIfCaught();
  return status;
}

}  // namespace trundlet_run
