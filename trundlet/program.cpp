// The layout of a generated file: prelude, definition blocks, main.
#include "trundlet.h"

namespace trundlet {
namespace {

// Appends to `head` the characters of `header` from `pos` while they are not `stop`.
std::size_t copyUntil(const std::string& header, std::size_t pos, char stop, std::string& head) {
  for (; pos < header.size() && header[pos] != stop; ++pos) head += header[pos];
  return pos;
}

// Writes one definition block starting at its header line `at`; returns the
// index after its ENDDEF line (or the end of the script when it has none).
std::size_t writeBlock(const std::vector<std::string>& lines, std::size_t at, const Sink& sink,
                       std::ostream& console, bool& ok) {
  ok = sink(functionHead(lines[at]) + "\n");
  for (++at; ok && at < lines.size() && std::string_view(lines[at]) != "ENDDEF"; ++at) {
    ok = sink(createLine(lines[at], console));
  }
  ok = ok && sink("}\n");
  return at + 1;
}

}  // namespace

std::string functionHead(const std::string& header) {
  std::string head;
  // Position 0 is the '[' before the return type; the two characters after
  // its ']' are the "F_" before the name.
  std::size_t pos = copyUntil(header, 1, ']', head);
  head += ' ';
  pos = copyUntil(header, pos + 3, ' ', head);
  head += '(';
  for (++pos; pos < header.size(); ++pos) {
    char ch = header[pos];
    if (ch == ' ') {
      head += ',';
    } else if (ch == ']') {
      head += ' ';
    } else if (ch != '[' && ch != '\0') {
      head += ch;
    }
  }
  head += "){";
  return head;
}

bool writeProgram(const std::vector<std::string>& lines, const Sink& sink, std::ostream& console) {
  if (!sink(prelude())) return false;
  say(console, "preparing functions...");
  std::size_t at = 0;
  bool ok = true;
  while (ok && at < lines.size() && std::string_view(lines[at]) != "ENTRY") {
    if (charAt(lines[at], 0) == '$') {
      ++at;  // a comment between blocks
    } else {
      at = writeBlock(lines, at, sink, console, ok);
    }
  }
  if (!ok) return false;
  say(console, "writting main code...");
  if (!sink("int main()\n{\nsrand(time(NULL));\n")) return false;
  for (++at; at < lines.size(); ++at) {
    if (!sink(createLine(lines[at], console))) return false;
  }
  return sink("return 0;\n}");
}

}  // namespace trundlet
