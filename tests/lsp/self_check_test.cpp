// Every feature at every position of random scripts, asked as --check asks:
// lines of every kind and their slips, with tabs, characters of two, three
// and four bytes, stray bytes, lone carriage returns and Windows line ends.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "self_check.h"

namespace trundlet_lsp {
namespace {

std::string randomScript(std::mt19937& random) {
  static const std::vector<std::string> lines = {
      "[int]F_AVG [int]a [int]b", "\tTOSS (a+b)/2", "ENDDEF",       "ENTRY",         "[int]F_AVG 4 9 -> m",
      "F_AVG 1 \xe2\x82\xac",     "F_PRINT \"m@Q\"", "if m=6",       "  IF m=6",      "ENDIF  ",
      "WHILE a<3",                "ENDWHILE",        "x@ -> y",      "F_PRINT @",     "$ \xf0\x9f\x98\x80 note",
      "F_NL\r",                   "a\rb -> c",       "\xff\xfe",     "",              "F_PR\tINT \xc3\xa9@_",
      "[void]F_B",                "F_B",             "ELSE",         "toss 1",        "F_UNKNOWN 1 2 3",
  };
  std::string script;
  std::string end = random() % 5 == 0 ? "\r\n" : "\n";
  for (auto count = 3 + random() % 12; count > 0; --count) {
    script += std::string(random() % 2, '\t') + lines[random() % lines.size()] + end;
  }
  if (random() % 3 == 0) script += lines[random() % lines.size()];
  return script;
}

TEST(SelfCheck, EveryAnswerHoldsOnRandomScripts) {
  std::mt19937 random(2026);
  for (int round = 0; round < 60; ++round) {
    std::string script = randomScript(random);
    std::ostringstream log;
    EXPECT_EQ(checkScript(script, log), "") << "script:\n" << script << "\nlog:\n" << log.str();
  }
}

}  // namespace
}  // namespace trundlet_lsp
