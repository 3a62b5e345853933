// The steps of a run, from the script's bytes to exec.
#include "runner.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "build.h"
#include "cache.h"
#include "compiler.h"
#include "interrupt.h"
#include "launch.h"
#include "messages.h"
#include "script_file.h"
#include <trundlet/trundlet.h>

namespace trundlet_run {
namespace {

// Reads and translates the script, writing its reports; false, after an
// error line where the reports have not said it all, when nothing may run.
bool translate(const RunCommand& command, std::string& cpp) {
  std::string bytes;
  if (!readScript(command.script, bytes)) {
    writeError("cannot read " + inQuotes(command.script), errno);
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

// Becomes the cached program; returns only when there is none (or it has
// just been evicted by another run), so that it must be made.
void runCached(const std::string& program, const std::vector<std::string>& argv) {
  touch(program);
  endIfCaught();
  replaceWith(program, argv);
}

// Becomes a program made in a temporary folder, which goes first: the open
// file stays runnable after its name is removed.
int runFromTemporary(const Cache& cache, const std::string& program,
                     const std::vector<std::string>& argv) {
  int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  cache.removeTemporary();
  endIfCaught();
  if (fd >= 0) replaceWith(fd, argv);
  writeError("cannot run the compiled program", errno);
  return 1;
}

// Finds or makes the program in `cache` and becomes it. Returns only when
// it cannot, with the status, after an error line.
int compileAndRun(const Cache& cache, Build& build, const RunCommand& command,
                  std::uint64_t cap) {
  build.flags = generatedFlags(command.debug);
  build.debug = command.debug;
  CompilerProblem problem;
  if (!identify(cache, build, problem)) return writeError(problem.message, problem.error), 1;
  std::string key = programKey(build);
  std::string program = cache.path("programs", key);
  std::vector<std::string> argv = programArguments(command);
  if (!cache.temporary()) runCached(program, argv);
  if (!makeProgram(cache, build, command.script, key, cap)) return 1;
  if (cache.temporary()) return runFromTemporary(cache, program, argv);
  runCached(program, argv);
  writeError("cannot run the compiled program " + inQuotes(program), errno);
  return 1;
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
  CompilerProblem problem;
  if (!findCompiler(build.compiler, problem)) return writeError(problem.message, problem.error), 1;
  catchEndingSignals();  // from here on a run has folders to remove before it ends
  Cache cache;
  int status = cache.open() ? compileAndRun(cache, build, command, cap) : 1;
  cache.removeTemporary();
  endIfCaught();
  return status;
}

}  // namespace trundlet_run
