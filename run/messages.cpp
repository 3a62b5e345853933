// Lines on standard error.
#include "messages.h"

#include <unistd.h>

#include "interrupt.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace trundlet_run {
namespace {

constexpr std::string_view kProgram = "trundlet-run";

void writeLine(std::string_view message, support::Severity severity) {
  // A run that a signal ends says no more: its compiler was stopped, and
  // the shell tells of the signal.
  if (caughtSignal() != 0) return;
  // Nothing can be done about a standard error that cannot be written: the run goes on.
  support::writeErrorLine(kProgram, message, severity);
}

}  // namespace

void writeError(std::string_view message) { writeLine(message, support::Severity::error); }

void writeError(std::string_view context, const support::Problem& problem) {
  writeError(support::explained(context, problem));
}

void writeError(const support::Problem& problem) { writeError(support::describe(problem)); }

void writeWarning(std::string_view message) { writeLine(message, support::Severity::warning); }

void writeNote(std::string_view message) { writeLine(message, support::Severity::note); }

void warnDamaged(const std::string& path, const support::Problem& damage) {
  writeWarning(support::explained("replacing the damaged cache entry " + inQuotes(path), damage));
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
