// trundlet_training_scripts DIR: writes the benchmark's kinds of script into
// DIR, smaller, for training a profile-guided build of trundlet.
#include <cstdio>
#include <string>

#include "scripts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: trundlet_training_scripts DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  bench::writeMixedScript(dir + "/mixed.trd", 100'000);
  bench::writeLongLineScript(dir + "/line.trd", 1 << 20);
  bench::writeEmptyLinesScript(dir + "/empty.trd", 10'000);
  bench::writeReportedLineScript(dir + "/reported.trd", 1 << 20);
  bench::writeShortScript(dir + "/short.trd");
  return 0;
}
