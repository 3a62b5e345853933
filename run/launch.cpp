// Waiting for a compiler while the run may be told to end, and exec.
#include "launch.h"

#include <cerrno>
#include <ctime>

#include <unistd.h>

#include "interrupt.h"
#include "whole_io.h"

extern char** environ;

namespace trundlet_run {
namespace {

using support::Child;

// Without a descriptor to wait on, the wait looks this often.
constexpr int kTick = 20;

// How long a child stopped by a signal may take to end before it is killed.
constexpr int kGrace = 2000;

// Milliseconds on the monotonic clock.
long long now() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

support::SpawnSetup spawnSetup(const ChildSetup& setup) {
  support::SpawnSetup spawn;
  spawn.output = setup.output;
  spawn.ownGroup = true;  // so that stopping it reaches whatever the compiler starts
  spawn.mask = &startingMask();
  if (setup.parts >= 0) spawn.descriptors.push_back({setup.parts, kPartsDescriptor});
  if (setup.folder >= 0) {
    spawn.descriptors.push_back({setup.folder, kFolderDescriptor});
    spawn.environment.push_back("TMPDIR=" + support::descriptorPath(kFolderDescriptor));
    if (setup.inFolder) spawn.workIn = kFolderDescriptor;
  }
  return spawn;
}

struct Watch {
  Child& child;
  std::string* captured;
  long long deadline;  // 0: none
  int stage = 0;       // 1: the run's signal sent to the group, 2: killed
};

// The time to wait next: until the deadline, or a tick without a pidfd.
int nextWait(const Watch& watch) {
  int wait = watch.child.process() >= 0 ? -1 : kTick;
  if (watch.deadline == 0) return wait;
  long long left = watch.deadline - now();
  int until = left > 0 ? static_cast<int>(left) : 0;
  return wait < 0 ? until : std::min(wait, until);
}

// Stops the child's whole group (the compiler proper and whatever else it
// started) when the run is ending or the deadline has passed, and kills it
// if it has not ended after a grace time.
void stopIfDue(Watch& watch, ChildEnd& end) {
  if (watch.stage == 0) {
    int signal = caughtSignal();
    bool late = watch.deadline != 0 && now() >= watch.deadline;
    if (signal == 0 && !late) return;
    end.timedOut = signal == 0;
    watch.child.signal(signal != 0 ? signal : SIGKILL);
    watch.stage = signal != 0 ? 1 : 2;
    watch.deadline = watch.stage == 1 ? now() + kGrace : 0;
  } else if (watch.stage == 1 && now() >= watch.deadline) {
    watch.child.signal(SIGKILL);
    watch.stage = 2;
    watch.deadline = 0;
  }
}

// Waits for the child while reading its captured output, then reaps it.
ChildEnd waitFor(Watch& watch) {
  ChildEnd end;
  support::Descriptor& output = watch.child.output();
  while (!watch.child.ended()) {
    stopIfDue(watch, end);
    pollfd fds[2] = {{watch.child.process(), POLLIN, 0}, {output.get(), POLLIN, 0}};
    waitReady(fds, 2, nextWait(watch));
    if (fds[1].revents != 0) support::readReady(output, *watch.captured);
  }
  // What the group started may outlive the child: nothing of a stopped run stays.
  if (watch.stage != 0) watch.child.signal(SIGKILL);
  if (output.valid()) support::readReady(output, *watch.captured);
  end.status = watch.child.wait();
  return end;
}

}  // namespace

ChildEnd runChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  ChildEnd end;
  // The run is ending: nothing more starts.
  if (caughtSignal() != 0) return end.notStarted = support::problemOf(EINTR), end;
  Child child;
  end.notStarted = Child::start(argv, spawnSetup(setup), child);
  if (!end.started()) return end;
  Watch watch{child, setup.captured, setup.seconds > 0 ? now() + setup.seconds * 1000LL : 0};
  return waitFor(watch);
}

support::Problem startProgram(int fd, const std::vector<std::string>& argv, Child& child) {
  support::SpawnSetup setup;
  // The open file through its link in /proc, which the child opens before
  // its copy of the descriptor closes on exec, as replaceWith does.
  setup.program = support::descriptorPath(fd);
  setup.input = support::Input::inherited;
  setup.mask = &startingMask();
  return Child::start(argv, setup, child);
}

void stopProgram(Child& child, int signal) {
  if (!child.running()) return;
  child.signal(signal);
  long long deadline = now() + kGrace;
  for (long long left = kGrace; !child.ended() && left > 0; left = deadline - now()) {
    pollfd fd{child.process(), POLLIN, 0};
    waitReady(&fd, 1, child.process() >= 0 ? static_cast<int>(left) : kTick);
  }
  if (!child.ended()) child.signal(SIGKILL);
  child.wait();
}

support::Problem replaceWith(int fd, const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  std::vector<char*> list;
  for (std::string& arg : args) list.push_back(arg.data());
  list.push_back(nullptr);
  restoreStartingMask();
  // The open file through its link in /proc, as fexecve does without
  // execveat: a program started so starts some 0.1 ms sooner than through
  // execveat. Without /proc, fexecve.
  ::execve(support::descriptorPath(fd).c_str(), list.data(), environ);
  if (errno == ENOENT) ::fexecve(fd, list.data(), environ);
  int error = errno;
  return support::problemOf(error);
}

}  // namespace trundlet_run
