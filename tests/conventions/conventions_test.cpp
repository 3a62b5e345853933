// The one command-line convention of trundlet, trundlet-run, trundlet-format
// and trundlet-lsp: help, version and wrong usage alike in all four, and "-"
// as standard input or output where a program reads or writes a script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace {

using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::writeFile;

struct Program {
  std::string name;
  std::string exe;
  std::string synopsis;  // what follows "Usage: PROG " on the first line of --help
};

const Program kPrograms[] = {
    {"trundlet", TRUNDLET_EXE, "[OPTION]... SCRIPT OUTPUT"},
    {"trundlet-run", TRUNDLET_RUN_EXE, "[OPTION]... SCRIPT [ARGUMENT]..."},
    {"trundlet-format", TRUNDLET_FORMAT_EXE, "[-i | --check | --diff] [FILE]..."},
    {"trundlet-lsp", TRUNDLET_LSP_EXE, "[--stdio]"},
};

// A command line that every program reads the same way, and what it answers.
// In `args` and in the expected error, "@" stands for an operand that would
// otherwise be work: a script that is not there.
struct Case {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* error;  // the first line's message for wrong usage, after "PROG: error: "
};

const Case kCases[] = {
    // Help and the version, which settle the command line where they stand
    // (the runner's words after SCRIPT are its program's, so they come first).
    {"help", {"--help"}, 0, nullptr},
    {"-h is help", {"-h"}, 0, nullptr},
    {"help before a bad option and an operand", {"--help", "--bogus", "@"}, 0, nullptr},
    {"version", {"--version"}, 0, nullptr},
    // Wrong usage: two lines on standard error, status 2, nothing done.
    {"unknown long option", {"--bogus", "@"}, 2, "unrecognized option '--bogus'"},
    {"unknown letter", {"-%"}, 2, "invalid option -- '%'"},
    {"a value where none is taken", {"--help=yes"}, 2, "option '--help' doesn't allow an argument"},
    {"a near name is no abbreviation", {"--vers"}, 2, "unrecognized option '--vers'"},
};

std::string expectedHelpStart(const Program& program) {
  return "Usage: " + program.name + " " + program.synopsis + "\n";
}

TEST(Convention, HelpVersionAndWrongUsageAreAlikeInAllFour) {
  ScratchDir dir;
  for (const Program& program : kPrograms) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(program.name + ": " + c.name);
      std::vector<std::string> argv = {program.exe};
      for (const std::string& arg : c.args) argv.push_back(arg == "@" ? dir / "none.trd" : arg);
      ProcessResult run = runProcess(argv);
      EXPECT_EQ(run.status, c.status);
      if (c.error != nullptr) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, program.name + ": error: " + c.error + "\nTry '" + program.name +
                               " --help' for more information.\n");
      } else if (c.args[0] == "--version") {
        EXPECT_EQ(run.out, program.name + " " TRUNDLET_VERSION "\n");
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.out.rfind(expectedHelpStart(program), 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\n  -h, --help "), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
      }
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
  }
}

// Help that cannot be written is a failure that says so, not silence and 0.
TEST(Convention, HelpThatCannotBeWrittenIsStatusOne) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    ProcessResult run = runProcess({"/bin/sh", "-c", "exec \"$0\" --help >/dev/full", program.exe});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, program.name +
                           ": error: cannot write to standard output: No space left on device\n");
  }
}

// "-" is standard input where a script is read and standard output where
// one is written; a file named "-" is spelled "./-". Each row runs in a
// folder that holds the script "s.trd" and a script in a file named "-".
struct Dash {
  const char* name;
  std::vector<std::string> args;  // after the program's path
  std::string input;              // standard input
  std::string out;                // what standard output holds, in part
  std::string err;                // standard error, exactly
  std::string written;            // a file the run makes, and a part of what it holds
  std::string part;
};

const std::string kScript = "ENTRY\nF_PRINT 1\nF_NL\n";
const std::string kOther = "ENTRY\nF_PRINT 2\nF_NL\nbad\n";  // in the file named "-"
const std::string kStdin = "ENTRY\nF_PRINT 3\nF_NL\nbad\n";

const Dash kDashes[] = {
    // The translator: SCRIPT and OUTPUT.
    {"script from standard input", {TRUNDLET_EXE, "--quiet", "-", "o.cpp"}, kStdin, "",
     "(standard input):4: warning: invalid line: bad\n", "o.cpp", "PRINT(3)"},
    {"output to standard output", {TRUNDLET_EXE, "--quiet", "s.trd", "-"}, "", "PRINT(1)", "", "",
     ""},
    {"both", {TRUNDLET_EXE, "--quiet", "-", "-"}, kStdin, "PRINT(3)",
     "(standard input):4: warning: invalid line: bad\n", "", ""},
    {"the file named - as SCRIPT", {TRUNDLET_EXE, "--quiet", "./-", "o.cpp"}, kStdin, "",
     "./-:4: warning: invalid line: bad\n", "o.cpp", "PRINT(2)"},
    {"the file named - as OUTPUT", {TRUNDLET_EXE, "--quiet", "s.trd", "./n/-"}, "", "", "", "n/-",
     "PRINT(1)"},
    // The formatter's FILE.
    {"formatting standard input", {TRUNDLET_FORMAT_EXE, "-"}, "ENTRY\n\tWHILE a\nF_NL\nENDWHILE\n",
     "ENTRY\nWHILE a\n\tF_NL\nENDWHILE\n", "", "", ""},
    {"formatting the file named -", {TRUNDLET_FORMAT_EXE, "./-"}, kStdin, "F_PRINT 2", "", "", ""},
    // The runner's SCRIPT.
    {"running standard input", {TRUNDLET_RUN_EXE, "-"}, kStdin, "3\n",
     "(standard input):4: warning: invalid line: bad\n", "", ""},
    {"running the file named -", {TRUNDLET_RUN_EXE, "./-"}, kStdin, "2\n",
     "./-:4: warning: invalid line: bad\n", "", ""},
};

// Every row: the status, the output, the errors, and the file named "-" as it was.
TEST(Convention, DashIsStandardInputOrOutputAndDotSlashDashIsAFile) {
  for (const Dash& d : kDashes) {
    SCOPED_TRACE(d.name);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", kScript));
    ASSERT_TRUE(writeFile(dir / "-", kOther));
    ASSERT_TRUE(std::filesystem::create_directory(dir / "n"));
    std::vector<std::string> argv = {"/usr/bin/env", "XDG_CACHE_HOME=" + dir / "cache"};
    argv.insert(argv.end(), d.args.begin(), d.args.end());
    ProcessResult run = runProcess(argv, d.input, testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(d.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, d.err);
    EXPECT_EQ(readFile(dir / "-"), kOther);
    if (!d.written.empty()) {
      EXPECT_NE(readFile(dir / d.written).find(d.part), std::string::npos);
    }
  }
}

// The C++ on standard output leaves no room for the console: it goes to
// standard error, whole, and the C++ on standard output is the whole file.
TEST(Convention, ConsoleGoesToStandardErrorWhenTheCppGoesToStandardOutput) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd", kScript));
  ProcessResult toFile = runProcess({TRUNDLET_EXE, dir / "s.trd", dir / "o.cpp"});
  ProcessResult toOut = runProcess({TRUNDLET_EXE, dir / "s.trd", "-"});
  EXPECT_EQ(toOut.status, 0);
  EXPECT_EQ(toOut.err, toFile.out);
  EXPECT_EQ(toOut.out, readFile(dir / "o.cpp"));
}

// On a terminal standard input and output are one file, but no script is
// written over: the script typed, its C++ shown.
TEST(Convention, DashAndDashOnOneTerminal) {
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string side = ::ptsname(terminal);
  int held = ::open(side.c_str(), O_RDWR | O_NOCTTY);  // so that what is typed waits there
  ASSERT_GE(held, 0);
  const std::string typed = "ENTRY\nF_NL\n\x04";  // Ctrl-D ends the input
  ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ProcessResult run = runProcess(
      {"/bin/sh", "-c", "exec \"$0\" --quiet - - <\"$1\" >\"$1\"", TRUNDLET_EXE, side});
  std::string shown;
  char buffer[4096];
  for (pollfd ready{terminal, POLLIN, 0}; ::poll(&ready, 1, 100) > 0;) {
    ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(held);
  ::close(terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(shown.find("NL();"), std::string::npos) << shown;
}

// A script read from a standard input that was closed is an error that says
// so, not an empty script.
TEST(Convention, DashOnAClosedStandardInputIsOneLine) {
  const std::vector<std::string> readers[] = {
      {TRUNDLET_EXE, "--quiet", "-", "/dev/null"},
      {TRUNDLET_RUN_EXE, "-"},
      {TRUNDLET_FORMAT_EXE, "-"},
  };
  for (const std::vector<std::string>& reader : readers) {
    std::string program = reader[0].substr(reader[0].rfind('/') + 1);
    SCOPED_TRACE(program);
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" <&-", "sh"};
    argv.insert(argv.end(), reader.begin(), reader.end());
    ProcessResult run = runProcess(argv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              program + ": error: cannot read '(standard input)': Bad file descriptor\n");
  }
}

// The server reads no script: "-" is an operand it has no use for.
TEST(Convention, TheServerTakesNoOperand) {
  ProcessResult run = runProcess({TRUNDLET_LSP_EXE, "-"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "trundlet-lsp: error: extra operand '-'\n"
            "Try 'trundlet-lsp --help' for more information.\n");
}

}  // namespace
