// The parts of a generated file built in memory: function heads, the
// prelude, the splitting of a script into lines and the whole file layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_prelude.h"
#include "trundlet.h"

using namespace std::string_literals;

namespace {

// Function heads: the return type up to the first "]", two characters
// skipped, the name up to a space, then the parameters with "[" and code 0
// dropped, "]" a space and each space a comma.
TEST(FunctionHead, HeaderLines) {
  struct HeadCase {
    std::string header;
    std::string head;
  };
  const std::vector<HeadCase> cases = {
      {"[int]F_AVG [int]a [int]b", "int AVG(int a,int b){"},
      {"[void]F_HELLO", "void HELLO(){"},
      {"[string]F_NAME [string]first [int]n", "string NAME(string first,int n){"},
      {"[int]F_AVG [int]a [int]b ", "int AVG(int a,int b,){"},
      {"[int]F_AVG [int]a  [int]b", "int AVG(int a,,int b){"},
      {"[int]F_AVG ", "int AVG(){"},
      {"[unsigned int]F_N", "unsigned int N(){"},
      {"[int]XYAVG", "int AVG(){"},
      {"[int]", "int (){"},
      {"F_MAIN", "_MAIN (){"},
      {"", " (){"},
      {"ENDDEF", "NDDEF (){"},
      {"[int]F_X [int]a\0b"s, "int X(int ab){"},
      {"[int]F_X\0Y"s, "int X\0Y(){"s},
      {"[void]F_A\r", "void A\r(){"},
      {"[int]F_X [int]a\r", "int X(int a\r){"},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE("header \"" + c.header + "\"");
    EXPECT_EQ(trundlet::functionHead(c.header), c.head);
  }
}

// The prelude: 56 lines, each ended by one line feed, byte for byte.
TEST(Prelude, FixedText) {
  const std::string& text = trundlet::prelude();
  EXPECT_EQ(text, expected::kPrelude);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 56);
  EXPECT_EQ(text.size(), 793u);
  EXPECT_EQ(text.back(), '\n');
}

// Splitting a script read in chunks: tabs go, a carriage return stays, a
// last line without a line feed counts and a final line feed adds no line.
TEST(ScriptLines, SplitIntoLines) {
  struct SplitCase {
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  const std::vector<SplitCase> cases = {
      {{""}, {}},
      {{"\n"}, {""}},
      {{"a\nb\n"}, {"a", "b"}},
      {{"a\nb"}, {"a", "b"}},
      {{"a\n\nb\n"}, {"a", "", "b"}},
      {{"a\r\nb\r\n"}, {"a\r", "b\r"}},
      {{"\r"}, {"\r"}},
      {{"\tI\tF a\t\n"}, {"IF a"}},
      {{"a\n\t"}, {"a", ""}},
      {{"ab", "c\nd", "e\n", ""}, {"abc", "de"}},
      {{"a", "\n", "\n"}, {"a", ""}},
      {{"x\0y\n"s}, {"x\0y"s}},
  };
  for (const SplitCase& c : cases) {
    std::string script;
    for (const std::string& chunk : c.chunks) script += chunk;
    SCOPED_TRACE("script \"" + script + "\"");
    std::ostringstream console;
    std::string partial;
    std::vector<std::string> lines;
    for (const std::string& chunk : c.chunks) trundlet::takeLines(chunk, partial, lines, console);
    trundlet::finishLines(partial, lines, console);
    EXPECT_EQ(lines, c.lines);
    std::string echo;
    for (const std::string& line : c.lines) echo += line + "\n";
    EXPECT_EQ(console.str(), echo);
  }
}

// The whole file in memory: the prelude, each block, then main; lines that
// are consumed by the layout in one place reach createLine in another.
TEST(WriteProgram, Layout) {
  struct ProgramCase {
    std::vector<std::string> lines;
    std::string body;     // what follows the prelude
    std::string console;  // what follows "preparing functions...\n"
  };
  const std::string main = expected::kMainOpen;
  const std::string close = expected::kMainClose;
  const std::vector<ProgramCase> cases = {
      {{}, main + close, "writting main code...\n"},
      {{"[void]F_A", "ENDDEF", "ENTRY"},
       "void A(){\n}\n" + main + close,
       "writting main code...\n"},
      {{"ENTRY", "ENTRY", "ENDDEF", "F_NL"},
       main + "\n\nNL();\n" + close,
       "writting main code...\nThe following line is invalid: ENTRY\n"
       "The following line is invalid: ENDDEF\n"},
      {{"$ a", "[int]F_ONE", "$ b", "TOSS 1", "ENDDEF", "$ c", "ENTRY", "$ d"},
       "int ONE(){\nreturn 1;\n}\n" + main + close,
       "writting main code...\n"},
      {{"[void]F_A", "F_PRINT @x", "ENTRY", "ENDDEF", "ENTRY", "F_PRINT @y"},
       "void A(){\nPRINT();\n\n}\n" + main + "PRINT();\n" + close,
       "Unrecognized escape character: x\nThe following line is invalid: ENTRY\n"
       "writting main code...\nUnrecognized escape character: y\n"},
  };
  for (const ProgramCase& c : cases) {
    std::string file;
    std::ostringstream console;
    bool ok = trundlet::writeProgram(
        c.lines,
        [&file](std::string_view piece) {
          file.append(piece);
          return true;
        },
        console);
    EXPECT_TRUE(ok);
    EXPECT_EQ(file, expected::kPrelude + c.body);
    EXPECT_EQ(console.str(), "preparing functions...\n" + c.console);
  }
}

// A piece that cannot be written ends the run: nothing more is asked of the
// sink and no later phase is announced.
TEST(WriteProgram, StopsAtTheFirstFailedPiece) {
  const std::vector<std::string> lines = {"[void]F_A", "F_NL",  "F_NL", "F_NL",
                                          "ENDDEF",    "ENTRY", "F_NL"};
  for (int failAt = 0; failAt < 4; ++failAt) {
    SCOPED_TRACE("failing piece " + std::to_string(failAt));
    int calls = 0;
    std::ostringstream console;
    bool ok = trundlet::writeProgram(
        lines, [&](std::string_view) { return calls++ != failAt; }, console);
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, failAt + 1);
    EXPECT_EQ(console.str(), failAt == 0 ? "" : "preparing functions...\n");
  }
}

}  // namespace
