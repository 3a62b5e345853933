// trundlet-format [-i | --check | --diff] [FILE]...: re-indents scripts with tabs.
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <trundlet/file.h>

#include "command_line.h"
#include "files.h"
#include "formatter.h"

namespace {

using trundlet_format::CommandLine;

// A standard descriptor that is closed would be taken by the next file
// opened, and formatted text meant for standard output could land in it.
// /dev/null holds its place instead.
void holdPlace(int fd) {
  if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
}

// Help and version go to standard output; 1 when they could not be written.
int show(std::string_view text) {
  int error = trundlet_format::writeAll(STDOUT_FILENO, text);
  if (error == 0) return 0;
  std::string line = "trundlet-format: error: cannot write to standard output: ";
  trundlet_format::writeAll(STDERR_FILENO, line + std::strerror(error) + "\n");
  return 1;
}

int usageError(const std::string& error) {
  std::string text = "trundlet-format: error: " + error + "\n";
  text.append(trundlet_format::usageText());
  text.append("Try 'trundlet-format --help' for more information.\n");
  trundlet_format::writeAll(STDERR_FILENO, text);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) holdPlace(fd);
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
