// Reading the command line into options and the two paths.
#include "command_line.h"

#include <vector>

namespace trundlet {

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine command;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (int i = 1; i < argc && paths.size() < 2; ++i) {
    std::string_view arg = argv[i];
    // Options stop at the first path, so that the two-path form ignores
    // anything after its paths, options included.
    if (optionsEnded || !paths.empty() || arg.size() < 2 || arg[0] != '-') {
      paths.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--quiet") {
      command.options.quiet = true;
    } else if (arg == "--strict") {
      command.options.strict = true;
    } else if (arg == "--line-directives") {
      command.options.lineDirectives = true;
    } else if (arg == "--help") {
      command.action = CommandLine::Action::help;
      return command;
    } else if (arg == "--version") {
      command.action = CommandLine::Action::version;
      return command;
    } else {
      command.error = "unrecognized option '" + std::string(arg) + "'";
      return command;
    }
  }
  if (paths.size() < 2) {
    command.error = paths.empty() ? "missing SCRIPT and OUTPUT" : "missing OUTPUT";
    return command;
  }
  command.action = CommandLine::Action::translate;
  command.script = paths[0];
  command.output = paths[1];
  return command;
}

std::string_view usageText() { return "usage: trundlet [OPTION]... SCRIPT OUTPUT\n"; }

std::string_view helpText() {
  return "usage: trundlet [OPTION]... SCRIPT OUTPUT\n"
         "Translate the script SCRIPT into the C++ source file OUTPUT.\n"
         "\n"
         "  --quiet            show nothing on standard output; write each report to\n"
         "                     standard error as SCRIPT:LINE: warning: ...\n"
         "  --strict           make every report an error: exit with status 1 and\n"
         "                     leave OUTPUT as it was\n"
         "  --line-directives  write #line directives, so that the compiler and the\n"
         "                     debugger name the script's lines\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 end the options\n"
         "\n"
         "OUTPUT is replaced only when it is complete; on failure it stays as it was.\n"
         "Exit status: 0 translated, 1 failed (or lines reported with --strict),\n"
         "2 wrong usage.\n";
}

}  // namespace trundlet
