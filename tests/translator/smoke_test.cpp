/*
 * Runs the built translator without a script: asked-for help goes to standard output with status
 * 0, a missing script to standard error with status 2. Also round-trips small and megabyte input
 * through the process helper.
 */
#include <gtest/gtest.h>
#include "process.h"
using namespace testing_support;
TEST(Smoke, HelpAndUsage) {
  auto help = runProcess({TRUNDLET_EXE, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, "usage: trundlet SCRIPT OUTPUT\n");
  auto none = runProcess({TRUNDLET_EXE});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "usage: trundlet SCRIPT OUTPUT\n");
  auto cat = runProcess({"/bin/cat"}, "abc", Input::closeAfter);
  EXPECT_EQ(cat.out, "abc");
  auto big = runProcess({"/bin/cat"}, std::string(1 << 20, 'x'));
  EXPECT_EQ(big.out.size(), 1u << 20);
}
