// The command line of trundlet-format: `trundlet-format [-i | --check |
// --diff] [FILE]...`, read by the programs' one convention
// (support/arguments.h): options and files in any order, "--" ends the
// options, and "-" is standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"

namespace trundlet_format {

struct CommandLine {
  support::Asked asked = support::Asked::wrongUsage;
  bool inPlace = false;            // -i: each FILE is replaced by its formatted text
  bool check = false;              // --check: name what would change, change nothing
  bool diff = false;               // --diff: show what would change, change nothing
  std::vector<std::string> files;  // "-" for standard input, which stands in for none
  std::string error;               // what is wrong, for wrong usage
};

// Reads `argv`; never fails, but may give wrong usage.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The full help: the synopsis, every option and the exit statuses.
std::string_view helpText();

}  // namespace trundlet_format
