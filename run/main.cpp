// trundlet-run [OPTION]... SCRIPT [ARGUMENT]...: runs a script as a program,
// compiled through a cache.
#include "cache.h"
#include "command_line.h"
#include "runner.h"
#include "standard_streams.h"
#include "watch.h"

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  trundlet_run::RunCommand command = trundlet_run::parseRunCommand(argc, argv);
  if (command.asked != support::Asked::work) {
    return support::answer("trundlet-run", command.asked, trundlet_run::runHelpText(),
                           command.error);
  }
  if (command.clearCache) return trundlet_run::clearCache();
  if (command.watch) return trundlet_run::watchScript(command);
  return trundlet_run::runScript(command);
}
