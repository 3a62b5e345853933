// The loop of a watch: run, wait for a save or the program's end, stop, run again.
#include "watch.h"

#include <csignal>

#include "child_process.h"
#include "compiler.h"
#include "interrupt.h"
#include "launch.h"
#include "messages.h"
#include "runner.h"
#include "saves.h"

namespace trundlet_run {
namespace {

using support::Child;
using support::Problem;

// A save is whole once the script's file has had no event for this long.
constexpr int kQuietMilliseconds = 100;

// Without a descriptor to wait on, the wait for the program looks this often.
constexpr int kTick = 20;

// One run: the script translated, its program found or made, and started as
// `program`; nothing is started when a step fails, after its error line.
void startRun(Cache& cache, const Build& base, const RunCommand& command, std::uint64_t cap,
              Child& program) {
  Build build = base;
  Entry entry;
  if (!translateScript(command, build.cpp) || !findOrMake(cache, build, command, cap, entry)) {
    return;
  }
  entry.touch();
  if (Problem problem = startProgram(entry.file("program"), programArguments(command), program)) {
    writeError("cannot run the compiled program", problem);
  }
}

// Waits until the script's file has been quiet for kQuietMilliseconds;
// false when an ending signal comes first.
bool settled(SaveWatch& saves) {
  for (;;) {
    pollfd fd{saves.fd(), POLLIN, 0};
    waitReady(&fd, 1, kQuietMilliseconds);
    if (caughtSignal() != 0) return false;
    if (fd.revents == 0) break;
    saves.changed();
  }
  saves.followFile();
  return true;
}

// Waits for a save of the script, telling meanwhile when the program ends
// by itself; false when an ending signal comes first.
bool awaitSave(SaveWatch& saves, Child& program, const std::string& waiting) {
  bool told = !program.running();
  if (told) writeNote(waiting);
  for (;;) {
    pollfd fds[2] = {{saves.fd(), POLLIN, 0}, {program.process(), POLLIN, 0}};
    bool ticking = program.running() && program.process() < 0;
    waitReady(fds, 2, ticking ? kTick : -1);
    if (caughtSignal() != 0) return false;
    if (program.running() && program.ended() && !told) {
      writeNote("the program ended with status " + std::to_string(program.wait()) + "; " +
                waiting);
      told = true;
    }
    if (fds[0].revents != 0 && saves.changed()) return settled(saves);
  }
}

}  // namespace

int watchScript(const RunCommand& command) {
  std::uint64_t cap = 0;
  if (!readCacheCap(cap)) return 1;
  Build base;
  base.extra = command.cxxFlags;
  if (Problem problem = findCompiler(base.compiler)) return writeError(problem), 1;
  SaveWatch saves;
  if (Problem problem = saves.open(command.script)) {
    return writeError("cannot watch " + inQuotes(command.script), problem), 1;
  }
  catchEndingSignals();  // from here on a run has a program to stop and folders to remove
  Cache cache;
  Child program;
  const std::string waiting = "waiting for " + inQuotes(command.script) + " to change";
  if (cache.open()) {
    do {
      startRun(cache, base, command, cap, program);
      if (!awaitSave(saves, program, waiting)) break;
      stopProgram(program, SIGTERM);
      writeNote(inQuotes(command.script) + " changed: running it again");
    } while (caughtSignal() == 0);
  }
  // The program goes as the runner would have gone: by the same signal.
  stopProgram(program, caughtSignal() != 0 ? caughtSignal() : SIGTERM);
  cache.removeTemporary();
  endIfCaught();
  return 1;
}

}  // namespace trundlet_run
