// The translator run in memory through its front door, for tests: the lines
// a script splits into, and the program written for a list of lines into
// any sink, with the console that writing it shows.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <trundlet/trundlet.h>

#include "console_display.h"
#include "sink.h"
#include "translate.h"

namespace testing_support {

// Shows on `console` only what writing the program shows (the steps from
// "preparing functions..." on, and the reports), and keeps the lines echoed.
class ProgramConsole : public trundlet::Display {
 public:
  explicit ProgramConsole(std::ostream& console) : stream_(console), shown_(stream_, stream_) {}
  void step(trundlet::Step step, std::size_t count) override {
    if (step == trundlet::Step::functions || step == trundlet::Step::main) shown_.step(step, count);
  }
  void echo(std::string_view line) override { lines.emplace_back(line.substr(0, line.size() - 1)); }
  void report(const trundlet::Report& report) override { shown_.report(report); }
  void failure(const trundlet::Failure& failure) override { shown_.failure(failure); }

  std::vector<std::string> lines;

 private:
  trundlet::StreamConsole stream_;
  trundlet::ConsoleDisplay shown_;
};

// `lines`, each ended by a line feed; none may hold a tab or a line feed of its own.
inline std::string scriptOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + '\n';
  return bytes;
}

// Splits `bytes` as the translator splits a file; the echo goes to `console`.
inline std::vector<std::string> splitScript(std::string_view bytes, std::ostream& console) {
  std::ostringstream ignored;
  ProgramConsole display(ignored);
  trundlet::StringSink sink;
  trundlet::translateBytes(bytes, sink, display);
  for (const std::string& line : display.lines) console << line << '\n' << std::flush;
  return display.lines;
}

// Writes the program for `lines` into `sink`, with the console report of the
// writing on `console`.
inline void writeLines(const std::vector<std::string>& lines, trundlet::Sink& sink,
                              std::ostream& console, const std::string* directivePath = nullptr) {
  ProgramConsole display(console);
  trundlet::Options options;
  options.lineDirectives = directivePath != nullptr;
  trundlet::translateBytes(scriptOf(lines), sink, display, options,
                           directivePath ? *directivePath : "");
}

// The whole generated file for `lines`.
inline std::string translateLines(const std::vector<std::string>& lines, std::ostream& console) {
  trundlet::StringSink sink;
  writeLines(lines, sink, console);
  return sink.take();
}

}  // namespace testing_support
