// Reading the command line into options and the two paths.
#include "command_line.h"

#include <vector>

namespace trundlet {

namespace {

constexpr std::string_view kNamedDirectives = "--line-directives=";

// Applies the option `arg` to `command`; false when it settles the command
// line at once: --help, --version, or an option that is not known or lacks
// its value.
bool applyOption(std::string_view arg, CommandLine& command) {
  if (arg.substr(0, kNamedDirectives.size()) == kNamedDirectives) {
    command.options.lineDirectives = true;
    command.options.lineName = arg.substr(kNamedDirectives.size());
    if (command.options.lineName.empty()) command.error = "option '--line-directives=' needs a name";
  } else if (arg == "--quiet") {
    command.options.quiet = true;
  } else if (arg == "--strict") {
    command.options.strict = true;
  } else if (arg == "--line-directives") {
    command.options.lineDirectives = true;
  } else if (arg == "--help") {
    command.action = CommandLine::Action::help;
  } else if (arg == "--version") {
    command.action = CommandLine::Action::version;
  } else {
    command.error = "unrecognized option '" + std::string(arg) + "'";
  }
  return command.action == CommandLine::Action::usageError && command.error.empty();
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine command;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  // As GNU tools do, an option counts wherever it stands, before the paths
  // or after them; only "--" makes every later argument an operand.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (!applyOption(arg, command)) {
      return command;
    }
  }
  if (operands.size() < 2) {
    command.error = operands.empty() ? "missing SCRIPT and OUTPUT" : "missing OUTPUT";
    return command;
  }
  command.action = CommandLine::Action::translate;
  command.script = operands[0];
  command.output = operands[1];
  // The two-path form has always ignored what follows its paths; now it says so.
  command.ignored.assign(operands.begin() + 2, operands.end());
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
         "  --line-directives=NAME\n"
         "                     the same, naming the script NAME rather than SCRIPT\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 end the options\n"
         "\n"
         "Options may stand before or after the paths.\n"
         "OUTPUT is replaced only when it is complete; on failure it stays as it was.\n"
         "Exit status: 0 translated, 1 failed (or lines reported with --strict),\n"
         "2 wrong usage.\n";
}

}  // namespace trundlet
