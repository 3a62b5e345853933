// createLine: picks the kind of a line and translates the control lines.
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
void appendPlainCopy(const std::string& line, std::size_t start, std::string& out) {
  for (std::size_t pos = start; pos < line.size(); ++pos) {
    if (!isDropped(line[pos])) out += line[pos];
  }
}

// Appends the rewritten condition of `line` from `start` on.
void appendCondition(const std::string& line, std::size_t start, std::string& out) {
  for (std::size_t pos = start; pos < line.size(); ++pos) {
    appendOperatorDouble(line, pos, out);
    if (!isDropped(line[pos])) out += line[pos];
  }
}

// Compared as views, so a line of another length costs one test per keyword.
bool isBlockEnd(std::string_view line) {
  return line == "ENDIF" || line == "ENDELSEIF" || line == "ENDELSE" || line == "ENDWHILE";
}

std::string keywordLine(const Keyword& keyword, const std::string& line) {
  // A condition at most doubles: room for that spares regrowing the fragment.
  std::string fragment;
  fragment.reserve(keyword.open.size() + 2 * line.size() + keyword.close.size());
  fragment += keyword.open;
  if (keyword.condition) {
    appendCondition(line, keyword.start, fragment);
  } else {
    appendPlainCopy(line, keyword.start, fragment);
  }
  fragment += keyword.close;
  return fragment;
}

std::string invalidLine(const std::string& line, std::ostream& console) {
  console << "The following line is invalid: " << line << '\n' << std::flush;
  return "\n";
}

}  // namespace

std::string createLine(std::string line, std::ostream& console) {
  if (charAt(line, 0) == '$') return "";
  if (searchText(line, kArrow)) return assignment(line, console);
  if (beginsWith(line, "F_")) return callStatement(line, console);
  if (isBlockEnd(line)) return "}\n";
  for (const Keyword& keyword : kKeywords) {
    if (beginsWith(line, keyword.prefix)) return keywordLine(keyword, line);
  }
  return invalidLine(line, console);
}

}  // namespace trundlet
