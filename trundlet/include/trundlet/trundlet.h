// The library's front door: what a program built on the translator may use.
//
// The core: bytes held in memory turned into answers. Translate a script
// into C++ with its reports as data; outline it and re-indent it
// (outline.h); ask the facts of each of its lines (facts.h); the flags that
// compile generated C++; the reports in the form compilers use; and the
// string-taking functions of the translator's first interface. The core
// makes no system call, keeps no process state and throws nothing: each
// result carries a Status (status.h), out of memory included; only the
// functions that return a bare string (the reports' wording and the first
// interface's) can end in std::bad_alloc, as any string can. It builds for
// WebAssembly as the target trundlet_core, trundlet::core once installed.
//
// Translating a file into a file is the file side's, in file.h (POSIX;
// trundlet::library links both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <trundlet/facts.h>
#include <trundlet/options.h>
#include <trundlet/outline.h>
#include <trundlet/report.h>
#include <trundlet/status.h>

namespace trundlet {

// ---- Translating bytes held in memory ------------------------------------

// Translates `bytes` exactly as a file holding them is translated, into a
// string, and collects the reports. With `options.lineDirectives`, "#line"
// directives name `options.lineName`, or `scriptName` when that is empty. The status is ok; rejected with
// `options.strict` and a report (the C++ is there all the same); or
// outOfMemory, with nothing else.
Translation translateBytes(std::string_view bytes, const Options& options = {},
                           std::string_view scriptName = {});

// ---- Reports as compilers write them -------------------------------------

// "SCRIPT:LINE[:COLUMN]: SEVERITY: invalid line: TEXT", "...: unknown
// escape character: X" or "...: the line ends with a carriage return
// (Windows line ends?)", one line without its line feed, control bytes of
// the script's name and of the text escaped: as `trundlet --quiet` writes
// `report`, with "warning" or "error" for `severity`.
std::string compilerText(const KeptReport& report, std::string_view script,
                         std::string_view severity);

// `path` between single quotes, its control bytes escaped ("\r", "\x00"),
// as every line of the toolchain names a file.
std::string quoted(std::string_view path);

// ---- Compiling what the translator writes --------------------------------

// The flags every build of generated C++ uses (the CMake rule, trundlet-run,
// the language server): the language's standard, wrapping int arithmetic,
// and no warning for the statement "0;" that follows each call expression.
const std::vector<std::string>& generatedCxxFlags();

// The optimisation flags for a release build of generated C++.
const std::vector<std::string>& generatedReleaseFlags();

// The runtime functions that open every generated file.
const std::string& prelude();

// The prelude's declarations, for code compiled apart from the prelude's
// functions (a precompiled header, the runner's and the language server's):
// the prelude with each plain function's body replaced by ";", its
// templates whole. Empty when the prelude does not split so.
const std::string& preludeDeclarations();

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

}  // namespace trundlet
