// The translation of a file as the library's own program and the tests
// drive it: shown on a Display of their own choosing, with the system calls
// that make the output replaceable.
#pragma once

#include <ostream>
#include <string>

#include <trundlet/options.h>
#include <trundlet/status.h>

#include "display.h"
#include "output.h"

namespace trundlet {

// A file of a run: the one at `name`, or, when `fd` is not -1, that open
// descriptor (standard input or output, which a command line spells "-"),
// read or written where it stands and called `name` in the reports.
struct RunFile {
  std::string name;
  int fd = -1;
};

// Translates the script `script` into `output` as file.h says, showing
// the run on `display`. `calls` stand in for the system calls that make
// the output. The handlers that clean up after a signal are the program's
// main to install: installSignalCleanup() (signals.h).
Status translateFile(const RunFile& script, const RunFile& output, Display& display,
                     const Options& options = {}, const FileCalls& calls = {});

// The same for the script at `scriptPath` and the output at `outputPath`.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     Display& display, const Options& options = {}, const FileCalls& calls = {});

// The same, with the classic console report on `console`.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options, const FileCalls& calls);

}  // namespace trundlet
