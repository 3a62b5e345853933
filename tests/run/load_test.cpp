// Runs that share a cache all succeed: many first runs at once, debug and
// release runs under a cap that holds almost nothing, --clear-cache while
// they compile. No run may remove what another uses.
#include <atomic>
#include <thread>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;

struct Launch {
  std::vector<std::string> args;
  std::string out;
};

class LoadTest : public RunnerTest {
 protected:
  // `count` runs of scripts new to the cache, `debugEvery`th one with --debug.
  std::vector<Launch> firstRuns(int count, int round, int debugEvery = 0) {
    std::vector<Launch> launches;
    for (int i = 0; i < count; ++i) {
      std::string text = std::to_string(round) + "." + std::to_string(i);
      std::string path = script("s" + text + ".trd", "ENTRY\nF_PRINT \"" + text + "\"\nF_NL\n");
      std::vector<std::string> args = {path};
      if (debugEvery > 0 && i % debugEvery == 0) args.insert(args.begin(), "--debug");
      launches.push_back({args, text + "\n"});
    }
    return launches;
  }

  // Runs them all at once; each must give its output and nothing else.
  void runAtOnce(const std::vector<Launch>& launches, const std::vector<std::string>& env = {}) {
    std::vector<ProcessResult> results(launches.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < launches.size(); ++i) {
      threads.emplace_back([&, i] { results[i] = run(launches[i].args, "", env); });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < launches.size(); ++i) {
      SCOPED_TRACE(launches[i].args.back());
      EXPECT_EQ(results[i].out, launches[i].out);
      EXPECT_EQ(results[i].err, "");
      EXPECT_EQ(results[i].status, 0);
    }
  }
};

// 32 first runs at once at the default cap, four times over: the
// precompiled prelude is made once and waited for, and no run's work is
// evicted under another.
TEST_F(LoadTest, ThirtyTwoFirstRunsAtOnce) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    runAtOnce(firstRuns(32, round));
    EXPECT_EQ(inCache("programs").size(), 32u * static_cast<unsigned>(round + 1));
    EXPECT_EQ(inCache("preludes").size(), 1u);
    EXPECT_EQ(inCache("work"), std::vector<std::string>{});
  }
  EXPECT_EQ(compiles("c++-header"), 1);
}

// Debug and release runs mixed under a cap smaller than any entry: every
// run evicts all it can, and none loses what it compiles with.
TEST_F(LoadTest, DebugAndPlainRunsUnderATinyCap) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    runAtOnce(firstRuns(16, round, 2), {"TRUNDLET_CACHE_SIZE=1K"});
  }
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
}

// --clear-cache again and again while eight first runs compile: the runs
// all finish, and every clear succeeds; what they held is gone after.
TEST_F(LoadTest, ClearCacheWhileCompiling) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::atomic<bool> running{true};
    std::vector<ProcessResult> clears;
    std::thread clearing([&] {
      while (running) clears.push_back(run({"--clear-cache"}));
    });
    runAtOnce(firstRuns(8, round));
    running = false;
    clearing.join();
    EXPECT_GT(clears.size(), 1u);
    for (const ProcessResult& clear : clears) {
      EXPECT_EQ(clear.err, "");
      EXPECT_EQ(clear.status, 0);
    }
    ProcessResult last = run({"--clear-cache"});
    EXPECT_EQ(last.status, 0);
    for (const char* area : {"programs", "preludes", "compilers", "work"}) {
      EXPECT_EQ(inCache(area), std::vector<std::string>{}) << area;
    }
  }
}

}  // namespace
}  // namespace runner_test
