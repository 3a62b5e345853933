// The formatter against the translator on the same script: in memory, as
// the language server formats a whole document on each request, and as
// whole runs of the programs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "scripts.h"
#include "turns.h"

namespace {

std::string mixedScript(std::size_t lines) {
  const std::string path = bench::scratchDir() + "/format_mixed.trd";
  bench::writeMixedScript(path, lines);
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

void Reindent(benchmark::State& state) {
  const std::string script = mixedScript(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(trundlet::reindent(script));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}

// The translation of the same bytes, for scale.
void TranslateBytes(benchmark::State& state) {
  const std::string script = mixedScript(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(trundlet::translateBytes(script));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}

}  // namespace

BENCHMARK(Reindent)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TranslateBytes)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

namespace {

// The formatter as a user runs it on a large script, its standard output a
// file, against trundlet --quiet on the same script, turn about: formatting
// a file should cost no more than translating it.
void FormatMillionLines(benchmark::State& state) {
  const std::string& dir = bench::scratchDir();
  const std::string script = dir + "/format-million.trd";
  std::size_t bytes = bench::writeMixedScript(script, 1000000);
  std::vector<bench::Program> runs = {
      {"format", {FORMAT_EXE, script}, {}, 0, dir + "/formatted.trd"},
      {"quiet", {TRUNDLET_EXE, "--quiet", script, dir + "/format-million.cpp"}, {}, 0},
  };
  if (!bench::runInTurns(state, runs)) return;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  for (const bench::Program& program : runs) {
    state.counters[program.name + "_ms"] = program.best() * 1e3;
    state.counters[program.name + "_MiB"] = program.peakMiB;
    state.counters[program.name + "_faults"] = static_cast<double>(program.pageFaults);
  }
  state.counters["vs_quiet"] = bench::medianRatio(runs[0], runs[1]);
}

}  // namespace

BENCHMARK(FormatMillionLines)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
