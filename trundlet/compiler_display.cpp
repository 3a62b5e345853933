// The compiler-style wording of reports and failures.
#include "compiler_display.h"

#include <charconv>
#include <cstring>

#include <trundlet/trundlet.h>

namespace trundlet {

namespace {

// ':' and the most digits of a number.
constexpr std::size_t kMostNumber = 21;

// Writes ':' and `number` at `out`; returns the end of what it wrote.
char* putNumber(char* out, std::size_t number) {
  *out++ = ':';
  return std::to_chars(out, out + kMostNumber - 1, number).ptr;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// What a report of `kind` says after its severity.
std::string_view wording(ReportKind kind) {
  switch (kind) {
    case ReportKind::invalidLine: return ": invalid line: ";
    case ReportKind::unknownEscape: return ": unknown escape character: ";
    case ReportKind::carriageReturn:
      return ": the line ends with a carriage return (Windows line ends?)";
  }
  return "";
}

// What a report's line holds between its place and its text.
std::string middleOf(ReportKind kind, std::string_view severity) {
  std::string middle = ": ";
  middle += severity;
  middle += wording(kind);
  return middle;
}

// The most bytes of the report's line, without its line feed.
std::size_t mostOf(const Report& report, std::string_view visibleScript, std::string_view middle) {
  return visibleScript.size() + 2 * kMostNumber + middle.size() + kMostVisible * report.text.size();
}

// Writes the report's line at `out`, its script already made visible and
// its middle already built; returns the end of what it wrote.
char* putReport(char* out, const Report& report, std::string_view visibleScript,
                std::string_view middle) {
  out = putNumber(put(out, visibleScript), report.line);
  if (report.column != 0) out = putNumber(out, report.column);
  return putVisible(put(out, middle), report.text);
}

// Appends the report's line as putReport writes it.
void appendReport(std::string& out, const Report& report, std::string_view visibleScript,
                  std::string_view middle) {
  std::size_t before = out.size();
  out.resize(before + mostOf(report, visibleScript, middle));
  char* end = putReport(out.data() + before, report, visibleScript, middle);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

std::string compilerText(const Report& report, std::string_view script, std::string_view severity) {
  std::string text;
  appendReport(text, report, visible(script), middleOf(report.kind, severity));
  return text;
}

CompilerDisplay::CompilerDisplay(Console& errors, std::string_view script, bool strict)
    : errors_(errors),
      script_(visible(script)),
      middles_{middleOf(ReportKind::invalidLine, strict ? "error" : "warning"),
               middleOf(ReportKind::unknownEscape, strict ? "error" : "warning"),
               middleOf(ReportKind::carriageReturn, strict ? "error" : "warning")} {}

std::string_view CompilerDisplay::middle(ReportKind kind) const {
  return middles_[static_cast<std::size_t>(kind)];
}

void CompilerDisplay::report(const Report& report) {
  // Most reports are written straight into the batch, allocating nothing.
  std::size_t most = mostOf(report, script_, middle(report.kind)) + 1;
  if (most <= BatchConsole::kBatch) {
    char* end = putReport(errors_.room(most), report, script_, middle(report.kind));
    *end++ = '\n';
    return errors_.gather(end);
  }
  // One line kept for every longer report: a run of them allocates once.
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
    case Status::looksLikeScript:
      return writeError(errors_, looksLikeScript(failure.path));
    case Status::outOfMemory:
      return errors_.write({kOutOfMemory});
    case Status::rejected:  // each report has said so already
    case Status::ok:
      return;
  }
}

}  // namespace trundlet
