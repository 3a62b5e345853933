// The compiler-style wording of reports and failures.
#include "compiler_display.h"

namespace trundlet {

std::string compilerText(const Report& report, std::string_view script,
                         std::string_view severity) {
  std::string text = visible(script);
  text += ':' + std::to_string(report.line);
  if (report.column != 0) text += ':' + std::to_string(report.column);
  text += ": ";
  text += severity;
  text += report.kind == ReportKind::invalidLine ? ": invalid line: "
                                                 : ": unknown escape character: ";
  text += visible(report.text);
  return text;
}

void CompilerDisplay::report(const Report& report) {
  errors_.write({compilerText(report, script_, severity_), "\n"});
}

void CompilerDisplay::failure(const Failure& failure) {
  switch (failure.status) {
    case Status::unreadable:
      return writeError(errors_, "cannot read " + quoted(failure.path), failure.error);
    case Status::unwritable:
      return writeError(errors_, "cannot write " + quoted(failure.path), failure.error);
    case Status::sameFile:
      return writeError(errors_, quoted(failure.path) + " is the script itself: nothing written");
    case Status::outOfMemory: return errors_.write({kOutOfMemory});
    case Status::rejected:  // each report has said so already
    case Status::ok: return;
  }
}

}  // namespace trundlet
