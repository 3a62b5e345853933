// Stopping stops everything: a signal to the runner while it compiles ends
// the compiler's whole process group, even what ignores the signal, and a
// compiler that never tells its version is bounded.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::writeFile;

using Clock = std::chrono::steady_clock;

// Whether process `pid` has ended (gone, or a zombie that no one has reaped).
bool ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
}

// Waits a few seconds at most for `pid` to end: a process killed is gone
// only once the kernel has taken it down.
bool endsSoon(const std::string& pid) {
  for (int tries = 0; tries < 100 && !ended(pid); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ended(pid);
}

class StopTest : public RunnerTest {
 protected:
  // A compiler written as a shell script: `version` for --version, `compile` for the rest.
  std::string compiler(const std::string& version, const std::string& compile) {
    std::string path = scratch_ / "stand-in-cxx";
    writeFile(path,
              "#!/bin/sh\nif [ \"$1\" = --version ]; then\n" + version + "\nfi\n" + compile + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string marker(const std::string& name) { return scratch_ / name; }
};

// The compiler starts a child that ignores SIGTERM, as the compiler proper
// may be busy, then the runner alone is sent SIGTERM: the group goes, the
// child too, nothing is left in the work area and the runner ends by the signal.
TEST_F(StopTest, SignalWhileCompilingEndsTheCompilersWholeGroup) {
  std::string pidFile = marker("child.pid");
  // The child says its number once it ignores SIGTERM; then the runner is signalled.
  std::string cxx = compiler("exec '" CXX_COMPILER "' --version",
                             "sh -c 'trap \"\" TERM; echo $$ > \"$0\"; exec sleep 300' '" +
                                 pidFile + "' &\nwhile [ ! -s '" + pidFile +
                                 "' ]; do sleep 0.01; done\n"
                                 "kill -TERM $PPID\nwait");
  ProcessResult result = run({helloPath()}, "", {"CXX=" + cxx});
  EXPECT_EQ(result.status, 128 + SIGTERM);
  EXPECT_EQ(result.err, "");
  std::string pid = readFile(pidFile);
  ASSERT_FALSE(pid.empty());
  pid.pop_back();
  EXPECT_TRUE(endsSoon(pid)) << "the compiler's child " << pid << " runs on";
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
  EXPECT_EQ(inCache("programs"), std::vector<std::string>{});
}

// A --version that never ends is stopped at the bound with one clear line;
// SIGTERM during it ends the run at once, long before the bound.
TEST_F(StopTest, AVersionThatHangsIsBounded) {
  std::string pidFile = marker("version.pid");
  std::string cxx = compiler("echo $$ > '" + pidFile + "'\nexec sleep 300", "exit 1");
  ProcessResult bounded = run({helloPath()}, "", {"CXX=" + cxx});
  EXPECT_EQ(bounded.err, "trundlet-run: error: the C++ compiler '" + cxx +
                             "' did not tell its version within 5 seconds\n");
  EXPECT_EQ(bounded.status, 1);
  std::string pid = readFile(pidFile);
  ASSERT_FALSE(pid.empty());
  pid.pop_back();
  EXPECT_TRUE(endsSoon(pid));

  ::unlink(pidFile.c_str());
  testing_support::RunningChild child =
      testing_support::startChild({"/usr/bin/env", "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx,
                                   "TMPDIR=" + temp_, RUNNER_EXE, helloPath()});
  while (readFile(pidFile).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Clock::time_point sent = Clock::now();
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(testing_support::finishChild(child), 128 + SIGTERM);
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(4)) << "SIGTERM waited for the bound";
  pid = readFile(pidFile);
  pid.pop_back();
  EXPECT_TRUE(endsSoon(pid));
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
}

}  // namespace
}  // namespace runner_test
