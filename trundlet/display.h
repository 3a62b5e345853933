// How a run shows itself to its user. The run tells a display what happens,
// as data: each step, each line read, each report, and how it failed. The
// display decides how that looks: the classic console report, or one line per
// report in the form compilers use, for editors and build logs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console.h"
#include "report.h"

namespace trundlet {

// The steps of a run, in order.
enum class Step {
  reading,    // the script is about to be read
  read,       // the script is read; the count of its lines comes with it
  creating,   // the output is about to be opened
  functions,  // the prelude is written; the definition blocks follow
  main,       // the main section follows
  done,       // the output is complete
};

// How a run ended.
enum class Status {
  ok,           // translated (invalid lines included)
  unreadable,   // the script could not be opened or read
  unwritable,   // the output could not be opened, written or closed
  sameFile,     // the output is the script itself
  rejected,     // with --strict, lines were reported: nothing written
  outOfMemory,  // memory ran out: nothing written
};

// A run that ended early: how, the file concerned, the errno when the
// system gave one, and the number of reports for a rejected script.
struct Failure {
  Status status;
  std::string_view path;
  int error = 0;
  std::size_t reports = 0;
};

class Display : public Reports {
 public:
  virtual void step(Step step, std::size_t lines = 0) = 0;
  // A script line as read, tabs removed, with its line feed.
  virtual void echo(std::string_view line) = 0;
  virtual void failure(const Failure& failure) = 0;
};

// The console report: steps, echo and reports on `console`, each on a line of
// its own; what no console line covers (running out of memory, a rejected
// script) on `errors`.
class ConsoleDisplay : public Display {
 public:
  ConsoleDisplay(Console& console, Console& errors) : console_(console), errors_(errors) {}
  void step(Step step, std::size_t lines) override;
  void echo(std::string_view line) override { console_.writeLine(line); }
  void report(const Report& report) override;
  void failure(const Failure& failure) override;

 private:
  Console& console_;
  Console& errors_;
};

// Compiler-style: nothing but reports and failures, each one line on
// `errors`: "SCRIPT:LINE: warning: ..." ("error" when `strict`) and
// "trundlet: error: ...".
class CompilerDisplay : public Display {
 public:
  CompilerDisplay(Console& errors, std::string script, bool strict)
      : errors_(errors), script_(std::move(script)), severity_(strict ? "error" : "warning") {}
  void step(Step, std::size_t) override {}
  void echo(std::string_view) override {}
  void report(const Report& report) override;
  void failure(const Failure& failure) override;

 private:
  Console& errors_;
  std::string script_;
  std::string_view severity_;
};

// Writes "trundlet: error: " and `message`, then ": " and the system's
// reason for `error` when it is not 0, as one line on `errors`.
void writeError(Console& errors, std::string_view message, int error = 0);

}  // namespace trundlet
