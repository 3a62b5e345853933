// trundlet-run [OPTION]... SCRIPT [ARGUMENT]...: runs a script as a program,
// compiled through a cache.
#include <string_view>

#include <unistd.h>

#include "cache.h"
#include "command_line.h"
#include "runner.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace {

using trundlet_run::RunCommand;

int show(std::string_view text) { return support::writeAll(STDOUT_FILENO, text) ? 1 : 0; }

int usageError(const std::string& error) {
  std::string text;
  if (!error.empty()) text = "trundlet-run: " + error + "\n";
  text += trundlet_run::runUsageText();
  text += "Try 'trundlet-run --help' for more information.\n";
  (void)support::writeAll(STDERR_FILENO, text);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  RunCommand command = trundlet_run::parseRunCommand(argc, argv);
  switch (command.action) {
    case RunCommand::Action::help: return show(trundlet_run::runHelpText());
    case RunCommand::Action::version: return show("trundlet-run " TRUNDLET_VERSION "\n");
    case RunCommand::Action::usageError: return usageError(command.error);
    case RunCommand::Action::clearCache: return trundlet_run::clearCache();
    case RunCommand::Action::run: break;
  }
  return trundlet_run::runScript(command);
}
