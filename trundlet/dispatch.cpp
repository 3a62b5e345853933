// The kind of a line, tested in a fixed order, and the control lines.
#include "console.h"
#include "display.h"
#include "lines.h"
#include "trundlet.h"

namespace trundlet {
namespace {

// A keyword line: the prefix it begins with, where its copied part starts,
// and the text around that part. `condition` picks condition rewriting over
// the plain copy.
struct Keyword {
  std::string_view prefix;
  std::size_t start;
  std::string_view open;
  std::string_view close;
  bool condition;
};

// Tested in this order: "ELSEIF " before "ELSE", which every ELSEIF line also
// begins with. ELSE copies from position 5, so its fifth character is lost.
constexpr Keyword kKeywords[] = {
    {"IF ", 3, "if(", "){\n", true},       {"ELSEIF ", 7, "else if(", "){\n", true},
    {"ELSE", 5, "else", "{\n", true},      {"WHILE ", 6, "while(", "){\n", true},
    {"WAIT ", 5, "sleep(", ");\n", false}, {"TOSS ", 5, "return ", ";\n", false},
};

// Appends `line` from `start` on, dropping only the characters of code 0 and 20.
void appendPlainCopy(std::string_view line, std::size_t start, Sink& sink) {
  scanInPieces(sink, start, line.size(), 1, [line](std::size_t pos, char*& out) {
    expand(kPlain, line[pos], out);
    return pos + 1;
  });
}

// Appends the rewritten condition of `line` from `start` on.
void appendCondition(std::string_view line, std::size_t start, Sink& sink) {
  // The first character looks back at one that is not copied: for ELSE, the
  // one at position 4.
  if (charAt(line, start) == '=' && charBefore(line, start) == '!') {
    sink.put('=');
    ++start;
  }
  scanInPieces(sink, start, line.size(), 2, [line](std::size_t pos, char*& out) {
    expand(kDoubled, line[pos], out);
    if (line[pos] != '!' || charAt(line, pos + 1) != '=') return pos + 1;
    // An "=" after a "!" is copied once.
    *out++ = '=';
    return pos + 2;
  });
}

bool isBlockEnd(std::string_view line) {
  return line == "ENDIF" || line == "ENDELSEIF" || line == "ENDELSE" || line == "ENDWHILE";
}

void keywordLine(const Keyword& keyword, std::string_view line, Sink& out) {
  out.append(keyword.open);
  if (keyword.condition) {
    appendCondition(line, keyword.start, out);
  } else {
    appendPlainCopy(line, keyword.start, out);
  }
  out.append(keyword.close);
}

}  // namespace

void translateLine(Line line, Sink& out, Reports& reports) {
  std::string_view text = line.text;
  if (isComment(text)) return;
  // The arrow is found once: its position tells the assignment where its target starts.
  std::size_t target = findArrow(text);
  if (target != std::string_view::npos) return assignment(line, target, out, reports);
  if (beginsWith(text, "F_")) return callStatement(line, out, reports);
  if (isBlockEnd(text)) return out.append("}\n");
  for (const Keyword& keyword : kKeywords) {
    // The first character rules out most keywords before any compare.
    if (keyword.prefix[0] == charAt(text, 0) && beginsWith(text, keyword.prefix)) {
      return keywordLine(keyword, text, out);
    }
  }
  reports.report({ReportKind::invalidLine, line.number, 0, text});
  out.put('\n');
}

std::string createLine(std::string line, std::ostream& console) {
  StreamConsole stream(console);
  ConsoleDisplay display(stream, stream);
  // A fragment is seldom much longer than its line: room for that spares
  // growing it on the way.
  StringSink out(line.size() + line.size() / 2 + 32);
  translateLine({line, 1}, out, display);
  return out.take();
}

}  // namespace trundlet
