// The built translator on fixture scripts: the whole console report and the
// whole generated file, byte for byte, and a generated program compiled and run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected_prelude.h"
#include "process.h"
#include "scratch_dir.h"

using testing_support::ScratchDir;

using testing_support::readFile;
using testing_support::runProcess;

namespace {

std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// Each fixture NAME has NAME.script, the console report NAME.console and
// NAME.body, the generated file after the prelude.
class Fixture : public testing::TestWithParam<const char*> {};

TEST_P(Fixture, ConsoleAndGeneratedFile) {
  const std::string name = GetParam();
  ScratchDir dir;
  auto run = runProcess({TRUNDLET_EXE, fixture(name + ".script"), dir / "out.cpp"});
  EXPECT_EQ(run.status, 0);  // invalid lines included
  EXPECT_EQ(run.out, readFile(fixture(name + ".console")));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir / "out.cpp"), expected::kPrelude + readFile(fixture(name + ".body")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Fixture,
                         testing::Values("average", "empty", "entry_only", "no_entry", "two_blocks",
                                         "no_enddef", "empty_block", "comments", "header_kinds",
                                         "tabs", "crlf", "no_final_newline", "shebang"),
                         [](const testing::TestParamInfo<const char*>& fixture) {
                           return std::string(fixture.param);
                         });

// The average script's file compiles as it is and its program prints 13/2.
TEST(GeneratedProgram, CompilesAndRuns) {
  ScratchDir dir;
  auto run = runProcess({TRUNDLET_EXE, fixture("average.script"), dir / "average.cpp"});
  ASSERT_EQ(run.status, 0);
  auto build = runProcess({CXX_COMPILER, "-o", dir / "average", dir / "average.cpp"});
  ASSERT_EQ(build.status, 0) << build.err;
  auto program = runProcess({dir / "average"});
  EXPECT_EQ(program.out, "6\n");
  EXPECT_EQ(program.status, 0);
}

// An existing output file is emptied first: none of its old bytes remain.
TEST(OutputFile, ReplacesEarlierContent) {
  ScratchDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir / "out.cpp", std::string(100000, 'x')));
  auto run = runProcess({TRUNDLET_EXE, fixture("empty.script"), dir / "out.cpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile(dir / "out.cpp"), expected::kPrelude + readFile(fixture("empty.body")));
}

// Many small fragments around one longer than any write buffer: the file
// still holds every fragment once, in script order.
TEST(OutputFile, LongFragmentsKeepTheirPlace) {
  ScratchDir dir;
  const std::string longArgument(100000, 'a');
  std::string script = "ENTRY\n";
  std::string body = expected::kMainOpen;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5000; ++i) script += "F_NL\n", body += "NL();\n";
    script += "F_PRINT " + longArgument + "\n";
    body += "PRINT(" + longArgument + ");\n";
  }
  body += expected::kMainClose;
  ASSERT_TRUE(testing_support::writeFile(dir / "long.trd", script));
  auto run = runProcess({TRUNDLET_EXE, dir / "long.trd", dir / "out.cpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(readFile(dir / "out.cpp") == expected::kPrelude + body);
  EXPECT_EQ(run.out, "reading file...\n" + script + "read 15004 quirls.\ncreating header...\n" +
                         "preparing functions...\nwritting main code...\ndone!\n");
}

// Operands after the output path change nothing and are not touched, as
// the two-path form has always done; each is named on standard error.
TEST(CommandLine, ExtraArgumentsAreIgnoredByName) {
  ScratchDir dir;
  auto run = runProcess(
      {TRUNDLET_EXE, fixture("average.script"), dir / "out.cpp", dir / "extra", "x y"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, readFile(fixture("average.console")));
  EXPECT_EQ(run.err, "trundlet: warning: ignoring extra argument '" + dir / "extra" + "'\n" +
                         "trundlet: warning: ignoring extra argument 'x y'\n");
  EXPECT_EQ(readFile(dir / "out.cpp"), expected::kPrelude + readFile(fixture("average.body")));
  EXPECT_FALSE(std::filesystem::exists(dir / "extra"));
}

// The harness itself: input reaches the child, and a megabyte of output
// comes back whole.
TEST(ProcessSupport, PassesInputAndLargeOutput) {
  auto cat = runProcess({"/bin/cat"}, "abc", testing_support::Input::closeAfter);
  EXPECT_EQ(cat.out, "abc");
  auto big = runProcess({"/bin/cat"}, std::string(1 << 20, 'x'));
  EXPECT_EQ(big.out.size(), 1u << 20);
}

}  // namespace
