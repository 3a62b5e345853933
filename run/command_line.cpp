// Reading the runner's command line.
#include "command_line.h"

namespace trundlet_run {
namespace {

// Turns the runner's argument vector into a RunCommand and supplies the help text. The option
// table drives the shared argument reader, whose results are applied one by one to the command;
// the first operand then becomes the script and the rest the program's arguments. Only after that
// is the combination checked, since the rules depend on which options and operands came together.
// A broken rule turns the request into wrong usage with a message, so a caller has to look at
// `asked` before acting on the other fields.
enum Option { kStrict, kDebug, kCxxFlag, kClearCache, kOutput, kWatch };

// The ids tie each rule to its case in apply(); an option added here also needs a case there and a
// line in runHelpText(). The 0 stands where -o has its letter: --cxx-flag has no short form.
const std::vector<support::OptionRule> kOptions = {
    {kStrict, "strict"},
    {kDebug, "debug"},
    {kCxxFlag, "cxx-flag", 0, support::Takes::value},
    {kClearCache, "clear-cache"},
    {kOutput, "output", 'o', support::Takes::value},
    {kWatch, "watch"},
};

// Called in the order given, so a repeated --cxx-flag accumulates while a repeated -o keeps the
// last value. An id without a case changes nothing.
void apply(const support::GivenOption& given, RunCommand& command) {
  switch (given.id) {
    case kStrict: command.strict = true; break;
    case kDebug: command.debug = true; break;
    case kCxxFlag: command.cxxFlags.push_back(given.value); break;
    case kClearCache: command.clearCache = true; break;
    case kOutput: command.output = given.value; break;
    case kWatch: command.watch = true; break;
  }
}

// What is wrong with what was given together; empty when it is usable.
std::string conflict(const RunCommand& command, bool output) {
  // Tested first, so --clear-cache without a script is accepted even beside --watch or -o.
  if (command.clearCache) return command.script.empty() ? "" : "'--clear-cache' takes no script";
  // An empty operand counts as no script too.
  if (command.script.empty()) return "missing SCRIPT";
  if (command.watch && output) return "-o and --watch cannot be used together";
  if (command.watch && command.script == "-") return "--watch cannot watch standard input";
  if (!output) return "";
  // `output` tells that -o was given, so an empty value, as from "--output=", is caught here and
  // not taken for a plain run.
  if (command.output.empty() || command.output == "-") {
    return "-o needs a file to write the program to (a file named - is ./-)";
  }
  if (command.arguments.empty()) return "";
  return "-o runs nothing, so it takes no ARGUMENT ('" + command.arguments[0] + "')";
}

}  // namespace

RunCommand parseRunCommand(int argc, const char* const* argv) {
  support::Arguments arguments =
      support::readArguments(argc, argv, kOptions, support::OptionsStand::beforeOperand);
  RunCommand command;
  command.asked = arguments.asked;
  command.error = arguments.error;
  // Help, version and usage errors leave before conflict(), which would otherwise report a missing
  // SCRIPT for a lone --help.
  if (command.asked != support::Asked::work) return command;
  bool output = false;
  for (const support::GivenOption& given : arguments.options) {
    apply(given, command);
    output = output || given.id == kOutput;
  }
  if (!arguments.operands.empty()) {
    command.script = arguments.operands[0];
    // For "a.x 1 2" the script is "a.x" and the arguments are "1" and "2".
    command.arguments.assign(arguments.operands.begin() + 1, arguments.operands.end());
  }
  command.error = conflict(command, output);
  if (!command.error.empty()) command.asked = support::Asked::wrongUsage;
  return command;
}

// The view is of a string literal, so it stays valid for the whole run.
std::string_view runHelpText() {
  return "Usage: trundlet-run [OPTION]... SCRIPT [ARGUMENT]...\n"
         "Translate SCRIPT, compile it through a cache and run it with the ARGUMENTs.\n"
         "A SCRIPT of - is standard input; a file named - is ./-.\n"
         "\n"
         "      --strict         any report stops the run: nothing is compiled or run\n"
         "      --debug          compile with -O0 -g, as a separate cache entry, for gdb\n"
         "      --cxx-flag FLAG  add FLAG to the compiler's command line (repeatable)\n"
         "  -o, --output PROGRAM\n"
         "                       build the program into the file PROGRAM and run nothing\n"
         "      --watch          run SCRIPT again each time it is saved, the last run\n"
         "                       stopped first; Ctrl-C ends\n"
         "      --clear-cache    empty the cache of what no run is using, and exit\n"
         "  -h, --help           show this help and exit\n"
         "      --version        show the version and exit\n"
         "\n"
         "A first line starting with \"#!\" is read as a comment, so that\n"
         "\"#!/usr/bin/env trundlet-run\" makes an executable script a command.\n"
         "Reports go to standard error as SCRIPT:LINE: warning: ...; standard output\n"
         "belongs to the program.\n"
         "\n"
         "Settings:\n"
         "  CXX                  the C++ compiler (default: c++ on PATH); words before\n"
         "                       the compiler, as in 'ccache g++', are its launcher\n"
         "  TRUNDLET_CXX_LAUNCHER\n"
         "                       a command that the compiles go through (ccache, distcc)\n"
         "  XDG_CACHE_HOME       the cache is XDG_CACHE_HOME/trundlet, else ~/.cache/trundlet\n"
         "  TRUNDLET_CACHE_SIZE  the cache's size cap: bytes, or with K, M or G (default 256M)\n"
         "\n"
         "Exit status: the program's own, or 128+N as from a shell when signal N ended it;\n"
         "0 when -o wrote the program; 1 when the script cannot be read, is rejected\n"
         "under --strict or does not compile, or no compiler or cache can be used; 2 for\n"
         "wrong usage. --watch ends as Ctrl-C ends it.\n";
}

}  // namespace trundlet_run
