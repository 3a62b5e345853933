// The parts of a generated file built in memory: function heads, the
// prelude, the splitting of a script into lines and the whole file layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <trundlet/trundlet.h>

#include "console_display.h"
#include "expected_prelude.h"
#include "in_memory.h"
#include "script.h"
#include "sink.h"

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

// Splitting a script: tabs go, a carriage return stays, a last line without
// a line feed counts and a final line feed adds no line. Each line is echoed
// as it is split.
TEST(ScriptLines, SplitIntoLines) {
  struct SplitCase {
    std::string script;
    std::vector<std::string> lines;
  };
  const std::vector<SplitCase> cases = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\nb\r\n", {"a\r", "b\r"}},
      {"\r", {"\r"}},
      {"\tI\tF a\t\n", {"IF a"}},
      {"a\n\t", {"a", ""}},
      {"\t\t\n\tb\t\n\t", {"", "b", ""}},
      {"abc\nde\n", {"abc", "de"}},
      {"a\n\n", {"a", ""}},
      {"x\0y\n"s, {"x\0y"s}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("script \"" + c.script + "\"");
    std::ostringstream console;
    EXPECT_EQ(testing_support::splitScript(c.script, console), c.lines);
    std::string echo;
    for (const std::string& line : c.lines) echo += line + "\n";
    EXPECT_EQ(console.str(), echo);
  }
}

// Lines are numbered from 1 in the file, and each says how many tabs it held.
TEST(ScriptLines, NumbersAndTabs) {
  trundlet::Script script;
  script.assign("a\n\tb\n\nc\td\n\t\t\ne\tf\tg\t\nh");
  std::ostringstream console;
  trundlet::StreamConsole stream(console);
  trundlet::ConsoleDisplay display(stream, stream);
  trundlet::ScriptLines lines = script.split(display);
  EXPECT_EQ(console.str(), "a\nb\n\ncd\n\nefg\nh\n");
  ASSERT_EQ(lines.count(), 7u);
  struct Seen {
    std::string text;
    std::size_t number;
    std::size_t tabs;
    bool operator==(const Seen& other) const {
      return text == other.text && number == other.number && tabs == other.tabs;
    }
  };
  std::vector<Seen> seen;
  trundlet::LineCursor cursor = lines.cursor();
  for (trundlet::Line line; cursor.next(line);) {
    seen.push_back({std::string(line.text), line.number, line.tabs});
  }
  const std::vector<Seen> expected = {{"a", 1, 0},  {"b", 2, 1},   {"", 3, 0},
                                      {"cd", 4, 1},  {"", 5, 2},    {"efg", 6, 3},
                                      {"h", 7, 0}};
  EXPECT_TRUE(seen == expected);
}

// The walk over the lines finds each line where the split left it, whatever
// its length: spans around the 255 that fit in a line feed's byte, spans that
// make that byte a tab or a line feed, and long lines between short ones.
TEST(ScriptLines, WalksLinesOfEveryLength) {
  const std::string x254(253, 'x'), x255(254, 'x'), x300(299, 'x');
  const std::vector<std::vector<std::string>> cases = {
      {x254, x255, "", x300, "a", x300, x300, ""},
      {"", "\t\t\t\t\t\t\t\t", "12345678", "123456789", "b", "\t" + x300, x255 + "\t"},
      {std::string(70000, 'y'), "\t" + std::string(70000, 'z') + "\tw", "c"},
  };
  for (const std::vector<std::string>& lines : cases) {
    std::string bytes, expected;
    for (const std::string& line : lines) {
      bytes += line + '\n';
      for (char ch : line) expected += ch == '\t' ? "" : std::string(1, ch);
      expected += '\n';
    }
    trundlet::Script script;
    script.assign(bytes);
    trundlet::Display quiet;
    trundlet::LineCursor cursor = script.split(quiet).cursor();
    std::string walked;
    std::size_t number = 0;
    for (trundlet::Line line; cursor.next(line);) {
      walked += std::string(line.text) + '\n';
      EXPECT_EQ(line.number, ++number);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(number, lines.size());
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
    std::ostringstream console;
    std::string file = testing_support::translateLines(c.lines, console);
    EXPECT_EQ(file, expected::kPrelude + c.body);
    EXPECT_EQ(console.str(), "preparing functions...\n" + c.console);
  }
}

// A sink that takes `window` bytes and fails when it must hand them on.
class FailingSink : public trundlet::Sink {
 public:
  explicit FailingSink(std::size_t window) : bytes_(window) { setWindow(bytes_.data(), 0, window); }

 private:
  void drain() override {
    failed_ = true;
    setWindow(bytes_.data(), 0, bytes_.size());
  }
  std::vector<char> bytes_;
};

// Bytes that cannot be handed on end the run: no later step is announced and
// no line after the failure is translated (the invalid lines would say so).
TEST(WriteProgram, StopsAtTheFirstFailedHandOver) {
  const std::vector<std::string> lines = {"[void]F_A", "F_NL",  "bad", "F_NL",
                                          "ENDDEF",    "ENTRY", "worse"};
  struct StopCase {
    std::size_t window;  // the failure comes with the byte after it
    std::string console;
  };
  const std::vector<StopCase> cases = {
      // Within the prelude: not even the first step is announced.
      {64, ""},
      // At the first body line, "NL();\n", which does not fit after the head.
      {expected::kPrelude.size() + 12, "preparing functions...\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("window of " + std::to_string(c.window));
    FailingSink sink(c.window);
    std::ostringstream console;
    testing_support::writeLines(lines, sink, console);
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(console.str(), c.console);
  }
}

}  // namespace
