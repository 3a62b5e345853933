// Several programs measured side by side: every iteration of a benchmark runs
// each of them once on the same input, turn about.
#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// A program the benchmark runs, and what its runs measured.
struct Program {
  std::string name;
  std::vector<std::string> command;  // command[0] is a path
  std::vector<double> seconds;       // one time per iteration, in order
  double peakMiB = 0;                // the highest peak of any run
  std::string output = {};           // the file standard output goes to; /dev/null when empty
  long pageFaults = 0;               // the most of any run

  double best() const;
  double median() const;
};

// Runs every program once per iteration and sets the iteration's time to the
// first program's. False, with the benchmark skipped, when a run failed.
bool runInTurns(benchmark::State& state, std::vector<Program>& programs);

// The median over the iterations of `a`'s time divided by `b`'s time in the
// same iteration.
double medianRatio(const Program& a, const Program& b);

// The median over the iterations of `a`'s time less `b`'s time in the same
// iteration, in seconds.
double medianDifference(const Program& a, const Program& b);

}  // namespace bench
