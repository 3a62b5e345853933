// Runs a program as a child process and measures it as a build system sees it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  bool ok = false;      // started and ended with status 0
  double seconds = 0;   // wall time from start to end
  double peakMiB = 0;   // peak resident memory of the child
  long pageFaults = 0;  // the pages it faulted in, read from disk or not
};

// Runs `argv` (argv[0] is a path) with standard input, output and error on
// /dev/null, or standard output on the file `output` (made anew) when it is
// not empty, waits for it and returns its time and peak memory.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& output = {});

}  // namespace bench
