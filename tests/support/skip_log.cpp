// Compiled into every test program: when a test skips, its reason goes to a
// file of its own in TRUNDLET_SKIP_DIR, which ctest's post-test step prints
// (tests/skip_reasons.cmake), since ctest shows only that a test was skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class SkipLog : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestResult& result = *test.result();
    if (!result.Skipped()) return;
    std::string reason;
    for (int i = 0; i < result.total_part_count(); ++i) {
      const testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.skipped()) reason += part.message();
    }
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    std::ofstream(std::string(TRUNDLET_SKIP_DIR) + "/" + name) << name << ": " << reason << '\n';
  }
};

// Before main: the listener is there whichever main runs the tests.
const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
  return true;
}();

}  // namespace
