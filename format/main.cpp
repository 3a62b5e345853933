// trundlet-format [-i | --check | --diff] [FILE]...: re-indents scripts with tabs.
#include <trundlet/file.h>

#include "arguments.h"
#include "command_line.h"
#include "formatter.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  support::holdStandardDescriptors();
  // A file-size limit makes a write fail, as a full disk does: the file
  // stays as it was, and no temporary file is left beside it.
  trundlet::failWritesPastSizeLimit();
  trundlet_format::CommandLine command = trundlet_format::parseCommandLine(argc, argv);
  if (command.asked != support::Asked::work) {
    return support::answer("trundlet-format", command.asked, trundlet_format::helpText(),
                           command.error);
  }
  return trundlet_format::formatFiles(command) == trundlet_format::Outcome::done ? 0 : 1;
}
