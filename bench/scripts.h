// Scripts for the benchmarks: generated into a temporary directory, never into
// the source tree, and removed when the benchmark ends.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// One line of each kind that createLine translates, built to about `bytes`
// bytes by repeating its body (0 keeps the line at its natural length).
std::string controlLine(std::size_t bytes);
std::string callStatementLine(std::size_t bytes);
std::string typedAssignmentLine(std::size_t bytes);
std::string callExpressionLine(std::size_t bytes);
std::string invalidLine(std::size_t bytes);

// A fresh directory under the system's temporary folder, removed with its
// files when the program ends.
const std::string& scratchDir();

// Writes a script of `lines` mixed lines (every line kind, tab indentation,
// comments and definition blocks, then ENTRY and the main section) to `path`;
// returns its size in bytes.
std::size_t writeMixedScript(const std::string& path, std::size_t lines);

// Writes a script of about `lines` lines that compiles and runs at once,
// shaped as the mixed script (a fifth of its lines definition blocks, then
// main sections of every statement kind, its variables declared), with
// `salt` in its first line, a comment, so that each salt is a new program;
// returns its size.
std::size_t writeProgramScript(const std::string& path, std::size_t lines, std::size_t salt);

// Writes a script of `lines` empty lines to `path`; returns its size.
std::size_t writeEmptyLinesScript(const std::string& path, std::size_t lines);

// Writes a script of a hundred short lines of several kinds, one of them
// invalid, to `path`: a run of it is almost all starting and ending the process.
void writeShortScript(const std::string& path);

// Writes a script of an ENTRY line and one typed assignment of `bytes` bytes
// (escapes, spaces, operators and tabs in its value) to `path`; returns its size.
std::size_t writeLongLineScript(const std::string& path, std::size_t bytes);

// Writes a script of an ENTRY line and one invalid line of `bytes` NUL bytes,
// whose report is four times as long once made visible; returns its size.
std::size_t writeReportedLineScript(const std::string& path, std::size_t bytes);

}  // namespace bench
