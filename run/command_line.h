// The runner's command line: `trundlet-run [OPTION]... SCRIPT [ARGUMENT]...`,
// read by the programs' one convention (support/arguments.h). Options come
// before SCRIPT; everything after it belongs to the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"

namespace trundlet_run {

struct RunCommand {
  support::Asked asked = support::Asked::wrongUsage;
  bool clearCache = false;             // --clear-cache: nothing is run
  bool strict = false;                 // any report stops the run
  bool debug = false;                  // -O0 -g in place of the release flags
  bool watch = false;                  // run again each time SCRIPT is saved
  std::string output;                  // -o: where the program goes, not run; empty to run it
  std::vector<std::string> cxxFlags;   // --cxx-flag, in the order given
  std::string script;                  // "-" for standard input
  std::vector<std::string> arguments;  // the program's, after SCRIPT
  std::string error;                   // for wrong usage: what is wrong
};

// Reads the command line: long options, "--cxx-flag FLAG" or
// "--cxx-flag=FLAG", "-o PROGRAM", and "--" before a SCRIPT that starts
// with "-".
RunCommand parseRunCommand(int argc, const char* const* argv);

// The full help: the synopsis, every option, the settings and the exit statuses.
std::string_view runHelpText();

}  // namespace trundlet_run
