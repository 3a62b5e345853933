// The command line of trundlet-format: `trundlet-format [-i | --check |
// --diff] [FILE]...`, read the GNU way: options and files in any order, "--" ends
// the options, and "-" is standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trundlet_format {

struct CommandLine {
  enum class Action { format, help, version, usageError };
  Action action = Action::usageError;
  bool inPlace = false;            // -i: each FILE is replaced by its formatted text
  bool check = false;              // --check: name what would change, change nothing
  bool diff = false;               // --diff: show what would change, change nothing
  std::vector<std::string> files;  // "-" for standard input, which stands in for none
  std::string error;               // what is wrong, for a usage error
};

// Reads `argv`; never fails, but may give a usage error.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The one-line synopsis, with its line feed.
std::string_view usageText();

// The full help: the synopsis, every option and the exit statuses.
std::string_view helpText();

}  // namespace trundlet_format
