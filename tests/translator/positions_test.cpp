// Source positions: the compiler-style reports of --quiet, --strict, and the
// "#line" directives that make the C++ compiler and the debugger name the
// script's own lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    "\tF_PRINT @y\n"             // 9  a tab went: no column
    "bad\x01" "byte\x7f\n"       // 10 invalid, with a control byte and DEL
    "F_PRINT z@\0\n"s            // 11 "@" and code 0
    "[int]a@q+1 -> b";           // 12 the last line, without a line feed

std::string quietReports(const std::string& script, const std::string& severity) {
  const std::string s = script + ":";
  return s + "3: " + severity + ": invalid line: oops\n" +
         s + "4:10: " + severity + ": unknown escape character: x\n" +
         s + "8: " + severity + ": invalid line: \n" +
         s + "9: " + severity + ": unknown escape character: y\n" +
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

// Carriage returns stay in a CRLF script's lines: a report shows them escaped.
TEST(QuietReports, CarriageReturnsAreShownEscaped) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "crlf.trd", "ENTRY\r\nF_PRINT @x\r\nbad\r\nENDDEF\r\n"));
  auto run = runProcess({TRUNDLET_EXE, "--quiet", dir / "crlf.trd", dir / "out.cpp"});
  EXPECT_EQ(run.status, 0);
  const std::string s = dir / "crlf.trd:";
  EXPECT_EQ(run.err, s + "2:9: warning: unknown escape character: x\n" +
                         s + "3: warning: invalid line: bad\\r\n" +
                         s + "4: warning: invalid line: ENDDEF\\r\n");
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

  // A script with nothing to report is written as usual.
  ASSERT_TRUE(writeFile(dir / "clean.trd", "ENTRY\nF_NL\n"));
  auto clean = runProcess({TRUNDLET_EXE, "--strict", "--quiet", dir / "clean.trd", dir / "out.cpp"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  EXPECT_NE(readFile(dir / "out.cpp").find("NL();\n"), std::string::npos);
}

// A script whose mistakes sit on known lines: in a definition block, in the
// main section, and on the second C++ line of a call expression, which the
// compiler warns about ("0;" has no effect).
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
// directive stands only where the compiler's own count of lines goes wrong.
TEST(LineDirectives, OnlyAddDirectiveLines) {
  ScratchDir dir;
  const std::string path = "\"" + dir / "s.trd" + "\"\n";
  struct Case {
    std::string script;
    std::vector<std::string> directives;
  };
  const std::vector<Case> cases = {
      // At the header, at the first main-section line after main's three
      // opening lines, on the second line of the call expression, and after
      // the comment.
      {kMistakes, {"#line 2 " + path, "#line 6 " + path, "#line 6\n", "#line 8 " + path}},
      // A carriage return ends a C++ line for the compiler, in the middle of
      // a line as at its end: the line after it needs a directive.
      {"ENTRY\nF_PRINT a\rb\nF_NL\nF_NL\n", {"#line 1 " + path, "#line 2 " + path,
                                             "#line 3 " + path}},
      {"ENTRY\nF_NL\r\nF_NL\n", {"#line 1 " + path, "#line 2 " + path, "#line 3 " + path}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.script));
    ASSERT_TRUE(writeFile(dir / "s.trd", c.script));
    ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", dir / "s.trd", dir / "with.cpp"}).status, 0);
    ASSERT_EQ(runProcess({TRUNDLET_EXE, dir / "s.trd", dir / "without.cpp"}).status, 0);
    std::string with = readFile(dir / "with.cpp"), kept;
    std::vector<std::string> directives;
    for (std::size_t at = 0; at < with.size();) {
      std::size_t end = std::min(with.find('\n', at), with.size() - 1) + 1;
      std::string line = with.substr(at, end - at);
      if (line.rfind("#line ", 0) == 0) {
        directives.push_back(line);
      } else {
        kept += line;
      }
      at = end;
    }
    EXPECT_EQ(kept, readFile(dir / "without.cpp"));
    EXPECT_EQ(directives, c.directives);
  }
}

TEST(LineDirectives, CompilerNamesTheScriptLines) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", kMistakes));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", dir / "s.trd", dir / "s.cpp"}).status, 0);
  auto compiled =
      runProcess({CXX_COMPILER, "-std=c++17", "-Wall", "-fsyntax-only", dir / "s.cpp"});
  EXPECT_NE(compiled.status, 0);
  const std::string at = dir / "s.trd:";
  EXPECT_NE(compiled.err.find(at + "3:"), std::string::npos) << compiled.err;
  EXPECT_NE(compiled.err.find("undefined_a"), std::string::npos) << compiled.err;
  EXPECT_NE(compiled.err.find(at + "8:"), std::string::npos) << compiled.err;
  EXPECT_NE(compiled.err.find(at + "6:1: warning: statement has no effect"), std::string::npos)
      << compiled.err;
  EXPECT_EQ(compiled.err.find("s.cpp:"), std::string::npos) << compiled.err;
}

// A path that C must see escaped: quotes, a backslash and a control byte.
TEST(LineDirectives, PathIsEscapedForC) {
  ScratchDir dir;
  const std::string name = "a \"b\" \\c\x01.trd";
  ASSERT_TRUE(writeFile(dir / name, "ENTRY\nundefined_c -> x\n"));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", name, "out.cpp"}, "",
                       testing_support::Input::closeAfter, dir.path())
                .status,
            0);
  std::string out = readFile(dir / "out.cpp");
  EXPECT_NE(out.find("#line 1 \"a \\\"b\\\" \\\\c\\001.trd\"\n"), std::string::npos) << out;
  auto compiled = runProcess({CXX_COMPILER, "-std=c++17", "-fsyntax-only", dir / "out.cpp"});
  EXPECT_NE(compiled.err.find(name + ":2:"), std::string::npos) << compiled.err;
}

// The debugger stops at a breakpoint set on a script line and shows the
// script's variables there.
TEST(LineDirectives, DebuggerBreaksOnAScriptLine) {
  if (std::string(GDB).empty()) GTEST_SKIP() << "no gdb";
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "count.trd",
                        "ENTRY\n[int]1 -> a\na+1 -> a\na*10 -> a\nF_PRINT a\nF_NL\n"));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--line-directives", "count.trd", "count.cpp"}, "",
                       testing_support::Input::closeAfter, dir.path())
                .status,
            0);
  auto compiled = runProcess({CXX_COMPILER, "-std=c++17", "-g", "-O0", "-o", "count", "count.cpp"},
                             "", testing_support::Input::closeAfter, dir.path());
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  auto gdb = runProcess({GDB, "-batch", "-nx", "-ex", "break count.trd:4", "-ex", "run", "-ex",
                         "print a", "-ex", "kill", "./count"},
                        "", testing_support::Input::closeAfter, dir.path());
  // Some sandboxes let no process trace another.
  if (gdb.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no tracing here: " << gdb.err;
  EXPECT_NE(gdb.out.find("Breakpoint 1 at"), std::string::npos) << gdb.out << gdb.err;
  EXPECT_NE(gdb.out.find("count.trd:4"), std::string::npos) << gdb.out << gdb.err;
  EXPECT_NE(gdb.out.find("$1 = 2"), std::string::npos) << gdb.out << gdb.err;
}

}  // namespace
