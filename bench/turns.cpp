// Programs measured side by side, turn about.
#include "turns.h"

#include <algorithm>
#include <functional>

#include "child.h"

namespace bench {
namespace {

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  // Of an even count, the mean of the two middle values.
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// `combine` applied to the two programs' times of each iteration.
std::vector<double> pairs(const Program& a, const Program& b,
                          const std::function<double(double, double)>& combine) {
  std::vector<double> values;
  std::size_t count = std::min(a.seconds.size(), b.seconds.size());
  for (std::size_t i = 0; i < count; ++i) values.push_back(combine(a.seconds[i], b.seconds[i]));
  return values;
}

}  // namespace

double Program::best() const {
  return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end());
}

double Program::median() const { return medianOf(seconds); }

bool runInTurns(benchmark::State& state, std::vector<Program>& programs) {
  std::size_t first = 0;
  for (auto _ : state) {
    // The order rotates by one every iteration, so that each program goes
    // first as often as any other and none always finds the machine, its
    // caches and the script's pages, as the same other program left it.
    for (std::size_t turn = 0; turn < programs.size(); ++turn) {
      Program& program = programs[(first + turn) % programs.size()];
      ChildRun run = runChild(program.command, program.output);
      if (!run.ok) {
        state.SkipWithError((program.name + " failed").c_str());
        return false;
      }
      program.seconds.push_back(run.seconds);
      program.peakMiB = std::max(program.peakMiB, run.peakMiB);
      program.pageFaults = std::max(program.pageFaults, run.pageFaults);
    }
    first = (first + 1) % programs.size();
    state.SetIterationTime(programs.front().seconds.back());
  }
  return true;
}

double medianRatio(const Program& a, const Program& b) {
  // Pair by pair: both times of an iteration met the same load on the
  // machine, which the ratio then cancels.
  return medianOf(pairs(a, b, [](double x, double y) { return x / y; }));
}

double medianDifference(const Program& a, const Program& b) {
  return medianOf(pairs(a, b, [](double x, double y) { return x - y; }));
}

}  // namespace bench
