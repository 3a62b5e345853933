// Starting other programs: the compiler as a child to wait for, and the
// script's program in place of the runner.
#pragma once

#include <string>
#include <vector>

namespace trundlet_run {

// How a child ended.
struct ChildEnd {
  bool started = false;  // false: it could not be started, and `error` says why
  int error = 0;
  int status = 0;  // its exit status, or 128 + the signal that ended it
};

// Where a child's output goes.
enum class Output {
  toErrors,  // standard output too to the runner's standard error: its own output is the program's
  silent,    // both to /dev/null
};

// Runs `argv` (argv[0] is a path) and waits for it, its standard input
// /dev/null. Its standard output goes into `*captured` when that is given.
// It works in `directory` when that is not empty.
ChildEnd runChild(const std::vector<std::string>& argv, std::string* captured = nullptr,
                  Output output = Output::toErrors, const std::string& directory = "");

// For as long as it lives, the children that start have TMPDIR set to
// `folder`: a compiler's own temporary files then go with the run's folder,
// even those of a compiler stopped half-way, whose parts may outlive it.
class ChildTemporaryFolder {
 public:
  explicit ChildTemporaryFolder(const std::string& folder);
  ~ChildTemporaryFolder();
  ChildTemporaryFolder(const ChildTemporaryFolder&) = delete;
  ChildTemporaryFolder& operator=(const ChildTemporaryFolder&) = delete;

 private:
  bool had_ = false;
  std::string before_;
};

// Replaces the runner with the program at `path`, whose argv is `argv`.
// Returns only when that fails, with errno set.
void replaceWith(const std::string& path, const std::vector<std::string>& argv);

// The same for the program open as `fd`, whose file may be gone already.
void replaceWith(int fd, const std::vector<std::string>& argv);

}  // namespace trundlet_run
