// The layout of a generated file: the prelude, one function per definition
// block, then main around the main section.
#pragma once

#include <string>
#include <string_view>

#include "display.h"
#include "script.h"
#include "sink.h"

namespace trundlet {

// Appends the function head of a header line such as "[int]F_AVG [int]a
// [int]b": "int AVG(int a,int b){".
void appendFunctionHead(std::string_view header, Sink& out);

// The function's name in a header line: the view of it within `header`.
std::string_view functionName(std::string_view header);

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
