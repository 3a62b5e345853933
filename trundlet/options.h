// The command line: `trundlet [OPTION]... SCRIPT OUTPUT`, read the GNU way.
// Options come before the two paths and "--" ends them; whatever follows
// the two paths is ignored.
#pragma once

#include <string>
#include <string_view>

namespace trundlet {

// How a translation runs, beyond its two paths.
struct Options {
  bool quiet = false;           // no console; reports on standard error, compiler-style
  bool strict = false;          // any report fails the run, and nothing is written
  bool lineDirectives = false;  // "#line" directives name the script's lines
};

struct CommandLine {
  enum class Action { translate, help, version, usageError };
  Action action = Action::usageError;
  Options options;
  std::string script;
  std::string output;
  std::string error;  // for a usage error: what is wrong, or empty when paths are missing
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The one-line synopsis, with its line feed.
std::string_view usageText();

// The full help: the synopsis, every option and the exit statuses.
std::string_view helpText();

}  // namespace trundlet
