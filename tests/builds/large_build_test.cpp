// Large builds through the engines users already have, each real and started
// here: a generated project built through trundlet_add_program gives the same
// C++ in two checkouts; distcc spreads its compiles over two distccd servers
// on loopback addresses and finishes through one when the other is killed;
// ccache serves a second checkout at another path from the first one's
// compiles. Every server, cache and state folder is the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "large_build.h"
#include "process.h"
#include "scratch_dir.h"

using testing_support::ScratchDir;

namespace {

// A few hundred scripts: enough for compiles to land on both servers and for
// a server to die with many left, few enough for CI.
constexpr std::size_t kScripts = 300;
constexpr int kJobs = 8;

large_build::Tools tools() { return {CMAKE_EXE, RULE_FILE, TRUNDLET_EXE, CXX_COMPILER}; }

// The log of a step, shown when the step fails.
std::string shown(const std::string& log) { return large_build::readFile(log); }

// Configures `build` with `options`, then builds it; the status of the
// first step that fails, or 0.
int configureAndBuild(const std::string& source, const std::string& build,
                      const std::vector<std::string>& options, const std::string& log,
                      const std::vector<std::string>& environment = {}) {
  int status = large_build::configure(tools(), source, build, options, log, environment);
  if (status != 0) return status;
  return large_build::run(large_build::buildCommand(tools(), build, kJobs), log, environment);
}

// Fails the test unless every program of `build` is byte for byte the one of
// `reference` and the first and last print what they should.
void expectSamePrograms(const large_build::Project& project, const std::string& reference,
                        const std::string& build) {
  for (std::size_t i = 0; i < project.scripts; ++i) {
    std::string program = large_build::readFile(project.program(build, i));
    ASSERT_FALSE(program.empty()) << project.program(build, i);
    ASSERT_EQ(program, large_build::readFile(project.program(reference, i)))
        << project.program(build, i);
  }
  for (std::size_t i : {std::size_t{0}, project.scripts - 1}) {
    auto ran = testing_support::runProcess({project.program(build, i)});
    EXPECT_EQ(ran.out, std::to_string(3 * i + 1) + "\n");
    EXPECT_EQ(ran.status, 0);
  }
}

// The generated C++ of two checkouts at different paths, each with its build
// folder inside it, is the same byte for byte, and names no folder of
// either; a debug build's program still leads gdb, started elsewhere, to its
// script's lines.
TEST(LargeBuild, SameBytesInEveryCheckout) {
  ScratchDir dir;
  const large_build::Project project{3};
  const std::vector<std::string> checkouts = {dir / "one", dir / "two/at/another/depth"};
  for (const std::string& checkout : checkouts) {
    ASSERT_TRUE(large_build::writeProject(checkout + "/source", project.scripts));
    const std::string log = checkout + "/build.log";
    ASSERT_EQ(configureAndBuild(checkout + "/source", checkout + "/build",
                                {"-DCMAKE_BUILD_TYPE=Debug"}, log),
              0)
        << shown(log);
  }
  for (std::size_t i = 0; i < project.scripts; ++i) {
    std::string first = large_build::readFile(project.generated(checkouts[0] + "/build", i));
    ASSERT_NE(first.find("#line "), std::string::npos);
    EXPECT_EQ(first, large_build::readFile(project.generated(checkouts[1] + "/build", i)));
    EXPECT_EQ(first.find(dir.path()), std::string::npos) << first;
  }

  if (std::string(GDB).empty()) GTEST_SKIP() << "no gdb";
  auto gdb = testing_support::runProcess(
      {GDB, "-batch", "-nx", "-ex", "break p0002.trd:7", "-ex", "run", "-ex", "list 7,7", "-ex",
       "kill", project.program(checkouts[1] + "/build", 2)},
      "", testing_support::Input::closeAfter, "/");
  if (gdb.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no tracing here: " << gdb.err;
  EXPECT_NE(gdb.out.find("p0002.trd:7\n7\t[int]F_STEP 2 -> x\n"), std::string::npos)
      << gdb.out << gdb.err;
}

// distcc as the compiler launcher: every compile lands on one of two servers
// (their logs count them; none falls back to a local compile); then, in a
// clean build, one server is killed half-way and the build finishes through
// the other. The programs are a local build's, byte for byte.
TEST(LargeBuild, DistccSpreadsCompilesAndSurvivesAServer) {
  if (std::string(DISTCC).empty() || std::string(DISTCCD).empty()) {
    GTEST_SKIP() << "no distcc and distccd (Debian's distcc)";
  }
  ScratchDir dir;
  const large_build::Project project{kScripts};
  ASSERT_TRUE(large_build::writeProject(dir / "source", project.scripts));
  ASSERT_EQ(configureAndBuild(dir / "source", dir / "local", {}, dir / "local.log"), 0)
      << shown(dir / "local.log");

  large_build::DistccServer first("127.0.0.2", dir.path()), second("127.0.0.3", dir.path());
  ASSERT_TRUE(first.start(DISTCCD, 4)) << first.why();
  ASSERT_TRUE(second.start(DISTCCD, 4)) << second.why();
  std::filesystem::create_directory(dir / "state");
  // A writable state folder, or distcc compiles locally and says so only in
  // a warning; with fallbacks off, a compile that is not distributed fails.
  const std::string launcher = std::string("-DCMAKE_CXX_COMPILER_LAUNCHER=") + DISTCC;
  std::vector<std::string> environment = {"DISTCC_HOSTS=" + first.host() + " " + second.host(),
                                          "DISTCC_DIR=" + dir / "state", "DISTCC_FALLBACK=0"};
  ASSERT_EQ(configureAndBuild(dir / "source", dir / "spread", {launcher}, dir / "spread.log",
                              environment),
            0)
      << shown(dir / "spread.log");
  EXPECT_GT(first.compiles(), 0u);
  EXPECT_GT(second.compiles(), 0u);
  EXPECT_EQ(first.compiles() + second.compiles(), project.scripts)
      << shown(first.log()) << shown(second.log());
  expectSamePrograms(project, dir / "local", dir / "spread");

  // Fallbacks on, as users have them: what the killed server had taken is
  // compiled locally, and the rest goes to the other server.
  environment.back() = "DISTCC_FALLBACK=1";
  const std::size_t firstBefore = first.compiles();
  ASSERT_EQ(large_build::configure(tools(), dir / "source", dir / "survive", {launcher},
                                   dir / "survive.log", environment),
            0)
      << shown(dir / "survive.log");
  large_build::Child build = large_build::start(
      large_build::buildCommand(tools(), dir / "survive", kJobs), dir / "survive.log", environment);
  int status = -1;
  bool done = false;
  while (!(done = large_build::ended(build, status)) && first.compiles() < firstBefore + 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  first.kill();
  const std::size_t atKill = second.compiles();
  ASSERT_FALSE(done) << "the build ended before a server could be killed:\n"
                     << shown(dir / "survive.log");
  ASSERT_EQ(large_build::wait(build), 0) << shown(dir / "survive.log");
  EXPECT_GT(second.compiles(), atKill) << "no compile went to the server left";
  expectSamePrograms(project, dir / "local", dir / "survive");
}

// ccache as the compiler launcher, in a folder of the test's: a clean build
// of the project in a second checkout at another path is served wholly from
// the first one's compiles, in ccache's direct mode, which reads no
// preprocessed text. CCACHE_BASEDIR is the usual setting for that: CMake
// names each source by its absolute path.
TEST(LargeBuild, CcacheServesASecondCheckout) {
  if (std::string(CCACHE).empty()) GTEST_SKIP() << "no ccache";
  ScratchDir dir;
  const large_build::Project project{kScripts};
  const std::string launcher = std::string("-DCMAKE_CXX_COMPILER_LAUNCHER=") + CCACHE;
  const std::vector<std::string> checkouts = {dir / "one", dir / "two/elsewhere"};
  std::vector<large_build::CacheStats> stats;
  for (const std::string& checkout : checkouts) {
    const std::vector<std::string> environment = {"CCACHE_DIR=" + dir / "cache",
                                                  "CCACHE_BASEDIR=" + checkout};
    ASSERT_TRUE(large_build::writeProject(checkout + "/source", project.scripts));
    ASSERT_EQ(large_build::run({CCACHE, "--zero-stats"}, dir / "zero.log", environment), 0);
    ASSERT_EQ(configureAndBuild(checkout + "/source", checkout + "/build", {launcher},
                                checkout + "/build.log", environment),
              0)
        << shown(checkout + "/build.log");
    stats.push_back(large_build::cacheStats(CCACHE, environment, dir / "stats"));
    ASSERT_TRUE(stats.back().read);
  }
  EXPECT_EQ(stats[0].misses, project.scripts);
  EXPECT_EQ(stats[1].directHits, project.scripts);
  EXPECT_EQ(stats[1].misses, 0u);
  EXPECT_EQ(stats[1].preprocessedHits, 0u);
  expectSamePrograms(project, checkouts[0] + "/build", checkouts[1] + "/build");
}

// trundlet-run through ccache (TRUNDLET_CXX_LAUNCHER): the first run of a
// script that a colleague has run, in a checkout at another path with a
// runner cache of its own, is a hit of the compile cache they share. The
// link does not go through ccache, which would not store it.
TEST(LargeBuild, CcacheServesTheRunnersFirstRun) {
  if (std::string(CCACHE).empty()) GTEST_SKIP() << "no ccache";
  ScratchDir dir;
  std::vector<large_build::CacheStats> stats;
  for (const std::string& user : {dir / "alice", dir / "bob/elsewhere"}) {
    std::filesystem::create_directories(user + "/checkout");
    ASSERT_TRUE(testing_support::writeFile(user + "/checkout/answer.trd",
                                           "ENTRY\n[int]6*7 -> a\nF_PRINT a\nF_NL\n"));
    const std::vector<std::string> environment = {
        "CCACHE_DIR=" + dir / "cache", "XDG_CACHE_HOME=" + user + "/cache",
        std::string("TRUNDLET_CXX_LAUNCHER=") + CCACHE, std::string("CXX=") + CXX_COMPILER};
    ASSERT_EQ(large_build::run({CCACHE, "--zero-stats"}, dir / "zero.log", environment), 0);
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), {RUNNER_EXE, "answer.trd"});
    auto ran = testing_support::runProcess(argv, "", testing_support::Input::closeAfter,
                                           user + "/checkout");
    EXPECT_EQ(ran.out, "42\n") << ran.err;
    stats.push_back(large_build::cacheStats(CCACHE, environment, dir / "stats"));
    ASSERT_TRUE(stats.back().read);
  }
  EXPECT_EQ(stats[0].misses, 1u);
  EXPECT_EQ(stats[1].hits(), 1u);
  EXPECT_EQ(stats[1].misses, 0u);
  EXPECT_EQ(stats[0].calledForLink + stats[1].calledForLink, 0u);
}

}  // namespace
