// A generated project of 1,000 scripts built through trundlet_add_program,
// clean each time: locally; through ccache with an empty cache, then in a
// second checkout at another path with the cache it filled (linking with the
// default linker, and with gold), and from a new local cache through the
// first one's remote storage; and through distcc
// over two distccd servers on loopback addresses of this one machine. Each
// build is timed once, wall clock, from the first translation to the last
// link; configuring is not timed.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "large_build.h"
#include "scripts.h"

namespace {

constexpr std::size_t kScripts = 1000;
constexpr int kJobs = 8;

large_build::Tools tools() { return {CMAKE_EXE, RULE_FILE, TRUNDLET_EXE, CXX_COMPILER}; }

// A project written once into its own checkout under the scratch folder;
// each build folder is new.
std::string checkout(const std::string& name) {
  const std::string folder = bench::scratchDir() + "/" + name;
  if (!std::filesystem::exists(folder + "/source")) {
    large_build::writeProject(folder + "/source", kScripts);
  }
  return folder;
}

// Configures a new build folder of `folder` with `options` and builds it;
// the seconds the build took, or a negative number when a step failed.
double timedBuild(const std::string& folder, const std::string& name,
                  const std::vector<std::string>& options,
                  const std::vector<std::string>& environment) {
  const std::string build = folder + "/" + name, log = build + ".log";
  std::filesystem::remove_all(build);
  std::vector<std::string> all = {"-DCMAKE_BUILD_TYPE=Release"};
  all.insert(all.end(), options.begin(), options.end());
  if (large_build::configure(tools(), folder + "/source", build, all, log, environment) != 0) {
    return -1;
  }
  auto start = std::chrono::steady_clock::now();
  int status = large_build::run(large_build::buildCommand(tools(), build, kJobs), log, environment);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return status == 0 ? took.count() : -1;
}

// Runs `build` once as the benchmark's one iteration, timed by hand.
template <typename Build>
void once(benchmark::State& state, Build build) {
  for (auto _ : state) {
    double seconds = build();
    if (seconds < 0) return state.SkipWithError("a build failed: see its log");
    state.SetIterationTime(seconds);
  }
}

void Local(benchmark::State& state) {
  once(state, [] { return timedBuild(checkout("one"), "local", {}, {}); });
}

std::string ccacheLauncher() { return std::string("-DCMAKE_CXX_COMPILER_LAUNCHER=") + CCACHE; }

void CcacheCold(benchmark::State& state) {
  if (std::string(CCACHE).empty()) return state.SkipWithError("no ccache");
  const std::string scratch = bench::scratchDir();
  std::filesystem::remove_all(scratch + "/cache");
  std::filesystem::remove_all(scratch + "/remote");
  once(state, [&] {
    return timedBuild(checkout("one"), "cold", {ccacheLauncher()},
                      {"CCACHE_DIR=" + scratch + "/cache", "CCACHE_BASEDIR=" + scratch + "/one",
                       "CCACHE_REMOTE_STORAGE=file:" + scratch + "/remote"});
  });
}

// The second checkout, served by the cache that CcacheCold filled; its hits
// are counted.
void CcacheWarm(benchmark::State& state) {
  if (std::string(CCACHE).empty()) return state.SkipWithError("no ccache");
  const std::string scratch = bench::scratchDir();
  const std::vector<std::string> environment = {"CCACHE_DIR=" + scratch + "/cache",
                                                "CCACHE_BASEDIR=" + scratch + "/two/elsewhere"};
  large_build::run({CCACHE, "--zero-stats"}, scratch + "/zero.log", environment);
  once(state, [&] {
    return timedBuild(checkout("two/elsewhere"), "warm", {ccacheLauncher()}, environment);
  });
  large_build::CacheStats stats = large_build::cacheStats(CCACHE, environment, scratch + "/stats");
  state.counters["direct_hits"] = static_cast<double>(stats.directHits);
  state.counters["misses"] = static_cast<double>(stats.misses);
}

// The same with gold linking the programs: what is left of a warm build is
// mostly linking, which no cache stores.
void CcacheWarmGold(benchmark::State& state) {
  if (std::string(CCACHE).empty()) return state.SkipWithError("no ccache");
  if (large_build::onPath("ld.gold").empty()) return state.SkipWithError("no ld.gold");
  const std::string scratch = bench::scratchDir();
  const std::vector<std::string> environment = {"CCACHE_DIR=" + scratch + "/cache",
                                                "CCACHE_BASEDIR=" + scratch + "/two/elsewhere"};
  once(state, [&] {
    return timedBuild(checkout("two/elsewhere"), "warm gold",
                      {ccacheLauncher(), "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold"}, environment);
  });
}

// A new local cache, as on another machine, reading the remote storage that
// CcacheCold wrote.
void CcacheRemote(benchmark::State& state) {
  if (std::string(CCACHE).empty()) return state.SkipWithError("no ccache");
  const std::string scratch = bench::scratchDir();
  std::filesystem::remove_all(scratch + "/other cache");
  const std::vector<std::string> environment = {
      "CCACHE_DIR=" + scratch + "/other cache", "CCACHE_BASEDIR=" + scratch + "/three",
      "CCACHE_REMOTE_STORAGE=file:" + scratch + "/remote"};
  once(state,
       [&] { return timedBuild(checkout("three"), "remote", {ccacheLauncher()}, environment); });
  large_build::CacheStats stats = large_build::cacheStats(CCACHE, environment, scratch + "/stats");
  state.counters["hits"] = static_cast<double>(stats.hits());
  state.counters["misses"] = static_cast<double>(stats.misses);
}

// Two servers of four jobs each on this machine: what distributing costs,
// not what it gains (README "Large builds").
void Distcc(benchmark::State& state) {
  if (std::string(DISTCC).empty() || std::string(DISTCCD).empty()) {
    return state.SkipWithError("no distcc and distccd");
  }
  const std::string scratch = bench::scratchDir();
  large_build::DistccServer first("127.0.0.2", scratch), second("127.0.0.3", scratch);
  if (!first.start(DISTCCD, kJobs / 2) || !second.start(DISTCCD, kJobs / 2)) {
    return state.SkipWithError("a distccd server did not start");
  }
  std::filesystem::create_directories(scratch + "/distcc state");
  once(state, [&] {
    return timedBuild(checkout("one"), "distcc",
                      {std::string("-DCMAKE_CXX_COMPILER_LAUNCHER=") + DISTCC},
                      {"DISTCC_HOSTS=" + first.host() + " " + second.host(),
                       "DISTCC_DIR=" + scratch + "/distcc state", "DISTCC_FALLBACK=0"});
  });
  state.counters["on_first"] = static_cast<double>(first.compiles());
  state.counters["on_second"] = static_cast<double>(second.compiles());
}

}  // namespace

// In this order: the warm and remote builds use the cache of the cold one.
BENCHMARK(Local)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CcacheCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CcacheWarm)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CcacheWarmGold)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CcacheRemote)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Distcc)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
