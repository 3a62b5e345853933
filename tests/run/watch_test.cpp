// trundlet-run --watch: the script run again each time it is saved, the
// last run stopped first, until Ctrl-C.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::readFile;
using testing_support::writeFile;

// A script that prints WORD and its program's process id, then waits.
std::string waitingScript(const std::string& word) {
  return "ENTRY\nF_PRINT \"" + word + "@_\"\n[int]F_getpid -> p\nF_PRINT p\nF_NL\nWAIT 60\n";
}

// The process id printed after WORD in `seen`; 0 when there is none.
int pidAfter(const std::string& seen, const std::string& word) {
  std::size_t at = seen.find(word + " ");
  return at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + word.size() + 1);
}

// The script saved three ways: written in place in two steps a moment
// apart, as one save (the half-written script is never run); replaced by
// another file renamed over it; moved away and made anew. Each save stops
// the program still running and runs the script again; Ctrl-C ends the
// watch as it ends a run, the program with it, and no folder of a run is left.
TEST_F(RunnerTest, WatchRunsTheScriptAgainOnEachSave) {
  std::string path = script("w.trd", waitingScript("one"));
  std::string errors = scratch_ / "errors.txt";
  testing_support::RunningChild watch = testing_support::startChild(
      {"/usr/bin/env", "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_, "TMPDIR=" + temp_, RUNNER_EXE,
       "--watch", path},
      true, errors);
  ASSERT_TRUE(readUntil(watch, "one ")) << readFile(errors);
  ASSERT_TRUE(readUntil(watch, "\n"));
  int first = pidAfter(watch.seen, "one");
  ASSERT_GT(first, 0) << watch.seen;

  // In place, in two writes: the first alone does not compile.
  const std::string second = waitingScript("two");
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, second.data(), 20), 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(::write(fd, second.data() + 20, second.size() - 20),
            static_cast<ssize_t>(second.size() - 20));
  ::close(fd);
  ASSERT_TRUE(readUntil(watch, "two ")) << readFile(errors);
  ASSERT_TRUE(readUntil(watch, "\n"));
  EXPECT_FALSE(testing_support::alive(first));
  int running = pidAfter(watch.seen, "two");
  ASSERT_GT(running, 0) << watch.seen;

  // Replaced: a new file renamed over the old one.
  ASSERT_TRUE(writeFile(path + ".new", waitingScript("three")));
  ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
  ASSERT_TRUE(readUntil(watch, "three ")) << readFile(errors);
  ASSERT_TRUE(readUntil(watch, "\n"));
  EXPECT_FALSE(testing_support::alive(running));
  int last = pidAfter(watch.seen, "three");
  ASSERT_GT(last, 0) << watch.seen;

  // Moved away as a backup and written anew under its name, as Vim saves:
  // the new file is the script, and the backup is no longer watched.
  ASSERT_EQ(::rename(path.c_str(), (path + "~").c_str()), 0);
  ASSERT_TRUE(writeFile(path, waitingScript("four")));
  ASSERT_TRUE(readUntil(watch, "four ")) << readFile(errors);
  ASSERT_TRUE(readUntil(watch, "\n"));
  EXPECT_FALSE(testing_support::alive(last));
  last = pidAfter(watch.seen, "four");
  ASSERT_GT(last, 0) << watch.seen;
  ASSERT_TRUE(writeFile(path + "~", waitingScript("backup")));
  // Long past the quiet time: a watch that still followed the backup would
  // have said so by now (this wait can only miss that fault, never invent it).
  std::this_thread::sleep_for(std::chrono::milliseconds(400));

  // Ctrl-C: the runner ends by it once the program is stopped.
  ::kill(watch.pid, SIGINT);
  EXPECT_EQ(finishChild(watch), 128 + SIGINT);
  EXPECT_FALSE(testing_support::alive(last));
  const std::string again = "trundlet-run: note: '" + path + "' changed: running it again\n";
  EXPECT_EQ(readFile(errors), again + again + again);
  EXPECT_EQ(compiles(), 4);
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
  EXPECT_EQ(namesIn(temp_), std::vector<std::string>{});
}

// A script that does not translate under --strict, or does not compile, is
// told and waited on: the watch goes on, and the next save runs.
TEST_F(RunnerTest, WatchWaitsOutAScriptThatDoesNotCompile) {
  std::string path = script("w.trd", "ENTRY\nF_PRINT \"oops\n");
  std::string errors = scratch_ / "errors.txt";
  testing_support::RunningChild watch = testing_support::startChild(
      {"/usr/bin/env", "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_, "TMPDIR=" + temp_, RUNNER_EXE,
       "--watch", path},
      true, errors);
  std::string said;
  for (int tries = 0; tries < 3000 && said.find("to change\n") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    said = readFile(errors);
  }
  EXPECT_NE(said.find("trundlet-run: error: '" + path + "' did not compile\n"), std::string::npos)
      << said;
  ASSERT_TRUE(writeFile(path, "ENTRY\nF_PRINT \"fixed\"\nF_NL\n"));
  ASSERT_TRUE(readUntil(watch, "fixed\n")) << readFile(errors);
  ::kill(watch.pid, SIGTERM);
  EXPECT_EQ(finishChild(watch), 128 + SIGTERM);
}

}  // namespace
}  // namespace runner_test
