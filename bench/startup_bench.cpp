// The cost of starting trundlet at all: a run on the build path (--quiet) of
// a hundred-line script against /bin/true, which does nothing but start and
// end. A build system pays it once per script, so on a project of many small
// scripts it is most of the translator's time. trundlet is measured as it is
// built (fully static where the toolchain can), linked the two other ways,
// and as built with /dev/null as OUTPUT: without the temporary file and the
// rename that replace a file, the cost of starting and translating alone.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scripts.h"
#include "turns.h"

namespace {

// Medians, as a single run is short enough for any other job on the machine
// to double it; each ratio is the median of the iterations' own ratios, and
// each difference the median of their differences, a build's time less
// /bin/true's.
void Startup(benchmark::State& state) {
  const std::string& dir = bench::scratchDir();
  const std::string script = dir + "/short.trd";
  bench::writeShortScript(script);
  std::vector<bench::Program> runs = {
      {"trundlet", {TRUNDLET_EXE, "--quiet", script, dir + "/short.cpp"}, {}, 0},
      {"static_runtime", {STATIC_RUNTIME_EXE, "--quiet", script, dir + "/short-sr.cpp"}, {}, 0},
      {"shared", {SHARED_EXE, "--quiet", script, dir + "/short-sh.cpp"}, {}, 0},
      // OUTPUT a device, written where it stands: the run less replacing a file.
      {"to_null", {TRUNDLET_EXE, "--quiet", script, "/dev/null"}, {}, 0},
      {"true", {"/bin/true"}, {}, 0},
  };
  if (!bench::runInTurns(state, runs)) return;
  const bench::Program& reference = runs.back();
  for (const bench::Program& program : runs) {
    state.counters[program.name + "_ms"] = program.median() * 1e3;
    state.counters[program.name + "_MiB"] = program.peakMiB;
    if (&program == &reference) continue;
    state.counters[program.name + "_vs_true"] = bench::medianRatio(program, reference);
    state.counters[program.name + "_more_ms"] =
        bench::medianDifference(program, reference) * 1e3;
  }
}

}  // namespace

BENCHMARK(Startup)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
