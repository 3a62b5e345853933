// The fuzz target's properties, checked on every file of its seed corpus and
// of its regressions (inputs that once broke a property), in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"
#include "properties.h"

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

}  // namespace
