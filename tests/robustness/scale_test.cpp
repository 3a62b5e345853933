// Inputs at scale: a million lines, a line of 16 MiB, lines made of tens of
// thousands of escapes, spaces or arrows, files of NUL bytes and files that do
// not end in a line feed. Each is translated completely and byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "compiler_display.h"
#include "in_memory.h"
#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"

using testing_support::ScratchDir;

namespace {

const std::string kMainOpen = "int main()\n{\nsrand(time(NULL));\n";
const std::string kMainClose = "return 0;\n}";

std::vector<std::string> readLines(const std::string& script) {
  Discard console;
  return testing_support::splitScript(script, console);
}

std::string translate(const std::vector<std::string>& lines) {
  Discard console;
  return testing_support::translateLines(lines, console);
}

// Short lines of every kind with their fragments, cycled through to make a
// long script whose output is known without translating it.
struct Known {
  const char* line;
  const char* fragment;
};
const Known kCycle[] = {
    {"F_PRINT x", "PRINT(x);\n"},
    {"i+1 -> i", "i=i+1;\n"},
    {"IF i=9", "if(i==9){\n"},
    {"ENDIF", "}\n"},
    {"$ note", ""},
    {"[int]{1 2} -> a", "int a[]={1, 2};\n"},
    {"\tTOSS i", "return i;\n"},
    {"[int]F_F i -> j", "int j=F(i );\n0;\n"},
};
constexpr std::size_t kCycleSize = sizeof kCycle / sizeof kCycle[0];

// A script of exactly `count` lines: one definition block of 1000 lines,
// then ENTRY and a main section, every body line taken from the cycle.
struct BigScript {
  std::string script;
  std::string output;
};

BigScript bigScript(std::size_t count) {
  const std::size_t body = 1000;
  BigScript big{"[int]F_F [int]i\n", trundlet::prelude() + "int F(int i){\n"};
  for (std::size_t i = 0; i < count - 3; ++i) {
    const Known& known = kCycle[i % kCycleSize];
    big.script += std::string(known.line) + '\n';
    big.output += known.fragment;
    if (i + 1 == body) {
      big.script += "ENDDEF\nENTRY\n";
      big.output += "}\n" + kMainOpen;
    }
  }
  big.output += kMainClose;
  return big;
}

constexpr std::size_t kMillion = 1000000;

TEST(Scale, MillionLinesInMemory) {
  BigScript big = bigScript(kMillion);
  std::vector<std::string> lines = readLines(big.script);
  ASSERT_EQ(lines.size(), kMillion);
  std::string output = translate(lines);
  ASSERT_EQ(output.size(), big.output.size());
  EXPECT_TRUE(output == big.output);
}

// The same script through the program: every line echoed, counted and
// translated, with the console of a normal run.
TEST(Scale, MillionLinesThroughTheProgram) {
  ScratchDir scratch;
  BigScript big = bigScript(kMillion);
  ASSERT_TRUE(testing_support::writeFile(scratch / "big.trd", big.script));
  auto run = testing_support::runProcess({TRUNDLET_EXE, scratch / "big.trd", scratch / "big.cpp"});
  EXPECT_EQ(run.status, 0);
  std::string echo = trundlet::remove_char(big.script, '\t');
  std::string console =
      "reading file...\n" + echo + "read 1000000 quirls.\n" +
      "creating header...\npreparing functions...\nwritting main code...\ndone!\n";
  EXPECT_TRUE(run.out == console) << "console of " << run.out.size() << " bytes";
  std::string output = testing_support::readFile(scratch / "big.cpp");
  ASSERT_EQ(output.size(), big.output.size());
  EXPECT_TRUE(output == big.output);
}

constexpr std::size_t k16MiB = std::size_t{16} << 20;

// Single lines of 16 MiB, one per line kind that scans its whole line.
struct HugeLine {
  const char* name;
  std::string line;
  std::string fragment;
};

std::vector<HugeLine> hugeLines() {
  const std::size_t pairs = k16MiB / 2;
  return {
      {"call", "F_PRINT " + repeat("a ", pairs), "PRINT(" + repeat("a,", pairs) + ");\n"},
      {"typed assignment", "[string]" + std::string(k16MiB, 'x') + " -> s",
       "string s=" + std::string(k16MiB, 'x') + ";\n"},
      {"condition", "WHILE " + repeat("a=", pairs), "while(" + repeat("a==", pairs) + "){\n"},
      {"plain copy", "TOSS " + std::string(k16MiB, 'y'),
       "return " + std::string(k16MiB, 'y') + ";\n"},
  };
}

TEST(Scale, LinesOf16MiBInMemory) {
  for (const HugeLine& huge : hugeLines()) {
    SCOPED_TRACE(huge.name);
    std::vector<std::string> lines = readLines(huge.line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == huge.line);
    Discard console;
    std::string fragment = trundlet::createLine(huge.line, console);
    ASSERT_EQ(fragment.size(), huge.fragment.size());
    EXPECT_TRUE(fragment == huge.fragment);
  }
  // An invalid line of 16 MiB is named in full in its one message.
  std::string line(k16MiB, 'z');
  std::ostringstream console;
  EXPECT_EQ(trundlet::createLine(line, console), "\n");
  EXPECT_TRUE(console.str() == "The following line is invalid: " + line + "\n");
}

TEST(Scale, LineOf16MiBThroughTheProgram) {
  ScratchDir scratch;
  const HugeLine huge = hugeLines()[0];
  ASSERT_TRUE(testing_support::writeFile(scratch / "huge.trd", "ENTRY\n" + huge.line + "\n"));
  auto run =
      testing_support::runProcess({TRUNDLET_EXE, scratch / "huge.trd", scratch / "huge.cpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("read 2 quirls.\n"), std::string::npos);
  std::string output = testing_support::readFile(scratch / "huge.cpp");
  std::string expected = trundlet::prelude() + kMainOpen + huge.fragment + kMainClose;
  ASSERT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

// The report of a huge invalid line is written in parts (it is four times the
// line once its control bytes are escaped): with --quiet it is still one
// whole line on standard error, in order; without, the console names it in
// full.
TEST(Scale, ReportOfAHugeLineThroughTheProgram) {
  ScratchDir scratch;
  std::string line;
  for (std::size_t i = 0; line.size() < 3 * trundlet::kWholeReport + 5; ++i) {
    line += i % 3 == 0 ? '\0' : i % 3 == 1 ? '\r' : static_cast<char>('a' + i % 26);
  }
  ASSERT_TRUE(testing_support::writeFile(scratch / "s.trd", "ENTRY\n" + line + "\n"));
  auto quiet = testing_support::runProcess(
      {TRUNDLET_EXE, "--quiet", scratch / "s.trd", scratch / "s.cpp"});
  EXPECT_EQ(quiet.status, 0);
  // The line ends with a carriage return, which is said first.
  ASSERT_EQ(line.back(), '\r');
  EXPECT_TRUE(quiet.err == scratch / "s.trd" +
                               ":2: warning: the line ends with a carriage return (Windows line "
                               "ends?)\n" +
                               scratch / "s.trd" + ":2: warning: invalid line: " +
                               trundlet::visible(line) + "\n")
      << quiet.err.size() << " bytes";
  auto console = testing_support::runProcess({TRUNDLET_EXE, scratch / "s.trd", scratch / "s.cpp"});
  EXPECT_EQ(console.status, 0);
  EXPECT_NE(console.out.find("\nThe following line is invalid: " + line + "\ndone!\n"),
            std::string::npos);
}

// Lines made of tens of thousands of escapes, spaces or arrows.
TEST(Scale, LongRunsOfEscapesSpacesAndArrows) {
  const std::size_t n = 50000;
  struct Case {
    const char* name;
    std::string line;
    std::string fragment;
  };
  const Case cases[] = {
      // Escapes in call arguments and in values.
      {"@_ in a call", "F_PRINT " + repeat("@_", n), "PRINT(" + std::string(n, ' ') + ");\n"},
      {"@A in a call", "F_PRINT " + repeat("@A", n), "PRINT(" + std::string(n, '@') + ");\n"},
      // In a value the character after an escape is copied as it is, so of
      // "@_@_" only the first pair is an escape.
      {"@_ in a value", "[string]\"" + repeat("@_", n) + "\" -> s",
       "string s=\"" + repeat(" @_", n / 2) + "\";\n"},
      {"@_x in a value", "x" + repeat("@_x", n) + " -> s", "s=x" + repeat(" x", n) + ";\n"},
      {"@Ax in a value", "x" + repeat("@Ax", n) + " -> s", "s=x" + repeat("@x", n) + ";\n"},
      // Spaces: separators of arguments and of values.
      {"spaces in a call", "F_PRINT" + std::string(n, ' '),
       "PRINT(" + std::string(n - 1, ',') + ");\n"},
      {"spaces in a value", "[int]a" + repeat(" a", n) + " -> b",
       "int b=a" + repeat(", a", n) + ";\n"},
      {"spaces in a call expression", "[int]F_G" + repeat(" a", n) + " -> r",
       "int r=G(" + repeat("a,", n - 1) + "a );\n0;\n"},
      // Arrows: the first one decides, the others belong to the target.
      {"arrows", "x" + repeat(" -> ", n) + "y", repeat(" -> ", n - 1) + "y=x;\n"},
      {"arrows in a comment", "$" + repeat(" -> ", n), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream console;
    std::string fragment = trundlet::createLine(c.line, console);
    EXPECT_EQ(fragment.size(), c.fragment.size());
    EXPECT_TRUE(fragment == c.fragment);
    EXPECT_EQ(console.str(), "");
  }
  // Unknown escapes: one message each, and nothing in the fragment.
  std::ostringstream console;
  EXPECT_EQ(trundlet::createLine("F_PRINT " + repeat("@x", n), console), "PRINT();\n");
  EXPECT_TRUE(console.str() == repeat("Unrecognized escape character: x\n", n));
  // A header line with tens of thousands of parameters.
  EXPECT_EQ(trundlet::functionHead("[int]F_H [int]a" + repeat(" [int]a", n - 1)),
            "int H(int a" + repeat(",int a", n - 1) + "){");
}

// Whole files through the program: NUL bytes only, and scripts whose last
// line has no line feed.
TEST(Scale, UnusualFilesThroughTheProgram) {
  const std::size_t nuls = 100000;
  struct Case {
    const char* name;
    std::string script;
    std::string echo;     // the console between "reading file..." and "read N quirls."
    std::string count;    // N
    std::string program;  // the output between the prelude and main's close
  };
  const Case cases[] = {
      // One line of NULs: the header of a block whose return type keeps them.
      {"NUL bytes only", std::string(nuls, '\0'), std::string(nuls, '\0') + "\n", "1",
       std::string(nuls - 1, '\0') + " (){\n}\n" + kMainOpen},
      {"NUL lines in main", "ENTRY\n" + repeat(std::string(3, '\0') + "\n", 1000),
       "ENTRY\n" + repeat(std::string(3, '\0') + "\n", 1000), "1001",
       kMainOpen + std::string(1000, '\n')},
      {"no line feed at the end", "ENTRY\nF_NL", "ENTRY\nF_NL\n", "2", kMainOpen + "NL();\n"},
      {"ENTRY without a line feed", "$ c\nENTRY", "$ c\nENTRY\n", "2", kMainOpen},
      {"a tab without a line feed", "ENTRY\n\t", "ENTRY\n\n", "2", kMainOpen + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    ASSERT_TRUE(testing_support::writeFile(scratch / "s.trd", c.script));
    auto run = testing_support::runProcess({TRUNDLET_EXE, scratch / "s.trd", scratch / "s.cpp"});
    EXPECT_EQ(run.status, 0);
    std::string head = "reading file...\n" + c.echo + "read " + c.count + " quirls.\n";
    EXPECT_TRUE(run.out.compare(0, head.size(), head) == 0) << run.out.substr(0, 200);
    EXPECT_TRUE(testing_support::readFile(scratch / "s.cpp") ==
                trundlet::prelude() + c.program + kMainClose);
  }
}

}  // namespace
