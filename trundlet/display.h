// How a run shows itself to its user. The run tells a display what happens,
// as data: each step, each line read, each report, and how it failed. The
// display decides how that looks: console_display.h gives the classic
// console report, compiler_display.h one line per report in the form
// compilers use, for editors and build logs. A display that wants only some
// of it overrides only that: the rest shows nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <trundlet/status.h>

#include "console.h"
#include "reports.h"

namespace trundlet {

// A run that ended early: how, the file concerned, the errno when the
// system gave one, and the number of reports for a rejected script.
struct Failure {
  Status status;
  std::string_view path;
  int error = 0;
  std::size_t reports = 0;
};

// The steps of a run, in order.
enum class Step {
  reading,    // the script is about to be read
  read,       // the script is read; the count of its lines comes with it
  creating,   // the output is about to be opened
  functions,  // the prelude is written; the definition blocks follow
  main,       // the main section follows
  done,       // the output is complete
};

class Display : public Reports {
 public:
  virtual void step(Step /*step*/, std::size_t /*lines*/ = 0) {}
  // A script line as read, tabs removed, with its line feed.
  virtual void echo(std::string_view /*line*/) {}
  // False for a display whose `echo` shows nothing, which then need not
  // be called for every line.
  virtual bool echoes() const { return true; }
  void report(const Report& /*report*/) override {}
  virtual void failure(const Failure& /*failure*/) {}
};

// Writes "trundlet: error: " and `message`, then ": " and the system's
// reason for `error` when it is not 0, as one line on `errors`.
void writeError(Console& errors, std::string_view message, int error = 0);

// Why OUTPUT, at `path`, is not replaced: it holds a script.
std::string looksLikeScript(std::string_view path);

// The line for running out of memory, written without building a string.
inline constexpr std::string_view kOutOfMemory = "trundlet: error: out of memory\n";

// `text` with every control byte written as an escape ("\r", "\x00"), so
// that it stays on one line.
std::string visible(std::string_view text);

// The most bytes that `visible` makes of one byte.
inline constexpr std::size_t kMostVisible = 4;

// Writes `text` at `out` as `visible` shows it, at most kMostVisible bytes
// for each of its bytes; returns the end of what it wrote.
char* putVisible(char* out, std::string_view text);

// Appends `text` to `out` as `visible` shows it.
void appendVisible(std::string& out, std::string_view text);

}  // namespace trundlet
