// Reading a script into its line list, echoing each line as it is read.
#include <cerrno>

#include <unistd.h>

#include "trundlet.h"

namespace trundlet {
namespace {

void addLine(std::string raw, std::vector<std::string>& lines, std::ostream& console) {
  std::string line = remove_char(std::move(raw), '\t');
  say(console, line);
  lines.push_back(std::move(line));
}

}  // namespace

void takeLines(std::string_view chunk, std::string& partial, std::vector<std::string>& lines,
               std::ostream& console) {
  for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
    partial.append(chunk.data(), end);
    addLine(std::move(partial), lines, console);
    partial.clear();
    chunk.remove_prefix(end + 1);
  }
  partial.append(chunk.data(), chunk.size());
}

void finishLines(std::string& partial, std::vector<std::string>& lines, std::ostream& console) {
  // Only a last line without a line feed is left here; the line feed that
  // ends the file adds no empty line.
  if (!partial.empty()) addLine(std::move(partial), lines, console);
  partial.clear();
}

bool readScript(int fd, std::vector<std::string>& lines, std::ostream& console) {
  std::string partial;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    takeLines(std::string_view(buffer.data(), static_cast<std::size_t>(got)), partial, lines,
              console);
  }
  finishLines(partial, lines, console);
  return true;
}

}  // namespace trundlet
