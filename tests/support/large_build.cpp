// Processes with their output in files, the generated project, distccd
// servers on loopback and ccache's counters.
#include "large_build.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

// Runs outside programs for tests of large builds: start() spawns each with its output appended to
// a log file, and results are read back from such files, not through pipes. writeProject() lays
// out scripts and CMake lists, which configure() and buildCommand() turn into a Ninja build;
// Project finds the results by the same folder arithmetic. A DistccServer owns a child that leads
// its own process group, and counts its compiles from its log. A Child's pid is the shared state:
// reaping sets it back to -1, after which wait() and kill() have nothing to act on.
extern char** environ;

namespace large_build {
namespace {

namespace fs = std::filesystem;

// This process's environment with `added` put first, so that they win.
std::vector<std::string> withEnvironment(const std::vector<std::string>& added) {
  std::vector<std::string> all = added;
  for (char** entry = environ; *entry != nullptr; ++entry) all.emplace_back(*entry);
  return all;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive the list and stay
// unchanged. The closing null ends the array, as posix_spawn requires of both arguments and
// environment.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& text : strings) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // The flush comes before the check because a full disk shows only once the buffered bytes are
  // written. A file that did not open gives false too.
  return static_cast<bool>(file.flush());
}

// "p0042" for 42: names that sort as the programs are numbered.
std::string number(std::size_t i) {
  // The length is tested first because the subtraction is unsigned and would wrap for five digits:
  // 12345 gives p12345. Names sort in number order up to p9999.
  std::string digits = std::to_string(i);
  return "p" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Program i: a function of the script's own, called from its main section.
std::string script(std::size_t i) {
  // The number stands in the first line and in the call, so no two scripts have the same text.
  // Program 4 prints 4*3+1 = 13.
  return "$ program " + std::to_string(i) + " of a generated project\n" +
         "[int]F_STEP [int]n\n"
         "[int]n*3+1 -> m\n"
         "TOSS m\n"
         "ENDDEF\n"
         "ENTRY\n"
         "[int]F_STEP " +
         std::to_string(i) + " -> x\n" +
         "F_PRINT x\n"
         "F_NL\n";
}

// Shared by writeProject() and Project::program(), which must agree: scripts 0 to 49 go to part0,
// script 50 to part1.
constexpr std::size_t kPerFolder = 50;

// A free TCP port on `address`, as the system hands one out; 0 for none.
int freePort(const std::string& address) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0 from this initialisation, which makes bind() choose a free one; getsockname()
  // then overwrites the structure with the choice.
  sockaddr_in where{};
  where.sin_family = AF_INET;
  socklen_t size = sizeof where;
  int port = 0;
  if (fd >= 0 && ::inet_pton(AF_INET, address.c_str(), &where.sin_addr) == 1 &&
      ::bind(fd, reinterpret_cast<sockaddr*>(&where), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) == 0) {
    port = ntohs(where.sin_port);
  }
  // Closed so that the server can bind the port itself; from here on the number is no longer
  // reserved.
  if (fd >= 0) ::close(fd);
  return port;
}

bool accepts(const std::string& address, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  bool connected = fd >= 0 && ::inet_pton(AF_INET, address.c_str(), &where.sin_addr) == 1 &&
                   ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
  if (fd >= 0) ::close(fd);
  return connected;
}

}  // namespace

Child start(const std::vector<std::string>& argv, const std::string& log,
            const std::vector<std::string>& environment, bool ownGroup) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Must follow the opening of descriptor 1. Both streams then share one file position and keep
  // their order in the log.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is what lets kill() address
    // it as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  // Copies, because the pointer arrays need writable strings that live until posix_spawn() has
  // returned.
  std::vector<std::string> args = argv, environmentStrings = withEnvironment(environment);
  std::vector<char*> argPointers = pointers(args),
                     environmentPointers = pointers(environmentStrings);
  Child child;
  pid_t pid = -1;
  if (::posix_spawn(&pid, argPointers[0], &files, &attributes, argPointers.data(),
                    environmentPointers.data()) == 0) {
    child.pid = pid;
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return child;
}

namespace {

int statusOf(int status) {
  // A child ended by SIGKILL (9) gives 137, the shell's convention.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int wait(Child& child) {
  if (child.pid < 0) return -1;
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Cleared because the system may reuse the pid once it is reaped. A second wait() returns -1 and
  // kill() does nothing.
  child.pid = -1;
  return statusOf(status);
}

bool ended(Child& child, int& status) {
  int raw = 0;
  // A child that never started, or was already reaped, counts as ended with -1, so the status must
  // be kept from the first call that returns true.
  if (child.pid < 0) return status = -1, true;
  if (::waitpid(child.pid, &raw, WNOHANG) != child.pid) return false;
  child.pid = -1;
  status = statusOf(raw);
  return true;
}

int run(const std::vector<std::string>& argv, const std::string& log,
        const std::vector<std::string>& environment) {
  Child child = start(argv, log, environment);
  return wait(child);
}

// The child must have been started with `ownGroup`; otherwise no group bears its pid, the signal
// goes nowhere, and wait() lasts until the child ends by itself.
void kill(Child& child) {
  if (child.pid < 0) return;
  ::kill(-child.pid, SIGKILL);
  wait(child);
}

std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty element of PATH stands for the current folder: ":/bin" tries ./name first.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string Project::program(const std::string& build, std::size_t i) const {
  // CMake's build folders mirror the source's: program 120 is build/part2/p0120, as 120/50 is 2.
  return build + "/part" + std::to_string(i / kPerFolder) + "/" + number(i);
}

std::string Project::generated(const std::string& build, std::size_t i) const {
  return program(build, i) + ".cpp";
}

// 120 scripts make three folders, the last with 20. The first failure stops both loops, and the
// top CMakeLists.txt is written last, after all the parts have succeeded.
bool writeProject(const std::string& source, std::size_t scripts) {
  std::error_code error;
  fs::create_directories(source, error);
  std::string top =
      "cmake_minimum_required(VERSION 3.25)\n"
      "project(large_build LANGUAGES CXX)\n"
      "include(\"${TRUNDLET_RULE}\")\n";
  // The error code is tested, not the return value, since create_directories() returns false for a
  // folder that already exists.
  bool ok = !error;
  for (std::size_t first = 0; ok && first < scripts; first += kPerFolder) {
    std::string part = "part" + std::to_string(first / kPerFolder);
    fs::create_directories(source + "/" + part, error);
    std::string lists;
    for (std::size_t i = first; ok && i < scripts && i < first + kPerFolder; ++i) {
      lists += "trundlet_add_program(" + number(i) + " " + number(i) + ".trd)\n";
      ok = writeText(source + "/" + part + "/" + number(i) + ".trd", script(i));
    }
    ok = ok && !error && writeText(source + "/" + part + "/CMakeLists.txt", lists);
    top += "add_subdirectory(" + part + ")\n";
  }
  return ok && writeText(source + "/CMakeLists.txt", top);
}

int configure(const Tools& tools, const std::string& source, const std::string& build,
              const std::vector<std::string>& options, const std::string& log,
              const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {tools.cmake,
                                   "-S",
                                   source,
                                   "-B",
                                   build,
                                   "-G",
                                   "Ninja",
                                   "-DCMAKE_CXX_COMPILER=" + tools.cxx,
                                   "-DTRUNDLET_RULE=" + tools.rule,
                                   "-DTRUNDLET_HOST_EXECUTABLE=" + tools.translator};
  // Last on the command line, so an option can replace one of the settings above.
  argv.insert(argv.end(), options.begin(), options.end());
  return run(argv, log, environment);
}

std::vector<std::string> buildCommand(const Tools& tools, const std::string& build, int jobs) {
  return {tools.cmake, "--build", build, "--parallel", std::to_string(jobs)};
}

DistccServer::DistccServer(std::string address, const std::string& folder)
    : address_(std::move(address)), log_(folder + "/distccd-" + address_ + ".log") {}

DistccServer::~DistccServer() {
  // The server goes first, so that it no longer uses the temporary folder while that is removed.
  // The log stays.
  kill();
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove_all(temporary_, ignored);
  }
}

bool DistccServer::start(const std::string& distccd, int jobs) {
  jobs_ = jobs;
  port_ = freePort(address_);
  if (port_ == 0) return why_ = "no free port on " + address_, false;
  // Run by root, distccd becomes an unprivileged user: its temporary folder
  // is that user's own, and it logs to the descriptor it was started with.
  std::string pattern = (fs::temp_directory_path() / "distccd-XXXXXX").string();
  // mkdtemp() replaces the X's in place and makes the folder accessible to its owner alone, hence
  // the change of owner below when running as root.
  if (::mkdtemp(pattern.data()) == nullptr) return why_ = "cannot make a temporary folder", false;
  temporary_ = pattern;
  // With --no-detach the server remains the child that child_ names, so kill() reaches it;
  // --log-stderr brings its messages into log_, where compiles() looks.
  std::vector<std::string> argv = {distccd,
                                   "--daemon",
                                   "--no-detach",
                                   "--log-stderr",
                                   "--log-level=info",
                                   "--listen",
                                   address_,
                                   "--port",
                                   std::to_string(port_),
                                   "--allow",
                                   "127.0.0.0/8",
                                   "--jobs",
                                   std::to_string(jobs)};
  if (::geteuid() == 0) {
    argv.insert(argv.end(), {"--user", "nobody"});
    if (::chown(temporary_.c_str(), 65534, 65534) != 0) return why_ = "cannot chown", false;
  }
  // The qualified name is needed because the member start() hides the function. The last argument
  // gives the server the process group that kill() relies on.
  child_ = large_build::start(argv, log_, {"TMPDIR=" + temporary_}, true);
  // Up to 100 tries 50 ms apart, about five seconds; skipped when nothing was spawned. After a
  // failure a server still running stays in child_ until kill() or the destructor.
  for (int tries = 0; child_.pid >= 0 && tries < 100; ++tries) {
    if (accepts(address_, port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  why_ = "distccd on " + address_ + " did not start listening:\n" + readFile(log_);
  return false;
}

void DistccServer::kill() { large_build::kill(child_); }

std::string DistccServer::host() const {
  return address_ + ":" + std::to_string(port_) + "/" + std::to_string(jobs_);
}

// Both marks must be on one line, so summaries of failed jobs do not count. The log is appended
// to, so earlier servers with the same folder and address are included.
std::size_t DistccServer::compiles() const {
  std::istringstream lines(readFile(log_));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(dcc_job_summary)") != std::string::npos &&
        line.find(" COMPILE_OK ") != std::string::npos) {
      ++count;
    }
  }
  return count;
}

CacheStats cacheStats(const std::string& ccache, const std::vector<std::string>& environment,
                      const std::string& scratch) {
  CacheStats stats;
  // start() appends to its log, so counters left from an earlier call would be parsed along with
  // the new ones.
  std::remove(scratch.c_str());
  // Returns with `read` still false, which tells a failure from counters that are truly zero.
  if (run({ccache, "--print-stats"}, scratch, environment) != 0) return stats;
  std::istringstream lines(readFile(scratch));
  // Reads pairs of words, a name and its number; names not listed below are passed over.
  for (std::string name, value; lines >> name >> value;) {
    std::size_t count = std::strtoull(value.c_str(), nullptr, 10);
    if (name == "direct_cache_hit") stats.directHits = count;
    if (name == "preprocessed_cache_hit") stats.preprocessedHits = count;
    if (name == "cache_miss") stats.misses = count;
    if (name == "called_for_link") stats.calledForLink = count;
  }
  std::remove(scratch.c_str());
  stats.read = true;
  return stats;
}

}  // namespace large_build
