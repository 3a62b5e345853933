// Failing writes: wherever the output stops taking bytes, the run reports
// "Unable to write file", ends with its failure status and leaves no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"
#include "trundlet.h"

using testing_support::ScratchDir;

namespace {

using trundlet::Status;

const std::string kUnable = "Unable to write file\n";

// The stand-in writes at most this many bytes per call, as a pipe or a nearly
// full disk may, so that one buffer of the writer takes many calls.
constexpr std::size_t kShortWrite = 4096;

// A script whose output fills several buffers of the writer, with comments,
// two definition blocks, invalid lines and a main section, so that a failing
// write can strike while any of them is being written.
std::string faultScript() {
  std::string script = "$ blocks\n[int]F_TWICE [int]a\n" + repeat("a+a -> a\n", 4000);
  script += "TOSS a\nENDDEF\n[void]F_SAY [string]s\nF_PRINT s\nbad line\nENDDEF\nENTRY\n";
  script += repeat("F_SAY \"x@_y\"\n", 6000) + "not a line\n";
  return script + repeat("[int]F_TWICE 2 -> n\n", 3000);
}

// How the failing call fails.
struct Failure {
  const char* name;
  std::ptrdiff_t result;
  int error;
};

const Failure kFailures[] = {
    {"disk full", -1, ENOSPC},
    {"input/output error", -1, EIO},
    {"nothing written", 0, 0},
};

// A write(2) stand-in that counts its calls in `calls`, fails call number
// `failAt` (from 1; 0 never) as `failure` says, and writes short otherwise.
trundlet::WriteCall faultyWrite(std::size_t& calls, std::size_t failAt, Failure failure) {
  return [&calls, failAt, failure](int fd, const void* data, std::size_t size) -> std::ptrdiff_t {
    if (++calls == failAt) {
      errno = failure.error;
      return failure.result;
    }
    return ::write(fd, data, std::min(size, kShortWrite));
  };
}

struct Outcome {
  Status status;
  std::string console;
};

// Translates `scratch`/script.trd into `output` through `write`.
Outcome translate(const ScratchDir& scratch, const std::string& output,
                  const trundlet::WriteCall& write = {}) {
  std::ostringstream console;
  Status status = trundlet::translateFile(scratch / "script.trd", output, console, write);
  return {status, console.str()};
}

// True when `failed` is a run cut short: lines of `normal` from its start,
// whole lines only, then the write failure and nothing after it.
bool cutShort(const std::string& failed, const std::string& normal) {
  if (failed.size() < kUnable.size()) return false;
  std::string before = failed.substr(0, failed.size() - kUnable.size());
  return failed.compare(before.size(), kUnable.size(), kUnable) == 0 &&
         normal.compare(0, before.size(), before) == 0 && !before.empty() &&
         before.back() == '\n' && before.find("done!") == std::string::npos;
}

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::writeFile(scratch_ / "script.trd", faultScript()));
    Outcome plain = translate(scratch_, scratch_ / "out.cpp");
    ASSERT_EQ(plain.status, Status::ok);
    normal_ = plain.console;
    expected_ = testing_support::readFile(scratch_ / "out.cpp");
    ASSERT_EQ(::unlink((scratch_ / "out.cpp").c_str()), 0);
  }

  ScratchDir scratch_;
  std::string normal_;    // the console of a run whose writes all succeed
  std::string expected_;  // the output of that run
};

// Short writes and interrupted writes lose nothing: the writer carries on
// until every byte is written.
TEST_F(OutputFaults, ShortAndInterruptedWritesGiveTheSameFile) {
  std::size_t calls = 0;
  Outcome shortWrites = translate(scratch_, scratch_ / "out.cpp", faultyWrite(calls, 0, {}));
  EXPECT_EQ(shortWrites.status, Status::ok);
  EXPECT_EQ(shortWrites.console, normal_);
  EXPECT_EQ(testing_support::readFile(scratch_ / "out.cpp"), expected_);
  EXPECT_GT(calls, expected_.size() / kShortWrite);

  std::size_t interrupted = 0;
  trundlet::WriteCall everyOther = [&interrupted](int fd, const void* data, std::size_t size) {
    if (++interrupted % 2 == 1) {
      errno = EINTR;
      return std::ptrdiff_t{-1};
    }
    return static_cast<std::ptrdiff_t>(::write(fd, data, std::min(size, kShortWrite)));
  };
  Outcome retried = translate(scratch_, scratch_ / "out.cpp", everyOther);
  EXPECT_EQ(retried.status, Status::ok);
  EXPECT_EQ(testing_support::readFile(scratch_ / "out.cpp"), expected_);
}

// The k-th write fails, for every k from the first write to the last and for
// each way of failing: the run reports it, and neither the output (nor the
// older file it replaced) nor any other file is left in the directory.
TEST_F(OutputFaults, EveryFailingWriteLeavesNoFile) {
  std::size_t total = 0;
  ASSERT_EQ(translate(scratch_, scratch_ / "out.cpp", faultyWrite(total, 0, {})).status,
            Status::ok);
  ASSERT_GT(total, 1u);
  for (const Failure& failure : kFailures) {
    for (std::size_t k = 1; k <= total; ++k) {
      SCOPED_TRACE(std::string(failure.name) + ", write " + std::to_string(k));
      ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", "an older output\n"));
      std::size_t calls = 0;
      Outcome run = translate(scratch_, scratch_ / "out.cpp", faultyWrite(calls, k, failure));
      EXPECT_EQ(run.status, Status::unwritable);
      EXPECT_TRUE(cutShort(run.console, normal_)) << run.console.substr(0, 200);
      EXPECT_EQ(calls, k) << "no write after the failing one";
      EXPECT_EQ(scratch_.names(), std::vector<std::string>{"script.trd"});
    }
  }
}

// One level up, the pieces of the generated file: when the k-th piece cannot
// be written, writeProgram stops at once, asks for no further piece, and its
// console and output so far are those of a normal run up to that point.
TEST(PieceFaults, WriteProgramStopsAtTheFailingPiece) {
  const std::vector<std::string> lines = {
      "$ comment", "[int]F_A [int]x", "TOSS x", "ENDDEF", "$ another", "[void]F_B",
      "bad",       "ENDDEF",          "ENTRY",  "F_A 1",  "IF a=b",    "bad again",
      "ENDIF",     "[int]F_A 2 -> y",
  };
  std::ostringstream normalConsole;
  std::string normalOutput;
  std::size_t pieces = 0;
  ASSERT_TRUE(trundlet::writeProgram(
      lines, [&](std::string_view piece) { return ++pieces, normalOutput.append(piece), true; },
      normalConsole));
  for (std::size_t k = 1; k <= pieces; ++k) {
    SCOPED_TRACE("piece " + std::to_string(k));
    std::ostringstream console;
    std::string output;
    std::size_t calls = 0;
    trundlet::Sink failing = [&](std::string_view piece) {
      if (++calls == k) return false;
      output.append(piece);
      return true;
    };
    EXPECT_FALSE(trundlet::writeProgram(lines, failing, console));
    EXPECT_EQ(calls, k);
    EXPECT_EQ(normalOutput.compare(0, output.size(), output), 0);
    EXPECT_EQ(normalConsole.str().compare(0, console.str().size(), console.str()), 0);
  }
}

}  // namespace
