// trundlet-format [-i | --check | --diff] [FILE]...: re-indents scripts with tabs.
#include <string>

#include <unistd.h>

#include <trundlet/file.h>

#include "command_line.h"
#include "formatter.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace {

using trundlet_format::CommandLine;

constexpr std::string_view kProgram = "trundlet-format";

// Help and version go to standard output; 1 when they could not be written.
int show(std::string_view text) {
  support::Problem problem = support::writeAll(STDOUT_FILENO, text);
  if (!problem) return 0;
  support::writeErrorLine(kProgram,
                          support::explained("cannot write to standard output", problem));
  return 1;
}

int usageError(const std::string& error) {
  std::string text = support::errorLine(kProgram, error);
  text.append(trundlet_format::usageText());
  text.append("Try 'trundlet-format --help' for more information.\n");
  (void)support::writeAll(STDERR_FILENO, text);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  // A file-size limit makes a write fail, as a full disk does: the file
  // stays as it was, and no temporary file is left beside it.
  trundlet::failWritesPastSizeLimit();
  CommandLine command = trundlet_format::parseCommandLine(argc, argv);
  switch (command.action) {
    case CommandLine::Action::help: return show(trundlet_format::helpText());
    case CommandLine::Action::version: return show("trundlet-format " TRUNDLET_VERSION "\n");
    case CommandLine::Action::usageError: return usageError(command.error);
    case CommandLine::Action::format: break;
  }
  return trundlet_format::formatFiles(command) == trundlet_format::Outcome::done ? 0 : 1;
}
