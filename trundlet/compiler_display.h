// The compiler-style report of a run (--quiet): nothing but reports and
// failures, each one line on standard error, in the form that editors and
// build logs understand.
#pragma once

#include <string>
#include <string_view>

#include "display.h"

namespace trundlet {

// The longest text of a report that is written as one line at once; a
// longer one is written in parts.
inline constexpr std::size_t kWholeReport = std::size_t{1} << 16;

// "SCRIPT:LINE[:COLUMN]: SEVERITY: invalid line: TEXT", "...: unknown
// escape character: X" or "...: the line ends with a carriage return
// (Windows line ends?)", one line without its line feed, control bytes of
// the text escaped.
std::string compilerText(const Report& report, std::string_view script, std::string_view severity);

// Each report and failure as one line on `errors`: "SCRIPT:LINE: warning:
// ..." ("error" when `strict`) and "trundlet: error: ...". The lines go on
// in batches (see BatchConsole), all of them by the time the run is done or
// has failed: a run with many reports makes few writes.
class CompilerDisplay : public Display {
 public:
  CompilerDisplay(Console& errors, std::string_view script, bool strict);
  void step(Step step, std::size_t lines) override;
  bool echoes() const override { return false; }
  void report(const Report& report) override;
  void failure(const Failure& failure) override;

 private:
  void showFailure(const Failure& failure);
  // What the line of a report of `kind` holds between its place and its text.
  std::string_view middle(ReportKind kind) const;

  BatchConsole errors_;
  std::string script_;      // made visible once, for every report
  std::string middles_[3];  // for each kind of report, in the order of ReportKind, built once
  std::string line_;        // the report being written
};

}  // namespace trundlet
