// Assignments: "[type]value -> target" declares, "value -> target" assigns.
#include "trundlet.h"

namespace trundlet {
namespace {

bool arrowAt(const std::string& line, std::size_t pos) {
  return line.compare(pos, kArrow.size(), kArrow) == 0;
}

// Translates the call expression whose "F_" starts at `pos` and returns the
// position where it stopped: at the arrow, or at or past the end of the line.
std::size_t callExpression(const std::string& line, std::size_t pos, std::string& out) {
  for (pos += 2; pos < line.size() && line[pos] != ' '; ++pos) out += line[pos];
  out += '(';
  // The scan steps off its current character before looking at the next, so
  // the space after the name gives nothing; the arrow's space closes the list.
  while (pos < line.size() && !arrowAt(line, pos)) {
    if (++pos >= line.size()) break;
    bool separator = line[pos] == ' ' && !arrowAt(line, pos);
    out += separator ? ',' : line[pos];
  }
  out += ");\n0";
  return pos;
}

// Translates the value from `pos` up to the arrow, the character of code 20
// or the end of the line.
void valueScan(const std::string& line, std::size_t pos, std::string& out, std::ostream& console) {
  while (pos < line.size() && !arrowAt(line, pos)) {
    if (line.compare(pos, 2, "F_") == 0) {
      pos = callExpression(line, pos, out);
      continue;
    }
    if (line[pos] == '@') {
      // The character after the escape letter is copied as it is: it never
      // starts an escape, a call or a separator.
      appendEscape(out, charAt(line, pos + 1), console);
      pos += 2;
    } else if (line[pos] == ' ') {
      out += ',';
    }
    char ch = charAt(line, pos);
    if (ch == '|' || ch == '&') out += ch;
    if (ch == '=' && charBefore(line, pos) != '!') out += '=';
    if (ch == '\x14') return;
    if (ch != '\0') out += ch;
    ++pos;
  }
}

// The target: everything after the first arrow, less the characters of code 0.
std::string target(const std::string& line) {
  std::size_t start = findFollowed(line, kArrow);
  if (start == std::string::npos) return "";
  return remove_char(line.substr(start), '\0');
}

std::string typedAssignment(const std::string& line, std::ostream& console) {
  std::size_t close = line.find(']', 1);
  std::size_t valueStart = close == std::string::npos ? line.size() : close + 1;
  std::string fragment = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  fragment += ' ';
  fragment += target(line);
  if (charAt(line, valueStart) == '{') fragment += "[]";
  fragment += '=';
  valueScan(line, valueStart, fragment, console);
  fragment += ";\n";
  return fragment;
}

std::string plainAssignment(const std::string& line, std::ostream& console) {
  std::string fragment = target(line);
  fragment += '=';
  valueScan(line, 0, fragment, console);
  fragment += ";\n";
  return fragment;
}

}  // namespace

std::string assignment(const std::string& line, std::ostream& console) {
  return charAt(line, 0) == '[' ? typedAssignment(line, console) : plainAssignment(line, console);
}

}  // namespace trundlet
