// What passes between the runner's caller and the program: status, signals,
// standard input, arguments; reports and --strict; #! scripts as commands;
// compile errors at the script's lines.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::runProcess;
using testing_support::writeFile;

struct PassThrough {
  const char* name;
  std::string text;
  std::string input;
  std::string out;
  int status;
};

// The runner becomes the program: its status, the signal that ended it
// (128 + SIGABRT, as runProcess counts it) and what it reads are the runner's.
TEST_F(RunnerTest, StatusSignalAndInputPassThrough) {
  const PassThrough cases[] = {
      {"exit status", "ENTRY\nF_PRINT 7\nF_exit 3\n", "", "7", 3},
      {"signal", "ENTRY\nF_abort\n", "", "", 134},
      {"standard input", "ENTRY\n[string]F_GET_string -> w\nF_PRINT w\n", "echo\n", "::echo", 0},
  };
  for (const PassThrough& pass : cases) {
    SCOPED_TRACE(pass.name);
    ProcessResult result = run({script("pass.trd", pass.text)}, pass.input);
    EXPECT_EQ(result.out, pass.out);
    EXPECT_EQ(result.status, pass.status);
    EXPECT_EQ(result.err, "");
  }
}

// argv[0] is SCRIPT as given and the arguments follow it untouched, options
// among them; a signal ignored by the caller (here by nohup) is ignored by
// the program too. A --cxx-flag that is a source file is compiled into the program.
TEST_F(RunnerTest, ProgramGetsTheArgumentsAndTheIgnoredSignals) {
  std::string probe = scratch_ / "probe.cpp";
  writeFile(probe,
            "#include <csignal>\n#include <cstdio>\n#include <fstream>\n#include <iterator>\n"
            "#include <string>\n"
            "static const int probe = [] {\n"
            "  std::ifstream file(\"/proc/self/cmdline\");\n"
            "  std::string args((std::istreambuf_iterator<char>(file)), {});\n"
            "  for (char& ch : args) if (ch == '\\0') ch = '|';\n"
            "  struct sigaction hangup {};\n"
            "  sigaction(SIGHUP, nullptr, &hangup);\n"
            "  bool ignored = hangup.sa_handler == SIG_IGN;\n"
            "  std::fprintf(stderr, \"%s %s\\n\", args.c_str(), ignored ? \"ignored\" : \"caught\");\n"
            "  return 0;\n"
            "}();\n");
  std::string path = script("args.trd", "ENTRY\nF_PRINT 1\n");
  ProcessResult result =
      runAs({"/usr/bin/nohup"}, {"--cxx-flag", probe, "--", path, "a b", "--strict", ""});
  EXPECT_EQ(result.err, path + "|a b|--strict|| ignored\n");
  EXPECT_EQ(result.out, "1");
  EXPECT_EQ(result.status, 0);
}

// Reports go to standard error in the --quiet form and the program still
// runs; under --strict they are errors and nothing is compiled or run.
TEST_F(RunnerTest, ReportsOnStandardErrorAndStrictStopsTheRun) {
  std::string path = script("slips.trd", "ENTRY\nif x\nF_PRINT \"a@q\"\nF_NL\n");
  ProcessResult result = run({path});
  EXPECT_EQ(result.err, path + ":2: warning: invalid line: if x\n" + path +
                            ":3:11: warning: unknown escape character: q\n");
  EXPECT_EQ(result.out, "a\n");
  EXPECT_EQ(result.status, 0);

  // A script saved with Windows line ends is told so, on its first line.
  std::string crlf = script("crlf.trd", "$ game\r\nENTRY\nF_PRINT 2\r\n");
  result = run({crlf});
  EXPECT_EQ(result.err.rfind(crlf + ":1: warning: the line ends with a carriage return (Windows "
                                    "line ends?)\n",
                             0),
            0u)
      << result.err;

  std::string strict = script("strict.trd", "ENTRY\nif x\nF_PRINT 1\n");
  result = run({"--strict", strict});
  EXPECT_EQ(result.err, strict + ":2: error: invalid line: if x\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(compiles(), 2);  // the first two scripts' only
}

class ShebangTest : public RunnerTest {
 protected:
  // Runs the executable script at `path` itself, the runner on PATH.
  ProcessResult runCommand(const std::string& path) {
    std::string runner = RUNNER_EXE;
    std::string folder = runner.substr(0, runner.rfind('/'));
    ::chmod(path.c_str(), 0755);
    return runProcess({"/usr/bin/env", "PATH=" + folder + ":/usr/bin:/bin",
                       "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_, path, "argument"});
  }
};

// "#!/usr/bin/env trundlet-run" and chmod +x make a script a command; its
// first line is a comment, so reports and compile errors keep the file's
// line numbers.
TEST_F(ShebangTest, ScriptIsACommandWithTheFilesLineNumbers) {
  std::string greet =
      script("greet", "#!/usr/bin/env trundlet-run\nENTRY\nif oops\nF_PRINT \"hi\"\nF_NL\n");
  ProcessResult result = runCommand(greet);
  EXPECT_EQ(result.out, "hi\n");
  EXPECT_EQ(result.err, greet + ":3: warning: invalid line: if oops\n");
  EXPECT_EQ(result.status, 0);

  std::string broken = script("broken", "#!/usr/bin/env trundlet-run\nENTRY\nF_PRINT 1\nF_NOPE 2\n");
  result = runCommand(broken);
  EXPECT_NE(result.err.find(broken + ":4:"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

// A compile error shows the compiler's messages at SCRIPT:LINE, as the
// script was named, ends with one line of the runner's and caches nothing.
TEST_F(RunnerTest, CompileErrorNamesScriptLineAndCachesNothing) {
  script("typo.trd", "$ a typo\nENTRY\n[int]1 -> n\nF_PRNT n\nF_NL\n");
  std::vector<std::string> argv = {"/usr/bin/env", "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_,
                                   RUNNER_EXE, "typo.trd"};
  ProcessResult result = runProcess(argv, "", testing_support::Input::closeAfter, scripts_);
  EXPECT_NE(result.err.find("typo.trd:4:"), std::string::npos) << result.err;
  const std::string last = "trundlet-run: error: 'typo.trd' did not compile\n";
  ASSERT_GE(result.err.size(), last.size());
  EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(inCache("programs"), std::vector<std::string>{});
  EXPECT_EQ(inCache("work"), std::vector<std::string>{});
}

struct Interrupted {
  const char* name;
  bool temporary;  // the cache folder cannot be used: the run compiles in TMPDIR
};

// A signal to the runner alone while it compiles stops the compiler, which
// would otherwise finish and leave its program; the runner removes its
// folders and ends by the signal (128 + SIGTERM, as runProcess counts it),
// with no error line of its own. The compiler's temporary files are in the
// run's own folder, which goes too: the stand-in leaves one in TMPDIR every
// time, where a real compiler stopped early may have made none yet.
TEST_F(RunnerTest, SignalWhileCompilingLeavesNothingBehind) {
  std::string sender = scratch_ / "signalling-cxx";
  writeFile(sender, "#!/bin/sh\ncase \" $* \" in *\" -x none \"*)\n"
                    "  : > \"${TMPDIR:?}/cc-part.$$\"; kill -TERM $PPID;;\nesac\n"
                    "exec '" CXX_COMPILER "' \"$@\"\n");
  ::chmod(sender.c_str(), 0755);
  const Interrupted cases[] = {{"in the cache", false}, {"in a temporary folder", true}};
  for (const Interrupted& interrupted : cases) {
    SCOPED_TRACE(interrupted.name);
    std::error_code ignored;
    std::filesystem::remove_all(cache_ + "/trundlet", ignored);
    if (interrupted.temporary) {
      ASSERT_TRUE(writeFile(cache_ + "/trundlet", "not a folder"));
    }
    ProcessResult result = run({helloPath()}, "", {"CXX=" + sender});
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(result.out, "");
    // The compiler's own processes may still say that their files are gone.
    EXPECT_EQ(result.err.find("trundlet-run: error:"), std::string::npos) << result.err;
    EXPECT_EQ(inCache("work"), std::vector<std::string>{});
    EXPECT_EQ(inCache("programs"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(temp_), std::vector<std::string>{});
  }
}

// With --debug the cached program is built for the debugger: it stops at a
// script line, between the lines before and after it.
TEST_F(RunnerTest, DebugProgramStopsAtTheScriptsLines) {
  if (std::string(GDB).empty()) GTEST_SKIP() << "no gdb";
  script("count.trd", "$ c\nENTRY\n[int]7 -> a\na+1 -> a\nF_PRINT a\nF_NL\n");
  std::vector<std::string> argv = {"/usr/bin/env", "XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_,
                                   RUNNER_EXE, "--debug", "count.trd"};
  ProcessResult result = runProcess(argv, "", testing_support::Input::closeAfter, scripts_);
  ASSERT_EQ(result.out, "8\n") << result.err;
  std::vector<std::string> programs = inCache("programs");
  ASSERT_EQ(programs.size(), 1u);
  ProcessResult gdb =
      runProcess({GDB, "-batch", "-nx", "-ex", "break count.trd:4", "-ex", "run", "-ex", "print a",
                  "-ex", "kill", cache_ + "/trundlet/programs/" + programs[0] + "/program"},
                 "", testing_support::Input::closeAfter, scripts_);
  // Some sandboxes let no process trace another.
  if (gdb.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no tracing here: " << gdb.err;
  EXPECT_NE(gdb.out.find("count.trd, line 4."), std::string::npos) << gdb.out << gdb.err;
  EXPECT_NE(gdb.out.find("$1 = 7"), std::string::npos) << gdb.out << gdb.err;
}

// The user's -Wall warns of the script's own code (an unused variable) and
// not of the generated code's idioms: the "0;" after a call expression. The
// generated flags that turn warnings off come after the user's flags.
TEST_F(RunnerTest, UsersWarningsAreOfTheScriptOnly) {
  std::string path = script("warn.trd",
                            "[int]F_ONE\n[int]3 -> spare\nTOSS 1\nENDDEF\nENTRY\n[int]F_ONE -> x\n"
                            "F_PRINT x\nF_NL\n");
  for (const char* compiler : {CXX_COMPILER, CLANG_CXX}) {
    if (*compiler == 0) continue;  // no clang++ here
    SCOPED_TRACE(compiler);
    ProcessResult result = run({"--cxx-flag=-Wall", path}, "", {std::string("CXX=") + compiler});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "1\n");
    EXPECT_NE(result.err.find(path + ":2:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("-Wunused-variable"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("-Wunused-value"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace runner_test
