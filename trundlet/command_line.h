// The command line: `trundlet [OPTION]... SCRIPT OUTPUT`, read the GNU way.
// Options count wherever they stand, before the paths or after them, and
// "--" ends them; operands after the two paths are ignored, by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <trundlet/options.h>

namespace trundlet {

// What the command line asks for: an action, and for a translation its
// options and two paths.
struct CommandLine {
  enum class Action { translate, help, version, usageError };
  Action action = Action::usageError;
  Options options;
  std::string script;
  std::string output;
  std::string error;  // for a usage error: what is wrong, or empty when paths are missing
  std::vector<std::string> ignored;  // for a translation: the operands after OUTPUT
};

// Reads `argv`; never fails: what is wrong comes back as a usage error.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The one-line synopsis, with its line feed.
std::string_view usageText();

// The full help: the synopsis, every option and the exit statuses.
std::string_view helpText();

}  // namespace trundlet
