// What the translator reports about a script's lines, as data. The line
// kinds hand reports on; how a report looks is decided where it is shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trundlet {

enum class ReportKind {
  invalidLine,    // a line of no known kind; `text` is the line
  unknownEscape,  // "@" and a letter other than "A" or "_"; `text` is the letter
};

struct Report {
  ReportKind kind;
  std::size_t line;    // counted from 1
  std::size_t column;  // counted from 1; 0 when not known
  std::string_view text;
};

// Receives the reports of the lines being translated, in order.
class Reports {
 public:
  virtual ~Reports() = default;
  virtual void report(const Report& report) = 0;
};

// What the console shows before a report's text: "The following line is
// invalid: " or "Unrecognized escape character: ".
std::string_view consolePrefix(ReportKind kind);

// The report as a compiler shows it, one line without the line feed:
// "SCRIPT:LINE[:COLUMN]: SEVERITY: invalid line: TEXT" or "...: unknown
// escape character: X", with control bytes of the text escaped.
std::string compilerText(const Report& report, std::string_view script, std::string_view severity);

// `text` with every control byte written as an escape ("\r", "\x00"), so
// that it stays on one line.
std::string visible(std::string_view text);

}  // namespace trundlet
