// The compiler-style report of a run (--quiet): nothing but reports and
// failures, each one line on standard error, in the form that editors and
// build logs understand.
#pragma once

#include <string>
#include <string_view>

#include "display.h"

namespace trundlet {

// "SCRIPT:LINE[:COLUMN]: SEVERITY: invalid line: TEXT" or "...: unknown
// escape character: X", one line without its line feed, control bytes of
// the text escaped.
std::string compilerText(const Report& report, std::string_view script, std::string_view severity);

// Each report and failure as one line on `errors`: "SCRIPT:LINE: warning:
// ..." ("error" when `strict`) and "trundlet: error: ...".
class CompilerDisplay : public Display {
 public:
  CompilerDisplay(Console& errors, std::string script, bool strict)
      : errors_(errors), script_(std::move(script)), severity_(strict ? "error" : "warning") {}
  void report(const Report& report) override;
  void failure(const Failure& failure) override;

 private:
  Console& errors_;
  std::string script_;
  std::string_view severity_;
};

}  // namespace trundlet
