// What the translator reports about a script's lines, as data. The line
// kinds hand reports on; how a report looks is decided where it is shown.
#pragma once

#include <cstddef>
#include <string_view>

namespace trundlet {

enum class ReportKind {
  invalidLine,    // a line of no known kind; `text` is the line
  unknownEscape,  // "@" and a letter other than "A" or "_"; `text` is the letter
};

struct Report {
  ReportKind kind;
  std::size_t line;      // counted from 1
  std::size_t column;    // counted from 1 in the file; 0 when tabs make it unknown
  std::string_view text;  // a view into the script: copy what is kept
  std::size_t position = 0;  // where in the line without its tabs, counted from 0
};

// Receives the reports of the lines being translated, in order.
class Reports {
 public:
  virtual ~Reports() = default;
  virtual void report(const Report& report) = 0;
};

}  // namespace trundlet
