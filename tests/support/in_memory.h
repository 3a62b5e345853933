// The translator's stages run in memory, for tests: splitting a script into
// lines, and writing the program for a list of lines into any sink.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "display.h"
#include "program.h"
#include "script.h"

namespace testing_support {

// Splits `bytes` as the translator splits a file; the echo goes to `console`.
inline std::vector<std::string> splitScript(std::string_view bytes, std::ostream& console) {
  trundlet::Script script;
  script.assign(bytes);
  trundlet::StreamConsole stream(console);
  trundlet::ConsoleDisplay display(stream, stream);
  script.split(display);
  std::vector<std::string> lines;
  trundlet::LineCursor cursor = script.lines();
  for (trundlet::Line line; cursor.next(line);) lines.emplace_back(line.text);
  return lines;
}

// A script of `lines`, each ended by a line feed; none may hold a tab or a
// line feed of its own.
inline trundlet::Script scriptOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + '\n';
  trundlet::Script script;
  script.assign(bytes);
  trundlet::SilentConsole silent;
  trundlet::ConsoleDisplay display(silent, silent);
  script.split(display);
  return script;
}

// Writes the program for `lines` into `sink`, with the console report of the
// writing on `console`; returns the number of reports.
inline std::size_t writeLines(const std::vector<std::string>& lines, trundlet::Sink& sink,
                              std::ostream& console, const std::string* directivePath = nullptr) {
  trundlet::Script script = scriptOf(lines);
  trundlet::StreamConsole stream(console);
  trundlet::ConsoleDisplay display(stream, stream);
  return trundlet::writeProgram(script, sink, display, directivePath);
}

// The whole generated file for `lines`.
inline std::string translateLines(const std::vector<std::string>& lines, std::ostream& console) {
  trundlet::StringSink sink;
  writeLines(lines, sink, console);
  return sink.take();
}

}  // namespace testing_support
