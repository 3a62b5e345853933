// trundlet [OPTION]... SCRIPT OUTPUT: translates a script into one C++ source file.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>

#include <unistd.h>

#include <trundlet/trundlet.h>

#include "arguments.h"
#include "command_line.h"
#include "compiler_display.h"
#include "console_display.h"
#include "fd_console.h"
#include "signals.h"
#include "standard_streams.h"
#include "translate_file.h"

namespace {

using trundlet::CommandLine;
using trundlet::FdConsole;

// SCRIPT or OUTPUT as given: "-" is standard input or output.
trundlet::RunFile runFile(const std::string& path, int standard, std::string_view name) {
  if (path != "-") return {path};
  return {std::string(name), standard};
}

// The translation the command line asks for, shown as its options say.
int translate(const CommandLine& command, FdConsole& out, FdConsole& err) {
  const trundlet::Options& options = command.options;
  trundlet::RunFile script = runFile(command.script, STDIN_FILENO, support::kStandardInputName);
  trundlet::RunFile output = runFile(command.output, STDOUT_FILENO, "(standard output)");
  // With the C++ on standard output the console goes to standard error, so
  // that the two never mix.
  FdConsole& console = output.fd == STDOUT_FILENO ? err : out;
  trundlet::ConsoleDisplay classic(console, err);
  trundlet::CompilerDisplay compiler(err, script.name, options.strict);
  trundlet::Display& display = options.quiet ? static_cast<trundlet::Display&>(compiler) : classic;
  trundlet::Status status = trundlet::translateFile(script, output, display, options);
  // A console that could not be written does not stop the translation; it
  // is told at the end, as the last line.
  if (out.error() != 0) {
    trundlet::writeError(err, "cannot write to standard output", out.error());
  }
  // A line that standard error could not take is a report or a failure lost.
  bool shown = out.error() == 0 && err.error() == 0;
  return status == trundlet::Status::ok && shown ? 0 : 1;
}

int run(int argc, char** argv, FdConsole& out, FdConsole& err) {
  CommandLine command = trundlet::parseCommandLine(argc, argv);
  if (command.asked != support::Asked::work) {
    return support::answer("trundlet", command.asked, trundlet::helpText(), command.error);
  }
  for (const std::string& extra : command.ignored) {
    err.write({"trundlet: warning: ignoring extra argument '", extra, "'\n"});
  }
  return translate(command, out, err);
}

// Memory can run out so early that the runtime has no reserve left for an
// exception either; throwing bad_alloc then ends in std::terminate without
// unwinding. That is still running out of memory: undo what a signal would
// undo and fail as any such run does. Any other exception that escapes is a
// fault, and aborts as usual.
[[noreturn]] void terminated() {
  if (std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      std::abort();
    }
  }
  trundlet::cleanUpNow();
  (void)!::write(STDERR_FILENO, trundlet::kOutOfMemory.data(), trundlet::kOutOfMemory.size());
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  FdConsole out(STDOUT_FILENO), err(STDERR_FILENO);
  // A console line, or OUTPUT named /dev/stdout, on a descriptor that was
  // closed fails as it would have.
  support::HeldDescriptors held = support::holdStandardDescriptors();
  if (held.output) out.markBroken(EBADF);
  if (held.errors) err.markBroken(EBADF);
  trundlet::installSignalCleanup();
  std::set_terminate(terminated);
  // Memory may run out anywhere, reading the options included; by the time
  // the exception gets here, whatever the run had made is undone.
  try {
    return run(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    err.write({trundlet::kOutOfMemory});
    return 1;
  }
}
