// Lines on standard error.
#include "messages.h"

#include <cstring>

#include <unistd.h>

#include "interrupt.h"
#include "whole_io.h"

namespace trundlet_run {
namespace {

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
  // Nothing can be done about a standard error that cannot be written: the run goes on.
  (void)support::writeAll(STDERR_FILENO, line);
}

}  // namespace

void writeError(std::string_view message, int error) { writeLine("error", message, error); }

void writeError(std::string_view context, const support::Problem& problem) {
  writeLine("error", support::explained(context, problem), 0);
}

void writeError(const support::Problem& problem) {
  writeLine("error", support::describe(problem), 0);
}

void writeWarning(std::string_view message, int error) { writeLine("warning", message, error); }

void warnDamaged(const std::string& path, const std::string& damage) {
  writeWarning("replacing the damaged cache entry " + inQuotes(path) + ": " + damage);
}

std::string inQuotes(std::string_view path) { return trundlet::quoted(path); }

void writeReports(const std::vector<trundlet::KeptReport>& reports, std::string_view script,
                  std::string_view severity) {
  std::string lines;
  for (const trundlet::KeptReport& report : reports) {
    lines += trundlet::compilerText(report, script, severity);
    lines += '\n';
  }
  (void)support::writeAll(STDERR_FILENO, lines);
}

}  // namespace trundlet_run
