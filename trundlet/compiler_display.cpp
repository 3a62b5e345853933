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
  if (report.text.size() <= kWholeReport) {
    return errors_.write({compilerText(report, script_, severity_), "\n"});
  }
  // Made visible, the text of a huge line may be four times its size: it is
  // written a piece at a time after its head, never built whole.
  Report head = report;
  head.text = {};
  errors_.writePart(compilerText(head, script_, severity_));
  for (std::string_view text = report.text; !text.empty();) {
    std::string_view piece = text.substr(0, kWholeReport);
    errors_.writePart(visible(piece));
    text.remove_prefix(piece.size());
  }
  errors_.writePart("\n");
}

void CompilerDisplay::failure(const Failure& failure) {
  switch (failure.status) {
    case Status::unreadable:
      return writeError(errors_, "cannot read " + quoted(failure.path), failure.error);
    case Status::unwritable:
      return writeError(errors_, "cannot write " + quoted(failure.path), failure.error);
    case Status::sameFile:
      return writeError(errors_, quoted(failure.path) + " is the script itself: nothing written");
    case Status::looksLikeScript: return writeError(errors_, looksLikeScript(failure.path));
    case Status::outOfMemory: return errors_.write({kOutOfMemory});
    case Status::rejected:  // each report has said so already
    case Status::ok: return;
  }
}

}  // namespace trundlet
