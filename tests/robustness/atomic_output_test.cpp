// However a run ends, OUTPUT holds the earlier file or the complete new one:
// runs ended by signals, runs racing into one OUTPUT, a run out of memory, a
// console that cannot be written, and outputs that are links, devices and
// FIFOs; and the temporary files of dead runs go, while those of live runs,
// in any PID namespace, stay. Each is a real process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"
#include "unprivileged.h"

using testing_support::readFile;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string kEarlier = "an earlier output\n";

// A script that takes a while to write, with reports along the way, so that
// console lines are written while the output is. A run of even the shortest
// whose console is not read stops once the pipe is full, its temporary file
// open, long before its output is written.
std::string slowScript(const std::string& word, std::size_t lines = 300000) {
  return "ENTRY\n" + repeat("F_PRINT " + word + "\nbad\n", lines);
}

// The complete output of `script`, made by a run of its own.
std::string completeOutput(const ScratchDir& dir, const std::string& script) {
  auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / script, dir / (script + ".complete")});
  EXPECT_EQ(run.status, 0);
  std::string output = readFile(dir / (script + ".complete"));
  fs::remove(dir / (script + ".complete"));
  return output;
}

// The temporary files a run may leave only when killed outright.
bool isTemporary(const std::string& name) {
  return name.rfind(".out.cpp.trundlet-", 0) == 0 && name.size() > 4 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// The temporary files in `dir`.
std::vector<std::string> temporariesIn(const ScratchDir& dir) {
  std::vector<std::string> found = dir.names();
  found.erase(std::remove_if(found.begin(), found.end(),
                             [](const std::string& name) { return !isTemporary(name); }),
              found.end());
  return found;
}

// The names in `dir` other than `expected`.
std::vector<std::string> othersIn(const ScratchDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> others;
  for (const std::string& name : dir.names()) {
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
  }
  return others;
}

// Every signal that ends a process by default, sent once the output is
// being written (the console has said "creating header..."), or for SIGPIPE
// the console's reader gone: OUTPUT is the earlier file or the complete new
// one, the run died of the signal, and no temporary file is left, but after
// SIGKILL, which no handler sees.
TEST(Signals, OutputIsEarlierOrComplete) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", slowScript("x")));
  const std::string complete = completeOutput(dir, "s.trd");
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                     SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGKILL}) {
    SCOPED_TRACE(std::string("signal ") + strsignal(signal));
    ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
    auto child = testing_support::startChild({TRUNDLET_EXE, dir / "s.trd", dir / "out.cpp"});
    ASSERT_TRUE(testing_support::readUntil(child, "creating header...\n"));
    if (signal == SIGPIPE) {
      testing_support::stopReading(child);
    } else {
      ::kill(child.pid, signal);
    }
    int status = testing_support::finishChild(child);
    std::string output = readFile(dir / "out.cpp");
    EXPECT_TRUE(output == kEarlier || output == complete) << output.size() << " bytes";
    if (output == kEarlier) {
      EXPECT_EQ(status, 128 + signal);
    }
    std::vector<std::string> left = othersIn(dir, {"s.trd", "out.cpp"});
    if (signal != SIGKILL) {
      EXPECT_EQ(left, std::vector<std::string>{});
    }
    for (const std::string& name : left) EXPECT_TRUE(isTemporary(name)) << name;
    for (const std::string& name : left) fs::remove(dir / name);
  }
}

// Signals ignored when the run starts stay ignored: they run no clean-up
// (which would remove the temporary file before its rename), and the run goes
// on to the complete output.
TEST(Signals, IgnoredOnesStayIgnored) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", slowScript("x")));
  const std::string complete = completeOutput(dir, "s.trd");
  ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
  auto child = testing_support::startChild({"/bin/sh", "-c",
                                            "trap '' HUP INT USR1 TERM; exec \"$0\" \"$@\"",
                                            TRUNDLET_EXE, dir / "s.trd", dir / "out.cpp"});
  ASSERT_TRUE(testing_support::readUntil(child, "creating header...\n"));
  for (int signal : {SIGHUP, SIGINT, SIGUSR1, SIGTERM}) ::kill(child.pid, signal);
  EXPECT_EQ(testing_support::finishChild(child), 0);
  EXPECT_TRUE(readFile(dir / "out.cpp") == complete);
  EXPECT_EQ(othersIn(dir, {"s.trd", "out.cpp"}), std::vector<std::string>{});
}

// A run into OUTPUT in `dir` that holds its temporary file until it is let
// go: its console is not read until finishChild().
struct StalledRun {
  testing_support::RunningChild child;
  std::string temporary;  // its name, "" when it made none in ten seconds
};

// Whether some process holds a lock on the file at `path`, read off
// /proc/locks: taking the lock to see would disturb the run that wants it.
bool lockedByAnyone(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  char file[64];
  std::snprintf(file, sizeof file, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" FLOCK ") != std::string::npos && line.find(file) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The temporary file is taken once the run holds its lock: a file seen
// between its making and its lock may still be taken for a dead run's by
// the next run, and the stalled run then goes on under another name.
StalledRun startStalled(const std::vector<std::string>& argv, const ScratchDir& dir) {
  StalledRun run{testing_support::startChild(argv), ""};
  if (!testing_support::readUntil(run.child, "creating header...\n")) return run;
  for (int tries = 0; tries < 10000 && run.temporary.empty(); ++tries) {
    std::vector<std::string> found = temporariesIn(dir);
    if (found.size() == 1 && lockedByAnyone(dir / found.front())) run.temporary = found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return run;
}

// Temporary files of OUTPUT's name that no process locks go with the next
// run into it, whatever process their names hold, this test's living one
// included; one that a living process locks (this test, not the process its
// name holds) stays, as do one the run cannot open, another OUTPUT's,
// another folder's and names that only look alike. The run is a user's
// without privileges, so that the permission bits count.
TEST(Signals, StaleTemporaryFilesOfDeadRunsGo) {
  testing_support::Unprivileged user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  ScratchDir dir;
  user.own(dir.path());
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string d = std::to_string(dead), live = std::to_string(::getpid());
  const std::string prefix = ".out.cpp.trundlet-";
  // Numbers of every digit, a 9 among them: the number's reading counts each.
  const std::vector<std::string> stale = {prefix + d + "-0.tmp", prefix + d + "-12.tmp",
                                          prefix + live + "-0.tmp", prefix + "999999-0.tmp",
                                          prefix + "1234567-89.tmp"};
  const std::string locked = prefix + d + "-1.tmp", unopenable = prefix + d + "-2.tmp";
  const std::vector<std::string> kept = {
      locked, unopenable, ".other.cpp.trundlet-" + d + "-0.tmp", "out.cpp.trundlet-" + d + "-0.tmp",
      prefix + d + "-0.tmp.orig", ".out.cpp.trundlet-x" + d + "-0.tmp", prefix + d + ".tmp",
      prefix + "0-0.tmp", "sub"};
  fs::create_directory(dir / "sub");
  ASSERT_TRUE(writeFile(dir / ("sub/" + prefix + d + "-0.tmp"), "x"));
  for (const std::string& name : stale) ASSERT_TRUE(writeFile(dir / name, "x"));
  for (const std::string& name : kept) {
    if (name == "sub") continue;
    ASSERT_TRUE(writeFile(dir / name, "x"));
  }
  fs::permissions(dir / unopenable, fs::perms::none);
  int lock = ::open((dir / locked).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_SH), 0) << "a shared lock is a lock too";
  auto run = runProcess(user.command({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "out.cpp"}));
  ::close(lock);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"out.cpp", "s.trd"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.names(), expected);
  EXPECT_TRUE(fs::exists(dir / ("sub/" + prefix + d + "-0.tmp")));
}

// A run killed outright while it held its temporary file leaves the file,
// but not its lock: the next run into that OUTPUT removes the file.
TEST(Signals, AKilledRunsTemporaryFileGoesWithTheNextRun) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "slow.trd", slowScript("x", 20000)));
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  StalledRun killed = startStalled({TRUNDLET_EXE, dir / "slow.trd", dir / "out.cpp"}, dir);
  ASSERT_NE(killed.temporary, "");
  ::kill(killed.child.pid, SIGKILL);
  EXPECT_EQ(testing_support::finishChild(killed.child), 128 + SIGKILL);
  EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{killed.temporary});
  EXPECT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "out.cpp"}).status, 0);
  EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{});
}

// Runs in different PID namespaces sharing the folder, where the process
// number in one's temporary name means nothing to the other: a run made
// while the other holds its temporary file leaves that file alone, either
// way round and in every round, and the held run then replaces OUTPUT last.
TEST(Concurrency, ALiveRunInAnotherPidNamespaceIsNeverDisturbed) {
  const std::vector<std::string> inNamespace = {"/usr/bin/unshare", "--pid", "--fork"};
  std::vector<std::string> probe = inNamespace;
  probe.push_back("/bin/true");
  if (runProcess(probe).status != 0) {
    GTEST_SKIP() << "no PID namespace here (needs root and unshare from util-linux)";
  }
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "slow.trd", slowScript("x", 20000)));
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "slow.trd");
  for (bool heldInside : {false, true}) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::string(heldInside ? "held run" : "other run") +
                   " in a PID namespace, round " + std::to_string(round));
      std::vector<std::string> held = {TRUNDLET_EXE, dir / "slow.trd", dir / "out.cpp"};
      std::vector<std::string> other = {TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "out.cpp"};
      std::vector<std::string>& wrapped = heldInside ? held : other;
      wrapped.insert(wrapped.begin(), inNamespace.begin(), inNamespace.end());
      StalledRun stalled = startStalled(held, dir);
      EXPECT_NE(stalled.temporary, "");
      auto otherRun = runProcess(other);
      EXPECT_EQ(otherRun.status, 0) << otherRun.err;
      EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{stalled.temporary});
      ASSERT_EQ(testing_support::finishChild(stalled.child), 0);
      ASSERT_TRUE(readFile(dir / "out.cpp") == complete);
      ASSERT_EQ(temporariesIn(dir), std::vector<std::string>{});
    }
  }
}

// A console reader that leaves while SIGPIPE is ignored: the translation
// goes on, the output is written whole, and the failure is told at the end.
TEST(Console, ReaderGoneWithSigpipeIgnored) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", slowScript("y")));
  const std::string complete = completeOutput(dir, "s.trd");
  ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
  ::signal(SIGPIPE, SIG_IGN);
  auto child = testing_support::startChild({TRUNDLET_EXE, dir / "s.trd", dir / "out.cpp"}, false,
                                           dir / "errors.txt");
  ASSERT_TRUE(testing_support::readUntil(child, "reading file...\n"));
  testing_support::stopReading(child);
  EXPECT_EQ(testing_support::finishChild(child), 1);
  EXPECT_TRUE(readFile(dir / "out.cpp") == complete);
  EXPECT_EQ(readFile(dir / "errors.txt"),
            "trundlet: error: cannot write to standard output: Broken pipe\n");
}

// A console on a full device, or closed: the same, and no console line ends
// up in the output through a descriptor that the closed one left free.
TEST(Console, FullOrClosedStandardOutput) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_PRINT z\nbad\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  struct Case {
    const char* redirect;
    const char* reason;
  };
  const Case cases[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirect);
    auto run = runProcess({"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirect,
                           TRUNDLET_EXE, dir / "s.trd", dir / "out.cpp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("trundlet: error: cannot write to standard output: ") +
                           c.reason + "\n");
    EXPECT_TRUE(readFile(dir / "out.cpp") == complete);
  }
  // With --quiet nothing goes to standard output, so nothing fails there.
  auto quiet = runProcess({"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-", TRUNDLET_EXE, "--quiet",
                           dir / "s.trd", dir / "out.cpp"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, dir / "s.trd:3: warning: invalid line: bad\n");
}

// Standard error on a full device, or closed: with --quiet a report that
// cannot be written is lost, and the status says so, as for the warning
// about an ignored operand without it; the output is still written whole.
// A run without a line for standard error does not fail.
TEST(Console, FullOrClosedStandardError) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_PRINT z\nbad\n"));
  ASSERT_TRUE(writeFile(dir / "good.trd", "ENTRY\nF_PRINT z\n"));
  struct Case {
    const char* redirect;
    const char* script;
    const char* option;
    const char* extra;  // an operand after OUTPUT, which is ignored, or null
    int status;
  };
  const Case cases[] = {
      {"2> /dev/full", "s.trd", "--quiet", nullptr, 1},
      {"2>&-", "s.trd", "--quiet", nullptr, 1},
      {"2> /dev/full", "good.trd", "--quiet", nullptr, 0},
      {"2>&- > /dev/null", "s.trd", "--", nullptr, 0},
      {"2> /dev/full > /dev/null", "good.trd", "--", "extra", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.redirect) + " " + c.script + " " + c.option);
    fs::remove(dir / "out.cpp");
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     std::string("exec \"$0\" \"$@\" ") + c.redirect,
                                     TRUNDLET_EXE, c.option, dir / c.script, dir / "out.cpp"};
    if (c.extra != nullptr) argv.push_back(c.extra);
    auto run = runProcess(argv);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(readFile(dir / "out.cpp") == completeOutput(dir, c.script));
  }
}

// Runs racing into one OUTPUT: each writes a file of its own, and OUTPUT
// ends as the complete output of one of them.
TEST(Concurrency, OneCompleteOutputOfOneRun) {
  ScratchDir dir;
  std::vector<std::string> completes;
  const int runs = 6;
  for (int i = 0; i < runs; ++i) {
    std::string name = "s" + std::to_string(i) + ".trd";
    ASSERT_TRUE(writeFile(dir / name, "ENTRY\n" + repeat("F_PRINT " + std::to_string(i) + "\n",
                                                         static_cast<std::size_t>(100000 + 1000 * i))));
    completes.push_back(completeOutput(dir, name));
  }
  for (int round = 0; round < 3; ++round) {
    std::vector<testing_support::RunningChild> children;
    for (int i = 0; i < runs; ++i) {
      children.push_back(testing_support::startChild(
          {TRUNDLET_EXE, "--quiet", dir / ("s" + std::to_string(i) + ".trd"), dir / "out.cpp"}));
    }
    for (auto& child : children) EXPECT_EQ(testing_support::finishChild(child), 0);
    std::string output = readFile(dir / "out.cpp");
    EXPECT_NE(std::find(completes.begin(), completes.end(), output), completes.end())
        << "round " << round << ": " << output.size() << " bytes";
    EXPECT_EQ(dir.names().size(), runs + 1u) << "a temporary file was left";
  }
}

// Memory running out at each allocation a run makes, reading the options
// included (the allocation is made to fail, whatever the machine needs to
// start a program), and with the exception thrown or, as when memory is too
// short even for that, std::terminate: one clear line last on standard
// error, status 1, the earlier output as it was and no file left; or, past
// the last allocation, the run as it is without a failure.
TEST(Memory, OutOfMemoryAnywhereIsAFailureNotACrash) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "$ c\n[int]F_ID [int]a\nTOSS a\nbad\nENDDEF\nENTRY\n"
                                       "F_PRINT \"a@xb\"\n[int]F_ID 2 -> n\nnot a line\n"));
  const std::vector<std::vector<std::string>> options = {
      {}, {"--quiet", "--line-directives"}, {"--strict", "--quiet"}};
  const std::string oom = "trundlet: error: out of memory\n";
  for (bool terminates : {false, true}) {
    if (terminates) ::setenv("TRUNDLET_FAIL_ALLOCATION_TERMINATES", "1", 1);
    for (const auto& option : options) {
      std::vector<std::string> argv = {FAILING_NEW_EXE};
      argv.insert(argv.end(), option.begin(), option.end());
      argv.insert(argv.end(), {dir / "s.trd", dir / "out.cpp"});
      SCOPED_TRACE(std::string(terminates ? "terminate, " : "bad_alloc, ") +
                   (argv.size() == 3 ? "no options" : argv[1]));
      ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
      auto normal = runProcess(argv);
      const std::string complete = readFile(dir / "out.cpp");
      int failures = 0;
      for (int n = 1; n < 10000; ++n) {
        ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
        ::setenv("TRUNDLET_FAIL_ALLOCATION", std::to_string(n).c_str(), 1);
        auto run = runProcess(argv);
        ::unsetenv("TRUNDLET_FAIL_ALLOCATION");
        bool failed = run.err.size() >= oom.size() &&
                      run.err.compare(run.err.size() - oom.size(), oom.size(), oom) == 0;
        if (!failed) {
          EXPECT_EQ(run.status, normal.status) << "allocation " << n;
          EXPECT_EQ(run.err, normal.err) << "allocation " << n;
          EXPECT_TRUE(readFile(dir / "out.cpp") == complete) << "allocation " << n;
          break;
        }
        ++failures;
        EXPECT_EQ(run.status, 1) << "allocation " << n;
        EXPECT_EQ(readFile(dir / "out.cpp"), kEarlier) << "allocation " << n;
        EXPECT_EQ(othersIn(dir, {"s.trd", "out.cpp"}), std::vector<std::string>{}) << n;
      }
      EXPECT_GT(failures, 5) << "the allocations of a run were not reached";
    }
  }
  ::unsetenv("TRUNDLET_FAIL_ALLOCATION_TERMINATES");
}

// OUTPUT through a link: the link stays and the file it leads to is replaced,
// keeping its mode, unless that file is a script, whatever the link's own
// name. A new OUTPUT gets the mode a new file gets.
TEST(Outputs, LinksAndModes) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  fs::create_directory(dir / "real");
  ASSERT_TRUE(writeFile(dir / "real/out.cpp", kEarlier));
  ::chmod((dir / "real/out.cpp").c_str(), 0640);
  fs::create_symlink("real/out.cpp", dir / "link.cpp");
  auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "link.cpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.cpp"));
  EXPECT_EQ(readFile(dir / "real/out.cpp"), complete);
  struct stat st;
  ASSERT_EQ(::stat((dir / "real/out.cpp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(fs::directory_iterator(dir / "real")->path().filename(), "out.cpp");

  ASSERT_TRUE(writeFile(dir / "game.trd", "ENTRY\nF_PRINT 1\n"));
  fs::create_symlink("game.trd", dir / "game.cpp");
  run = runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "game.cpp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("looks like a script"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(dir / "game.trd"), "ENTRY\nF_PRINT 1\n");

  mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "new.cpp"}).status, 0);
  ASSERT_EQ(::stat((dir / "new.cpp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// What is not a regular file is written in place and never removed.
TEST(Outputs, DevicesAndFifos) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  EXPECT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", "/dev/null"}).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readFile(dir / "fifo"); });
  EXPECT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "fifo"}).status, 0);
  reader.join();
  EXPECT_TRUE(received == complete);
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(othersIn(dir, {"s.trd", "fifo"}), std::vector<std::string>{});
}

// A path that names a descriptor the process has is written where that
// descriptor stands: at the shell's offset, in append mode when the shell
// opened it so, and never opened again or renamed over. Each command runs
// in the scratch folder with the translator as $0 and leaves c.txt.
TEST(Outputs, DescriptorsAreWrittenWhereTheyStand) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_PRINT x\nbad\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  fs::create_symlink("/dev/stdout", dir / "link.cpp");
  struct Case {
    const char* command;
    std::string expected;
  };
  const Case cases[] = {
      {"echo h > c.txt; \"$0\" --quiet s.trd /dev/stdout >> c.txt", "h\n" + complete},
      {"{ echo h; \"$0\" --quiet s.trd /dev/stdout; echo f; } > c.txt", "h\n" + complete + "f\n"},
      {"{ echo h; \"$0\" --quiet s.trd /dev/fd/1; } > c.txt", "h\n" + complete},
      {"{ echo h; \"$0\" --quiet s.trd /proc/self/fd/1; } > c.txt", "h\n" + complete},
      {"{ echo h; \"$0\" --quiet s.trd /dev/../dev/fd/../fd/1; } > c.txt", "h\n" + complete},
      {"{ echo h; \"$0\" --quiet s.trd /proc/thread-self/fd/1; } > c.txt", "h\n" + complete},
      {"{ echo h >&3; \"$0\" --quiet s.trd /dev/fd/3; echo f >&3; } 3> c.txt",
       "h\n" + complete + "f\n"},
      // The highest descriptor a shell names, opened to append.
      {"echo h > c.txt; \"$0\" --quiet s.trd /dev/fd/9 9>> c.txt", "h\n" + complete},
      {"echo h > c.txt; \"$0\" --quiet s.trd /proc/self/fd/9 9>> c.txt", "h\n" + complete},
      {"{ echo h; \"$0\" --quiet s.trd link.cpp; } > c.txt", "h\n" + complete},
      {"{ echo h >&2; \"$0\" s.trd /dev/stderr > /dev/null; } 2> c.txt", "h\n" + complete},
      // What the shell opened is the user's choice, even a file named like a script.
      {"echo ENTRY > c.trd; \"$0\" --quiet s.trd /dev/stdout >> c.trd; mv c.trd c.txt",
       "ENTRY\n" + complete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto run = runProcess({"/bin/sh", "-c", c.command, TRUNDLET_EXE}, "",
                          testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readFile(dir / "c.txt") == c.expected) << readFile(dir / "c.txt").size();
    EXPECT_TRUE(fs::is_symlink(dir / "link.cpp"));
  }
  // A descriptor that is closed, or open for reading only, cannot be written.
  ASSERT_TRUE(writeFile(dir / "other.txt", kEarlier));
  const std::pair<const char*, const char*> failing[] = {
      {"exec \"$0\" --quiet s.trd /dev/fd/7", "/dev/fd/7"},
      {"exec \"$0\" --quiet s.trd /dev/stdout >&-", "/dev/stdout"},
      {"exec \"$0\" --quiet s.trd /dev/fd/0 < other.txt", "/dev/fd/0"},
  };
  for (const auto& [command, path] : failing) {
    SCOPED_TRACE(command);
    auto run = runProcess({"/bin/sh", "-c", command, TRUNDLET_EXE}, "",
                          testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("trundlet: error: cannot write '") + path +
                           "': Bad file descriptor\n");
    EXPECT_EQ(readFile(dir / "other.txt"), kEarlier);
  }
}

// A bind-mounted OUTPUT, which rename(2) cannot replace (EBUSY): the file
// made beside it is copied into it, so the file mounted there gets the
// output. The mount lives in a mount namespace of the run's own, which ends
// with it.
TEST(Outputs, BindMountedOutputIsCopiedInto) {
  if (runProcess({"/usr/bin/unshare", "--mount", "/bin/true"}).status != 0) {
    GTEST_SKIP() << "no mount namespace here (needs root and unshare from util-linux)";
  }
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  ASSERT_TRUE(writeFile(dir / "mounted.cpp", kEarlier));
  ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
  auto run = runProcess({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                         "mount --bind \"$1\" \"$2\" && exec \"$0\" --quiet \"$3\" \"$2\"",
                         TRUNDLET_EXE, dir / "mounted.cpp", dir / "out.cpp", dir / "s.trd"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "mounted.cpp"), complete);
  EXPECT_EQ(readFile(dir / "out.cpp"), kEarlier) << "the mount point itself, seen from outside";
  EXPECT_EQ(othersIn(dir, {"s.trd", "mounted.cpp", "out.cpp"}), std::vector<std::string>{});
}

// Another user's file that the run may write, in a folder with the sticky
// bit (as in /tmp), which rename(2) may not replace (EPERM): the file made
// beside it is copied into it, and goes.
TEST(Outputs, AnotherUsersFileInAStickyFolderIsCopiedInto) {
  testing_support::Unprivileged user;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give OUTPUT to a user other than the run's";
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  ScratchDir dir;
  user.own(dir.path());
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  fs::create_directory(dir / "sticky");
  ::chmod((dir / "sticky").c_str(), 01777);
  ASSERT_TRUE(writeFile(dir / "sticky/out.cpp", kEarlier));
  ::chmod((dir / "sticky/out.cpp").c_str(), 0666);
  struct stat before {}, after {};
  ASSERT_EQ(::stat((dir / "sticky/out.cpp").c_str(), &before), 0);
  auto run = runProcess(user.command({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "sticky/out.cpp"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "sticky/out.cpp"), complete);
  ASSERT_EQ(::stat((dir / "sticky/out.cpp").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::directory_iterator(dir / "sticky")->path().filename(), "out.cpp");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sticky"), fs::directory_iterator()), 1);
}

// A folder where no file can be made, with an OUTPUT in it that may be
// written: the C++ is made elsewhere and copied into OUTPUT at the end. Run
// as a user without privileges, so that the folder's bits count under root.
class InPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!user_.unavailable().empty()) GTEST_SKIP() << user_.unavailable();
    user_.own(dir_.path());
    ASSERT_TRUE(writeFile(dir_ / "slow.trd", slowScript("x")));
    ASSERT_TRUE(writeFile(dir_ / "short.trd", "ENTRY\nF_NL\nbad\n"));
    slow_ = completeOutput(dir_, "slow.trd");
    short_ = completeOutput(dir_, "short.trd");
    fs::create_directory(dir_ / "locked");
    ASSERT_TRUE(writeFile(output(), kEarlier));
    user_.own(output());
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  }

  // The scratch folder is removed by its owner, who needs to write here again.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  std::string output() const { return dir_ / "locked/out.cpp"; }
  std::vector<std::string> run(std::vector<std::string> args) const {
    args.insert(args.begin(), TRUNDLET_EXE);
    args.push_back(output());
    return user_.command(args);
  }
  ino_t inode() const {
    struct stat st {};
    ::stat(output().c_str(), &st);
    return st.st_ino;
  }

  testing_support::Unprivileged user_;
  ScratchDir dir_;
  std::string slow_, short_;
};

TEST_F(InPlace, CompleteOutputInTheSameFile) {
  ino_t before = inode();
  auto done = runProcess(run({"--quiet", dir_ / "short.trd"}));
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(readFile(output()), short_);
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(fs::directory_iterator(dir_ / "locked")->path().filename(), "out.cpp");
}

// Runs racing into OUTPUT take turns: each ends as it would alone (the
// --strict ones fail without touching OUTPUT), and OUTPUT is one complete
// output.
TEST_F(InPlace, RacingRunsLeaveOneCompleteOutput) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<testing_support::RunningChild> children;
    for (const char* script : {"slow.trd", "short.trd", "slow.trd"}) {
      children.push_back(testing_support::startChild(run({"--quiet", dir_ / script}), true,
                                                     "/dev/null"));
    }
    children.push_back(testing_support::startChild(run({"--quiet", "--strict", dir_ / "short.trd"}),
                                                   true, "/dev/null"));
    for (std::size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(testing_support::finishChild(children[i]), i + 1 == children.size() ? 1 : 0);
    }
    std::string bytes = readFile(output());
    EXPECT_TRUE(bytes == slow_ || bytes == short_) << bytes.size() << " bytes";
  }
  // Alone, --strict leaves the earlier file.
  ASSERT_TRUE(writeFile(output(), kEarlier));
  EXPECT_EQ(runProcess(run({"--quiet", "--strict", dir_ / "short.trd"})).status, 1);
  EXPECT_EQ(readFile(output()), kEarlier);
}

// A signal during the run leaves the earlier file or the complete one; only
// during the copy itself, a handled signal leaves it empty and dated 1970,
// and SIGKILL a part of the complete file.
TEST_F(InPlace, SignalsLeaveEarlierOrComplete) {
  for (int signal : {SIGTERM, SIGUSR1, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(std::string("signal ") + strsignal(signal));
    ASSERT_TRUE(writeFile(output(), kEarlier));
    auto child = testing_support::startChild(run({dir_ / "slow.trd"}));
    ASSERT_TRUE(testing_support::readUntil(child, "creating header...\n"));
    ::kill(child.pid, signal);
    int status = testing_support::finishChild(child);
    std::string bytes = readFile(output());
    struct stat st {};
    ::stat(output().c_str(), &st);
    bool windowed = signal == SIGKILL ? slow_.compare(0, bytes.size(), bytes) == 0
                                      : bytes.empty() && st.st_mtime == 0;
    EXPECT_TRUE(bytes == kEarlier || bytes == slow_ || windowed) << bytes.size() << " bytes";
    if (bytes != slow_) {
      EXPECT_EQ(status, 128 + signal);
    }
  }
}

}  // namespace
