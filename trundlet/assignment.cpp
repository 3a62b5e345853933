// Assignments: "[type]value -> target" declares, "value -> target" assigns.
#include <algorithm>
#include <array>

#include "lines.h"

namespace trundlet {
namespace {

// True when the arrow " -> " begins at `pos`. Tested at every special
// character of a value, so it compares in place.
bool arrowAt(std::string_view line, std::size_t pos) {
  return line[pos] == ' ' && pos + 4 <= line.size() && line[pos + 1] == '-' &&
         line[pos + 2] == '>' && line[pos + 3] == ' ';
}

bool callAt(std::string_view line, std::size_t pos) {
  return line[pos] == 'F' && charAt(line, pos + 1) == '_';
}

// Translates the call expression whose "F_" starts at `pos` and returns the
// position where it stopped: at the arrow, or at or past the end of the line.
std::size_t callExpression(std::string_view line, std::size_t pos, Sink& out) {
  std::size_t name = pos + 2;
  for (pos = name; pos < line.size() && line[pos] != ' ';) ++pos;
  out.append(line.substr(name, pos - name));
  out.put('(');
  // The scan steps off its current character before looking at the next, so
  // the space after the name gives nothing; the arrow's space closes the list.
  while (pos < line.size() && !arrowAt(line, pos)) {
    if (++pos >= line.size()) break;
    bool separator = line[pos] == ' ' && !arrowAt(line, pos);
    out.put(separator ? ',' : line[pos]);
  }
  // The call is a statement of its own, then the value goes on as "0".
  out.append(");");
  out.lineBreak();
  out.put('0');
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
std::size_t ordinaryRun(std::string_view line, std::size_t pos) {
  while (pos < line.size() && !kValueSpecial[static_cast<unsigned char>(line[pos])]) ++pos;
  return pos;
}

// Translates the value from `pos` up to the arrow, the character of code 20
// or the end of the line.
void valueScan(Line line, std::size_t pos, Sink& out, Reports& reports) {
  std::string_view text = line.text;
  while (pos < text.size()) {
    // Text between the special characters goes over in one piece.
    std::size_t run = ordinaryRun(text, pos);
    out.append(text.substr(pos, run - pos));
    pos = run;
    if (pos >= text.size() || arrowAt(text, pos)) return;
    if (callAt(text, pos)) {
      pos = callExpression(text, pos, out);
      continue;
    }
    if (text[pos] == '@') {
      // The character after the escape letter is copied as it is: it never
      // starts an escape, a call or a separator.
      appendEscape(line, pos, out, reports);
      pos += 2;
      if (pos >= text.size()) return;
    } else if (text[pos] == ' ') {
      out.put(',');
    }
    appendOperatorDouble(text, pos, out);
    if (text[pos] == '\x14') return;
    if (text[pos] != '\0') out.put(text[pos]);
    ++pos;
  }
}

// Appends the target, which starts at `start`: the rest of the line, less the
// characters of code 0, in runs between them.
void appendTarget(std::string_view line, std::size_t start, Sink& out) {
  while (start < line.size()) {
    std::size_t end = std::min(line.find('\0', start), line.size());
    out.append(line.substr(start, end - start));
    start = end + 1;
  }
}

void typedAssignment(Line line, std::size_t target, Sink& out, Reports& reports) {
  std::string_view text = line.text;
  std::size_t close = std::min(text.find(']', 1), text.size());
  out.append(text.substr(1, close - 1));
  out.put(' ');
  appendTarget(text, target, out);
  std::size_t valueStart = close + 1;
  if (charAt(text, valueStart) == '{') out.append("[]");
  out.put('=');
  valueScan(line, valueStart, out, reports);
  out.append(";\n");
}

void plainAssignment(Line line, std::size_t target, Sink& out, Reports& reports) {
  appendTarget(line.text, target, out);
  out.put('=');
  valueScan(line, 0, out, reports);
  out.append(";\n");
}

}  // namespace

void assignment(Line line, std::size_t target, Sink& out, Reports& reports) {
  if (charAt(line.text, 0) == '[') {
    typedAssignment(line, target, out, reports);
  } else {
    plainAssignment(line, target, out, reports);
  }
}

}  // namespace trundlet
