// However a run ends, OUTPUT holds the earlier file or the complete new one:
// runs ended by signals, runs racing into one OUTPUT, a run out of memory, a
// console that cannot be written, and outputs that are links, devices and
// FIFOs. Each is a real process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"

using testing_support::readFile;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string kEarlier = "an earlier output\n";

// A script that takes a while to write, with reports along the way, so that
// console lines are written while the output is.
std::string slowScript(const std::string& word) {
  return "ENTRY\n" + repeat("F_PRINT " + word + "\nbad\n", 300000);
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

// The names in `dir` other than `expected`.
std::vector<std::string> othersIn(const ScratchDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> others;
  for (const std::string& name : dir.names()) {
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
  }
  return others;
}

// A signal sent once the output is being written (the console has said
// "creating header..."), or for SIGPIPE the console's reader gone: OUTPUT is
// the earlier file or the complete new one, the run died of the signal, and
// no temporary file is left, but after SIGKILL, which no handler sees.
TEST(Signals, OutputIsEarlierOrComplete) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", slowScript("x")));
  const std::string complete = completeOutput(dir, "s.trd");
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGKILL}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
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

// A script too large for the memory the run may have: one clear line,
// status 1, and the earlier output as it was.
TEST(Memory, OutOfMemoryIsAFailureNotACrash) {
#if TRUNDLET_SANITIZED
  GTEST_SKIP() << "the sanitizers' own memory needs no address space limit";
#endif
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "big.trd", "ENTRY\n" + repeat("F_NL\n", 8 << 20)));
  ASSERT_TRUE(writeFile(dir / "out.cpp", kEarlier));
  // 32 MiB of address space: enough to start, too little for a 40 MiB script.
  auto run = runProcess({"/bin/sh", "-c", "ulimit -v 32768; exec \"$0\" \"$@\"", TRUNDLET_EXE,
                         "--quiet", dir / "big.trd", dir / "out.cpp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "trundlet: error: out of memory\n");
  EXPECT_EQ(readFile(dir / "out.cpp"), kEarlier);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.trd", "out.cpp"}));
}

// OUTPUT through a link: the link stays and the file it leads to is replaced,
// keeping its mode. A new OUTPUT gets the mode a new file gets.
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

// A folder where no file can be made, with a writable OUTPUT in it: the
// output is written in place.
TEST(Outputs, ReadOnlyFolderIsWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nF_NL\n"));
  const std::string complete = completeOutput(dir, "s.trd");
  fs::create_directory(dir / "locked");
  ASSERT_TRUE(writeFile(dir / "locked/out.cpp", kEarlier));
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "locked/out.cpp"}).status, 0);
  EXPECT_EQ(readFile(dir / "locked/out.cpp"), complete);
}

}  // namespace
