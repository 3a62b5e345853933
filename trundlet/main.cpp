// trundlet [OPTION]... SCRIPT OUTPUT: translates a script into one C++ source file.
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "command_line.h"
#include "trundlet.h"

namespace {

using trundlet::CommandLine;

// A standard descriptor that is closed would be taken by the next file the
// run opens, and console lines would land in the output. /dev/null holds its
// place instead; true when `fd` was closed.
bool holdPlace(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  ::open("/dev/null", O_RDWR);  // takes the lowest free descriptor: this one
  return true;
}

int exitStatus(trundlet::Status status, const trundlet::FdConsole& out) {
  return status == trundlet::Status::ok && out.error() == 0 ? 0 : 1;
}

// Help and version go to standard output; 1 when they could not be written.
int show(trundlet::FdConsole& out, trundlet::FdConsole& err, std::string_view text) {
  out.write({text});
  if (out.error() == 0) return 0;
  trundlet::writeError(err, "cannot write to standard output", out.error());
  return 1;
}

int usageError(trundlet::FdConsole& err, const std::string& error) {
  if (!error.empty()) err.write({"trundlet: ", error, "\n"});
  err.write({trundlet::usageText()});
  err.write({"Try 'trundlet --help' for more information.\n"});
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  trundlet::FdConsole out(STDOUT_FILENO), err(STDERR_FILENO);
  holdPlace(STDIN_FILENO);
  if (holdPlace(STDOUT_FILENO)) out.markBroken(EBADF);
  holdPlace(STDERR_FILENO);
  CommandLine command = trundlet::parseCommandLine(argc, argv);
  switch (command.action) {
    case CommandLine::Action::help: return show(out, err, trundlet::helpText());
    case CommandLine::Action::version: return show(out, err, "trundlet " TRUNDLET_VERSION "\n");
    case CommandLine::Action::usageError: return usageError(err, command.error);
    case CommandLine::Action::translate: break;
  }
  for (const std::string& extra : command.ignored) {
    err.write({"trundlet: warning: ignoring extra argument '", extra, "'\n"});
  }
  const trundlet::Options& options = command.options;
  trundlet::ConsoleDisplay console(out, err);
  trundlet::CompilerDisplay compiler(err, command.script, options.strict);
  trundlet::Display& display = options.quiet ? static_cast<trundlet::Display&>(compiler) : console;
  trundlet::Status status = trundlet::translateFile(command.script, command.output, display, options);
  // A console that could not be written does not stop the translation; it
  // is told at the end, as the last line.
  if (out.error() != 0) {
    trundlet::writeError(err, "cannot write to standard output", out.error());
  }
  return exitStatus(status, out);
}
