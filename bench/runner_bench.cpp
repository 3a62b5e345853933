// trundlet-run against what it saves its user: a cached run against starting
// the cached program directly, and a first run of a new script (a small
// one, and large ones shaped as the mixed script) against a plain
// `c++ -std=c++17 -O2` of the same generated file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "child.h"
#include "scripts.h"
#include "turns.h"

namespace {

// The runner's cache lives in the scratch folder, and it compiles with the
// compiler that the plain compile uses.
std::string useScratchCache() {
  const std::string cache = bench::scratchDir() + "/cache";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  ::setenv("CXX", PLAIN_CXX, 1);
  return cache + "/trundlet/programs";
}

// The program of the only entry in the cache's programs folder.
std::string onlyProgramIn(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    return entry.path().string() + "/program";
  }
  return "";
}

std::string readText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Medians, as in Startup: the difference is the median of the iterations'
// own differences, the runner's time less the program's.
void CachedRun(benchmark::State& state) {
  const std::string programs = useScratchCache();
  const std::string script = bench::scratchDir() + "/hello.trd";
  std::ofstream(script) << readText(EXAMPLES_DIR "/hello.trd");
  if (!bench::runChild({RUNNER_EXE, script}).ok) return state.SkipWithError("first run failed");
  std::vector<bench::Program> runs = {
      {"runner", {RUNNER_EXE, script}, {}, 0},
      {"program", {onlyProgramIn(programs)}, {}, 0},
  };
  if (!bench::runInTurns(state, runs)) return;
  state.counters["runner_ms"] = runs[0].median() * 1e3;
  state.counters["program_ms"] = runs[1].median() * 1e3;
  state.counters["difference_ms"] = bench::medianDifference(runs[0], runs[1]) * 1e3;
  state.counters["ratio"] = bench::medianRatio(runs[0], runs[1]);
}

// Each iteration makes a new script with `write(path, iteration)`, so the
// runner compiles it; the prelude's precompiled header is already in the
// cache, as after any first run with the same compiler and flags. The plain
// compile takes the same script translated by trundlet; the two go turn
// about, and the ratio is the median of the iterations' own ratios.
template <typename Write>
void firstRuns(benchmark::State& state, Write write) {
  useScratchCache();
  const std::string dir = bench::scratchDir();
  bench::Program runner{"runner", {}, {}, 0}, plain{"plain", {}, {}, 0};
  std::size_t iteration = 0;
  for (auto _ : state) {
    std::string script = dir + "/new" + std::to_string(iteration) + ".trd";
    write(script, iteration);
    std::string cpp = dir + "/new.cpp";
    bench::ChildRun translated = bench::runChild({TRUNDLET_EXE, "--quiet", "--line-directives", script, cpp});
    std::vector<bench::Program*> order = {&runner, &plain};
    if (iteration++ % 2 == 1) std::swap(order[0], order[1]);
    for (bench::Program* program : order) {
      bench::ChildRun run = program == &runner
                                ? bench::runChild({RUNNER_EXE, script})
                                : bench::runChild({PLAIN_CXX, "-std=c++17", "-O2", cpp, "-o", dir + "/plain"});
      if (!translated.ok || !run.ok) return state.SkipWithError((program->name + " failed").c_str());
      program->seconds.push_back(run.seconds);
    }
    // The first iteration precompiles the prelude: it is not a first run of the kind measured.
    if (iteration == 1) runner.seconds.clear(), plain.seconds.clear();
    state.SetIterationTime(runner.seconds.empty() ? 0 : runner.seconds.back());
  }
  state.counters["runner_ms"] = runner.median() * 1e3;
  state.counters["plain_ms"] = plain.median() * 1e3;
  state.counters["ratio"] = bench::medianRatio(runner, plain);
}

// A script of 69 lines: the guesser example and one comment line more each time.
void FirstRun(benchmark::State& state) {
  const std::string text = readText(EXAMPLES_DIR "/guesser.trd");
  firstRuns(state, [&text](const std::string& path, std::size_t iteration) {
    std::ofstream(path) << text << "$ " << iteration << "\n";
  });
}

// A script of state.range(0) lines shaped as the mixed script, that compiles.
void FirstRunMixed(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  firstRuns(state, [lines](const std::string& path, std::size_t iteration) {
    bench::writeProgramScript(path, lines, iteration);
  });
}

}  // namespace

BENCHMARK(CachedRun)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRun)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRunMixed)->Arg(2000)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRunMixed)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
