// Assignments: "[type]value -> target" declares, "value -> target" assigns.
#include <algorithm>
#include <array>

#include "trundlet.h"

namespace trundlet {
namespace {

// True when the arrow " -> " begins at `pos`. Tested at every character of a
// value, so it compares in place rather than calling out to a compare.
bool arrowAt(const std::string& line, std::size_t pos) {
  return line[pos] == ' ' && pos + 4 <= line.size() && line[pos + 1] == '-' &&
         line[pos + 2] == '>' && line[pos + 3] == ' ';
}

bool callAt(const std::string& line, std::size_t pos) {
  return line[pos] == 'F' && charAt(line, pos + 1) == '_';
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

// The characters that the value scan treats by themselves: the space (a
// separator, or the start of the arrow), "F" (perhaps a call), "@", the three
// operators and the two characters of code 0 and 20. All others are copied.
constexpr std::array<bool, 256> kValueSpecial = [] {
  std::array<bool, 256> special{};
  for (unsigned char ch : {' ', 'F', '@', '|', '&', '=', '\x14', '\0'}) special[ch] = true;
  return special;
}();

// The end of the run of ordinary value characters that starts at `pos`.
std::size_t ordinaryRun(const std::string& line, std::size_t pos) {
  while (pos < line.size() && !kValueSpecial[static_cast<unsigned char>(line[pos])]) ++pos;
  return pos;
}

// Translates the value from `pos` up to the arrow, the character of code 20
// or the end of the line.
void valueScan(const std::string& line, std::size_t pos, std::string& out, std::ostream& console) {
  while (pos < line.size()) {
    // Text between the special characters goes over in one piece.
    std::size_t run = ordinaryRun(line, pos);
    out.append(line.data() + pos, run - pos);
    pos = run;
    if (pos >= line.size() || arrowAt(line, pos)) return;
    if (callAt(line, pos)) {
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
    appendOperatorDouble(line, pos, out);
    char ch = charAt(line, pos);
    if (ch == '\x14') return;
    if (ch != '\0') out += ch;
    ++pos;
  }
}

// Appends the target, which starts at `start`: the rest of the line, less the
// characters of code 0. It goes straight into the fragment, in runs between them.
void appendTarget(const std::string& line, std::size_t start, std::string& out) {
  while (start < line.size()) {
    std::size_t end = std::min(line.find('\0', start), line.size());
    out.append(line, start, end - start);
    start = end + 1;
  }
}

// A fragment is about as long as its line: room for that up front spares the
// copies of growing it a character at a time.
std::string fragmentFor(const std::string& line) {
  std::string fragment;
  fragment.reserve(line.size() + 16);
  return fragment;
}

std::string typedAssignment(const std::string& line, std::size_t target, std::ostream& console) {
  std::size_t close = std::min(line.find(']', 1), line.size());
  std::string fragment = fragmentFor(line);
  fragment.append(line, 1, close - 1);
  fragment += ' ';
  appendTarget(line, target, fragment);
  std::size_t valueStart = close + 1;
  if (charAt(line, valueStart) == '{') fragment += "[]";
  fragment += '=';
  valueScan(line, valueStart, fragment, console);
  fragment += ";\n";
  return fragment;
}

std::string plainAssignment(const std::string& line, std::size_t target, std::ostream& console) {
  std::string fragment = fragmentFor(line);
  appendTarget(line, target, fragment);
  fragment += '=';
  valueScan(line, 0, fragment, console);
  fragment += ";\n";
  return fragment;
}

}  // namespace

std::string assignment(const std::string& line, std::ostream& console) {
  // The arrow is found once; the value scan stops at it by itself.
  std::size_t target = std::min(findFollowed(line, kArrow), line.size());
  return charAt(line, 0) == '[' ? typedAssignment(line, target, console)
                                : plainAssignment(line, target, console);
}

}  // namespace trundlet
