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

std::string inQuotes(std::string_view path) { return "'" + visible(path) + "'"; }

std::string visible(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f) {
      out += ch;
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string reportLine(const trundlet::KeptReport& report, std::string_view script,
                       std::string_view severity) {
  std::string line = visible(script);
  line += ':' + std::to_string(report.line);
  if (report.column != 0) line += ':' + std::to_string(report.column);
  line += ": ";
  line += severity;
  line += report.kind == trundlet::ReportKind::invalidLine ? ": invalid line: "
                                                           : ": unknown escape character: ";
  line += visible(report.text);
  return line;
}

}  // namespace trundlet_run
