// Reading the command line into the mode and the files.
#include "command_line.h"

namespace trundlet_format {
namespace {

// Turns argv into a CommandLine. support::readArguments matches the arguments against the option
// table, parseCommandLine folds what it found into three flags and a file list, and conflict
// judges the combination. A refused combination changes asked from work to wrongUsage and leaves
// its message in error, so main answers with that instead of formatting.
enum Option { kInPlace, kCheck, kDiff };

// The id in a row is what parseCommandLine compares with given.id, so a new option needs an
// enumerator, a row here and a line in that loop.
const std::vector<support::OptionRule> kOptions = {
    {kInPlace, "in-place", 'i'},
    {kCheck, "check"},
    {kDiff, "diff"},
};

// Checks the combination of what was given; empty when it is usable.
std::string conflict(const CommandLine& command) {
  // The first match wins: with all three options given, only the -i and --check message is
  // reported.
  if (command.inPlace && command.check) return "-i and --check cannot be used together";
  if (command.inPlace && command.diff) return "-i and --diff cannot be used together";
  if (command.check && command.diff) return "--check and --diff cannot be used together";
  if (!command.inPlace) return {};
  for (const std::string& file : command.files) {
    // Only the exact operand "-" is refused; "./-" passes as an ordinary path.
    if (file == "-") return "-i cannot replace standard input";
  }
  return command.files.empty() ? "-i needs a FILE to replace" : std::string();
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  support::Arguments arguments =
      support::readArguments(argc, argv, kOptions, support::OptionsStand::anywhere);
  CommandLine command;
  command.asked = arguments.asked;
  command.error = arguments.error;
  // Without work to do, the flags and files keep their defaults and the combination is not judged.
  if (command.asked != support::Asked::work) return command;
  for (const support::GivenOption& given : arguments.options) {
    // Or-ing makes a repeated option harmless and its position irrelevant.
    command.inPlace = command.inPlace || given.id == kInPlace;
    command.check = command.check || given.id == kCheck;
    command.diff = command.diff || given.id == kDiff;
  }
  command.files = std::move(arguments.operands);
  // Must come before "-" is filled in below: otherwise -i without a FILE would be refused for
  // standard input rather than for the missing FILE.
  command.error = conflict(command);
  if (!command.error.empty()) command.asked = support::Asked::wrongUsage;
  if (command.files.empty()) command.files.emplace_back("-");
  return command;
}

std::string_view helpText() {
  return "Usage: trundlet-format [-i | --check | --diff] [FILE]...\n"
         "Indent each line of the scripts FILE by its block depth, with tabs, and\n"
         "change nothing else: the scripts translate exactly as before. With no\n"
         "FILE, or where FILE is -, read standard input (a file named - is ./-).\n"
         "The formatted scripts go to standard output.\n"
         "\n"
         "  -i, --in-place  replace each FILE with its formatted text; a FILE that\n"
         "                  cannot be replaced stays as it was\n"
         "      --check     change nothing; for each FILE that is not formatted,\n"
         "                  write FILE:LINE: not formatted, LINE its first line\n"
         "                  that would change\n"
         "      --diff      change nothing; write what formatting would change, as\n"
         "                  a unified diff that patch -p0 applies\n"
         "  -h, --help      show this help and exit\n"
         "      --version   show the version and exit\n"
         "      --          end the options\n"
         "\n"
         "Exit status: 0 done, 1 a FILE could not be read or replaced, or with\n"
         "--check or --diff a FILE is not formatted, 2 wrong usage.\n";
}

}  // namespace trundlet_format
