// Descriptors 0 to 2, and the lines on standard error.
#include "standard_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "whole_io.h"

namespace support {
namespace {

// True when `fd` was closed and /dev/null now holds its place, open the
// other way round, so that a read or a write fails as on the closed one.
bool holdPlace(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  ::open("/dev/null", flags);  // takes the lowest free descriptor: this one
  return true;
}

}  // namespace

HeldDescriptors holdStandardDescriptors() {
  // In order: each open takes the lowest descriptor free, the one held.
  HeldDescriptors held;
  held.input = holdPlace(STDIN_FILENO, O_WRONLY);
  held.output = holdPlace(STDOUT_FILENO, O_RDONLY);
  held.errors = holdPlace(STDERR_FILENO, O_RDONLY);
  return held;
}

std::string errorLine(std::string_view program, std::string_view message, Severity severity) {
  std::string line(program);
  switch (severity) {
    case Severity::error: line += ": error: "; break;
    case Severity::warning: line += ": warning: "; break;
    case Severity::note: line += ": note: "; break;
  }
  line += message;
  line += '\n';
  return line;
}

void writeErrorLine(std::string_view program, std::string_view message, Severity severity) {
  (void)writeAll(STDERR_FILENO, errorLine(program, message, severity));
}

}  // namespace support
