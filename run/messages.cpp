// Lines on standard error.
#include "messages.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "interrupt.h"

namespace trundlet_run {
namespace {

// Nothing can be done about a standard error that cannot be written: the
// run goes on.
void writeText(std::string_view text) {
  while (!text.empty()) {
    ssize_t wrote = ::write(STDERR_FILENO, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void writeLine(std::string_view kind, std::string_view message, int error) {
  // A run that a signal ends says no more: its compiler was stopped, and
  // the shell tells of the signal.
  if (caughtSignal() != 0) return;
  std::string line = "trundlet-run: ";
  line += kind;
  line += ": ";
  line += message;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  line += '\n';
  writeText(line);
}

}  // namespace

void writeError(std::string_view message, int error) { writeLine("error", message, error); }

void writeWarning(std::string_view message, int error) { writeLine("warning", message, error); }

std::string inQuotes(std::string_view path) { return trundlet::quoted(path); }

void writeReports(const std::vector<trundlet::KeptReport>& reports, std::string_view script,
                  std::string_view severity) {
  std::string lines;
  for (const trundlet::KeptReport& report : reports) {
    lines += trundlet::compilerText(report, script, severity);
    lines += '\n';
  }
  writeText(lines);
}

}  // namespace trundlet_run
