// The translator's functions: a script goes in line by line, C++ comes out.
//
// Every function works on plain strings. Positions count from 0, and reading a
// line at or past its end gives the character of code 0. Console messages are
// written to the stream passed in, one per line, each flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace trundlet {

// ---- Lines and searching (text.cpp) ----

// The four characters that separate a value from its target.
inline const std::string kArrow = " -> ";

// Returns `text` with every `ch` removed; the other characters keep their order.
std::string remove_char(std::string text, char ch);

// The four helpers below run once or more for every character of a line, so
// they are inline.

// Returns the character at `pos`, or code 0 at or past the end of `line`.
inline char charAt(const std::string& line, std::size_t pos) {
  return pos < line.size() ? line[pos] : '\0';
}

// Returns the character before `pos`, or code 0 when `pos` is 0.
inline char charBefore(const std::string& line, std::size_t pos) {
  return pos == 0 ? '\0' : charAt(line, pos - 1);
}

// True for the characters of code 0 and 20, which the scans drop.
inline bool isDropped(char ch) { return ch == '\0' || ch == '\x14'; }

// Appends the second "|", "&" or "=" (not after "!") that the character at
// `pos` gets in conditions and values; appends nothing for any other character.
inline void appendOperatorDouble(const std::string& line, std::size_t pos, std::string& out) {
  char ch = charAt(line, pos);
  if (ch == '|' || ch == '&') out += ch;
  if (ch == '=' && charBefore(line, pos) != '!') out += '=';
}

// True when `line` is at least as long as `prefix` and starts with it.
inline bool beginsWith(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && std::string_view(line.data(), prefix.size()) == prefix;
}

// Position just past the first occurrence of `pattern` that is followed by at
// least one more character, or npos when there is none. Shared by the two
// searches below and by the assignments, which need lines of any length.
std::size_t findFollowed(const std::string& text, const std::string& pattern);

// True when `pattern` occurs in `text` with at least one character after it.
bool searchText(std::string text, std::string pattern);

// Position of the last character of that first occurrence, or 0 when none.
std::int32_t getIndex(std::string text, std::string pattern);

// Writes `text` and a line feed to `console` and flushes it.
void say(std::ostream& console, std::string_view text);

// ---- One line (dispatch.cpp, call.cpp, assignment.cpp) ----

// Translates one body or main-section line into its C++ fragment. Invalid
// lines and unknown escapes are reported on `console`; the result is "\n" for
// an invalid line and empty for a comment.
std::string createLine(std::string line, std::ostream& console = std::cout);

// Translates a line that begins with "F_" and has no arrow into a call.
std::string callStatement(const std::string& line, std::ostream& console);

// Appends what the escape "@" + `letter` stands for, or reports an unknown letter.
void appendEscape(std::string& fragment, char letter, std::ostream& console);

// Translates a line that holds the arrow: a declaration when it begins with
// "[", otherwise an assignment to an existing variable.
std::string assignment(const std::string& line, std::ostream& console);

// ---- The generated file (prelude.cpp, program.cpp) ----

// The runtime functions that open every generated file.
const std::string& prelude();

// Turns a header line such as "[int]F_AVG [int]a [int]b" into "int AVG(int a,int b){".
std::string functionHead(const std::string& header);

// Receives each piece of the generated file in order; returns false when the
// piece could not be written, which ends the translation.
using Sink = std::function<bool(std::string_view)>;

// Writes the whole generated file for `lines` to `sink`: prelude, one function
// per definition block, then main. Returns false as soon as the sink fails.
bool writeProgram(const std::vector<std::string>& lines, const Sink& sink, std::ostream& console);

// ---- Reading a script (script.cpp) ----

// Splits `chunk` into lines: each complete line loses its tabs, is echoed to
// `console` and joins `lines`; an unfinished last line waits in `partial`.
void takeLines(std::string_view chunk, std::string& partial, std::vector<std::string>& lines,
               std::ostream& console);

// Ends the script: text left in `partial` becomes its last line.
void finishLines(std::string& partial, std::vector<std::string>& lines, std::ostream& console);

// Reads the whole open file `fd` into `lines`; false on a read error.
bool readScript(int fd, std::vector<std::string>& lines, std::ostream& console);

// ---- Writing the generated file (output.cpp) ----

// Writes up to `size` bytes to `fd` the way write(2) does: the count written,
// or -1 with errno set. Tests pass a stand-in to make a chosen write fail.
using WriteCall = std::function<std::ptrdiff_t(int fd, const void* data, std::size_t size)>;

// An output file being written. `regular`, `device` and `inode` tell whether
// a failed run may remove it: only a regular file that this run truncated or
// created is removed, never a device. An empty `write` means write(2) itself.
struct OutputFile {
  int fd = -1;
  WriteCall write;
  bool regular = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  std::string pending;
};

// Opens `path` for writing, creating or emptying it; false when it cannot.
bool openOutput(OutputFile& out, const std::string& path);

// Queues `piece` for writing; false once a write has failed.
bool writeOutput(OutputFile& out, std::string_view piece);

// Writes what is queued and closes the file; false when either fails.
bool closeOutput(OutputFile& out);

// After a failure: closes the file and removes what this run wrote to `path`.
void discardOutput(OutputFile& out, const std::string& path);

// ---- A whole run (run.cpp) ----

enum class Status {
  ok,          // translated (invalid lines included)
  unreadable,  // the script could not be opened or read
  unwritable,  // the output could not be opened, written or closed
  sameFile,    // the output is the script itself
};

// Translates the script at `scriptPath` into `outputPath`, reporting on
// `console`, with every write to the output going through `write` (write(2)
// when empty). A failed output leaves no partial regular file behind.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const WriteCall& write = {});

}  // namespace trundlet
