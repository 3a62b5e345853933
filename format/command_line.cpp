// Reading the command line into the mode and the files.
#include "command_line.h"

namespace trundlet_format {
namespace {

// Checks the combination of what was given; empty when it is usable.
std::string conflict(const CommandLine& command) {
  if (command.inPlace && command.check) return "-i and --check cannot be used together";
  if (command.inPlace && command.diff) return "-i and --diff cannot be used together";
  if (command.check && command.diff) return "--check and --diff cannot be used together";
  if (!command.inPlace) return {};
  for (const std::string& file : command.files) {
    if (file == "-") return "-i cannot replace standard input";
  }
  return command.files.empty() ? "-i needs a FILE to replace" : std::string();
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine command;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      command.files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-i" || arg == "--in-place") {
      command.inPlace = true;
    } else if (arg == "--check") {
      command.check = true;
    } else if (arg == "--diff") {
      command.diff = true;
    } else if (arg == "--help" || arg == "--version") {
      command.action = arg == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
      return command;
    } else {
      command.error = (arg[1] == '-' ? "unrecognized option '" : "invalid option '") +
                      std::string(arg) + "'";
      return command;
    }
  }
  command.error = conflict(command);
  if (command.error.empty()) command.action = CommandLine::Action::format;
  if (command.files.empty()) command.files.emplace_back("-");
  return command;
}

std::string_view usageText() {
  return "usage: trundlet-format [-i | --check | --diff] [FILE]...\n";
}

std::string_view helpText() {
  return "usage: trundlet-format [-i | --check | --diff] [FILE]...\n"
         "Indent each line of the scripts FILE by its block depth, with tabs, and\n"
         "change nothing else: the scripts translate exactly as before. With no\n"
         "FILE, or where FILE is -, read standard input. The formatted scripts go\n"
         "to standard output.\n"
         "\n"
         "  -i, --in-place  replace each FILE with its formatted text; a FILE that\n"
         "                  cannot be replaced stays as it was\n"
         "      --check     change nothing; for each FILE that is not formatted,\n"
         "                  write FILE:LINE: not formatted, LINE its first line\n"
         "                  that would change\n"
         "      --diff      change nothing; write what formatting would change, as\n"
         "                  a unified diff that patch -p0 applies\n"
         "      --help      show this help and exit\n"
         "      --version   show the version and exit\n"
         "      --          end the options\n"
         "\n"
         "Exit status: 0 done, 1 a FILE could not be read or replaced, or with\n"
         "--check or --diff a FILE is not formatted, 2 wrong usage.\n";
}

}  // namespace trundlet_format
