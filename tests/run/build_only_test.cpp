// A build-only run, -o PROGRAM: the program is written there and not run.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::writeFile;

// The program is written as a linker writes one (executable, as the umask
// allows), nothing is run, and the file runs by itself. A second build
// replaces the file rather than writing through it: a link at PROGRAM is
// replaced and what it led to is untouched, and the cache serves the second.
TEST_F(RunnerTest, BuildOnlyWritesTheProgramAndRunsNothing) {
  std::string path = script("hi.trd", "ENTRY\nF_PRINT \"hi\"\nF_NL\n");
  const std::string program = scratch_ / "hi";
  ProcessResult built = run({"-o", program, path});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "");
  EXPECT_EQ(built.err, "");
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask) << std::oct << info.st_mode;
  EXPECT_EQ(runProcess({program}).out, "hi\n");

  ASSERT_TRUE(writeFile(scratch_ / "kept", "kept\n"));
  ASSERT_EQ(::unlink(program.c_str()), 0);
  ASSERT_EQ(::symlink("kept", program.c_str()), 0);
  ProcessResult again = run({"--output=" + program, path});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(compiles(), 1);
  EXPECT_EQ(readFile(scratch_ / "kept"), "kept\n");
  EXPECT_EQ(runProcess({program}).out, "hi\n");
  EXPECT_EQ(namesIn(scratch_.path()),
            (std::vector<std::string>{"cache", "cxx", "cxx.log", "hi", "kept", "scripts", "tmp"}));
}

// A PROGRAM that cannot be written is one line and status 1, and leaves
// nothing behind: no temporary file beside it, the earlier file as it was.
TEST_F(RunnerTest, BuildOnlyIntoWhatCannotBeWrittenIsOneLine) {
  std::string path = script("hi.trd", "ENTRY\nF_NL\n");
  ::mkdir((scratch_ / "closed").c_str(), 0555);
  struct Case {
    const char* name;
    std::string program;
    std::string reason;
  };
  const Case cases[] = {
      {"no such folder", scratch_ / "none/prog", "No such file or directory"},
      {"a folder's name", scratch_ / "scripts/", "Is a directory"},
      {"a folder in the way", scratch_ / "scripts", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult result = run({"-o", c.program, path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "trundlet-run: error: cannot write the program to '" + c.program +
                              "': " + c.reason + "\n");
  }
  EXPECT_EQ(namesIn(scratch_ / "scripts"), std::vector<std::string>{"hi.trd"});
  if (::geteuid() != 0) {
    ProcessResult closed = run({"-o", scratch_ / "closed/prog", path});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "trundlet-run: error: cannot write the program to '" +
                              scratch_ / "closed/prog" + "': Permission denied\n");
  }
}

// A --debug build so made goes straight to gdb, which stops on the script's lines.
TEST_F(RunnerTest, DebugBuildOnlyGoesStraightToGdb) {
  if (std::string(GDB).empty()) GTEST_SKIP() << "no gdb";
  script("count.trd", "$ c\nENTRY\n[int]7 -> a\na+1 -> a\nF_PRINT a\nF_NL\n");
  cwd_ = scripts_;
  ProcessResult built = run({"--debug", "-o", "count", "count.trd"});
  ASSERT_EQ(built.status, 0) << built.err;
  ProcessResult gdb = runProcess({GDB, "-batch", "-nx", "-ex", "break count.trd:4", "-ex", "run",
                                  "-ex", "print a", "-ex", "kill", "./count"},
                                 "", testing_support::Input::closeAfter, scripts_);
  if (gdb.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no tracing here: " << gdb.err;
  EXPECT_NE(gdb.out.find("count.trd, line 4."), std::string::npos) << gdb.out << gdb.err;
  EXPECT_NE(gdb.out.find("$1 = 7"), std::string::npos) << gdb.out << gdb.err;
}

}  // namespace
}  // namespace runner_test
