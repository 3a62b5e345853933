// Starting other programs: the compiler as a child to wait for, in a process
// group of its own, and the script's program in place of the runner.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "problem.h"

namespace trundlet_run {

// How a child ended.
struct ChildEnd {
  support::Problem notStarted;  // why it could not be started; empty when it was
  int status = 0;               // its exit status, or 128 + the signal that ended it
  bool timedOut = false;        // it was stopped at its time limit

  bool started() const { return !notStarted.failed(); }
  bool succeeded() const { return started() && status == 0; }
};

// The descriptor numbers at which a child finds the folders it is given, by
// paths that no link can redirect (support::inDescriptor). The child's
// working folder stays the runner's unless it is asked to work in its
// folder, so that the user's own flags name files as they were written.
constexpr int kPartsDescriptor = 3;
constexpr int kFolderDescriptor = 4;

struct ChildSetup {
  // Standard output to the runner's standard error (the runner's own output
  // is the program's), to /dev/null with standard error, or captured.
  support::Output output = support::Output::onErrors;
  std::string* captured = nullptr;  // for support::Output::captured
  // The run's folder, found at kFolderDescriptor and as the child's TMPDIR,
  // when not -1: a compiler's own temporary files then go with it, even
  // those of a compiler stopped half-way.
  int folder = -1;
  // Works in `folder` rather than in the runner's working folder: a compile
  // whose command line names its files the same in every run.
  bool inFolder = false;
  int parts = -1;   // a folder it finds at kPartsDescriptor, or -1
  int seconds = 0;  // the time it may take, 0 for no limit
};

// Runs `argv` (argv[0] is a path) in a process group of its own, with the
// signal mask the runner was given, and waits for it, its standard input
// /dev/null. A signal that ends the run stops the whole group; so does the
// time limit.
ChildEnd runChild(const std::vector<std::string>& argv, const ChildSetup& setup = {});

// Starts the program open as `fd` (its file may be gone already), whose
// argv is `argv`, as a child with the runner's standard streams, in the
// runner's process group, so that it has the terminal as the runner has,
// and with the signal mask the runner was given.
support::Problem startProgram(int fd, const std::vector<std::string>& argv, support::Child& child);

// Stops `child`, started by startProgram: `signal`, then SIGKILL if it has
// not ended after a grace time; then reaps it. Nothing when it is not running.
void stopProgram(support::Child& child, int signal);

// Replaces the runner with the program open as `fd` (its file may be gone
// already), whose argv is `argv`, with the signal mask the runner was given:
// the file of the descriptor itself, never one found by a path again.
// Returns only when that fails, with why.
support::Problem replaceWith(int fd, const std::vector<std::string>& argv);

}  // namespace trundlet_run
