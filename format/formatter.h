// Formatting the files of a command line, the way it asks: to standard
// output, in place, or only checking or showing what would change.
#pragma once

#include "command_line.h"

namespace trundlet_format {

enum class Outcome {
  done,          // every file formatted (with --check or --diff: every file already was)
  unformatted,   // with --check or --diff: a file would change, and that was written
  failed,        // a file could not be read or replaced, or the output written
};

// Formats each of `command.files` in order, going on after a file that
// fails; each failure is one line "trundlet-format: error: ..." on standard
// error. The worst outcome of all the files.
Outcome formatFiles(const CommandLine& command);

}  // namespace trundlet_format
