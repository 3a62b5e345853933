// Children through posix_spawn: where their input comes from and their
// output goes, the descriptors and folder they are given, an environment
// and signals of their own, and how they end.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "process.h"
#include "scratch_dir.h"
#include "whole_io.h"

namespace {

using support::Child;
using support::Descriptor;
using support::Output;
using support::SpawnSetup;
using testing_support::alive;

// Runs `script` with /bin/sh as `setup` says; what it wrote into its pipe,
// and its status.
struct Ran {
  std::string output;
  int status = -1;
};

Ran run(const std::string& script, SpawnSetup setup, const std::string& input = "") {
  Child child;
  support::Problem problem = Child::start({"/bin/sh", "-c", script}, setup, child);
  EXPECT_FALSE(problem) << support::describe(problem);
  if (child.input().valid()) {
    EXPECT_FALSE(support::writeAll(child.input().get(), input));
    child.input().reset();
  }
  Ran ran;
  while (child.output().valid()) {
    pollfd ready{child.output().get(), POLLIN, 0};
    ::poll(&ready, 1, -1);
    support::readReady(child.output(), ran.output);
  }
  ran.status = child.wait();
  return ran;
}

TEST(ChildProcess, InputAndOutputGoWhereTheSetupSays) {
  struct Case {
    const char* what;
    support::Input input;
    Output output;
    std::string script, expected;
    bool piped;  // the parent holds a pipe of its output
  };
  const Case cases[] = {
      {"captured: standard output only", support::Input::none, Output::captured,
       "echo out; echo err >&2", "out\n", true},
      {"merged: both, in order", support::Input::none, Output::merged, "echo out; echo err >&2",
       "out\nerr\n", true},
      {"discarded: no pipe", support::Input::none, Output::discarded, "echo out", "", false},
      {"input from /dev/null", support::Input::none, Output::captured, "cat; echo end", "end\n",
       true},
      {"input through a pipe", support::Input::piped, Output::captured, "cat", "fed\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnSetup setup;
    setup.input = c.input;
    setup.output = c.output;
    Child child;
    ASSERT_FALSE(Child::start({"/bin/sh", "-c", c.script}, setup, child));
    EXPECT_EQ(child.output().valid(), c.piped);
    EXPECT_EQ(child.input().valid(), c.input == support::Input::piped);
    child = Child();  // killed and reaped
    EXPECT_EQ(run(c.script, setup, "fed\n").output, c.expected);
  }
}

// The child's descriptors are put at their numbers from copies above them
// all, so that two given at each other's numbers do not overwrite each
// other; it works in the folder at its number, and its environment has its
// own TMPDIR while the parent's stays as it was.
TEST(ChildProcess, DescriptorsFolderAndEnvironmentOfItsOwn) {
  testing_support::ScratchDir scratch;
  ::mkdir((scratch / "a").c_str(), 0700);
  ::mkdir((scratch / "b").c_str(), 0700);
  testing_support::writeFile(scratch / "a/name", "a\n");
  testing_support::writeFile(scratch / "b/name", "b\n");
  Descriptor a(::open((scratch / "a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Descriptor b(::open((scratch / "b").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(::dup3(a.get(), 40, O_CLOEXEC), 40);
  ASSERT_EQ(::dup3(b.get(), 41, O_CLOEXEC), 41);
  Descriptor at40(40), at41(41);
  const char* before = std::getenv("TMPDIR");
  std::string kept = before ? before : "(unset)";

  SpawnSetup setup;
  setup.output = Output::captured;
  setup.descriptors = {{40, 41}, {41, 40}};  // a at 41, b at 40
  setup.workIn = 40;
  setup.environment = {"TMPDIR=/somewhere/else", "TRUNDLET_TEST_OWN=1"};
  Ran ran = run("cat name /proc/self/fd/41/name; echo \"$TMPDIR $TRUNDLET_TEST_OWN\"", setup);
  EXPECT_EQ(ran.output, "b\na\n/somewhere/else 1\n");
  EXPECT_EQ(ran.status, 0);
  const char* after = std::getenv("TMPDIR");
  EXPECT_EQ(after ? after : "(unset)", kept);
  EXPECT_EQ(std::getenv("TRUNDLET_TEST_OWN"), nullptr);
}

// A signal that the parent ignores stays ignored unless the child gets it at
// its default; one that the child's mask blocks is held.
TEST(ChildProcess, SignalsAsTheSetupSays) {
  struct Case {
    const char* what;
    bool parentIgnores, toDefault, masked;
    int status;
  };
  const Case cases[] = {
      {"default in the parent: the child ends by it", false, false, false, 128 + SIGUSR1},
      {"ignored in the parent: the child ignores it too", true, false, false, 0},
      {"ignored in the parent, default for the child", true, true, false, 128 + SIGUSR1},
      {"blocked by the child's mask", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct sigaction ignore {}, before{};
    ignore.sa_handler = c.parentIgnores ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGUSR1, &ignore, &before);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGUSR1);
    SpawnSetup setup;
    setup.output = Output::captured;
    if (c.toDefault) setup.defaultSignals = {SIGUSR1};
    if (c.masked) setup.mask = &mask;
    Ran ran = run("kill -USR1 $$; echo alive", setup);
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.output, c.status == 0 ? "alive\n" : "");
  }
}

// A child is watched without waiting: its descriptor polls readable once it
// has ended, and it stays a zombie, its group's number its own, until it is
// reaped; a signal to its group ends what it started too.
TEST(ChildProcess, EndsAreWatchedWithoutWaitingAndGroupsStopWhole) {
  SpawnSetup setup;
  setup.output = Output::captured;
  setup.ownGroup = true;
  Child child;
  ASSERT_FALSE(Child::start({"/bin/sh", "-c", "sleep 60 & echo $!; wait"}, setup, child));
  std::string output;
  while (output.find('\n') == std::string::npos) {
    pollfd ready{child.output().get(), POLLIN, 0};
    ::poll(&ready, 1, -1);
    support::readReady(child.output(), output);
  }
  int sleeper = std::atoi(output.c_str());
  EXPECT_FALSE(child.ended());
  child.signal(SIGTERM);
  if (child.process() >= 0) {
    pollfd ended{child.process(), POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 30000), 1);
  }
  while (!child.ended()) ::usleep(1000);
  EXPECT_EQ(::kill(child.pid(), 0), 0) << "reaped before wait()";
  EXPECT_EQ(child.wait(), 128 + SIGTERM);
  EXPECT_FALSE(child.running());
  for (int tries = 0; tries < 30000 && alive(sleeper); ++tries) ::usleep(1000);
  EXPECT_FALSE(alive(sleeper)) << "the child's own child runs on";
}

TEST(ChildProcess, OneThatCannotStartSaysWhy) {
  Child child;
  for (const char* program : {"/no/such/program", "trundlet-no-such-program"}) {
    SCOPED_TRACE(program);
    support::Problem problem = Child::start({program}, {}, child);
    EXPECT_EQ(problem.error, ENOENT);
    EXPECT_FALSE(child.running());
  }
  Ran exited = run("exit 3", {});
  EXPECT_EQ(exited.status, 3);
}

}  // namespace
