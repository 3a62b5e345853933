// Whole runs of the built trundlet against the floor program, side by side in
// one benchmark: every iteration runs both on the same generated script.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "child.h"
#include "scripts.h"

namespace {

struct Best {
  double seconds = 1e300;
  double peakMiB = 0;
  void add(const bench::ChildRun& run) {
    seconds = std::min(seconds, run.seconds);
    peakMiB = std::max(peakMiB, run.peakMiB);
  }
};

// The best trundlet time of each family and size measured so far, for the
// growth figure: the time of a size over the time of the next smaller size.
std::map<std::string, std::map<std::size_t, double>>& measured() {
  static std::map<std::string, std::map<std::size_t, double>> seconds;
  return seconds;
}

double growth(const std::string& family, std::size_t size, double seconds) {
  std::map<std::size_t, double>& sizes = measured()[family];
  sizes[size] = seconds;
  auto here = sizes.find(size);
  return here == sizes.begin() ? 0 : seconds / std::prev(here)->second;
}

using Command = std::vector<std::string>;

// Runs both commands once per iteration and keeps the best of each; false
// when a run failed. The benchmark's own time is trundlet's.
bool measure(benchmark::State& state, const Command& trundlet, const Command& least,
             Best& translator, Best& floor) {
  bool floorFirst = false;
  for (auto _ : state) {
    // The two take turns at going first, so that neither always finds the
    // machine as the other left it.
    bench::ChildRun first = bench::runChild(floorFirst ? least : trundlet);
    bench::ChildRun second = bench::runChild(floorFirst ? trundlet : least);
    const bench::ChildRun& run = floorFirst ? second : first;
    const bench::ChildRun& base = floorFirst ? first : second;
    floorFirst = !floorFirst;
    if (!run.ok || !base.ok) return false;
    state.SetIterationTime(run.seconds);
    translator.add(run);
    floor.add(base);
  }
  return true;
}

void report(benchmark::State& state, const std::string& family, std::size_t lines,
            std::size_t bytes, const Best& translator, const Best& floor) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["trundlet_ms"] = translator.seconds * 1e3;
  state.counters["floor_ms"] = floor.seconds * 1e3;
  state.counters["ratio"] = translator.seconds / floor.seconds;
  state.counters["growth"] = growth(family, static_cast<std::size_t>(state.range(0)),
                                   translator.seconds);
  state.counters["trundlet_MiB"] = translator.peakMiB;
  state.counters["floor_MiB"] = floor.peakMiB;
  state.counters["mem_ratio"] = translator.peakMiB / floor.peakMiB;
}

// Runs trundlet and the floor on `script` and reports both; `ratio` divides
// their best times.
void compare(benchmark::State& state, const std::string& family, const std::string& script,
             std::size_t lines, std::size_t bytes) {
  const std::string& dir = bench::scratchDir();
  Best translator, floor;
  if (!measure(state, {TRUNDLET_EXE, script, dir + "/out.cpp"},
               {FLOOR_EXE, script, dir + "/out.txt"}, translator, floor)) {
    state.SkipWithError("a child process failed");
    return;
  }
  report(state, family, lines, bytes, translator, floor);
}

void MixedScript(benchmark::State& state) {
  auto lines = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/mixed-" + std::to_string(lines) + ".trd";
  std::size_t bytes = bench::writeMixedScript(script, lines);
  compare(state, "mixed", script, lines, bytes);
}

void LongLine(benchmark::State& state) {
  auto bytes = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/line-" + std::to_string(bytes) + ".trd";
  compare(state, "line", script, 2, bench::writeLongLineScript(script, bytes));
}

}  // namespace

// Fixed iteration counts of a few seconds each: the figures are the best of
// them, which a busy machine disturbs least.
#define WHOLE_RUN(fn, size, iterations) \
  BENCHMARK(fn)->Arg(size)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond)

WHOLE_RUN(MixedScript, 10'000, 60);
WHOLE_RUN(MixedScript, 100'000, 15);
WHOLE_RUN(MixedScript, 1'000'000, 7);
WHOLE_RUN(LongLine, 1 << 20, 60);
WHOLE_RUN(LongLine, 16 << 20, 7);
