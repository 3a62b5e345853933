// The kind of a line, tested in a fixed order, and the control lines.
#include <algorithm>
#include <iterator>

#include <trundlet/facts.h>

#include "line_kinds.h"
#include "scan.h"
#include "walk.h"

namespace trundlet {
namespace {

// A keyword line: the prefix it begins with, where its copied part starts,
// and the text around that part. `condition` picks condition rewriting over
// the plain copy.
struct KeywordLine {
  LineKind kind;
  std::string_view prefix;
  std::size_t start;
  ShortText open;
  ShortText close;
  bool condition;
};

// Tested in this order: "ELSEIF " before "ELSE", which every ELSEIF line also
// begins with. ELSE copies from position 5, so its fifth character is lost.
constexpr KeywordLine kKeywords[] = {
    {LineKind::ifLine, "IF ", 3, "if(", "){\n", true},
    {LineKind::elseIfLine, "ELSEIF ", 7, "else if(", "){\n", true},
    {LineKind::elseLine, "ELSE", 5, "else", "{\n", true},
    {LineKind::whileLine, "WHILE ", 6, "while(", "){\n", true},
    {LineKind::wait, "WAIT ", 5, "sleep(", ");\n", false},
    {LineKind::toss, "TOSS ", 5, "return ", ";\n", false},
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

// The four block ends, each the whole line, interchangeable.
constexpr std::string_view kBlockEnds[] = {"ENDIF", "ENDELSEIF", "ENDELSE", "ENDWHILE"};

bool isBlockEnd(std::string_view line) {
  // Most lines are too short or too long to be one, or do not begin with "END".
  if (line.size() < 5 || line.size() > 9 || line.substr(0, 3) != "END") return false;
  return std::find(std::begin(kBlockEnds), std::end(kBlockEnds), line) != std::end(kBlockEnds);
}

// The keyword that `line` begins with, or null. The tests of a line's kind
// and the keyword lines are the dispatch's hottest code: each is kept inside
// the translation's dispatch, although the facts' and the kinds' take them too.
[[gnu::always_inline]] inline const KeywordLine* keywordOf(std::string_view line) {
  for (const KeywordLine& keyword : kKeywords) {
    // The first character rules out most keywords before any compare.
    if (keyword.prefix[0] == charAt(line, 0) && beginsWith(line, keyword.prefix)) return &keyword;
  }
  return nullptr;
}

[[gnu::always_inline]] inline void keywordLine(const KeywordLine& keyword, std::string_view line,
                                               Sink& out) {
  out.appendShort(keyword.open);
  if (keyword.condition) {
    appendCondition(line, keyword.start, out);
  } else {
    appendPlainCopy(line, keyword.start, out);
  }
  out.appendShort(keyword.close);
}

// Tests the kinds of `line` in their fixed order and hands it to the first
// that matches: `act` has a member for each, which the translation and the
// question of a line's kind answer each in its own way.
template <typename Act>
auto dispatch(std::string_view line, Act& act) {
  if (isComment(line)) return act.comment();
  // The arrow is found once: its position tells the assignment where its target starts.
  std::size_t target = findArrow(line);
  if (target != std::string_view::npos) return act.assignment(target);
  if (beginsWith(line, "F_")) return act.call();
  if (isBlockEnd(line)) return act.blockEnd();
  if (const KeywordLine* keyword = keywordOf(line)) return act.keyword(*keyword);
  return act.invalid();
}

// The translation of a line, appended to `out`.
template <typename Facts>
struct Translate {
  const Line& line;
  Sink& out;
  Reports& reports;
  Facts facts;

  void comment() { facts.kind(LineKind::comment); }
  void assignment(std::size_t target) {
    facts.kind(LineKind::assignment);
    trundlet::assignment(line, target, out, reports, facts);
  }
  void call() {
    facts.kind(LineKind::call);
    callStatement(line, out, reports, facts);
  }
  void blockEnd() {
    facts.kind(LineKind::blockEnd);
    out.append("}\n");
  }
  void keyword(const KeywordLine& keyword) {
    facts.kind(keyword.kind);
    // The keyword is the prefix without the space that must follow it.
    facts.keyword(keyword.prefix.size() - (keyword.prefix.back() == ' '), keyword.start);
    keywordLine(keyword, line.text, out);
  }
  void invalid() {
    facts.kind(LineKind::invalid);
    reports.report({ReportKind::invalidLine, line.number, 0, line.text});
    out.put('\n');
  }
};

// The kind of a line, and nothing else.
struct Classify {
  LineKind comment() { return LineKind::comment; }
  LineKind assignment(std::size_t) { return LineKind::assignment; }
  LineKind call() { return LineKind::call; }
  LineKind blockEnd() { return LineKind::blockEnd; }
  LineKind keyword(const KeywordLine& keyword) { return keyword.kind; }
  LineKind invalid() { return LineKind::invalid; }
};

}  // namespace

template <typename Facts>
void translateLine(const Line& line, Sink& out, Reports& reports, Facts facts) {
  Translate<Facts> translate{line, out, reports, facts};
  dispatch(line.text, translate);
}

template void translateLine(const Line&, Sink&, Reports&, NoFacts);
template void translateLine(const Line&, Sink&, Reports&, Observed);

LineKind statementKind(std::string_view line) {
  Classify classify;
  return dispatch(line, classify);
}

const std::vector<Keyword>& keywords() {
  static const std::vector<Keyword> table = [] {
    std::vector<Keyword> all;
    for (const KeywordLine& keyword : kKeywords) all.push_back({keyword.kind, keyword.prefix, false});
    for (std::string_view end : kBlockEnds) all.push_back({LineKind::blockEnd, end, true});
    all.push_back({LineKind::enddef, kEnddefLine, true});
    all.push_back({LineKind::entry, kEntryLine, true});
    return all;
  }();
  return table;
}

}  // namespace trundlet
