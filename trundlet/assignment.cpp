// Assignments: "[type]value -> target" declares, "value -> target" assigns.
#include <algorithm>

#include "escape.h"
#include "line_kinds.h"
#include "scan.h"

namespace trundlet {
namespace {

// True when the arrow " -> " begins at `pos`. A call expression tests it at
// every character of its arguments, so it compares in place.
bool arrowAt(std::string_view line, std::size_t pos) {
  return line[pos] == ' ' && pos + 4 <= line.size() && line[pos + 1] == '-' &&
         line[pos + 2] == '>' && line[pos + 3] == ' ';
}

// Translates the call expression whose "F_" starts at `pos`; it runs to the
// arrow or the end of the line, and so does the value. Returns where it ended.
template <typename Facts>
std::size_t callExpression(std::string_view line, std::size_t pos, Sink& sink, Facts facts) {
  std::size_t name = pos + 2;
  std::size_t space = std::min(line.find(' ', name), line.size());
  facts.call(pos, space);
  sink.appendFrom(line, name, space - name);
  facts.named();
  sink.put('(');
  // The list starts past the space after the name, unless that space is the arrow's.
  facts.listStart(space < line.size() && !arrowAt(line, space) ? space + 1 : space);
  // The scan steps off its current character before looking at the next, so
  // the space after the name gives nothing; the arrow's space closes the list.
  std::size_t ended = line.size();
  scanInPieces(sink, space, line.size(), 1, [line, &ended, facts](std::size_t at, char*& out) {
    if (arrowAt(line, at)) {
      ended = at;
      return std::string_view::npos;
    }
    if (++at >= line.size()) return at;
    bool separates = line[at] == ' ' && !arrowAt(line, at);
    if (separates) facts.separator(at);
    *out++ = separates ? ',' : line[at];
    return at;
  });
  facts.listEnd(ended);
  // The call is a statement of its own, then the value goes on as "0".
  sink.append(");");
  sink.lineBreak();
  sink.put('0');
  return ended;
}

// What a character becomes in a value: as in a condition, and a space is
// ", ". The characters that need a closer look become nothing here: "F"
// (perhaps a call), "@", "!" (an "=" after it is not doubled), and codes 0
// and 20.
constexpr Expansions kValue = changed(kDoubled, {{' ', ", "}, {'F', ""}, {'@', ""}, {'!', ""}});

constexpr std::size_t kEnded = std::string_view::npos;

// The character at `pos` as a plain value character: operators doubled,
// code 0 dropped, and code 20 ends the value. An "=" after a "!" is copied
// once, here with its "!", so that the fast loop never looks back.
std::size_t copyPlain(std::string_view line, std::size_t pos, char*& out) {
  if (line[pos] == '\x14') return kEnded;
  expand(kDoubled, line[pos], out);
  out -= afterBang(line, pos);
  if (line[pos] != '!' || charAt(line, pos + 1) != '=') return pos + 1;
  *out++ = '=';
  return pos + 2;
}

// The escape whose "@" is at `pos`. The character after its letter is copied
// as it is: it never starts an escape, a call or a separator.
template <typename Facts>
std::size_t escapeInValue(const Line& line, std::size_t pos, char*& out, Reports& reports,
                          Facts facts) {
  char letter = charAt(line.text, pos + 1);
  facts.escape(pos, letter, escaped(letter) != '\0');
  if (escaped(letter) != '\0') {
    *out++ = escaped(letter);
  } else {
    reportEscape(line, pos, reports);
  }
  pos += 2;
  return pos < line.text.size() ? copyPlain(line.text, pos, out) : pos;
}

// A character of a value that kValue leaves to a closer look. Returns where
// the value goes on, or kEnded; when a call expression starts here, `call`
// is set and its position returned.
template <typename Facts>
std::size_t closerLook(const Line& line, std::size_t pos, char*& out, Reports& reports,
                       bool& call, Facts facts) {
  std::string_view text = line.text;
  if (text[pos] == 'F') {
    // The call's position is kept: the value goes on as the call.
    call = charAt(text, pos + 1) == '_';
    if (call) return pos;
  }
  return text[pos] == '@' ? escapeInValue(line, pos, out, reports, facts)
                          : copyPlain(text, pos, out);
}

// Translates the characters of a value from `pos` up to `stop` that need no
// closer look, and returns where it stopped. These are nearly all, and this
// loop is where a long value spends its time: a table gives what each
// becomes, and the one branch is the way out.
template <typename Facts>
std::size_t plainRun(std::string_view line, std::size_t pos, std::size_t stop, char*& out,
                     Facts facts) {
  const char* data = line.data();
  for (; pos < stop; ++pos) {
    const Expansion& expansion = kValue[static_cast<unsigned char>(data[pos])];
    if (expansion.size != 0) {
      std::memcpy(out, expansion.bytes, 2);
      out += expansion.size;
      continue;
    }
    // "@A" and "@_" stay in the loop, when the character after them is one
    // that kDoubled alone translates: not code 20, and not a "!".
    if (data[pos] != '@' || pos + 2 >= stop) break;
    char letter = data[pos + 1], after = data[pos + 2];
    if (escaped(letter) == '\0' || after == '\x14' || after == '!') break;
    facts.escape(pos, letter, true);
    *out++ = escaped(letter);
    expand(kDoubled, after, out);
    pos += 2;
  }
  return pos;
}

// Translates the value from `pos` up to the arrow, the character of code 20
// or the end of the line. No character gives more than two. `first` is where
// the line's first arrow begins. Returns where the value ended.
template <typename Facts>
std::size_t valueScan(const Line& line, std::size_t pos, std::size_t first, Sink& sink,
                      Reports& reports, Facts facts) {
  std::string_view text = line.text;
  // The next arrow the scan can stop at: the first, unless the value starts
  // past it. It is searched again only when an escape swallows a part of it.
  std::size_t arrow = pos <= first ? first : std::min(arrowFrom(text, pos), text.size());
  std::size_t ended = text.size();
  while (pos < text.size()) {
    std::size_t stop = std::min(text.size(), pos + kPiece);
    // Room for two bytes a character, and for the few a closer look takes
    // past `stop`.
    char* out = sink.claim(2 * (stop - pos) + 8);
    bool call = false;
    while (pos < stop && !call) {
      if (pos > arrow) arrow = std::min(arrowFrom(text, pos), text.size());
      if (pos == arrow) {
        ended = arrow;
        pos = kEnded;
      }
      std::size_t end = std::min(stop, arrow);
      if (pos < end) pos = plainRun(text, pos, end, out, facts);
      if (pos >= end) continue;
      std::size_t at = pos;
      pos = closerLook(line, pos, out, reports, call, facts);
      // Code 20 ended the value: here, or after an escape's letter.
      if (pos == kEnded) ended = text[at] == '\x14' ? at : at + 2;
    }
    sink.release(out);
    if (call) return callExpression(text, pos, sink, facts);
  }
  return ended;
}

// Appends the target, which starts at `start`: the rest of the line, less the
// characters of code 0.
void appendTarget(std::string_view line, std::size_t start, Sink& sink) {
  scanInPieces(sink, start, line.size(), 1, [line](std::size_t pos, char*& out) {
    *out = line[pos];
    out += line[pos] != '\0';
    return pos + 1;
  });
}

// The target follows the line's first arrow, which so begins at `target` - 4.
template <typename Facts>
void typedAssignment(const Line& line, std::size_t target, Sink& out, Reports& reports,
                     Facts facts) {
  std::string_view text = line.text;
  std::size_t close = std::min(text.find(']', 1), text.size());
  out.appendFrom(text, 1, close - 1);
  out.put(' ');
  appendTarget(text, target, out);
  std::size_t valueStart = close + 1;
  if (charAt(text, valueStart) == '{') out.append("[]");
  out.put('=');
  std::size_t valueEnd = valueScan(line, valueStart, target - 4, out, reports, facts);
  facts.assignment(valueStart, valueEnd, target);
  out.append(";\n");
}

template <typename Facts>
void plainAssignment(const Line& line, std::size_t target, Sink& out, Reports& reports,
                     Facts facts) {
  appendTarget(line.text, target, out);
  out.put('=');
  std::size_t valueEnd = valueScan(line, 0, target - 4, out, reports, facts);
  facts.assignment(0, valueEnd, target);
  out.append(";\n");
}

}  // namespace

template <typename Facts>
void assignment(const Line& line, std::size_t target, Sink& out, Reports& reports, Facts facts) {
  if (charAt(line.text, 0) == '[') {
    typedAssignment(line, target, out, reports, facts);
  } else {
    plainAssignment(line, target, out, reports, facts);
  }
}

template void assignment(const Line&, std::size_t, Sink&, Reports&, NoFacts);
template void assignment(const Line&, std::size_t, Sink&, Reports&, Observed);

}  // namespace trundlet
