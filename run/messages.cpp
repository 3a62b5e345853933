// Lines on standard error.
#include "messages.h"

#include <cstring>

#include <unistd.h>

namespace trundlet_run {
namespace {

void writeLine(std::string_view kind, std::string_view message, int error) {
  std::string line = "trundlet-run: ";
  line += kind;
  line += ": ";
  line += message;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  line += '\n';
  // Nothing can be done about a standard error that cannot be written.
  for (std::size_t done = 0; done < line.size();) {
    ssize_t wrote = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

void writeError(std::string_view message, int error) { writeLine("error", message, error); }

void writeWarning(std::string_view message, int error) { writeLine("warning", message, error); }

std::string inQuotes(std::string_view path) { return trundlet::quoted(path); }

std::string reportLine(const trundlet::KeptReport& report, std::string_view script,
                       std::string_view severity) {
  trundlet::Report shown{report.kind, report.line, report.column, report.text, report.position};
  return trundlet::compilerText(shown, script, severity);
}

}  // namespace trundlet_run
