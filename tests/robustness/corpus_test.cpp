// The fuzz target's properties, checked on every file of its seed corpus and
// of its regressions (inputs that once broke a property), in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"
#include "properties.h"
#include "test_text.h"

namespace {

std::vector<std::filesystem::path> inputs(const char* folder) {
  std::vector<std::filesystem::path> found;
  std::filesystem::path dir = std::filesystem::path(TRUNDLET_FUZZ_DIR) / folder;
  if (!std::filesystem::is_directory(dir)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) found.push_back(entry.path());
  return found;
}

// Regressions sit in a folder of their own once the fuzzer has found any.
TEST(FuzzCorpus, EverySeedAndRegressionKeepsTheProperties) {
  std::vector<std::filesystem::path> files = inputs("corpus");
  ASSERT_FALSE(files.empty());
  for (const auto& regression : inputs("regressions")) files.push_back(regression);
  for (const auto& file : files) {
    EXPECT_EQ(trundlet_fuzz::brokenProperty(testing_support::readFile(file.string())), "") << file;
  }
}

// Inputs that reach the properties' own corners: empty, line feeds only,
// tabs only, and one invalid line that holds a NUL.
TEST(FuzzCorpus, SmallInputsKeepTheProperties) {
  const std::string cases[] = {"",      "\n",     "\n\n\n",
                               "\t",    "\t\n\t", std::string("a\0b", 3),
                               "ENTRY", "x -> ",  std::string(1, '\x14')};
  for (const std::string& input : cases) {
    EXPECT_EQ(trundlet_fuzz::brokenProperty(input), "") << testing::PrintToString(input);
  }
}

// Lines longer than the pieces that the scans write in (64 KiB): escapes,
// "!=", operators, a call and the arrow where one piece ends and the next
// begins, for every offset of the pattern against the boundary.
TEST(FuzzCorpus, LongLinesKeepTheProperties) {
  const std::string patterns[] = {"@_!=|&= ", "a@xb=!=", "@A @_\x14z", "{x} y@"};
  for (const std::string& pattern : patterns) {
    for (std::size_t shift = 0; shift < pattern.size(); ++shift) {
      std::string value = std::string(shift, 'a') + repeat(pattern, (1 << 16) / pattern.size() + 2);
      const std::string lines[] = {
          "[int]" + value + " -> t", value + " -> t",
          "F_PRINT " + value,        "IF " + value,
          "WAIT " + value,           "[int]F_CALL " + value + " -> t",
          "[int]" + value,
      };
      for (const std::string& line : lines) {
        EXPECT_EQ(trundlet_fuzz::brokenProperty("ENTRY\n" + line + "\n"), "")
            << testing::PrintToString(line.substr(0, 40));
      }
    }
  }
}

}  // namespace
