// trundlet-lsp: the language server for trundlet scripts, over standard
// input and output.
#include <csignal>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include "server.h"
#include "standard_streams.h"

namespace {

constexpr const char* kUsage = "Usage: trundlet-lsp [--stdio]\n";
constexpr const char* kHelp =
    "Usage: trundlet-lsp [--stdio]\n"
    "Serves the language server protocol for trundlet scripts on standard input\n"
    "and output: diagnostics as you type, compiler errors on save, hover,\n"
    "definition, references, symbols, completion and formatting.\n"
    "\n"
    "      --stdio    talk over standard input and output (the only way; accepted\n"
    "                 for clients that pass it)\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes\n"
    "first, 2 for a wrong command line.\n";

// Help and version go to standard output; 1 when they could not be written.
int show(const char* text) {
  std::cout << text << std::flush;
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return show(kHelp);
    if (std::strcmp(argv[i], "--version") == 0) return show("trundlet-lsp " TRUNDLET_VERSION "\n");
    if (std::strcmp(argv[i], "--stdio") == 0) continue;
    std::cerr << "trundlet-lsp: unknown argument '" << argv[i] << "'\n"
              << kUsage << "Try 'trundlet-lsp --help' for more information.\n";
    return 2;
  }
  // A client that went away shows as a failed write, not a killed server.
  std::signal(SIGPIPE, SIG_IGN);
  trundlet_lsp::Server server(STDIN_FILENO, STDOUT_FILENO, std::cerr);
  return server.run();
}
