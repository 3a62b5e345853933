// Runs hello and fib as processes and compares what they write byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "process.h"
#include "scratch_dir.h"

namespace {

using testing_support::Input;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::writeFile;

// hello never reads: with standard input held open it still ends.
TEST(Hello, GreetsWithoutReadingInput) {
  auto result = runProcess({HELLO_EXE}, "", Input::keepOpen);
  EXPECT_EQ(result.out, "Hello, world!\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// The first `count` Fibonacci numbers written as fib writes them, run
// together; from the 47th on they wrap around the 32-bit int range.
std::string fibonacci(int count) {
  std::string digits;
  std::uint32_t earlier = 1, later = 1;
  for (int i = 0; i < count; ++i) {
    digits += std::to_string(static_cast<std::int32_t>(earlier));
    std::uint32_t next = earlier + later;
    earlier = later, later = next;
  }
  return digits;
}

struct FibCase {
  const char* name;
  std::string input;
  std::string out;
};

const FibCase kFibCases[] = {
    // One number before any input, then one for each character.
    {"nothing typed", "", "1"},
    {"five characters", "abcde", "112358"},
    {"one line end", "\n", "11"},
    // The 46th number is the last that fits an int.
    {"45 line ends", std::string(45, '\n'), fibonacci(46)},
    // Past it the sum wraps, which the program's build makes defined.
    {"46 line ends", std::string(46, '\n'), fibonacci(47)},
};

// Standard input as a pipe: n characters give n+1 numbers, then fib ends.
TEST(Fib, WritesOneNumberPerCharacterFromAPipe) {
  ASSERT_EQ(fibonacci(46).substr(fibonacci(46).size() - 10), "1836311903");
  ASSERT_EQ(fibonacci(47).substr(fibonacci(46).size()), "-1323752223");
  for (const FibCase& fib : kFibCases) {
    SCOPED_TRACE(fib.name);
    auto result = runProcess({FIB_EXE}, fib.input);
    EXPECT_EQ(result.out, fib.out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

// Standard input as a file reads the same.
TEST(Fib, WritesOneNumberPerCharacterFromAFile) {
  ScratchDir scratch;
  const std::string& dir = scratch.path();
  for (const FibCase& fib : kFibCases) {
    SCOPED_TRACE(fib.name);
    ASSERT_TRUE(writeFile(dir + "/input", fib.input));
    auto result =
        runProcess({"/bin/sh", "-c", "exec \"$0\" < input", FIB_EXE}, "", Input::closeAfter, dir);
    EXPECT_EQ(result.out, fib.out);
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
