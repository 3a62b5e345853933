// The translator's functions: a script goes in line by line, C++ comes out.
//
// These take and return plain strings; positions count from 0, and reading a
// line at or past its end gives the character of code 0. Console messages go
// to the stream passed in, one line at a time, each flushed. Inside, the same
// work runs over views of one buffer (text.h, lines.h, program.h, script.h).
#pragma once

#include <cstdint>
#include <iostream>
#include <string>

#include "display.h"
#include "options.h"
#include "output.h"

namespace trundlet {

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

// Translates the script at `scriptPath` into `outputPath`, showing the run on
// `display`. OUTPUT ends up holding either the earlier file or the complete
// new one. `calls` stand in for the system calls that make the output.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     Display& display, const Options& options = {}, const FileCalls& calls = {});

// The same, with the console report on `console`.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options = {},
                     const FileCalls& calls = {});

}  // namespace trundlet
