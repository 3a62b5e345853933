// Child processes for the whole-run benchmarks.
#include "child.h"

#include <chrono>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

// In the child: the console and standard error go to /dev/null, then the
// program replaces it. Reports on standard error are part of a run's work,
// but where they end up (a terminal, a build log) is not the program's.
[[noreturn]] void startProgram(const std::vector<std::string>& argv, const std::string& output) {
  int null = ::open("/dev/null", O_RDWR);
  int out = output.empty() ? null : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (null < 0 || out < 0) ::_exit(126);
  ::dup2(null, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

ChildRun runChild(const std::vector<std::string>& argv, const std::string& output) {
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  // fork, not vfork or posix_spawn: the kernel counts the memory the child
  // starts with towards its peak. A forked child starts with the
  // benchmark's resident pages as they are now, which stay small as no
  // script is ever held in memory; a vforked one would carry the benchmark's
  // highest peak so far into every figure.
  pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) startProgram(argv, output);
  int status = 0;
  struct rusage usage {};
  // The child's peak memory comes from the kernel's own account of it.
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.pageFaults = usage.ru_minflt + usage.ru_majflt;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace bench
