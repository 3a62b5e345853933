#include "compile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

extern char** environ;

namespace trundlet_lsp {
namespace {

// A compiler gone wild is cut short rather than held in memory.
constexpr std::size_t kMostOutput = std::size_t{16} << 20;

// A fresh folder that only this user may enter, under $TMPDIR or /tmp;
// empty on failure, with errno set.
std::string privateFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trundlet-lsp-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  struct stat info;
  // mkdtemp makes it 0700 and ours; checked all the same before anything goes in.
  if (::lstat(pattern.c_str(), &info) != 0 || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0 || !S_ISDIR(info.st_mode)) {
    ::rmdir(pattern.c_str());
    errno = EPERM;
    return {};
  }
  return pattern;
}

// Writes `bytes` to the new file `path`; the errno, or 0.
int writeNew(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      int error = errno;
      ::close(fd);
      return error ? error : EIO;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return ::close(fd) == 0 ? 0 : errno;
}

void removeFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// Spawns `argv` in a process group of its own, output and errors to
// `out`; the errno, or 0.
int spawn(const std::vector<std::string>& argv, int out, int& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  posix_spawnattr_init(&attributes);
  // Its own group, so that stopping reaches the compiler proper and every
  // child too; and the signals this server ignores come back to their defaults.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  int error = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  pid = child;
  return error;
}

// A descriptor that polls readable once process `pid` has ended; -1 where
// the system gives none.
int processDescriptor(int pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// True once process `pid` has ended; it stays unreaped, so that its
// process group cannot be another's yet.
bool hasEnded(int pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

}  // namespace

std::size_t processors() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
  }
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

std::string compilerOf(const CompileSettings& settings) {
  if (!settings.compiler.empty()) return settings.compiler;
  const char* cxx = std::getenv("CXX");
  return cxx && *cxx ? cxx : "c++";
}

std::vector<std::string> compileCommand(const CompileSettings& settings, const std::string& cppPath) {
  std::vector<std::string> argv = {compilerOf(settings)};
  const std::vector<std::string>& generated = trundlet::generatedCxxFlags();
  argv.insert(argv.end(), generated.begin(), generated.end());
  argv.insert(argv.end(), settings.flags.begin(), settings.flags.end());
  argv.insert(argv.end(), {"-fsyntax-only", "-fdiagnostics-color=never", cppPath});
  return argv;
}

Compile::Compile(const CompileSettings& settings, const std::string& cpp) {
  folder_ = privateFolder();
  if (folder_.empty()) {
    start_ = {errno ? errno : EACCES, false};
    return;
  }
  std::string path = folder_ + "/script.cpp";
  int pipeFds[2];
  int error = writeNew(path, cpp);
  if (error == 0 && ::pipe2(pipeFds, O_CLOEXEC) != 0) error = errno;
  bool spawning = error == 0;
  if (spawning) {
    error = spawn(compileCommand(settings, path), pipeFds[1], pid_);
    ::close(pipeFds[1]);
    if (error != 0) ::close(pipeFds[0]);
  }
  if (error != 0) {
    pid_ = -1;
    finish();
    start_ = {error, spawning};
    return;
  }
  out_ = pipeFds[0];
  ::fcntl(out_, F_SETFL, O_NONBLOCK);
  pidfd_ = processDescriptor(pid_);
}

Compile::~Compile() {
  stop();
  finish();
}

void Compile::addPollFds(std::vector<pollfd>& fds) const {
  if (out_ >= 0) fds.push_back({out_, POLLIN, 0});
  if (pidfd_ >= 0) fds.push_back({pidfd_, POLLIN, 0});
}

bool Compile::ended() {
  if (pid_ < 0) return true;
  readOutput();
  if (!hasEnded(pid_)) return false;
  // What the compiler left running goes with it; what it wrote is read
  // while its children are dying, and whatever they hold is not waited for.
  stop();
  readOutput();
  finish();
  return true;
}

void Compile::stop() {
  if (pid_ >= 0) ::kill(-pid_, SIGKILL);
}

void Compile::readOutput() {
  char buffer[16384];
  // A compiler that writes without end is read a part at a time, so that
  // the server's loop comes round to its input in between.
  for (int reads = 0; out_ >= 0 && reads < 64; ++reads) {
    ssize_t got = ::read(out_, buffer, sizeof buffer);
    if (got > 0) {
      if (output_.size() < kMostOutput) output_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    ::close(out_);
    out_ = -1;
  }
}

// Reaps the process, closes the descriptors and removes the folder.
void Compile::finish() {
  if (pid_ >= 0) {
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  for (int* fd : {&out_, &pidfd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!folder_.empty()) removeFolder(folder_);
  folder_.clear();
}

}  // namespace trundlet_lsp
