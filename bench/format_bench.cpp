// The formatter against the translator on the same script in memory: the
// language server formats a whole document on each request.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <trundlet/trundlet.h>

#include "scripts.h"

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
