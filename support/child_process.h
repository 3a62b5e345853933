// Starting other programs through posix_spawn: what they read, where their
// output goes, their process group, signals and environment; and watching
// them end without blocking, so that a caller may wait on them beside other
// descriptors.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include "descriptor.h"
#include "problem.h"

namespace support {

// What a child reads on its standard input.
enum class Input {
  none,       // /dev/null
  piped,      // a pipe whose writing end the parent holds (Child::input)
  inherited,  // the parent's own
};

// Where a child's standard output and standard error go.
enum class Output {
  inherited,  // both are the parent's
  onErrors,   // its standard output goes to the parent's standard error, as the
              // parent's standard output belongs to someone else
  captured,   // its standard output into a pipe that the parent reads (Child::output),
              // its standard error the parent's
  merged,     // both together into that pipe
  discarded,  // both to /dev/null
};

struct SpawnSetup {
  // The file to start, when it is not argv[0]: a path, never looked up on
  // PATH, such as a descriptor's (descriptorPath), which the child opens
  // as its own, before the descriptors closed on exec close.
  std::string program;
  Input input = Input::none;
  Output output = Output::inherited;
  // A process group of its own, so that a signal to the group reaches
  // whatever the child starts too.
  bool ownGroup = false;
  // Descriptors that the child finds at the numbers given (3 and up):
  // {the parent's descriptor, its number in the child}.
  std::vector<std::pair<int, int>> descriptors;
  // The child's working folder, as the number of one of `descriptors`
  // (changed to on the descriptor, which no link can redirect), or -1 to
  // work where the parent works.
  int workIn = -1;
  // Variables "NAME=VALUE" of the child's own, in place of the parent's of
  // the same names; the rest of its environment is the parent's. The
  // parent's own environment is never changed.
  std::vector<std::string> environment;
  // The child's signal mask; the parent's when null.
  const sigset_t* mask = nullptr;
  // Signals that the child gets at their default action, such as one that
  // the parent ignores.
  std::vector<int> defaultSignals;
};

// A child process, from its start until it is reaped.
class Child {
 public:
  Child() = default;
  // A child that has not been reaped is killed, with its group when it has
  // one of its own, and reaped.
  ~Child();
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Starts `argv` as `setup` says; argv[0] is a path, or a name looked up on
  // PATH, unless setup.program names the file to start. A problem, its error number from the step that failed, when it
  // cannot be started (ENOENT or EACCES: there is no such program).
  static Problem start(const std::vector<std::string>& argv, const SpawnSetup& setup, Child& child);

  // Started and not yet reaped.
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // A descriptor that polls readable once the child has ended (a pidfd);
  // -1 where the system gives none: then ended() is to be asked now and then.
  int process() const { return process_.get(); }

  // The reading end of captured output and the writing end of piped input;
  // not valid when there is none, or once the caller has let it go.
  Descriptor& output() { return output_; }
  const Descriptor& output() const { return output_; }
  Descriptor& input() { return input_; }

  // True once the child has ended, without waiting. It stays unreaped until
  // wait(), so that its number, and its group's, cannot be another's yet.
  bool ended() const;

  // Sends `signal` to the child's group when it has its own, else to it.
  void signal(int signal) const;

  // Waits for the child to end and reaps it: its exit status, or 128 + the
  // number of the signal that ended it. -1 for a child that is not running.
  int wait();

 private:
  // Kills and reaps a child that has not been reaped.
  void end();

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  Descriptor process_, output_, input_;
};

// The path by which a child finds its descriptor `descriptor` (and so the
// folder open there), which no link can redirect: /proc/self/fd/N.
std::string descriptorPath(int descriptor);

// `name` in the folder that a child finds at `descriptor`.
std::string inDescriptor(int descriptor, const std::string& name);

}  // namespace support
