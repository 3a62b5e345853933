// The runner's command line: `trundlet-run [OPTION]... SCRIPT [ARGUMENT]...`.
// Options come before SCRIPT; everything after it belongs to the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trundlet_run {

struct RunCommand {
  enum class Action { run, clearCache, help, version, usageError };
  Action action = Action::usageError;
  bool strict = false;                 // any report stops the run
  bool debug = false;                  // -O0 -g in place of the release flags
  std::vector<std::string> cxxFlags;   // --cxx-flag, in the order given
  std::string script;
  std::vector<std::string> arguments;  // the program's, after SCRIPT
  std::string error;                   // for a usage error: what is wrong
};

// Reads the command line the GNU way: long options, "--cxx-flag FLAG" or
// "--cxx-flag=FLAG", and "--" before a SCRIPT that starts with "-".
RunCommand parseRunCommand(int argc, const char* const* argv);

// The one-line synopsis, with its line feed.
std::string_view runUsageText();

// The full help: the synopsis, every option, the settings and the exit statuses.
std::string_view runHelpText();

}  // namespace trundlet_run
