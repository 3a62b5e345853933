// The examples through the runner, and its cache: what a second run, an
// edited script, other flags, the size cap and racing first runs make of it.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::runProcess;

struct Dialogue {
  const char* example;
  const char* program;
  std::string input;
};

// The runner's program talks as the one the build makes from the same script.
TEST_F(RunnerTest, ExamplesGiveTheBuiltProgramsDialogues) {
#ifndef GUESSER_EXE
  GTEST_SKIP() << "the examples are not part of this build";
#else
  const Dialogue dialogues[] = {
      {"hello", HELLO_EXE, ""},
      {"fib", FIB_EXE, ""},
      {"fib", FIB_EXE, "abcde"},
      {"fib", FIB_EXE, std::string(46, '\n')},  // past the 46th number it wraps
      {"guesser", GUESSER_EXE, "L\nx\nC\n\n"},
      {"guesser", GUESSER_EXE, "H\nH\nH\nH\nH\nH\n\n\n"},  // the cheat
      {"guesser", GUESSER_EXE, "L"},                     // input ends inside a turn
  };
  for (const Dialogue& dialogue : dialogues) {
    SCOPED_TRACE(std::string(dialogue.example) + " with " + std::to_string(dialogue.input.size()) +
                 " bytes of input");
    ProcessResult built = runProcess({dialogue.program}, dialogue.input);
    ProcessResult ran =
        run({std::string(EXAMPLES_DIR) + "/" + dialogue.example + ".trd"}, dialogue.input);
    EXPECT_EQ(ran.out, built.out);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, built.status);
  }
  EXPECT_EQ(inCache("programs").size(), 3u);  // one program per script, whatever the input
#endif
}

// The second run neither compiles nor asks the compiler its version, and no
// run leaves anything beside the script or in the cache's work folder.
TEST_F(RunnerTest, SecondRunComesFromTheCache) {
  std::string hello = script("hello.trd", "ENTRY\nF_PRINT \"hi\"\nF_NL\n");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("run " + std::to_string(round + 1));
    ProcessResult result = run({hello});
    EXPECT_EQ(result.out, "hi\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(compiles(), 1);
    EXPECT_EQ(compiles("c++-header"), 1);
    EXPECT_EQ(compiles("--version"), 1);
  }
  EXPECT_EQ(inCache("programs").size(), 1u);
  EXPECT_EQ(inCache("preludes").size(), 1u);
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
  EXPECT_EQ(namesIn(scripts_), std::vector<std::string>{"hello.trd"});
}

struct Variant {
  const char* name;
  std::vector<std::string> options;
  std::string text;
  const char* out;
  const char* compileHas;  // a piece of the compiler's command line, or ""
};

// Whatever decides the program makes a new entry; running any variant again
// compiles nothing. Only other optimisation flags precompile the prelude
// again; the user's own flags compile the program whole.
TEST_F(RunnerTest, EditsAndFlagsAreNewEntries) {
  const std::string text = "ENTRY\nF_PRINT \"one\"\nF_NL\n";
  const Variant variants[] = {
      {"first", {}, text, "one\n", ""},
      {"edited script", {}, "ENTRY\nF_PRINT \"two\"\nF_NL\n", "two\n", ""},
      {"a flag of the user's", {"--cxx-flag=-DX=1"}, text, "one\n", " -DX=1 "},
      {"the flag as its own argument", {"--cxx-flag", "-DX=2"}, text, "one\n", " -DX=2 "},
      {"a debug build", {"--debug"}, text, "one\n", " -O0 -g -include "},
  };
  std::string path = scripts_ + "/variant.trd";
  int expected = 0;
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    script("variant.trd", variant.text);
    std::vector<std::string> args = variant.options;
    args.push_back(path);
    for (int round = 0; round < 2; ++round) {
      ProcessResult result = run(args);
      EXPECT_EQ(result.out, variant.out);
      EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(compiles(), ++expected);
    if (*variant.compileHas) {
      EXPECT_EQ(compiles(variant.compileHas), 1);
    }
  }
  EXPECT_EQ(inCache("programs").size(), 5u);
  EXPECT_EQ(compiles("c++-header"), 2);  // -O2, then -O0 -g
}

struct SourceRound {
  const char* says;  // what the user's source file makes the program write, once written
  bool edit;         // the file is written (again) before this run
  int compiles;      // how many programs have been compiled after it
};

// A source file of the user's given with --cxx-flag decides the program
// too: an edit of it compiles the program again.
TEST_F(RunnerTest, AnEditedSourceFileOfTheUsersIsANewEntry) {
  std::string extra = scratch_ / "extra.cpp";
  std::string path = script("uses.trd", "ENTRY\nF_PRINT 1\n");
  const SourceRound rounds[] = {{"one", true, 1}, {"one", false, 1}, {"three", true, 2}};
  for (const SourceRound& round : rounds) {
    SCOPED_TRACE(std::string(round.says) + (round.edit ? ", edited" : ", unchanged"));
    if (round.edit) {
      testing_support::writeFile(extra, std::string("#include <cstdio>\nstatic int shown = "
                                                    "std::fprintf(stderr, \"") +
                                            round.says + "\\n\");\n");
    }
    ProcessResult result = run({"--cxx-flag", extra, path});
    EXPECT_EQ(result.err, std::string(round.says) + "\n");
    EXPECT_EQ(compiles(), round.compiles);
  }
}

// Each compiler has its own programs and prelude; clang's precompiled header
// names the path of its header, so it is made where it stays.
TEST_F(RunnerTest, EachCompilerHasItsOwnEntries) {
  if (std::string(CLANG_CXX).empty()) GTEST_SKIP() << "no clang++ to compare with";
  std::string path = script("two.trd", "ENTRY\nF_PRINT \"two\"\nF_NL\n");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ProcessResult clang = run({path}, "", {"CXX=" CLANG_CXX});
    EXPECT_EQ(clang.out, "two\n");
    EXPECT_EQ(clang.err, "");
    EXPECT_EQ(run({path}).out, "two\n");
  }
  EXPECT_EQ(inCache("programs").size(), 2u);
  EXPECT_EQ(inCache("preludes").size(), 2u);
}

// With a cap below one program, each new program evicts the one before,
// which then compiles again; --clear-cache empties the cache, after which a
// run works as a first run.
TEST_F(RunnerTest, SizeCapEvictsAndClearCacheEmpties) {
  std::string first = script("first.trd", "ENTRY\nF_PRINT 1\n");
  std::string second = script("second.trd", "ENTRY\nF_PRINT 2\n");
  const std::vector<std::string> tiny = {"TRUNDLET_CACHE_SIZE=1K"};
  EXPECT_EQ(run({first}, "", tiny).out, "1");
  EXPECT_EQ(run({second}, "", tiny).out, "2");
  EXPECT_EQ(inCache("programs").size(), 1u);
  EXPECT_EQ(run({first}, "", tiny).out, "1");
  EXPECT_EQ(compiles(), 3);
  // The default cap holds both.
  EXPECT_EQ(run({second}).out, "2");
  EXPECT_EQ(run({first}).out, "1");
  EXPECT_EQ(inCache("programs").size(), 2u);

  ProcessResult cleared = run({"--clear-cache"});
  EXPECT_EQ(cleared.status, 0);
  EXPECT_EQ(cleared.err, "");
  // The areas stay, for runs that may be working in them, and the secret.
  const std::vector<std::string> areas = {"compilers", "preludes", "programs", "work"};
  EXPECT_EQ(namesIn(cache_ + "/trundlet"),
            (std::vector<std::string>{"compilers", "key", "preludes", "programs", "work"}));
  for (const std::string& area : areas) EXPECT_EQ(inCache(area), std::vector<std::string>{});
  EXPECT_EQ(run({first}).out, "1");
  EXPECT_EQ(inCache("programs").size(), 1u);
}

// The bytes of the regular files of every entry of the cache's programs and
// preludes: what its cap counts.
std::uintmax_t cacheBytes(const std::string& root) {
  std::uintmax_t bytes = 0;
  std::error_code error;
  for (const char* area : {"/programs", "/preludes"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root + area, error)) {
      for (const auto& file : std::filesystem::directory_iterator(entry.path(), error)) {
        if (file.is_regular_file(error)) bytes += file.file_size(error);
      }
    }
  }
  return bytes;
}

// Dates the cache entry `entry` at `seconds` and `nanoseconds`.
void dateEntry(const std::string& entry, std::time_t seconds, long nanoseconds) {
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, 0), 0) << entry;
}

// Past the cap the program used longest ago goes first, to the nanosecond:
// of two used in the same second, at .1 s and .9 s, the one at .1 s goes
// and the other stays, each of the two in turn (so that no order of
// listing the folder passes for the order of use).
TEST_F(RunnerTest, EvictionTakesTheOldestWithinASecond) {
  cxx_ = standInCompiler();
  const std::string root = cache_ + "/trundlet";
  std::string a = script("a.trd", "ENTRY\nF_PRINT 1\n$ a\n");
  std::string b = script("b.trd", "ENTRY\nF_PRINT 1\n$ b\n");
  ASSERT_EQ(run({a}).status, 0);
  const std::string entryOfA = inCache("programs").at(0);
  ASSERT_EQ(run({b}).status, 0);
  std::vector<std::string> both = inCache("programs");
  ASSERT_EQ(both.size(), 2u);
  const std::string entryOfB = both[0] == entryOfA ? both[1] : both[0];
  const std::time_t second = std::time(nullptr) - 100;
  struct Turn {
    std::string older, newer, compile, again;
  } turns[] = {{entryOfA, entryOfB, "ENTRY\nF_PRINT 3\n", a},
               {entryOfB, entryOfA, "ENTRY\nF_PRINT 4\n", ""}};
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.older == entryOfA ? "a's program at .1 s" : "b's program at .1 s");
    dateEntry(root + "/programs/" + turn.older, second, 100000000);
    dateEntry(root + "/programs/" + turn.newer, second, 900000000);
    // A new program passes the cap by about half a program: one must go.
    std::uintmax_t cap = cacheBytes(root) + cacheBytes(root) / 8;
    std::string path = script("new.trd", turn.compile);
    ASSERT_EQ(run({path}, "", {"TRUNDLET_CACHE_SIZE=" + std::to_string(cap)}).status, 0);
    std::vector<std::string> left = inCache("programs");
    EXPECT_EQ(std::count(left.begin(), left.end(), turn.older), 0) << "the older one stays";
    EXPECT_EQ(std::count(left.begin(), left.end(), turn.newer), 1) << "the newer one goes";
    if (!turn.again.empty()) {
      ASSERT_EQ(run({turn.again}).status, 0);  // back, for the next turn
    }
  }
}

// Eight first runs of one script at once all compile and run; the cache ends
// up with one complete program and no work folder left.
TEST_F(RunnerTest, EightFirstRunsAtOnceAllSucceed) {
  std::string path = script("race.trd", "ENTRY\n[string]F_GET_string -> w\nF_PRINT w\nF_NL\n");
  std::vector<ProcessResult> results(8);
  std::vector<std::thread> runs;
  for (std::size_t i = 0; i < results.size(); ++i) {
    runs.emplace_back([&, i] { results[i] = run({path}, "word" + std::to_string(i) + "\n"); });
  }
  for (std::thread& thread : runs) thread.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(results[i].out, "::word" + std::to_string(i) + "\n");
    EXPECT_EQ(results[i].err, "");
    EXPECT_EQ(results[i].status, 0);
  }
  EXPECT_EQ(inCache("programs").size(), 1u);
  EXPECT_EQ(inCache("preludes").size(), 1u);
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
}

}  // namespace
}  // namespace runner_test
