// createLine alone, one benchmark per line kind, in bytes per second. Each
// kind runs at its natural length and as a long line of the same pattern.
#include <ostream>
#include <streambuf>
#include <string>

#include <benchmark/benchmark.h>

#include <trundlet/trundlet.h>

#include "scripts.h"

namespace {

// A console that takes every message and keeps none of it.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void CreateLine(benchmark::State& state, std::string (*make)(std::size_t)) {
  const std::string line = make(static_cast<std::size_t>(state.range(0)));
  Discard sink;
  std::ostream console(&sink);
  for (auto _ : state) {
    // The copy into the by-value parameter is part of every real call.
    benchmark::DoNotOptimize(trundlet::createLine(line, console));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
  state.counters["line_bytes"] = static_cast<double>(line.size());
}

void lengths(benchmark::internal::Benchmark* bench) { bench->Arg(0)->Arg(64 << 10); }

}  // namespace

BENCHMARK_CAPTURE(CreateLine, control_line, bench::controlLine)->Apply(lengths);
BENCHMARK_CAPTURE(CreateLine, call_statement, bench::callStatementLine)->Apply(lengths);
BENCHMARK_CAPTURE(CreateLine, typed_assignment_escapes, bench::typedAssignmentLine)->Apply(lengths);
BENCHMARK_CAPTURE(CreateLine, call_expression, bench::callExpressionLine)->Apply(lengths);
BENCHMARK_CAPTURE(CreateLine, invalid_line, bench::invalidLine)->Apply(lengths);
