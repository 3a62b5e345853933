// Child processes through posix_spawn, and exec.
#include "launch.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "descriptor.h"
#include "interrupt.h"

extern char** environ;

namespace trundlet_run {
namespace {

using support::Descriptor;

// Without a descriptor to wait on, the wait looks this often.
constexpr int kTick = 20;

// How long a child stopped by a signal may take to end before it is killed.
constexpr int kGrace = 2000;

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& text : strings) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// The runner's environment with TMPDIR set to `tmpdir`, when it is not empty.
std::vector<std::string> environment(const std::string& tmpdir) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    bool replaced = !tmpdir.empty() && std::strncmp(*variable, "TMPDIR=", 7) == 0;
    if (!replaced) variables.emplace_back(*variable);
  }
  if (!tmpdir.empty()) variables.push_back("TMPDIR=" + tmpdir);
  return variables;
}

// A descriptor of `fd` from 10 up, so that putting one at 3 or 4 cannot
// overwrite the other before it is moved.
Descriptor above(int fd) { return Descriptor(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 10)); }

class Spawn {
 public:
  Spawn() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  void output(Output output, int pipe) {
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output == Output::silent) {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else if (output == Output::captured) {
      posix_spawn_file_actions_adddup2(&actions_, pipe, STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO);
    }
  }

  // The folders at their numbers; the working folder `folder` itself when
  // `inFolder`, changed to on its descriptor, as a path could be redirected.
  void folders(int folder, int parts, bool inFolder) {
    if (folder >= 0) posix_spawn_file_actions_adddup2(&actions_, folder, kFolderDescriptor);
    if (parts >= 0) posix_spawn_file_actions_adddup2(&actions_, parts, kPartsDescriptor);
    if (folder >= 0 && inFolder)
      posix_spawn_file_actions_addfchdir_np(&actions_, kFolderDescriptor);
  }

  // Its own process group, so that stopping it reaches the compiler proper
  // and whatever else it starts; the signal mask the runner was given.
  int start(pid_t& pid, std::vector<std::string> argv, std::vector<std::string> env) {
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setsigmask(&attributes_, &startingMask());
    posix_spawnattr_setflags(&attributes_,
                             static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK));
    std::vector<char*> args = pointers(argv);
    std::vector<char*> variables = pointers(env);
    return ::posix_spawn(&pid, args[0], &actions_, &attributes_, args.data(), variables.data());
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Milliseconds on the monotonic clock.
long long now() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Reads what the pipe holds now into `text`; false at its end.
bool readSome(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

bool exited(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT: the child stays a zombie, so its group's number cannot be
  // reused before what is left of the group has been stopped.
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

struct Watch {
  pid_t pid;
  Descriptor process;  // a pidfd, where the kernel has them
  Descriptor output;   // the captured output's pipe, until its end
  std::string* captured;
  long long deadline;  // 0: none
  int stage = 0;       // 1: the run's signal sent to the group, 2: killed
};

// The time to wait next: until the deadline, or a tick without a pidfd.
int nextWait(const Watch& watch) {
  int wait = watch.process.valid() ? -1 : kTick;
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
    ::kill(-watch.pid, signal != 0 ? signal : SIGKILL);
    watch.stage = signal != 0 ? 1 : 2;
    watch.deadline = watch.stage == 1 ? now() + kGrace : 0;
  } else if (watch.stage == 1 && now() >= watch.deadline) {
    ::kill(-watch.pid, SIGKILL);
    watch.stage = 2;
    watch.deadline = 0;
  }
}

// Waits for the child while reading its captured output, then reaps it.
ChildEnd waitFor(Watch& watch) {
  ChildEnd end;
  end.started = true;
  while (!exited(watch.pid)) {
    stopIfDue(watch, end);
    pollfd fds[2] = {{watch.process.get(), POLLIN, 0}, {watch.output.get(), POLLIN, 0}};
    waitReady(fds, 2, nextWait(watch));
    if (watch.output.valid() && fds[1].revents != 0 &&
        !readSome(watch.output.get(), *watch.captured)) {
      watch.output.reset();
    }
  }
  // What the group started may outlive the child: nothing of a stopped run stays.
  if (watch.stage != 0) ::kill(-watch.pid, SIGKILL);
  if (watch.output.valid()) readSome(watch.output.get(), *watch.captured);
  int status = 0;
  while (::waitpid(watch.pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

Descriptor pidfdOf(pid_t pid) {
#if defined(SYS_pidfd_open)
  return Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return Descriptor();
#endif
}

}  // namespace

std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

std::string inDescriptor(int descriptor, const std::string& name) {
  return descriptorPath(descriptor) + "/" + name;
}

ChildEnd runChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  ChildEnd end;
  if (caughtSignal() != 0) return end.error = EINTR, end;  // the run is ending: nothing more starts
  int out[2] = {-1, -1};
  bool capture = setup.output == Output::captured;
  if (capture && ::pipe2(out, O_CLOEXEC) != 0) {
    end.error = errno;
    return end;
  }
  Descriptor reading(out[0]), writing(out[1]);
  Descriptor folder = above(setup.folder), parts = above(setup.parts);
  Spawn spawn;
  spawn.output(setup.output, writing.get());
  spawn.folders(folder.get(), parts.get(), setup.inFolder);
  pid_t pid = 0;
  std::string tmpdir = folder.valid() ? descriptorPath(kFolderDescriptor) : "";
  int error = spawn.start(pid, argv, environment(tmpdir));
  writing.reset();
  if (error != 0) return end.error = error, end;
  if (capture) ::fcntl(reading.get(), F_SETFL, O_NONBLOCK);
  Watch watch{pid, pidfdOf(pid), std::move(reading), setup.captured,
              setup.seconds > 0 ? now() + setup.seconds * 1000LL : 0};
  return waitFor(watch);
}

int replaceWith(int fd, const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  std::vector<char*> list = pointers(args);
  restoreStartingMask();
  // The open file through its link in /proc, as fexecve does without
  // execveat: a program started so starts some 0.1 ms sooner than through
  // execveat. Without /proc, fexecve.
  ::execve(descriptorPath(fd).c_str(), list.data(), environ);
  if (errno == ENOENT) ::fexecve(fd, list.data(), environ);
  return errno;
}

}  // namespace trundlet_run
