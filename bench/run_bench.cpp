// Whole runs of the built trundlet against three reference programs, side by
// side in one benchmark: every iteration runs all four on the same generated
// script, turn about.
//
// The references, from the most work to the least:
//   floor    the plain C++ way: getline, std::cout, a vector of strings, ofstream
//   plain_c  the plain C way: getline, fwrite and fflush, strdup, fputs
//   limit    the least any run must do: one read, one write(2) per echoed
//            line, the output in a few large writes
// The empty-line scripts, every line of which is reported, are measured
// against a limit that also writes a report line for each (limit_reports);
// the build path, trundlet --quiet, against the least work without a
// console: one read, the output in large writes to a temporary file that is
// renamed (limit --quiet).
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scripts.h"
#include "turns.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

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

// Trundlet first, as the benchmark's own time is the first program's; each
// program writes its output file in the scratch directory.
std::vector<bench::Program> programs(const std::string& script) {
  const std::string out = bench::scratchDir() + "/out";
  return {
      {"trundlet", {TRUNDLET_EXE, script, out + ".cpp"}, {}, 0},
      {"floor", {FLOOR_EXE, script, out + "-floor.txt"}, {}, 0},
      {"c", {PLAIN_C_EXE, script, out + "-c.txt"}, {}, 0},
      {"limit", {LIMIT_EXE, script, out + "-limit.txt"}, {}, 0},
  };
}

// Times are the best of the iterations; each ratio is the median of the
// iterations' own ratios, trundlet's time over the reference's.
void reportTimes(benchmark::State& state, const std::vector<bench::Program>& runs) {
  const bench::Program& trundlet = runs.front();
  for (const bench::Program& program : runs) {
    state.counters[program.name + "_ms"] = program.best() * 1e3;
    if (&program != &trundlet) {
      state.counters["vs_" + program.name] = bench::medianRatio(trundlet, program);
    }
  }
}

// Peaks in MiB. The goal for trundlet is the script's size and a few MiB more,
// so `over_script_MiB` is its peak less the script's size.
void reportMemory(benchmark::State& state, const std::vector<bench::Program>& runs,
                  std::size_t bytes) {
  for (const bench::Program& program : runs)
    state.counters[program.name + "_MiB"] = program.peakMiB;
  state.counters["script_MiB"] = static_cast<double>(bytes) / kMiB;
  state.counters["over_script_MiB"] = runs.front().peakMiB - static_cast<double>(bytes) / kMiB;
}

// The build path: trundlet --quiet and the least work without a console.
std::vector<bench::Program> quietPrograms(const std::string& script) {
  const std::string out = bench::scratchDir() + "/out";
  return {
      {"trundlet", {TRUNDLET_EXE, "--quiet", script, out + ".cpp"}, {}, 0},
      {"limit", {LIMIT_EXE, "--quiet", script, out + "-limit.txt"}, {}, 0},
  };
}

// Runs trundlet and the references `runs` and reports them all.
void compare(benchmark::State& state, const std::string& family,
             std::vector<bench::Program> runs, std::size_t lines, std::size_t bytes) {
  if (!bench::runInTurns(state, runs)) return;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes"] = static_cast<double>(bytes);
  reportTimes(state, runs);
  reportMemory(state, runs, bytes);
  state.counters["growth"] =
      growth(family, static_cast<std::size_t>(state.range(0)), runs.front().best());
}

using Programs = std::vector<bench::Program> (*)(const std::string& script);

// `runs` on a mixed script of as many lines as the benchmark's argument.
void mixed(benchmark::State& state, const std::string& family, Programs runs) {
  auto lines = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/mixed-" + std::to_string(lines) + ".trd";
  std::size_t bytes = bench::writeMixedScript(script, lines);
  compare(state, family, runs(script), lines, bytes);
}

// `runs` on one long line of as many bytes as the benchmark's argument.
void longLine(benchmark::State& state, const std::string& family, Programs runs) {
  auto bytes = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/line-" + std::to_string(bytes) + ".trd";
  std::size_t size = bench::writeLongLineScript(script, bytes);
  compare(state, family, runs(script), 2, size);
}

void MixedScript(benchmark::State& state) { mixed(state, "mixed", programs); }
void LongLine(benchmark::State& state) { longLine(state, "line", programs); }

void EmptyLines(benchmark::State& state) {
  auto lines = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/empty-" + std::to_string(lines) + ".trd";
  std::size_t bytes = bench::writeEmptyLinesScript(script, lines);
  std::vector<bench::Program> runs = programs(script);
  runs.push_back({"limit_reports",
                  {LIMIT_EXE, "--reports", script, bench::scratchDir() + "/out-reports.txt"},
                  {},
                  0});
  compare(state, "empty", runs, lines, bytes);
}

// The build path on the goals' scripts.
void QuietMixed(benchmark::State& state) { mixed(state, "quiet mixed", quietPrograms); }
void QuietLongLine(benchmark::State& state) { longLine(state, "quiet line", quietPrograms); }

// A huge reported line under --quiet: its report is written in pieces, so
// the peak is the script and a few MiB however long the line. Trundlet
// alone, as the references write no reports; the report goes to /dev/null.
void ReportedLine(benchmark::State& state) {
  auto size = static_cast<std::size_t>(state.range(0));
  std::string script = bench::scratchDir() + "/reported-" + std::to_string(size) + ".trd";
  std::size_t bytes = bench::writeReportedLineScript(script, size);
  std::vector<bench::Program> runs = {
      {"trundlet", {TRUNDLET_EXE, "--quiet", script, bench::scratchDir() + "/reported.cpp"}, {}, 0}};
  if (!bench::runInTurns(state, runs)) return;
  state.counters["trundlet_ms"] = runs.front().best() * 1e3;
  reportMemory(state, runs, bytes);
}

}  // namespace

// Fixed iteration counts, multiples of the number of programs so that each
// goes first equally often, and few enough that the whole set runs in a few
// minutes.
#define WHOLE_RUN(fn, size, iterations) \
  BENCHMARK(fn)->Arg(size)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond)

WHOLE_RUN(MixedScript, 10'000, 60);
WHOLE_RUN(MixedScript, 100'000, 16);
WHOLE_RUN(MixedScript, 1'000'000, 20);  // the goals' script: more turns, a steadier median
WHOLE_RUN(LongLine, 1 << 20, 60);
WHOLE_RUN(LongLine, 16 << 20, 20);
// A million empty lines give the ten million their growth figure. These two
// take two thirds of the whole set's time, so they run the fewest turns.
WHOLE_RUN(EmptyLines, 1'000'000, 5);
WHOLE_RUN(EmptyLines, 10'000'000, 5);
WHOLE_RUN(QuietMixed, 1'000'000, 20);
WHOLE_RUN(QuietLongLine, 16 << 20, 20);
WHOLE_RUN(ReportedLine, 64 << 20, 4);
