// The cost of starting trundlet at all: a run of a ten-line script against
// /bin/true, which does nothing but start and end. A build system pays it
// once per script, so on a project of many small scripts it is most of the
// translator's time.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scripts.h"
#include "turns.h"

namespace {

// Medians, as a single run is short enough for any other job on the machine
// to double it; the difference is the median of the iterations' own
// differences, trundlet's time less /bin/true's.
void Startup(benchmark::State& state) {
  const std::string& dir = bench::scratchDir();
  const std::string script = dir + "/short.trd";
  bench::writeShortScript(script);
  std::vector<bench::Program> runs = {
      {"trundlet", {TRUNDLET_EXE, script, dir + "/short.cpp"}, {}, 0},
      {"true", {"/bin/true"}, {}, 0},
  };
  if (!bench::runInTurns(state, runs)) return;
  state.counters["trundlet_ms"] = runs[0].median() * 1e3;
  state.counters["true_ms"] = runs[1].median() * 1e3;
  state.counters["difference_ms"] = bench::medianDifference(runs[0], runs[1]) * 1e3;
  state.counters["trundlet_MiB"] = runs[0].peakMiB;
  // No peak of any run can be lower: the benchmark's own share of every child.
  state.counters["true_MiB"] = runs[1].peakMiB;
}

}  // namespace

BENCHMARK(Startup)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
