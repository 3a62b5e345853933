// trundlet-lsp: the language server for trundlet scripts, over standard
// input and output.
#include <csignal>
#include <iostream>
#include <string>

#include <unistd.h>

#include "arguments.h"
#include "server.h"
#include "standard_streams.h"

namespace {

constexpr std::string_view kProgram = "trundlet-lsp";
constexpr std::string_view kHelp =
    "Usage: trundlet-lsp [--stdio]\n"
    "Serves the language server protocol for trundlet scripts on standard input\n"
    "and output: diagnostics and compiler errors as you type, compiler errors on\n"
    "save, hover, definition, references, symbols, completion and formatting.\n"
    "\n"
    "      --stdio    talk over standard input and output (the only way; accepted\n"
    "                 for clients that pass it)\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes\n"
    "first, 2 for a wrong command line.\n";

// The command line: help, the version, or wrong usage, or the server's work.
support::Arguments readCommandLine(int argc, char** argv) {
  const std::vector<support::OptionRule> options = {{0, "stdio"}};
  support::Arguments arguments =
      support::readArguments(argc, argv, options, support::OptionsStand::anywhere);
  if (arguments.asked == support::Asked::work && !arguments.operands.empty()) {
    arguments.asked = support::Asked::wrongUsage;
    arguments.error = "extra operand '" + arguments.operands[0] + "'";
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  support::Arguments arguments = readCommandLine(argc, argv);
  if (arguments.asked != support::Asked::work) {
    return support::answer(kProgram, arguments.asked, kHelp, arguments.error);
  }
  // A client that went away shows as a failed write, not a killed server.
  std::signal(SIGPIPE, SIG_IGN);
  trundlet_lsp::Server server(STDIN_FILENO, STDOUT_FILENO, std::cerr);
  return server.run();
}
