// The library's front door: what a program built on the translator may use.
//
// Translate a script file, or a script held in memory; read its reports as
// data; outline a script's structure; and the string-taking functions of the
// translator's first interface. Nothing here throws, reads argv or changes
// process-wide state, but installSignalCleanup and failWritesPastSizeLimit
// (signals.h), one of which a program's main calls once. POSIX only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler_display.h"
#include "console_display.h"
#include "display.h"
#include <trundlet/options.h>
#include <trundlet/outline.h>
#include "output.h"
#include "reports.h"
#include "signals.h"
#include "sink.h"
#include <trundlet/status.h>

namespace trundlet {

// ---- Translating a file --------------------------------------------------

// Translates the script at `scriptPath` into `outputPath`, showing the run on
// `display`. OUTPUT ends up holding either the earlier file or the complete
// new one (output.h says how off the main road: a copy under a lock, a
// descriptor by name). An OUTPUT named like a script that does not begin as
// a generated file is never replaced. `calls` stand in for the system calls
// that make the output. The handlers that clean up after a signal are the
// program's main to install: installSignalCleanup().
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     Display& display, const Options& options = {}, const FileCalls& calls = {});

// The same, with the classic console report on `console`.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options = {},
                     const FileCalls& calls = {});

// ---- Translating bytes held in memory ------------------------------------

// Translates `bytes` exactly as a file holding them is translated: the C++
// into `out`, the run (steps, echo, reports) on `display`. With
// `options.lineDirectives`, "#line" directives name `scriptName`. Returns ok;
// rejected with `options.strict` and a report (`out` then holds the C++ all
// the same); unwritable when `out` failed; or outOfMemory.
Status translateBytes(std::string_view bytes, Sink& out, Display& display,
                      const Options& options = {}, std::string_view scriptName = {});

// A report whose text is its own, to keep after the translation.
struct KeptReport {
  ReportKind kind;
  std::size_t line;      // counted from 1
  std::size_t column;    // counted from 1 in the file; 0 when tabs make it unknown
  std::size_t position;  // where in the line without its tabs, counted from 0
  std::string text;
};

struct Translation {
  Status status = Status::ok;
  std::string cpp;
  std::vector<KeptReport> reports;
};

// Translates `bytes` into a string and collects the reports, in one call.
Translation translateBytes(std::string_view bytes, const Options& options = {},
                           std::string_view scriptName = {});

// ---- The outline of a script ---------------------------------------------

// The structure of `bytes` as the translator reads it; never changes the translation.
Outline outline(std::string_view bytes);

// ---- Compiling what the translator writes --------------------------------

// The flags every build of generated C++ uses (the CMake rule, trundlet-run,
// the language server): the language's standard, wrapping int arithmetic,
// and no warning for the statement "0;" that follows each call expression.
const std::vector<std::string>& generatedCxxFlags();

// The optimisation flags for a release build of generated C++.
const std::vector<std::string>& generatedReleaseFlags();

// ---- The string-taking interface -----------------------------------------

// The four characters that separate a value from its target.
inline const std::string kArrow = " -> ";

// Returns `text` with every `ch` removed; the other characters keep their order.
std::string remove_char(std::string text, char ch);

// True when `pattern` occurs in `text` with at least one character after it.
bool searchText(std::string text, std::string pattern);

// Position of the last character of that first occurrence, or 0 when none.
std::int32_t getIndex(std::string text, std::string pattern);

// Translates one body or main-section line into its C++ fragment. Invalid
// lines and unknown escapes are reported on `console`; the result is "\n" for
// an invalid line and empty for a comment.
std::string createLine(std::string line, std::ostream& console = std::cout);

// Turns a header line such as "[int]F_AVG [int]a [int]b" into "int AVG(int a,int b){".
std::string functionHead(const std::string& header);

// The runtime functions that open every generated file.
const std::string& prelude();

}  // namespace trundlet
