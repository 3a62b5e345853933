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

// Translates the call expression whose "F_" starts at `pos`; it runs to the
// arrow or the end of the line, and so does the value.
void callExpression(std::string_view line, std::size_t pos, Sink& sink) {
  std::size_t name = pos + 2;
  std::size_t space = std::min(line.find(' ', name), line.size());
  sink.append(line.substr(name, space - name));
  sink.put('(');
  // The scan steps off its current character before looking at the next, so
  // the space after the name gives nothing; the arrow's space closes the list.
  scanInPieces(sink, space, line.size(), 1, [line](std::size_t at, char*& out) {
    if (arrowAt(line, at)) return std::string_view::npos;
    if (++at >= line.size()) return at;
    *out++ = line[at] == ' ' && !arrowAt(line, at) ? ',' : line[at];
    return at;
  });
  // The call is a statement of its own, then the value goes on as "0".
  sink.append(");");
  sink.lineBreak();
  sink.put('0');
}

// How the value scan treats each character: most are copied; a space is a
// separator or the start of the arrow; "|", "&" and "=" are doubled; the
// rest need a closer look: "F" (perhaps a call), "@" and codes 0 and 20.
enum ValueClass : unsigned char { kCopied, kSpace, kOperator, kSpecial };

constexpr std::array<ValueClass, 256> kValueClasses = [] {
  std::array<ValueClass, 256> classes{};
  classes[' '] = kSpace;
  for (unsigned char ch : {'|', '&', '='}) classes[ch] = kOperator;
  for (unsigned char ch : {'F', '@', '\x14', '\0'}) classes[ch] = kSpecial;
  return classes;
}();

constexpr std::size_t kEnded = std::string_view::npos;

// The character at `pos` as a plain value character: operators doubled,
// code 0 dropped, and code 20 ends the value.
std::size_t copyPlain(std::string_view line, std::size_t pos, char*& out) {
  doubleOperator(line, pos, out);
  if (line[pos] == '\x14') return kEnded;
  if (line[pos] != '\0') *out++ = line[pos];
  return pos + 1;
}

// The escape whose "@" is at `pos`. The character after its letter is copied
// as it is: it never starts an escape, a call or a separator.
std::size_t escapeInValue(Line line, std::size_t pos, char*& out, Reports& reports) {
  char letter = charAt(line.text, pos + 1);
  if (escaped(letter) != '\0') {
    *out++ = escaped(letter);
  } else {
    reportEscape(line, pos, reports);
  }
  pos += 2;
  return pos < line.text.size() ? copyPlain(line.text, pos, out) : pos;
}

// Translates the value from `pos` up to the arrow, the character of code 20
// or the end of the line. No character gives more than two.
void valueScan(Line line, std::size_t pos, Sink& sink, Reports& reports) {
  std::string_view text = line.text;
  std::size_t call = kEnded;
  scanInPieces(sink, pos, text.size(), 2, [&](std::size_t at, char*& out) {
    char ch = text[at];
    switch (kValueClasses[static_cast<unsigned char>(ch)]) {
      case kCopied:
        *out++ = ch;
        return at + 1;
      case kSpace:
        if (arrowAt(text, at)) return kEnded;
        *out++ = ',';
        *out++ = ' ';
        return at + 1;
      case kOperator: return copyPlain(text, at, out);
      case kSpecial: break;
    }
    if (ch == 'F' && charAt(text, at + 1) == '_') {
      call = at;
      return kEnded;
    }
    return ch == '@' ? escapeInValue(line, at, out, reports) : copyPlain(text, at, out);
  });
  if (call != kEnded) callExpression(text, call, sink);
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
