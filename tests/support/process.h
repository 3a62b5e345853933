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
// When no process can be started the status is -1.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         Input mode = Input::closeAfter, const std::string& directory = "");

// `argv` as a command run through the shell under a file-size limit of one
// block (ulimit -f 1), with SIGXFSZ at its default or, with `ignoreSignal`,
// ignored; its standard output goes to the file `output` when that is not
// empty. Writes past the limit then fail part way through.
std::vector<std::string> underSizeLimit(const std::vector<std::string>& argv, bool ignoreSignal,
                                        const std::string& output = "");

// A child whose standard output the test reads while it runs; its standard
// input is /dev/null and its standard error is the test's own.
struct RunningChild {
  int pid = -1;
  int out = -1;        // the read end of its standard output, -1 once closed
  std::string seen;    // what it has written so far
};

// Starts `argv`; pid -1 when no process can be started. With `defaultSigpipe` the child starts with SIGPIPE at its
// default, whatever the test's own disposition is; otherwise it inherits it.
// Its standard error goes to `errors` when that is not empty.
RunningChild startChild(const std::vector<std::string>& argv, bool defaultSigpipe = true,
                        const std::string& errors = "");

// Reads the child's output until `text` has appeared in it; false when the
// output ends first.
bool readUntil(RunningChild& child, const std::string& text);

// Closes the test's end of the child's output: its next write finds no reader.
void stopReading(RunningChild& child);

// Reads whatever output is left, waits for the child and returns its status
// as runProcess does: the exit status, or 128 + the signal that ended it.
int finishChild(RunningChild& child);

// True while process `pid` runs: not once it has ended, reaped or not.
bool alive(int pid);

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Writes `bytes` to `path`, replacing it; false on failure.
bool writeFile(const std::string& path, const std::string& bytes);

// Creates a fresh empty directory under the system's temporary folder.
std::string makeTempDir();

}  // namespace testing_support
