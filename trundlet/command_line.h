// The command line: `trundlet [OPTION]... SCRIPT OUTPUT`, read by the
// programs' one convention (support/arguments.h). Options count wherever
// they stand, before the paths or after them, and "--" ends them; operands
// after the two paths are ignored, by name. It is the program's, not the
// library's: the library does not use support/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <trundlet/options.h>

#include "arguments.h"

namespace trundlet {

// What the command line asks for: a translation with its options and two
// paths, or help, the version, or nothing for wrong usage.
struct CommandLine {
  support::Asked asked = support::Asked::wrongUsage;
  Options options;
  std::string script;  // "-" for standard input
  std::string output;  // "-" for standard output
  std::string error;   // for wrong usage: what is wrong
  std::vector<std::string> ignored;  // for a translation: the operands after OUTPUT
};

// Reads `argv`; never fails: what is wrong comes back as wrong usage.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The full help: the synopsis, every option and the exit statuses.
std::string_view helpText();

}  // namespace trundlet
