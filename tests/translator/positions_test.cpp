// Source positions: the compiler-style reports of --quiet, --strict, and the
// "#line" directives that make the C++ compiler and the debugger name the
// script's own lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "expected_prelude.h"
#include "process.h"
#include "scratch_dir.h"

using namespace std::string_literals;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::writeFile;

namespace {

// Each line is commented with its number, which the reports must give.
const std::string kReportScript =
    "$ reports\n"                // 1
    "[void]F_A\n"                // 2  a definition block
    "oops\n"                     // 3  invalid
    "F_PRINT a@x\n"              // 4  unknown escape, its "@" in column 10
    "ENDDEF\n"                   // 5
    "$ between\n"                // 6
    "ENTRY\n"                    // 7
    "\n"                         // 8  invalid: empty
    "\tF_PRINT @y\n"             // 9  the column counts the tab
    "bad\x01" "byte\x7f\n"       // 10 invalid, with a control byte and DEL
    "F_PRINT z@\0\n"s            // 11 "@" and code 0
    "[int]a@q+1 -> b";           // 12 the last line, without a line feed

std::string quietReports(const std::string& script, const std::string& severity) {
  const std::string s = script + ":";
  return s + "3: " + severity + ": invalid line: oops\n" +
         s + "4:10: " + severity + ": unknown escape character: x\n" +
         s + "8: " + severity + ": invalid line: \n" +
         s + "9:10: " + severity + ": unknown escape character: y\n" +
         s + "10: " + severity + ": invalid line: bad\\x01byte\\x7f\n" +
         s + "11:10: " + severity + ": unknown escape character: \\x00\n" +
         s + "12:7: " + severity + ": unknown escape character: q\n";
}

// --quiet: nothing on standard output, every report one line on standard
// error, numbered as in the file, with the script's path as given.
TEST(QuietReports, BothKindsWithTheirLines) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "my script.trd", kReportScript));
  for (const std::string& path : {dir / "my script.trd", std::string("my script.trd")}) {
    SCOPED_TRACE(path);
    auto run = runProcess({TRUNDLET_EXE, "--quiet", path, dir / "out.cpp"}, "",
                          testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, quietReports(path, "warning"));
  }
}

// Carriage returns stay in a CRLF script's lines: a report shows them
// escaped, and the first line that ends with one says why, once.
TEST(QuietReports, CarriageReturnsAreShownEscaped) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "crlf.trd", "ENTRY\r\nF_PRINT @x\r\nbad\r\nENDDEF\r\n"));
  auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / "crlf.trd", dir / "out.cpp"});
  EXPECT_EQ(run.status, 0);
  const std::string s = dir / "crlf.trd:";
  EXPECT_EQ(run.err, s + "1: warning: the line ends with a carriage return (Windows line ends?)\n" +
                         s + "2:9: warning: unknown escape character: x\n" +
                         s + "3: warning: invalid line: bad\\r\n" +
                         s + "4: warning: invalid line: ENDDEF\\r\n");
}

// Windows line ends are named on the first line that has one, whatever that
// line is (a comment, a header, a valid statement); a carriage return
// inside a line, or followed only by tabs, is judged as the translator reads
// the line. --strict rejects such a script; the classic console says
// nothing of it.
TEST(QuietReports, WindowsLineEndsAreNamedOnceWhereFirstSeen) {
  const std::string said = ": warning: the line ends with a carriage return (Windows line ends?)\n";
  struct Case {
    const char* what;
    std::string script;
    std::size_t line;  // 0 for no word of it
  };
  const Case cases[] = {
      {"a comment first", "$ game\r\nENTRY\r\nF_NL\r\n", 1},
      {"only the last line, without a line feed", "ENTRY\nF_NL\nF_NL\r", 3},
      {"after plain lines, in a block", "[void]F_A\nF_NL\r\nENDDEF\r\nENTRY\nF_A\n", 2},
      {"followed by tabs", "ENTRY\nF_NL\r\t\t\n", 2},
      {"a carriage return alone", "ENTRY\n\r\n", 2},
      {"a carriage return inside a line", "ENTRY\nF_PRINT a\rb\n", 0},
      {"plain line feeds", "ENTRY\nF_NL\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", c.script));
    auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "out.cpp"});
    EXPECT_EQ(run.status, 0);
    const std::string expected = dir / "s.trd:" + std::to_string(c.line) + said;
    EXPECT_EQ(run.err.rfind(expected, 0) == 0, c.line != 0) << run.err;
    EXPECT_EQ(run.err.find("carriage return (", c.line != 0 ? expected.size() : 0),
              std::string::npos)
        << run.err;

    auto strict = runProcess({TRUNDLET_EXE, "--quiet", "--strict", dir / "s.trd", dir / "out.cpp"});
    EXPECT_EQ(strict.status == 1, c.line != 0) << strict.err;
    auto console = runProcess({TRUNDLET_EXE, dir / "s.trd", dir / "out.cpp"});
    EXPECT_EQ(console.out.find("carriage return"), std::string::npos);
    EXPECT_EQ(console.err, "");
  }
}

// Columns count the file's bytes, tabs included, wherever the tabs stand:
// before the text, inside it, between an escape's "@" and its letter, after
// it; so re-indenting a script with tabs keeps its reports' columns right.
TEST(QuietReports, ColumnsCountTheFilesTabs) {
  struct Case {
    std::string line;  // in the main section, line 2
    std::vector<std::size_t> columns;
  };
  const Case cases[] = {
      {"\tF_PRINT @x", {10}},
      {"\t\t\tF_PRINT a@x @y", {13, 16}},
      {"F_PRINT\t\t a@x", {12}},
      {"\tF_PRINT a\t@\tx\t@q", {12, 16}},
      {"[int]\ta@q -> b\t", {8}},
      {"F_PRINT @x\t\t", {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\n" + c.line + "\n"));
    auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", dir / "out.cpp"});
    std::string expected;
    for (std::size_t column : c.columns) {
      ASSERT_EQ(c.line.at(column - 1), '@');
      expected += dir / "s.trd:2:" + std::to_string(column) + ": warning: unknown escape character: ";
      expected += c.line.substr(c.line.find_first_not_of('\t', column), 1) + "\n";
    }
    EXPECT_EQ(run.err, expected);
  }
}

// Failures that end a run: one line each, naming the file and the reason.
TEST(QuietReports, FatalFailures) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\n"));
  struct Case {
    std::string script, output, message;
  };
  const std::vector<Case> cases = {
      {dir / "missing.trd", dir / "out.cpp",
       "cannot read '" + dir / "missing.trd" + "': No such file or directory"},
      {dir.path(), dir / "out.cpp", "cannot read '" + dir.path() + "': Is a directory"},
      {dir / "s.trd", dir / "nowhere/out.cpp",
       "cannot write '" + dir / "nowhere/out.cpp" + "': No such file or directory"},
      {dir / "s.trd", dir.path(), "cannot write '" + dir.path() + "': Is a directory"},
      {dir / "s.trd", dir / "s.trd", "'" + dir / "s.trd" + "' is the script itself: nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto run = runProcess({TRUNDLET_EXE, "--quiet", c.script, c.output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trundlet: error: " + c.message + "\n");
  }
  EXPECT_EQ(readFile(dir / "s.trd"), "ENTRY\n");
}

// --strict: the same reports as errors, status 1, and an earlier output
// untouched; without --quiet the console is the usual one, short of "done!".
TEST(Strict, AnyReportFailsTheRunAndWritesNothing) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", kReportScript));
  ASSERT_TRUE(writeFile(dir / "out.cpp", "earlier\n"));
  auto quiet = runProcess({TRUNDLET_EXE, "--quiet", "--strict", dir / "s.trd", dir / "out.cpp"});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, quietReports(dir / "s.trd", "error"));

  auto console = runProcess({TRUNDLET_EXE, "--strict", dir / "s.trd", dir / "out.cpp"});
  auto usual = runProcess({TRUNDLET_EXE, dir / "s.trd", dir / "usual.cpp"});
  EXPECT_EQ(console.status, 1);
  EXPECT_EQ(console.out + "done!\n", usual.out);
  EXPECT_EQ(console.err, "trundlet: error: 7 reports with --strict: nothing written to '" +
                             dir / "out.cpp" + "'\n");
  EXPECT_EQ(readFile(dir / "out.cpp"), "earlier\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"out.cpp", "s.trd", "usual.cpp"}));

  // One report is enough, in either display: a count of reports that must
  // pass some threshold would let it through.
  ASSERT_TRUE(writeFile(dir / "one.trd", "ENTRY\nF_NL\nbad\nF_NL\n"));
  for (bool quietToo : {true, false}) {
    SCOPED_TRACE(quietToo ? "--quiet" : "console");
    std::vector<std::string> argv = {TRUNDLET_EXE, "--strict", dir / "one.trd", dir / "out.cpp"};
    if (quietToo) argv.insert(argv.begin() + 1, "--quiet");
    auto one = runProcess(argv);
    EXPECT_EQ(one.status, 1);
    if (quietToo) {
      EXPECT_EQ(one.err, dir / "one.trd:3: error: invalid line: bad\n");
    }
    EXPECT_EQ(readFile(dir / "out.cpp"), "earlier\n");
  }

  // A script with nothing to report is written as usual, a first line of a
  // command ("#!") included.
  for (const char* clean : {"ENTRY\nF_NL\n", "#!/usr/bin/env trundlet-run\nENTRY\nF_NL\n"}) {
    SCOPED_TRACE(clean);
    ASSERT_TRUE(writeFile(dir / "clean.trd", clean));
    auto run = runProcess({TRUNDLET_EXE, "--strict", "--quiet", dir / "clean.trd", dir / "out.cpp"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(readFile(dir / "out.cpp").find("NL();\n"), std::string::npos);
  }
}

// A script whose mistakes sit on known lines: in a definition block, in the
// main section, and on the second C++ line of a call expression, which the
// compiler warns about under -Wall ("0;" has no effect).
const std::string kMistakes =
    "$ mistakes\n"                  // 1
    "[int]F_TWICE [int]n\n"         // 2
    "\tTOSS n*undefined_a\n"        // 3
    "ENDDEF\n"                      // 4
    "ENTRY\n"                       // 5
    "[int]F_TWICE 2 -> m\n"         // 6
    "$ a comment between\n"         // 7
    "undefined_b+1 -> m\n"          // 8
    "F_PRINT m\n";                  // 9

// The directives change no C++: without them, the same lines are left. A
// carriage return ends a C++ line for the compiler, in the middle of a line
// as at its end, so the line after one always starts with a directive.
TEST(LineDirectives, OnlyAddDirectiveLines) {
  const std::vector<std::string> scripts = {kMistakes + "[int]F_RAND -> r\nENTRY\nWHILE 1\n",
                                            "ENTRY\nF_PRINT a\rb\nF_NL\nF_NL\n",
                                            "ENTRY\nF_NL\r\nF_NL\n"};
  for (const std::string& script : scripts) {
    SCOPED_TRACE(testing::PrintToString(script));
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", script));
    ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", dir / "s.trd", dir / "with.cpp"}).status,
              0);
    ASSERT_EQ(runProcess({TRUNDLET_EXE, dir / "s.trd", dir / "without.cpp"}).status, 0);
    std::string with = readFile(dir / "with.cpp"), kept;
    bool afterReturn = false;
    for (std::size_t at = 0; at < with.size();) {
      std::size_t end = std::min(with.find('\n', at), with.size() - 1) + 1;
      std::string line = with.substr(at, end - at);
      bool directive = line.rfind("#line ", 0) == 0;
      if (afterReturn) {
        EXPECT_TRUE(directive) << "after a carriage return: " << line;
      }
      if (!directive) kept += line;
      afterReturn = line.find('\r') != std::string::npos;
      at = end;
    }
    EXPECT_EQ(kept, readFile(dir / "without.cpp"));
  }
}

// The C++ compilers a test runs, each where it is installed.
struct Compiler {
  const char* name;
  const char* path;  // empty when the compiler is not installed
};

// Names the compiler in a test's failure, rather than its bytes.
void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.name; }

class EachCompiler : public testing::TestWithParam<Compiler> {
 protected:
  void SetUp() override {
    if (std::string(GetParam().path).empty()) GTEST_SKIP() << "no " << GetParam().name;
  }
  std::string cxx() const { return GetParam().path; }
};

std::string compilerName(const testing::TestParamInfo<Compiler>& compiler) {
  return compiler.param.name;
}

INSTANTIATE_TEST_SUITE_P(, EachCompiler,
                         testing::Values(Compiler{"gxx", GXX}, Compiler{"clangxx", CLANGXX}),
                         compilerName);

using Attributed = std::vector<std::pair<std::size_t, std::string>>;

// Each C++ line after the prelude with the script line the compiler gives
// it, as its preprocessor tells (`-E` writes a line marker wherever the
// count jumps). A line it gives to any file but `script` counts as line 0.
Attributed attribution(const std::string& cxx, const ScratchDir& dir, const std::string& script) {
  std::string file = readFile(dir / "s.cpp");
  EXPECT_EQ(file.rfind(expected::kPrelude, 0), 0u);
  // Without the prelude's headers nothing is expanded: each line stays as written.
  EXPECT_TRUE(writeFile(dir / "body.cpp", file.substr(expected::kPrelude.size()) + "\n"));
  auto run = runProcess({cxx, "-E", "-x", "c++", dir / "body.cpp"});
  EXPECT_EQ(run.status, 0) << run.err;
  Attributed lines;
  std::size_t number = 0;
  bool ours = false;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    std::size_t quote = line.find('"');
    if (line.rfind("# ", 0) == 0 && quote != std::string::npos) {
      number = std::stoul(line.substr(2));
      ours = line.compare(quote, script.size() + 2, '"' + script + '"') == 0;
      continue;
    }
    if (line.find_first_not_of(" \t") != std::string::npos) {
      lines.emplace_back(ours ? number : 0, line);
    }
    ++number;
  }
  return lines;
}

// Every C++ line after the prelude has a script line, the wrapper of main
// and the closing braces too, so that compiler messages and breakpoints
// land on the script's lines.
TEST_P(EachCompiler, EveryLineHasItsScriptLine) {
  struct Case {
    const char* what;
    std::string script;
    Attributed expected;
  };
  const std::vector<Case> cases = {
      // main opens on ENTRY and closes on the last line; a call expression's
      // "0;" stays on its line.
      {"main", "$ c\nENTRY\n[int]7 -> a\na+1 -> a\n[int]F_RAND -> r\nF_PRINT a\nF_NL\n",
       {{2, "int main()"}, {2, "{"}, {2, "srand(time(NULL));"}, {3, "int a=7;"}, {4, "a=a+1;"},
        {5, "int r=RAND();"}, {5, "0;"}, {6, "PRINT(a);"}, {7, "NL();"}, {7, "return 0;"},
        {7, "}"}}},
      // Comments leave gaps; a head belongs to its header, a brace to ENDDEF,
      // and the end of main to the last line even when it is a comment.
      {"blocks", "$ two\n[int]F_ONE\n\tTOSS 1\nENDDEF\n$ between\n[void]F_NOP\nENDDEF\nENTRY\n"
                 "$ nothing\nF_NL\n$ last",
       {{2, "int ONE(){"}, {3, "return 1;"}, {4, "}"}, {6, "void NOP(){"}, {7, "}"},
        {8, "int main()"}, {8, "{"}, {8, "srand(time(NULL));"}, {10, "NL();"},
        {11, "return 0;"}, {11, "}"}}},
      // A block the script leaves open, and so no ENTRY: the rest is the last line's.
      {"open block", "[int]F_OPEN\nWHILE 1\nF_NL\n",
       {{1, "int OPEN(){"}, {2, "while(1){"}, {3, "NL();"}, {3, "}"}, {3, "int main()"},
        {3, "{"}, {3, "srand(time(NULL));"}, {3, "return 0;"}, {3, "}"}}},
      // An invalid line is an empty C++ line; what follows keeps its place.
      {"invalid", "ENTRY\nif a=b\nF_NL", {{1, "int main()"}, {1, "{"},
        {1, "srand(time(NULL));"}, {3, "NL();"}, {3, "return 0;"}, {3, "}"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", c.script));
    ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", "s.trd", "s.cpp"}, "",
                         testing_support::Input::closeAfter, dir.path())
                  .status,
              0);
    EXPECT_EQ(attribution(cxx(), dir, "s.trd"), c.expected);
  }
}

// Compiler messages name the script's lines, wherever the fault is: a body
// line, a main-section line, the "0;" of a call expression (under -Wall), a
// block left open (the end of the script) and a function named main (ENTRY).
TEST_P(EachCompiler, MessagesNameTheScriptLines) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::size_t> lines;
  };
  const std::vector<Case> cases = {
      {"mistakes", kMistakes, {3, 6, 8}},
      // The brace that is missing at the end, and main's that it would close.
      {"open WHILE", "$ 8 lines\nENTRY\n[int]0 -> a\nWHILE a<3\n\ta+1 -> a\n\tF_PRINT a\n"
                     "$ no ENDWHILE\nF_NL\n", {2, 8}},
      {"main defined", "[int]F_main\n\tTOSS 0\nENDDEF\n$ x\nENTRY\nF_NL\n", {1, 5}},
      // A command's first line is a comment: the lines after it keep their numbers.
      {"a command", "#!/usr/bin/env trundlet-run\nENTRY\n[int]1 -> a\nundefined_c+1 -> a\n", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", c.script));
    ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", dir / "s.trd", dir / "s.cpp"}).status,
              0);
    auto compiled = runProcess({cxx(), "-std=c++17", "-Wall", "-fsyntax-only", dir / "s.cpp"});
    EXPECT_NE(compiled.status, 0);
    std::vector<std::size_t> named;
    std::istringstream in(compiled.err);
    const std::string at = dir / "s.trd:";
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(at, 0) == 0 && std::isdigit(static_cast<unsigned char>(line[at.size()]))) {
        std::size_t number = std::stoul(line.substr(at.size()));
        if (std::find(named.begin(), named.end(), number) == named.end()) named.push_back(number);
      }
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, c.lines) << compiled.err;
    EXPECT_EQ(compiled.err.find("s.cpp:"), std::string::npos) << compiled.err;
  }
}

// A path that C must see escaped: quotes, a backslash, a control byte, bytes
// that are not UTF-8, and "??/", a trigraph before C++17. Under every
// standard the compiler names the file as it is, and warns of nothing.
TEST_P(EachCompiler, PathIsEscapedForEveryStandard) {
  ScratchDir dir;
  const std::string folder = "a \"b\" \\c\x01 \xff\xfe d?\?", name = folder + "/e.trd";
  ASSERT_TRUE(std::filesystem::create_directory(dir / folder));
  ASSERT_TRUE(writeFile(dir / name, "ENTRY\nundefined_c -> x\n"));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", name, "out.cpp"}, "",
                       testing_support::Input::closeAfter, dir.path())
                .status,
            0);
  std::string out = readFile(dir / "out.cpp");
  EXPECT_NE(out.find("#line 1 \"a \\\"b\\\" \\\\c\\001 \\377\\376 d\\077\\077/e.trd\"\n"),
            std::string::npos)
      << out;
  for (const char* standard : {"-std=c++11", "-std=c++14", "-std=c++17", "-std=c++20"}) {
    SCOPED_TRACE(standard);
    auto compiled = runProcess({cxx(), standard, "-Wall", "-fsyntax-only", dir / "out.cpp"});
    EXPECT_NE(compiled.err.find(name + ":2:"), std::string::npos) << compiled.err;
    EXPECT_EQ(compiled.err.find("warning"), std::string::npos) << compiled.err;
  }
}

// --line-directives=NAME: every directive names NAME, escaped as a path is,
// and so do the compiler's messages, while the reports still name the path
// the script was read from. An empty NAME is a usage error that writes nothing.
TEST(LineDirectives, NamedOtherThanThePath) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", "ENTRY\nbad\nundefined_c -> x\n"));
  const std::string name = "../src/\"s\".trd";
  auto run = runProcess({TRUNDLET_EXE, "--quiet", "--line-directives=" + name, dir / "s.trd",
                         dir / "s.cpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, dir / "s.trd:2: warning: invalid line: bad\n");
  std::string out = readFile(dir / "s.cpp");
  EXPECT_NE(out.find("#line 1 \"../src/\\\"s\\\".trd\"\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(dir.path()), std::string::npos) << out;
  auto compiled = runProcess({CXX_COMPILER, "-std=c++17", "-fsyntax-only", dir / "s.cpp"});
  EXPECT_NE(compiled.err.find(name + ":3:"), std::string::npos) << compiled.err;

  auto empty = runProcess({TRUNDLET_EXE, "--line-directives=", dir / "s.trd", dir / "e.cpp"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err,
            "trundlet: error: option '--line-directives=' needs a name\n"
            "Try 'trundlet --help' for more information.\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "e.cpp"));
}

// The debugger stops on each line of the main section, the first one too,
// before that line has run, and shows the script's variables there.
TEST(LineDirectives, DebuggerBreaksOnEveryScriptLine) {
  if (std::string(GDB).empty()) GTEST_SKIP() << "no gdb";
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "count.trd", "$ c\nENTRY\n[int]7 -> a\na+1 -> a\nF_PRINT a\nF_NL\n"));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", "count.trd", "count.cpp"}, "",
                       testing_support::Input::closeAfter, dir.path())
                .status,
            0);
  auto compiled = runProcess({CXX_COMPILER, "-std=c++17", "-g", "-O0", "-o", "count", "count.cpp"},
                             "", testing_support::Input::closeAfter, dir.path());
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  auto gdb = runProcess({GDB, "-batch", "-nx", "-ex", "break count.trd:3", "-ex",
                         "break count.trd:4", "-ex", "run", "-ex", "info line", "-ex", "continue",
                         "-ex", "print a", "-ex", "kill", "./count"},
                        "", testing_support::Input::closeAfter, dir.path());
  // Some sandboxes let no process trace another.
  if (gdb.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no tracing here: " << gdb.err;
  // Two breakpoints at two places, one location each.
  std::size_t first = gdb.out.find("Breakpoint 1 at 0x"), second = gdb.out.find("Breakpoint 2 at 0x");
  ASSERT_NE(first, std::string::npos) << gdb.out << gdb.err;
  ASSERT_NE(second, std::string::npos) << gdb.out << gdb.err;
  auto address = [&](std::size_t at) { return gdb.out.substr(at + 16, gdb.out.find(':', at) - at - 16); };
  EXPECT_NE(address(first), address(second)) << gdb.out;
  EXPECT_NE(gdb.out.find("count.trd, line 3.\n"), std::string::npos) << gdb.out;
  EXPECT_NE(gdb.out.find("count.trd, line 4.\n"), std::string::npos) << gdb.out;
  EXPECT_EQ(gdb.out.find("locations"), std::string::npos) << gdb.out;
  // The second stop is after line 3 and before line 4.
  EXPECT_NE(gdb.out.find("$1 = 7"), std::string::npos) << gdb.out << gdb.err;
}

}  // namespace
