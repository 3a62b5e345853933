// The console report and the compiler-style report of a run.
#include "display.h"

#include <cstring>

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

// Written without building a string: memory has run out.
constexpr std::string_view kOutOfMemory = "trundlet: error: out of memory\n";

// A path between quotes, control bytes escaped.
std::string quoted(std::string_view path) { return "'" + visible(path) + "'"; }

}  // namespace

void writeError(Console& errors, std::string_view message, int error) {
  std::string line = "trundlet: error: ";
  line += message;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  errors.write({line, "\n"});
}

void ConsoleDisplay::step(Step step, std::size_t lines) {
  if (step == Step::read) {
    console_.write({stepText(step), std::to_string(lines), " quirls.\n"});
  } else {
    console_.write({stepText(step), "\n"});
  }
}

void ConsoleDisplay::report(const Report& report) {
  console_.write({consolePrefix(report.kind), report.text, "\n"});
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
    case Status::outOfMemory: return errors_.write({kOutOfMemory});
    case Status::ok: return;
  }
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
