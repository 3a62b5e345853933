// Failing steps of writing the output: wherever the temporary file cannot be
// made, written, closed or put in place, the run reports "Unable to write
// file", ends with its failure status, leaves the earlier output as it was
// and no temporary file behind. And the lock on the temporary file: held at
// every step, and lost to another run before it is taken.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "in_memory.h"
#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"
#include "translate_file.h"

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
trundlet::FileCalls faultyWrite(std::size_t& calls, std::size_t failAt, Failure failure) {
  trundlet::FileCalls fileCalls;
  fileCalls.write = [&calls, failAt, failure](int fd, const void* data,
                                              std::size_t size) -> std::ptrdiff_t {
    if (++calls == failAt) {
      errno = failure.error;
      return failure.result;
    }
    return ::write(fd, data, std::min(size, kShortWrite));
  };
  return fileCalls;
}

// The other steps, each failing with the error a full or broken disk gives.
trundlet::FileCalls failingStep(const std::string& step) {
  trundlet::FileCalls calls;
  auto fail = [](int error) {
    errno = error;
    return -1;
  };
  if (step == "create") calls.open = [fail](const char*, int, mode_t) { return fail(ENOSPC); };
  if (step == "close") calls.close = [fail](int fd) { return ::close(fd), fail(EIO); };
  if (step == "rename") calls.rename = [fail](const char*, const char*) { return fail(EIO); };
  return calls;
}

struct Outcome {
  Status status;
  std::string console;
};

// Translates `scratch`/script.trd into `output` through `calls`.
Outcome translate(const ScratchDir& scratch, const std::string& output,
                  const trundlet::FileCalls& calls = {}) {
  std::ostringstream console;
  Status status = trundlet::translateFile(scratch / "script.trd", output, console, {}, calls);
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
  trundlet::FileCalls everyOther;
  everyOther.write = [&interrupted](int fd, const void* data, std::size_t size) {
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

const std::string kOlder = "an older output\n";

// What every failing step must leave: the failure reported after whole lines
// of a normal run, the earlier output as it was, and no other file.
void expectNothingChanged(const Outcome& run, const ScratchDir& scratch,
                          const std::string& normal) {
  EXPECT_EQ(run.status, Status::unwritable);
  EXPECT_TRUE(cutShort(run.console, normal)) << run.console.substr(0, 200);
  EXPECT_EQ(testing_support::readFile(scratch / "out.cpp"), kOlder);
  EXPECT_EQ(scratch.names(), (std::vector<std::string>{"out.cpp", "script.trd"}));
}

// The k-th write fails, for every k from the first write to the last and for
// each way of failing: no write follows the failing one.
TEST_F(OutputFaults, EveryFailingWriteLeavesTheEarlierOutput) {
  std::size_t total = 0;
  ASSERT_EQ(translate(scratch_, scratch_ / "out.cpp", faultyWrite(total, 0, {})).status,
            Status::ok);
  ASSERT_GT(total, 1u);
  for (const Failure& failure : kFailures) {
    for (std::size_t k = 1; k <= total; ++k) {
      SCOPED_TRACE(std::string(failure.name) + ", write " + std::to_string(k));
      ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
      std::size_t calls = 0;
      Outcome run = translate(scratch_, scratch_ / "out.cpp", faultyWrite(calls, k, failure));
      expectNothingChanged(run, scratch_, normal_);
      EXPECT_EQ(calls, k) << "no write after the failing one";
    }
  }
}

// Making the temporary file, closing it and putting it in place.
TEST_F(OutputFaults, EveryOtherFailingStepLeavesTheEarlierOutput) {
  for (const char* step : {"create", "close", "rename"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
    expectNothingChanged(translate(scratch_, scratch_ / "out.cpp", failingStep(step)), scratch_,
                         normal_);
  }
}

// True when a lock on the file at `path` is held: another opening of it,
// as another run's, cannot take one at once.
bool lockHeld(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// The temporary file is locked at every step for which it exists, so that
// no other run takes it for a dead run's: each write, the rename, and where
// the rename is refused (another file system) the copy into OUTPUT, up to
// the closing of OUTPUT. The stand-ins look at the file by its name first.
TEST_F(OutputFaults, TheTemporaryFileIsLockedWhileItExists) {
  for (bool renameRefused : {false, true}) {
    SCOPED_TRACE(renameRefused ? "rename refused" : "renamed");
    std::string temporary;
    std::vector<std::string> unlocked;  // the steps where it was not
    auto look = [&](const char* step) {
      bool exists = !temporary.empty() && ::access(temporary.c_str(), F_OK) == 0;
      if (!exists || lockHeld(temporary)) return;
      if (unlocked.empty() || unlocked.back() != step) unlocked.push_back(step);
    };
    std::size_t writes = 0;
    trundlet::FileCalls calls = faultyWrite(writes, 0, {});
    auto shortWrite = calls.write;
    calls.open = [&](const char* path, int flags, mode_t mode) {
      if ((flags & O_EXCL) != 0) temporary = path;
      return ::open(path, flags, mode);
    };
    calls.write = [&](int fd, const void* data, std::size_t size) {
      look("write");
      return shortWrite(fd, data, size);
    };
    calls.close = [&](int fd) { return look("close"), ::close(fd); };
    calls.rename = [&](const char* from, const char* to) {
      look("rename");
      if (!renameRefused) return ::rename(from, to);
      errno = EXDEV;
      return -1;
    };
    ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
    EXPECT_EQ(translate(scratch_, scratch_ / "out.cpp", calls).status, Status::ok);
    EXPECT_NE(temporary, "");
    EXPECT_EQ(unlocked, std::vector<std::string>{});
    EXPECT_TRUE(testing_support::readFile(scratch_ / "out.cpp") == expected_);
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"out.cpp", "script.trd"}));
  }
}

// Between making its temporary file and locking it, a run may lose the file
// to another run that takes it for a dead run's: that run removes it, or is
// still holding its lock on the way to that. Either way the run leaves the
// file to the other run, starts again under a new name and writes OUTPUT
// whole. The stand-in for open(2) plays the other run, on the first
// temporary file.
TEST_F(OutputFaults, ATemporaryFileLostBeforeItsLockIsLeftAndANewOneMade) {
  for (bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "removed" : "locked");
    int held = -1;
    std::string lost;
    trundlet::FileCalls calls;
    calls.open = [&](const char* path, int flags, mode_t mode) {
      int fd = ::open(path, flags, mode);
      if (fd < 0 || (flags & O_EXCL) == 0 || !lost.empty()) return fd;
      lost = path;
      if (removed) {
        ::unlink(path);
      } else {
        held = ::open(path, O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
      }
      return fd;
    };
    Outcome run = translate(scratch_, scratch_ / "out.cpp", calls);
    EXPECT_EQ(run.status, Status::ok);
    EXPECT_TRUE(testing_support::readFile(scratch_ / "out.cpp") == expected_);
    ASSERT_NE(lost, "");
    std::vector<std::string> left = {"out.cpp", "script.trd"};
    if (!removed) {
      left.insert(left.begin(), lost.substr(lost.rfind('/') + 1));
      EXPECT_EQ(testing_support::readFile(lost), "") << "the run wrote into a file it lost";
    }
    EXPECT_EQ(scratch_.names(), left);
    if (held >= 0) ::close(held);
    ::unlink(lost.c_str());
    ::unlink((scratch_ / "out.cpp").c_str());
  }
}

// What a file was before a run: its inode, bytes and date.
struct FileState {
  ino_t inode = 0;
  std::string bytes;
  time_t modified = 0;
};

FileState stateOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return {st.st_ino, testing_support::readFile(path), st.st_mtime};
}

// A folder where no file can be made (the file calls say so for the scratch
// folder): the C++ goes to a temporary file elsewhere and is copied into
// OUTPUT once complete. The calls also keep the folders of the files
// without a name, and fail those where `unnamed` says so.
class CopyIntoOutput : public OutputFaults {
 protected:
  trundlet::FileCalls lockedFolder(int unnamed = 0) {
    trundlet::FileCalls calls;
    calls.open = [this, unnamed](const char* path, int flags, mode_t mode) {
      bool beside = std::string(path).rfind(scratch_.path() + "/", 0) == 0;
      if ((flags & O_TMPFILE) == O_TMPFILE) unnamedIn_.push_back(path);
      if ((flags & O_TMPFILE) == O_TMPFILE && unnamed != 0) {
        errno = unnamed;
        return -1;
      }
      if ((flags & O_CREAT) && beside) {
        errno = EACCES;
        return -1;
      }
      return ::open(path, flags, mode);
    };
    return calls;
  }

  // OUTPUT untouched: the same inode, bytes and date as before the run.
  void expectUntouched(const FileState& before) {
    FileState after = stateOf(scratch_ / "out.cpp");
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"out.cpp", "script.trd"}));
  }

  void backdate() {
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (scratch_ / "out.cpp").c_str(), past, 0), 0);
  }

  std::vector<std::string> unnamedIn_;
};

// The copy gives the complete file in OUTPUT's own inode, and leaves no file
// behind; so does a rename that the kernel refuses (a bind-mounted OUTPUT,
// or another file system), where the file made beside OUTPUT is copied.
TEST_F(CopyIntoOutput, CompleteFileInTheSameInode) {
  trundlet::FileCalls refused;
  refused.rename = [](const char*, const char*) { return errno = EBUSY, -1; };
  trundlet::FileCalls crossDevice;
  crossDevice.rename = [](const char*, const char*) { return errno = EXDEV, -1; };
  const std::pair<const char*, trundlet::FileCalls> cases[] = {
      {"no file beside OUTPUT", lockedFolder()},
      {"no file without a name either", lockedFolder(EOPNOTSUPP)},
      {"rename refused", refused},
      {"rename across file systems", crossDevice},
  };
  for (const auto& [name, calls] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
    ino_t inode = stateOf(scratch_ / "out.cpp").inode;
    Outcome run = translate(scratch_, scratch_ / "out.cpp", calls);
    EXPECT_EQ(run.status, Status::ok);
    EXPECT_EQ(run.console, normal_);
    FileState after = stateOf(scratch_ / "out.cpp");
    EXPECT_EQ(after.inode, inode);
    EXPECT_TRUE(after.bytes == expected_);
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"out.cpp", "script.trd"}));
  }
}

// $TMPDIR first, then /tmp; and where a temporary file cannot be made
// anywhere, or OUTPUT does not exist yet, the run fails before OUTPUT is
// touched.
TEST_F(CopyIntoOutput, WhereTheTemporaryFileGoes) {
  ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  ::setenv("TMPDIR", (scratch_ / "missing").c_str(), 1);
  Outcome moved = translate(scratch_, scratch_ / "out.cpp", lockedFolder());
  EXPECT_EQ(moved.status, Status::ok);
  EXPECT_EQ(unnamedIn_, (std::vector<std::string>{scratch_ / "missing", "/tmp"}));

  backdate();
  FileState earlier = stateOf(scratch_ / "out.cpp");
  Outcome nowhere = translate(scratch_, scratch_ / "out.cpp", lockedFolder(EACCES));
  EXPECT_EQ(nowhere.status, Status::unwritable);
  const std::string opening = "creating header...\n";
  EXPECT_EQ(nowhere.console, normal_.substr(0, normal_.find(opening) + opening.size()) + kUnable);
  expectUntouched(earlier);
  saved ? ::setenv("TMPDIR", before.c_str(), 1) : ::unsetenv("TMPDIR");

  ASSERT_EQ(::unlink((scratch_ / "out.cpp").c_str()), 0);
  EXPECT_EQ(translate(scratch_, scratch_ / "out.cpp", lockedFolder()).status, Status::unwritable);
  EXPECT_EQ(scratch_.names(), std::vector<std::string>{"script.trd"});
}

// A failing write while the temporary file is written, and --strict, leave
// OUTPUT untouched; only a write failing during the copy itself shows in
// OUTPUT, which is then empty and dated 1970, so that no build takes it for
// a result.
TEST_F(CopyIntoOutput, FailuresBeforeTheCopyLeaveOutputUntouched) {
  std::size_t translation = 0, whole = 0;
  ASSERT_EQ(translate(scratch_, scratch_ / "out.cpp", faultyWrite(translation, 0, {})).status,
            Status::ok);
  ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
  trundlet::FileCalls counted = lockedFolder();
  counted.write = faultyWrite(whole, 0, {}).write;
  ASSERT_EQ(translate(scratch_, scratch_ / "out.cpp", counted).status, Status::ok);
  ASSERT_GT(whole, translation + 1);

  for (std::size_t k : {std::size_t{1}, translation, translation + 1, whole}) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(whole));
    ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
    backdate();
    FileState earlier = stateOf(scratch_ / "out.cpp");
    std::size_t calls = 0;
    trundlet::FileCalls failing = lockedFolder();
    failing.write = faultyWrite(calls, k, kFailures[0]).write;
    Outcome run = translate(scratch_, scratch_ / "out.cpp", failing);
    EXPECT_EQ(run.status, Status::unwritable);
    EXPECT_TRUE(cutShort(run.console, normal_)) << run.console.substr(0, 200);
    if (k <= translation) {
      expectUntouched(earlier);
      continue;
    }
    FileState after = stateOf(scratch_ / "out.cpp");
    EXPECT_EQ(after.inode, earlier.inode);
    EXPECT_EQ(after.bytes, "");
    EXPECT_EQ(after.modified, 0);
  }
  // Closing OUTPUT after the copy, where some file systems report a failed
  // write, is part of the copy too.
  ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
  trundlet::FileCalls closing = lockedFolder();
  closing.close = [](int fd) { return ::close(fd), errno = EIO, -1; };
  EXPECT_EQ(translate(scratch_, scratch_ / "out.cpp", closing).status, Status::unwritable);
  EXPECT_EQ(stateOf(scratch_ / "out.cpp").bytes, "");
  EXPECT_EQ(stateOf(scratch_ / "out.cpp").modified, 0);

  ASSERT_TRUE(testing_support::writeFile(scratch_ / "out.cpp", kOlder));
  backdate();
  FileState earlier = stateOf(scratch_ / "out.cpp");
  trundlet::Options strict;
  strict.strict = true;
  std::ostringstream console;
  EXPECT_EQ(trundlet::translateFile(scratch_ / "script.trd", scratch_ / "out.cpp", console, strict,
                                    lockedFolder()),
            Status::rejected);
  expectUntouched(earlier);
}

// A sink that takes 256 bytes at a time and fails its `failAt`-th hand-over.
class FailingSink : public trundlet::Sink {
 public:
  explicit FailingSink(std::size_t failAt) : failAt_(failAt) { setWindow(bytes_, 0, sizeof bytes_); }
  std::string written;

 private:
  void drain() override {
    if (!failed_ && ++drains_ == failAt_) failed_ = true;
    if (!failed_) written.append(bytes_, used());
    setWindow(bytes_, 0, sizeof bytes_);
  }
  char bytes_[256];
  std::size_t drains_ = 0;
  std::size_t failAt_;
};

// One level up, the bytes of the generated file: when the k-th hand-over
// fails, writeProgram stops, and its console and output so far are those of
// a normal run up to that point.
TEST(PieceFaults, WriteProgramStopsAtTheFailingHandOver) {
  const std::vector<std::string> lines = {
      "$ comment", "[int]F_A [int]x", "TOSS x", "ENDDEF", "$ another", "[void]F_B",
      "bad",       "ENDDEF",          "ENTRY",  "F_A 1",  "IF a=b",    "bad again",
      "ENDIF",     "[int]F_A 2 -> y",
  };
  std::ostringstream normalConsole;
  const std::string normalOutput = testing_support::translateLines(lines, normalConsole);
  for (std::size_t k = 1; k <= normalOutput.size() / 256; ++k) {
    SCOPED_TRACE("hand-over " + std::to_string(k));
    std::ostringstream console;
    FailingSink failing(k);
    testing_support::writeLines(lines, failing, console);
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(failing.written.size(), 256 * (k - 1));
    EXPECT_EQ(normalOutput.compare(0, failing.written.size(), failing.written), 0);
    EXPECT_EQ(normalConsole.str().compare(0, console.str().size(), console.str()), 0);
  }
}

}  // namespace
