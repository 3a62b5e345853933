// Whole reads and writes: everything through a pipe that takes it in
// pieces, a limit on reads, and the errors of writes that cannot be made.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "descriptor.h"
#include "scratch_dir.h"
#include "whole_io.h"

namespace {

using support::Descriptor;

TEST(WholeIo, AllOfItThroughAPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  Descriptor reading(ends[0]), writing(ends[1]);
  std::string bytes(1 << 20, 'x');
  for (std::size_t i = 0; i < bytes.size(); i += 997) bytes[i] = static_cast<char>(i);
  std::thread writer([&] {
    EXPECT_FALSE(support::writeAll(writing.get(), bytes));
    writing.reset();
  });
  std::string read;
  EXPECT_FALSE(support::readAll(reading.get(), read));
  writer.join();
  EXPECT_EQ(read, bytes);
}

TEST(WholeIo, ProblemsAreTheirErrorNumbers) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  Descriptor reading(ends[0]), writing(ends[1]);
  ASSERT_EQ(support::writeAll(writing.get(), "0123456789").error, 0);
  writing.reset();
  std::string read;
  EXPECT_EQ(support::readAll(reading.get(), read, 4).error, EFBIG);

  ASSERT_EQ(::pipe(ends), 0);
  Descriptor closed(ends[0]), open(ends[1]);
  closed.reset();
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  EXPECT_EQ(support::writeAll(open.get(), "nobody reads").error, EPIPE);
  ::sigaction(SIGPIPE, &before, nullptr);
  EXPECT_EQ(support::writeAll(-1, "x").error, EBADF);
}

// What a pipe holds now, read without waiting: at most so many reads, at
// most so many bytes kept, and the pipe let go at its end.
TEST(WholeIo, WhatAPipeHoldsNow) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  Descriptor reading(ends[0]), writing(ends[1]);
  ASSERT_FALSE(support::writeAll(writing.get(), std::string(40000, 'x')));
  std::string read;
  support::readReady(reading, read, 20000, 1);
  EXPECT_EQ(read.size(), 16384u) << "one read";
  EXPECT_TRUE(reading.valid());
  support::readReady(reading, read, 20000);
  EXPECT_EQ(read.size(), 20000u) << "what is past the bytes kept is dropped";
  EXPECT_TRUE(reading.valid()) << "nothing more yet, but no end";
  writing.reset();
  support::readReady(reading, read);
  EXPECT_FALSE(reading.valid()) << "its end lets it go";
}

// A new file is made only where nothing is, not even a link; a file is
// read whole, and a folder is no file.
TEST(WholeIo, NewFilesAndWholeFiles) {
  testing_support::ScratchDir scratch;
  Descriptor folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_FALSE(support::writeNewFileAt(folder.get(), "made", "bytes"));
  struct stat info {};
  ASSERT_EQ(::stat((scratch / "made").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ::symlink("elsewhere", (scratch / "link").c_str());
  EXPECT_EQ(support::writeNewFileAt(folder.get(), "made", "other").error, EEXIST);
  EXPECT_EQ(support::writeNewFileAt(folder.get(), "link", "other").error, EEXIST);
  EXPECT_NE(::access((scratch / "elsewhere").c_str(), F_OK), 0);
  std::string read = "before:";
  EXPECT_FALSE(support::readFile(scratch / "made", read));
  EXPECT_EQ(read, "before:bytes");
  EXPECT_EQ(support::readFile(scratch.path(), read).error, EISDIR);
  EXPECT_EQ(support::readFile(scratch / "missing", read).error, ENOENT);
}

}  // namespace
