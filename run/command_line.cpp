// Reading the runner's command line.
#include "command_line.h"

namespace trundlet_run {
namespace {

using Action = RunCommand::Action;

constexpr std::string_view kCxxFlag = "--cxx-flag";

RunCommand usageError(std::string error) {
  RunCommand command;
  command.error = std::move(error);
  return command;
}

// Applies the option at argv[at], taking its value from the next argument
// when it needs one; returns the index of the last argument used, or -1
// after setting a usage error.
int applyOption(RunCommand& command, int at, int argc, const char* const* argv) {
  std::string_view option = argv[at];
  if (option == "--strict") {
    command.strict = true;
  } else if (option == "--debug") {
    command.debug = true;
  } else if (option == "--clear-cache") {
    command.action = Action::clearCache;
  } else if (option == "--help") {
    command.action = Action::help;
  } else if (option == "--version") {
    command.action = Action::version;
  } else if (option.substr(0, kCxxFlag.size() + 1) == "--cxx-flag=") {
    command.cxxFlags.emplace_back(option.substr(kCxxFlag.size() + 1));
  } else if (option == kCxxFlag) {
    if (at + 1 >= argc) return command.error = "option '--cxx-flag' needs a flag", -1;
    command.cxxFlags.emplace_back(argv[++at]);
  } else {
    return command.error = "unknown option '" + std::string(option) + "'", -1;
  }
  return at;
}

}  // namespace

RunCommand parseRunCommand(int argc, const char* const* argv) {
  RunCommand command;
  command.action = Action::run;
  int at = 1;
  for (; at < argc; ++at) {
    std::string_view arg = argv[at];
    if (arg == "--") {
      ++at;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') break;  // SCRIPT; "-" alone is a file name too
    at = applyOption(command, at, argc, argv);
    if (at < 0) return usageError(command.error);
  }
  // Help and version win over everything else, as they do for the translator.
  if (command.action == Action::help || command.action == Action::version) return command;
  if (command.action == Action::clearCache) {
    return at < argc ? usageError("'--clear-cache' takes no script") : command;
  }
  if (at >= argc) return usageError("");
  command.script = argv[at];
  command.arguments.assign(argv + at + 1, argv + argc);
  return command;
}

std::string_view runUsageText() {
  return "Usage: trundlet-run [OPTION]... SCRIPT [ARGUMENT]...\n";
}

std::string_view runHelpText() {
  return "Usage: trundlet-run [OPTION]... SCRIPT [ARGUMENT]...\n"
         "Translate SCRIPT, compile it through a cache and run it with the ARGUMENTs.\n"
         "\n"
         "  --strict           any report stops the run: nothing is compiled or run\n"
         "  --debug            compile with -O0 -g, as a separate cache entry, for gdb\n"
         "  --cxx-flag FLAG    add FLAG to the compiler's command line (repeatable)\n"
         "  --clear-cache      empty the cache of what no run is using, and exit\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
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
         "1 when the script cannot be read, is rejected under --strict or does not compile,\n"
         "or no compiler or cache can be used; 2 for wrong usage.\n";
}

}  // namespace trundlet_run
