// Child processes through posix_spawn, and exec.
#include "launch.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interrupt.h"

extern char** environ;

namespace trundlet_run {
namespace {

std::vector<char*> pointers(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Reads the pipe `fd` to its end into `text`, then closes it.
void drain(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
}

// Waits for the child; a signal that ends the run ends the child too (one
// from the terminal has reached it already, one sent to the runner alone has not).
int waitFor(pid_t pid) {
  int status = 0;
  bool passedOn = false;
  for (;;) {
    if (!passedOn && caughtSignal() != 0) {
      ::kill(pid, caughtSignal());
      passedOn = true;
    }
    if (::waitpid(pid, &status, 0) >= 0) break;
    if (errno != EINTR) return 128;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildEnd runChild(const std::vector<std::string>& argv, std::string* captured, Output output,
                  const std::string& directory) {
  ChildEnd end;
  if (caughtSignal() != 0) return end.error = EINTR, end;  // the run is ending: nothing more starts
  int out[2] = {-1, -1};
  if (captured && ::pipe2(out, O_CLOEXEC) != 0) return end.error = errno, end;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == Output::silent) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (captured) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (!captured && output == Output::toErrors) {
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  std::vector<char*> args = pointers(argv);
  int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (captured) ::close(out[1]);
  if (error != 0) {
    if (captured) ::close(out[0]);
    return end.error = error, end;
  }
  if (captured) drain(out[0], *captured);
  end.started = true;
  end.status = waitFor(pid);
  return end;
}

ChildTemporaryFolder::ChildTemporaryFolder(const std::string& folder) {
  const char* before = std::getenv("TMPDIR");
  had_ = before != nullptr;
  if (had_) before_ = before;
  ::setenv("TMPDIR", folder.c_str(), 1);
}

ChildTemporaryFolder::~ChildTemporaryFolder() {
  if (had_) {
    ::setenv("TMPDIR", before_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

void replaceWith(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> args = pointers(argv);
  ::execv(path.c_str(), args.data());
}

void replaceWith(int fd, const std::vector<std::string>& argv) {
  std::vector<char*> args = pointers(argv);
  ::fexecve(fd, args.data(), environ);
}

}  // namespace trundlet_run
