// The console's wording: fixed progress messages and report sentences.
#include "console_display.h"

#include <trundlet/trundlet.h>

namespace trundlet {
namespace {

std::string_view stepText(Step step) {
  switch (step) {
    case Step::reading: return "reading file...";
    case Step::read: return "read ";
    case Step::creating: return "creating header...";
    case Step::functions: return "preparing functions...";
    case Step::main: return "writting main code...";
    case Step::done: return "done!";
  }
  return "";
}

std::string_view prefix(ReportKind kind) {
  return kind == ReportKind::invalidLine ? "The following line is invalid: "
                                         : "Unrecognized escape character: ";
}

}  // namespace

void ConsoleDisplay::step(Step step, std::size_t lines) {
  if (step == Step::read) {
    console_.write({stepText(step), std::to_string(lines), " quirls.\n"});
  } else {
    console_.write({stepText(step), "\n"});
  }
}

void ConsoleDisplay::report(const Report& report) {
  // The classic console has never said a word of line ends: its lines are
  // what scripts and build logs read, and stay as they were.
  if (report.kind == ReportKind::carriageReturn) return;
  console_.write({prefix(report.kind), report.text, "\n"});
}

void ConsoleDisplay::failure(const Failure& failure) {
  switch (failure.status) {
    case Status::unreadable: return console_.write({"Unable to read file\n"});
    case Status::unwritable: return console_.write({"Unable to write file\n"});
    case Status::sameFile:
      return console_.write({"The output file is the script itself: nothing written\n"});
    case Status::rejected:
      return writeError(errors_, std::to_string(failure.reports) +
                                     " reports with --strict: nothing written to " +
                                     quoted(failure.path));
    case Status::looksLikeScript: return writeError(errors_, looksLikeScript(failure.path));
    case Status::outOfMemory: return errors_.write({kOutOfMemory});
    case Status::ok: return;
  }
}

}  // namespace trundlet
