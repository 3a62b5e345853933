// Reading the command line into options and the two paths.
#include "command_line.h"

namespace trundlet {
namespace {

// Turns argv into a CommandLine in two stages. support::readArguments first splits the arguments
// by the rules in kOptions, then parseCommandLine applies each option through apply and takes the
// operands as paths. Help, version and usage errors found in the first stage return before any
// option is applied.
enum Option { kQuiet, kStrict, kLineDirectives };

// A new option needs an id, a rule here, a case in apply and a line in helpText; without its case,
// apply would accept it and change nothing.
const std::vector<support::OptionRule> kOptions = {
    {kQuiet, "quiet"},
    {kStrict, "strict"},
    {kLineDirectives, "line-directives", 0, support::Takes::optionalValue},
};

// Sets the option `given` in `options`; false when its value will not do.
bool apply(const support::GivenOption& given, Options& options) {
  switch (given.id) {
    case kQuiet: options.quiet = true; break;
    case kStrict: options.strict = true; break;
    case kLineDirectives:
      options.lineDirectives = true;
      options.lineName = given.value;
      // A bare --line-directives passes and "--line-directives=" fails, the only way apply returns
      // false, so the caller's message can be fixed.
      return !given.hasValue || !given.value.empty();
  }
  return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  support::Arguments arguments =
      support::readArguments(argc, argv, kOptions, support::OptionsStand::anywhere);
  CommandLine command;
  command.asked = arguments.asked;
  command.error = arguments.error;
  if (command.asked != support::Asked::work) return command;
  // Wrong usage is assumed until every check has passed, so that the early returns below need only
  // set the error.
  command.asked = support::Asked::wrongUsage;
  for (const support::GivenOption& given : arguments.options) {
    if (!apply(given, command.options)) {
      command.error = "option '--line-directives=' needs a name";
      return command;
    }
  }
  const std::vector<std::string>& operands = arguments.operands;
  // This also guards the indexing and the begin() + 2 below: with operands a, b and c, c is
  // ignored; with just two, the range is empty.
  if (operands.size() < 2) {
    command.error = operands.empty() ? "missing SCRIPT and OUTPUT" : "missing OUTPUT";
    return command;
  }
  command.asked = support::Asked::work;
  command.script = operands[0];
  command.output = operands[1];
  // The two-path form has always ignored what follows its paths; now it says so.
  command.ignored.assign(operands.begin() + 2, operands.end());
  return command;
}

std::string_view helpText() {
  // The view is of a string literal, so it stays valid for the whole run.
  return "Usage: trundlet [OPTION]... SCRIPT OUTPUT\n"
         "Translate the script SCRIPT into the C++ source file OUTPUT.\n"
         "A SCRIPT of - is standard input, an OUTPUT of - standard output (the\n"
         "console then goes to standard error); a file named - is ./-.\n"
         "\n"
         "  --quiet            show nothing on standard output; write each report to\n"
         "                     standard error as SCRIPT:LINE: warning: ...\n"
         "  --strict           make every report an error: exit with status 1 and\n"
         "                     leave OUTPUT as it was\n"
         "  --line-directives  write #line directives, so that the compiler and the\n"
         "                     debugger name the script's lines\n"
         "  --line-directives=NAME\n"
         "                     the same, naming the script NAME rather than SCRIPT\n"
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 end the options\n"
         "\n"
         "Options may stand before or after the paths.\n"
         "OUTPUT is replaced only when it is complete; on failure it stays as it was.\n"
         "Exit status: 0 translated, 1 failed (or lines reported with --strict),\n"
         "2 wrong usage.\n";
}

}  // namespace trundlet
