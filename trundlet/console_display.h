// The classic console report of a run: progress messages, the echo of every
// line, and a sentence for each report, each on a line of its own.
#pragma once

#include "display.h"

namespace trundlet {

// Steps, echo and reports on `console`; what no console line covers
// (running out of memory, a rejected script) on `errors`.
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

}  // namespace trundlet
