// Runs a program as a child process with given standard input, for tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number when killed
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// How standard input reaches the child.
enum class Input {
  closeAfter,  // `input` is written, then the pipe is closed (end of input)
  keepOpen,    // `input` is written and the pipe stays open until the child ends
};

// Runs `argv` (argv[0] is a path) with `input` on standard input, waits for it
// to end and returns what it wrote. `directory`, when not empty, is its cwd.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         Input mode = Input::closeAfter, const std::string& directory = "");

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Writes `bytes` to `path`, replacing it; false on failure.
bool writeFile(const std::string& path, const std::string& bytes);

// Creates a fresh empty directory under the system's temporary folder.
std::string makeTempDir();

}  // namespace testing_support
