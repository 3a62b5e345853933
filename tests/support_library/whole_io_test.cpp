// Whole reads and writes: everything through a pipe that takes it in
// pieces, a limit on reads, and the errors of writes that cannot be made.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "descriptor.h"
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

}  // namespace
