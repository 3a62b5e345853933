// Descriptors 0 to 2, and the lines on standard error.
#include "standard_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "whole_io.h"

namespace support {
namespace {

// True when `fd` was closed and /dev/null now holds its place.
bool holdPlace(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  ::open("/dev/null", O_RDONLY);  // takes the lowest free descriptor: this one
  return true;
}

}  // namespace

HeldDescriptors holdStandardDescriptors() {
  // In order: each open takes the lowest descriptor free, the one held.
  HeldDescriptors held;
  held.input = holdPlace(STDIN_FILENO);
  held.output = holdPlace(STDOUT_FILENO);
  held.errors = holdPlace(STDERR_FILENO);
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
