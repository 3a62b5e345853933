// The reports of the lines being translated, as the line kinds hand them
// on; how a report looks is decided where it is shown.
#pragma once

#include <cstddef>
#include <string_view>

#include <trundlet/report.h>

namespace trundlet {

// A report as it is made, its text a view into the script (KeptReport, in
// report.h, is one to keep).
struct Report {
  ReportKind kind;
  std::size_t line;      // counted from 1
  // Counted from 1; 0 for a report of the whole line. Only an escape's
  // report has one: the split keeps what tells its file's column on a line
  // with tabs inside only for lines that hold an "@" (script.h).
  std::size_t column;
  std::string_view text;  // a view into the script: copy what is kept
  std::size_t position = 0;  // where in the line without its tabs, counted from 0
  std::size_t tabs = 0;      // the tabs removed from the line: `column` is then the line's as read
};

// Receives the reports of the lines being translated, in order.
class Reports {
 public:
  virtual ~Reports() = default;
  virtual void report(const Report& report) = 0;
};

}  // namespace trundlet
