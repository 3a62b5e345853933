// The compiler-style wording of reports and failures.
#include "compiler_display.h"

#include <charconv>

#include <trundlet/trundlet.h>

namespace trundlet {

namespace {

// Appends ':' and `number`.
void appendNumber(std::string& out, std::size_t number) {
  char digits[24] = {':'};
  char* end = std::to_chars(digits + 1, digits + sizeof digits, number).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// What a report's line holds between its place and its text.
std::string middleOf(ReportKind kind, std::string_view severity) {
  std::string middle = ": ";
  middle += severity;
  middle += kind == ReportKind::invalidLine ? ": invalid line: " : ": unknown escape character: ";
  return middle;
}

// Appends the report's line, its script already made visible and its
// middle already built.
void appendReport(std::string& out, const Report& report, std::string_view visibleScript,
                  std::string_view middle) {
  out += visibleScript;
  appendNumber(out, report.line);
  if (report.column != 0) appendNumber(out, report.column);
  out += middle;
  appendVisible(out, report.text);
}

}  // namespace

std::string compilerText(const Report& report, std::string_view script,
                         std::string_view severity) {
  std::string text;
  appendReport(text, report, visible(script), middleOf(report.kind, severity));
  return text;
}

CompilerDisplay::CompilerDisplay(Console& errors, std::string_view script, bool strict)
    : errors_(errors),
      script_(visible(script)),
      middles_{middleOf(ReportKind::invalidLine, strict ? "error" : "warning"),
               middleOf(ReportKind::unknownEscape, strict ? "error" : "warning")} {}

std::string_view CompilerDisplay::middle(ReportKind kind) const {
  return middles_[kind == ReportKind::invalidLine ? 0 : 1];
}

void CompilerDisplay::report(const Report& report) {
  // One line kept for every report: a run of many reports allocates once.
  line_.clear();
  if (report.text.size() <= kWholeReport) {
    appendReport(line_, report, script_, middle(report.kind));
    line_ += '\n';
    return errors_.writeLine(line_);
  }
  // Made visible, the text of a huge line may be four times its size: it is
  // written a piece at a time after its head, never built whole.
  Report head = report;
  head.text = {};
  appendReport(line_, head, script_, middle(head.kind));
  errors_.writePart(line_);
  for (std::string_view text = report.text; !text.empty();) {
    std::string_view piece = text.substr(0, kWholeReport);
    line_.clear();
    appendVisible(line_, piece);
    errors_.writePart(line_);
    text.remove_prefix(piece.size());
  }
  errors_.writePart("\n");
}

void CompilerDisplay::step(Step step, std::size_t /*lines*/) {
  if (step == Step::done) errors_.flush();
}

void CompilerDisplay::failure(const Failure& failure) {
  showFailure(failure);
  errors_.flush();
}

void CompilerDisplay::showFailure(const Failure& failure) {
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
