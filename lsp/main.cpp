// trundlet-lsp: the language server for trundlet scripts, over standard
// input and output; or, with --check, every feature asked of it for scripts.
#include <csignal>
#include <iostream>
#include <string>

#include <unistd.h>

#include "arguments.h"
#include "self_check.h"
#include "server.h"
#include "standard_streams.h"

namespace {

// Turns the command line into one of three outcomes: an immediate answer for help, version or
// wrong usage, a check run over the named files, or a server session on the process's own
// descriptors. readCommandLine settles which one before any work starts, and main acts on its
// result in that order. The exit status comes from whichever branch ran, so each branch returns
// directly.
constexpr std::string_view kProgram = "trundlet-lsp";
constexpr std::string_view kHelp =
    "Usage: trundlet-lsp [--stdio]\n"
    "  or:  trundlet-lsp --check FILE...\n"
    "Serves the language server protocol for trundlet scripts on standard input\n"
    "and output: diagnostics and compiler errors as you type, compiler errors on\n"
    "save, hover, definition, references, highlight, rename, signature help,\n"
    "inlay hints, symbols, completion, quick fixes, folding, semantic tokens and\n"
    "formatting.\n"
    "\n"
    "      --stdio    talk over standard input and output (the only way; accepted\n"
    "                 for clients that pass it)\n"
    "      --check    ask every feature at every position of each FILE (- for\n"
    "                 standard input), as an editor would, and hold each answer to\n"
    "                 the document; say what was asked, or the first failure, and exit\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes\n"
    "first, 2 for a wrong command line. With --check: 0 when every answer held,\n"
    "1 at the first failure or a FILE that cannot be read.\n";

enum Option { kStdio, kCheck };

// The command line: help, the version, or wrong usage, or the server's work
// (with --check, on its operands).
support::Arguments readCommandLine(int argc, char** argv, bool& check) {
  const std::vector<support::OptionRule> options = {{kStdio, "stdio"}, {kCheck, "check"}};
  support::Arguments arguments =
      support::readArguments(argc, argv, options, support::OptionsStand::anywhere);
  check = false;
  // Repeating --check changes nothing, and --stdio is accepted without being looked at: "--stdio
  // --check a" runs the check on "a".
  for (const support::GivenOption& given : arguments.options) check = check || given.id == kCheck;
  // Leaves before the operand rules below, so that a request for help or an error already found is
  // not replaced by a complaint about operands.
  if (arguments.asked != support::Asked::work) return arguments;
  if (check && arguments.operands.empty()) {
    arguments.asked = support::Asked::wrongUsage;
    arguments.error = "--check needs a FILE";
  } else if (!check && !arguments.operands.empty()) {
    arguments.asked = support::Asked::wrongUsage;
    // Only the first operand is named, so "a b" reports 'a'; the test above ensures that it
    // exists.
    arguments.error = "extra operand '" + arguments.operands[0] + "'";
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  bool check = false;
  support::Arguments arguments = readCommandLine(argc, argv, check);
  // Tested before `check`, which may be true here too: a bare --check sets it and is still wrong
  // usage.
  if (arguments.asked != support::Asked::work) {
    return support::answer(kProgram, arguments.asked, kHelp, arguments.error);
  }
  if (check) {
    bool held = trundlet_lsp::checkFiles(arguments.operands, std::cout, std::cerr);
    // Flushed before the stream is tested, since a failed write may show only once the buffer is
    // written out. A check whose report could not be written then exits with 1, even when every
    // answer held.
    std::cout << std::flush;
    return held && std::cout ? 0 : 1;
  }
  // A client that went away shows as a failed write, not a killed server.
  std::signal(SIGPIPE, SIG_IGN);
  // Standard output carries the protocol's messages, so the stream handed over for other text is
  // standard error.
  trundlet_lsp::Server server(STDIN_FILENO, STDOUT_FILENO, std::cerr);
  return server.run();
}
