// The one moment a run in place shows in OUTPUT: the copy of the complete
// file into it. Each run is a child process with the program's signal
// handlers, which raises a signal at a chosen write of the copy, or as it
// closes OUTPUT once the copy is done.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include <trundlet/file.h>

#include "process.h"
#include "scratch_dir.h"
#include "signals.h"
#include "test_text.h"
#include "translate_file.h"

namespace {

using testing_support::ScratchDir;

// The copy writes at most this much a call, so that it takes many writes.
constexpr std::size_t kWrite = 4096;

// When the signal comes: at the `write`-th write into OUTPUT, or, for 0,
// as OUTPUT is closed after the copy.
struct Moment {
  int signal;
  int write;
};

class CopyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::writeFile(script(), "ENTRY\n" + repeat("F_PRINT x\nbad\n", 9000)));
    std::ostringstream console;
    ASSERT_EQ(trundlet::translateFile(script(), output(), console), trundlet::Status::ok);
    complete_ = testing_support::readFile(output());
    // Longer than the new file, so that what a cut copy leaves of it shows.
    earlier_ = repeat("// a line of the earlier output\n", complete_.size() / 16);
  }

  std::string script() const { return scratch_ / "s.trd"; }
  std::string output() const { return scratch_ / "out.cpp"; }

  // The calls of a run where no file can be made beside OUTPUT, so that the
  // C++ is copied into it, and which raise the signal at `moment`.
  trundlet::FileCalls raising(Moment moment) {
    trundlet::FileCalls calls;
    calls.open = [this](const char* path, int flags, mode_t mode) {
      if ((flags & O_CREAT) && std::string(path).rfind(scratch_.path() + "/", 0) == 0) {
        return errno = EACCES, -1;
      }
      int fd = ::open(path, flags, mode);
      if (path == output()) target_ = fd;
      return fd;
    };
    calls.write = [this, moment](int fd, const void* data, std::size_t size) -> std::ptrdiff_t {
      std::ptrdiff_t wrote = ::write(fd, data, std::min(size, kWrite));
      if (fd == target_ && ++writes_ == moment.write) ::raise(moment.signal);
      return wrote;
    };
    calls.close = [this, moment](int fd) {
      if (fd == target_ && moment.write == 0) ::raise(moment.signal);
      return ::close(fd);
    };
    return calls;
  }

  // Runs into OUTPUT in a child, which the signal at `moment` must end.
  void runUntil(Moment moment) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      trundlet::installSignalCleanup();
      std::ostringstream console;
      trundlet::translateFile(script(), output(), console, {}, raising(moment));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == moment.signal) << status;
  }

  ScratchDir scratch_;
  std::string complete_, earlier_;
  int target_ = -1;
  int writes_ = 0;
};

// A handled signal during the copy empties OUTPUT and dates it 1970, so that
// no build takes it for a result; SIGKILL, which no handler sees, leaves the
// new file's first part and, past it, the rest of the longer earlier file.
// Once the copy is complete, a signal leaves the complete file. OUTPUT stays
// the same file, and nothing else is left in its folder.
TEST_F(CopyWindow, WhatASignalLeavesInOutput) {
  const std::size_t cut = 3 * kWrite;
  struct Case {
    Moment moment;
    std::string left;
    bool dated1970;
  };
  const Case cases[] = {
      {{SIGTERM, 1}, "", true},
      {{SIGUSR1, 3}, "", true},
      {{SIGHUP, 0}, complete_, false},
      {{SIGKILL, 3}, complete_.substr(0, cut) + earlier_.substr(cut), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.moment.signal)) + " at write " +
                 std::to_string(c.moment.write));
    ASSERT_TRUE(testing_support::writeFile(output(), earlier_));
    struct stat before {}, after {};
    ASSERT_EQ(::stat(output().c_str(), &before), 0);
    runUntil(c.moment);
    ASSERT_EQ(::stat(output().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(testing_support::readFile(output()) == c.left);
    EXPECT_EQ(after.st_mtime == 0, c.dated1970);
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"out.cpp", "s.trd"}));
  }
}

}  // namespace
