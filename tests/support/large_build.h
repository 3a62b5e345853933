// A generated project of many scripts built through trundlet_add_program, the
// compile engines that users put in front of the compiler (two distccd
// servers on loopback addresses, ccache in a folder of its own), and the
// processes that drive them, with their output in log files. Shared by the
// tests of large builds and their benchmark; POSIX only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace large_build {

// ---- Processes ------------------------------------------------------------

// A child whose standard output and error go to a log file.
struct Child {
  int pid = -1;  // -1 when it could not be started
};

// Starts `argv` (argv[0] is a path) with `environment` ("NAME=value" each)
// added to this process's, its standard input on /dev/null and its output
// appended to `log`. With `ownGroup` it leads a process group of its own, so
// that it can be stopped together with the children it makes.
Child start(const std::vector<std::string>& argv, const std::string& log,
            const std::vector<std::string>& environment = {}, bool ownGroup = false);

// Waits for `child`: its exit status, or 128 + the signal that ended it, or
// -1 when it never started.
int wait(Child& child);

// True, with `status` set as wait() sets it, when `child` has ended; false
// while it runs.
bool ended(Child& child, int& status);

// Starts `argv` as start() does and waits for it.
int run(const std::vector<std::string>& argv, const std::string& log,
        const std::vector<std::string>& environment = {});

// Ends the process group that `child` leads with SIGKILL and waits for it.
void kill(Child& child);

// `name` as found on PATH, or empty.
std::string onPath(const std::string& name);

// The whole of a file, or empty when it cannot be read.
std::string readFile(const std::string& path);

// ---- The project ----------------------------------------------------------

// The programs of a generated project: p0000, p0001, ... each made from the
// script of the same name in folders of 50 (part0, part1, ...). Program i
// prints 3i+1 and a line end.
struct Project {
  std::size_t scripts = 0;
  // The program's file in the build folder `build`.
  std::string program(const std::string& build, std::size_t i) const;
  // The generated C++ file of program i in `build`.
  std::string generated(const std::string& build, std::size_t i) const;
};

// Writes a project of `scripts` scripts into the folder `source`, which it
// makes. Its CMakeLists.txt includes the rule file that the cache variable
// TRUNDLET_RULE names. False when a file cannot be written.
bool writeProject(const std::string& source, std::size_t scripts);

// What every configuration of the project gets: the generator, the rule,
// the translator and the C++ compiler.
struct Tools {
  std::string cmake;
  std::string rule;        // cmake/TrundletAddProgram.cmake
  std::string translator;  // the trundlet program
  std::string cxx;         // the C++ compiler
};

// Configures `build` from `source` under Ninja, with `options` (such as
// -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) after the tools'; the output goes to
// `log`, and `environment` reaches CMake. Returns its status.
int configure(const Tools& tools, const std::string& source, const std::string& build,
              const std::vector<std::string>& options, const std::string& log,
              const std::vector<std::string>& environment = {});

// The command that builds `build` with `jobs` jobs at a time.
std::vector<std::string> buildCommand(const Tools& tools, const std::string& build, int jobs);

// ---- distccd servers on loopback ----------------------------------------

// A distccd server on a loopback address of its own, started by this process
// and logging every job to a file.
class DistccServer {
 public:
  // `address` such as 127.0.0.2; `folder` (which must exist) takes the log
  // and the server's temporary folder.
  DistccServer(std::string address, const std::string& folder);
  ~DistccServer();
  DistccServer(const DistccServer&) = delete;
  DistccServer& operator=(const DistccServer&) = delete;

  // Starts the server with `jobs` compiles at a time on a free port and waits
  // until it listens; false, with why() set, when it does not.
  bool start(const std::string& distccd, int jobs);
  // Kills the server and its workers at once.
  void kill();

  // Its entry in DISTCC_HOSTS: "address:port/jobs".
  std::string host() const;
  // The number of compiles it has finished with success, read from its log.
  std::size_t compiles() const;
  const std::string& why() const { return why_; }
  const std::string& log() const { return log_; }

 private:
  std::string address_, log_, temporary_, why_;
  int port_ = 0, jobs_ = 0;
  Child child_;
};

// ---- ccache -----------------------------------------------------------------

// The counters of `ccache --print-stats` for the cache that `environment`
// names (CCACHE_DIR=...): hits of each kind, misses, and calls that linked,
// which ccache never caches.
struct CacheStats {
  bool read = false;  // false when ccache could not tell
  std::size_t directHits = 0, preprocessedHits = 0, misses = 0, calledForLink = 0;
  std::size_t hits() const { return directHits + preprocessedHits; }
};

// Reads the counters, through the file `scratch`, which it removes.
CacheStats cacheStats(const std::string& ccache, const std::vector<std::string>& environment,
                      const std::string& scratch);

}  // namespace large_build
