#include "compile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

extern char** environ;

namespace trundlet_lsp {
namespace {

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
  // Its own group, so that cancelling reaches the compiler proper too; and
  // the signals this server ignores come back to their defaults.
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

}  // namespace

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

CompileStart Compiles::start(const std::string& uri, std::int64_t version, const std::string& cpp,
                             const CompileSettings& settings) {
  cancel(uri);
  std::string folder = privateFolder();
  if (folder.empty()) return {errno ? errno : EACCES, false};
  std::string path = folder + "/script.cpp";
  int pipeFds[2];
  int error = writeNew(path, cpp);
  if (error == 0 && ::pipe2(pipeFds, O_CLOEXEC) != 0) error = errno;
  int pid = 0;
  bool spawning = error == 0;
  if (spawning) {
    error = spawn(compileCommand(settings, path), pipeFds[1], pid);
    ::close(pipeFds[1]);
    if (error != 0) ::close(pipeFds[0]);
  }
  if (error != 0) {
    removeFolder(folder);
    return {error, spawning};
  }
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  jobs_.push_back({uri, version, pid, pipeFds[0], folder, {}});
  return {};
}

void Compiles::end(Job& job, bool kill) {
  if (kill) ::kill(-job.pid, SIGKILL);
  ::close(job.fd);
  while (::waitpid(job.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  removeFolder(job.folder);
}

void Compiles::cancel(const std::string& uri) {
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (job->uri != uri) {
      ++job;
      continue;
    }
    end(*job, true);
    job = jobs_.erase(job);
  }
}

void Compiles::cancelAll() {
  for (Job& job : jobs_) end(job, true);
  jobs_.clear();
}

void Compiles::addPollFds(std::vector<pollfd>& fds) const {
  for (const Job& job : jobs_) fds.push_back({job.fd, POLLIN, 0});
}

bool Compiles::drain(Job& job) {
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(job.fd, buffer, sizeof buffer);
    if (got > 0) {
      // A compiler gone wild is cut short rather than held in memory.
      if (job.output.size() < (std::size_t{16} << 20)) job.output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got == 0 || errno != EAGAIN;
  }
}

void Compiles::service(std::vector<CompileResult>& done) {
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (!drain(*job)) {
      ++job;
      continue;
    }
    end(*job, false);
    done.push_back({job->uri, job->version, std::move(job->output)});
    job = jobs_.erase(job);
  }
}

}  // namespace trundlet_lsp
