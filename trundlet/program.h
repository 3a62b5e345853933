// The layout of a generated file: the prelude, one function per definition
// block, then main around the main section.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "display.h"
#include "observer.h"
#include "reports.h"
#include "script.h"
#include "sink.h"

namespace trundlet {

// Appends the function head of a header line such as "[int]F_AVG [int]a
// [int]b": "int AVG(int a,int b){", telling `facts` where its name is.
template <typename Facts>
void appendFunctionHead(std::string_view header, Sink& out, Facts facts);

// The function's name in a header line: the view of it within `header`.
std::string_view functionName(std::string_view header);

// Writes the pieces of one generated file after its prelude, in order, as
// the walk (walk.h) visits the lines. With a path it also writes every
// "#line" directive of the file: this is the one place that knows which
// script line each C++ line comes from. Reports go to `display`; `facts`
// hears what the line kinds find (observer.h). The lines are ScriptLines,
// or BytesLines (bytes_lines.h) for the facts read in the caller's bytes.
template <typename Facts, typename Lines = ScriptLines>
class ProgramWriter : public Reports, private LineBreakHook {
 public:
  // The end of main, and the end of a block that the script leaves open,
  // belong to the last of `lines`.
  ProgramWriter(Sink& out, Display& display, const std::string* path, const Lines& lines,
                Facts facts);
  ~ProgramWriter() override;
  ProgramWriter(const ProgramWriter&) = delete;
  ProgramWriter& operator=(const ProgramWriter&) = delete;

  // The walk's visitor.
  bool stopped() const { return out_.failed(); }
  void comment(const Line& /*line*/) {}
  void header(const Line& line, std::size_t block);
  void body(const Line& line, std::size_t /*block*/) { fragment(line); }
  void enddef(const Line& line, std::size_t /*block*/) { wrapper(line.number, "}\n"); }
  void unclosed(std::size_t /*block*/) { wrapper(last_, "}\n"); }
  void entry(const Line& line) { openMain(line.number); }
  void noEntry() { openMain(last_); }
  void main(const Line& line) { fragment(line); }
  void end();

  // A report of the line being translated, its column made the file's; the
  // script's Windows line ends are said before it where they come first.
  void report(const Report& report) override;
  std::size_t reports() const { return reports_; }

 private:
  // Says the script's Windows line ends, once, when the reports have reached
  // line `upTo` and its first line that ends with a carriage return is not
  // after it: so that no line's work pays for a report that is rare.
  void windowsLineEnds(std::size_t upTo);
  // A body or main-section line.
  void fragment(const Line& line);
  void openMain(std::size_t number);
  // The C++ of `line` follows: a header, a body or a main-section line.
  void from(const Line& line);
  // A line of C++ that the layout adds around the script's own, such as
  // "int main()": `text` is attributed to script line `number`.
  void wrapper(std::size_t number, std::string_view text);
  // The next C++ line comes from script line `number`, and the one after it
  // from the next script line unless told otherwise. A directive says so
  // where the compiler's count of lines does not. Line 0 is no line: an
  // empty script has nothing to name.
  void attribute(std::size_t number);
  // The C++ line after a break inside a fragment is still that line's.
  void lineBroken(Sink&) override { attribute(current_); }

  Sink& out_;
  Display& display_;
  std::string path_;
  const Lines& lines_;
  std::size_t last_;
  std::size_t carriageReturn_;  // the line that says so, or 0 once said or when there is none
  Facts facts_;
  std::size_t current_ = 0;   // the script line being written
  std::size_t presumed_ = 0;  // the compiler's line for the next C++ line; 0 when unknown
  std::size_t reports_ = 0;
};

// Splits `script`, showing each line on `display`, and announces what
// follows; the lines are the script's.
ScriptLines announce(Script& script, Display& display);

// Writes the whole generated file for `lines` to `out`, announcing the
// steps and handing reports to `display`. With a `directivePath`, "#line"
// directives attribute every C++ line after the prelude to a script line
// under that name (docs/language.md, "Line directives", lists where each goes).
// Stops as soon as `out` fails. Returns the number of reports.
std::size_t writeProgram(const ScriptLines& lines, Sink& out, Display& display,
                         const std::string* directivePath = nullptr);

// `path` as a C string literal, quotes included: quotes and backslashes
// escaped, and control bytes, bytes from 0x7f on and "?" as octal escapes,
// so that it reads the same under every C++ standard and encoding.
std::string quotedPath(std::string_view path);

}  // namespace trundlet
