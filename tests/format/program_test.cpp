// trundlet-format as a process: standard input, files, -i, --check, --diff, and
// what it says and does when a file cannot be read or replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "process.h"
#include "scratch_dir.h"
#include "test_text.h"

namespace {

using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::ScratchDir;
using testing_support::underSizeLimit;
using testing_support::writeFile;

const std::string kUnformatted = "ENTRY\n\t\t\tWHILE a\nF_X\n\tENDWHILE\n";
const std::string kFormatted = "ENTRY\nWHILE a\n\tF_X\nENDWHILE\n";

ProcessResult format(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), TRUNDLET_FORMAT_EXE);
  return runProcess(args, input);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(FormatProgram, FormatsStandardInputOrEachFileToStandardOutput) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "a.trd", kUnformatted));
  ASSERT_TRUE(writeFile(dir / "b.trd", "[void]F_A\nF_X\nENDDEF\n"));
  struct Run {
    std::vector<std::string> args;
    std::string input, out;
  } runs[] = {
      {{}, kUnformatted, kFormatted},
      {{"-"}, kUnformatted, kFormatted},
      {{dir / "a.trd", "-", dir / "b.trd"},
       "ENTRY\n\tF_Y\n",
       kFormatted + "ENTRY\nF_Y\n" + "[void]F_A\n\tF_X\nENDDEF\n"},
      {{"--", dir / "a.trd"}, "", kFormatted},
  };
  for (const Run& run : runs) {
    ProcessResult result = format(run.args, run.input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(readFile(dir / "a.trd"), kUnformatted) << "standard output only";
}

TEST(FormatProgram, InPlaceReplacesTheFileAndKeepsItsMode) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "a.trd", kUnformatted));
  ASSERT_EQ(::chmod((dir / "a.trd").c_str(), 0640), 0);
  ASSERT_TRUE(writeFile(dir / "done.trd", kFormatted));
  const struct stat before = statOf(dir / "done.trd");
  ASSERT_EQ(::symlink("a.trd", (dir / "link.trd").c_str()), 0);

  ProcessResult result = format({"-i", dir / "link.trd", dir / "done.trd"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(readFile(dir / "a.trd"), kFormatted);
  EXPECT_EQ(statOf(dir / "a.trd").st_mode & 07777, 0640u);
  struct stat link {};
  ASSERT_EQ(::lstat((dir / "link.trd").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link is still a link to the replaced file";
  // A formatted file is not written at all.
  const struct stat after = statOf(dir / "done.trd");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.trd", "done.trd", "link.trd"}));
}

// A folder where no temporary file can be made: the file stays as it was,
// the next file is still formatted. Root writes anywhere, so the run is
// made as an unprivileged user there.
TEST(FormatProgram, InPlaceFailureLeavesTheFileAsItWas) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_TRUE(writeFile(dir / "locked/a.trd", kUnformatted));
  ASSERT_TRUE(writeFile(dir / "open/b.trd", kUnformatted));
  ASSERT_EQ(::chmod((dir / "open/b.trd").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  std::vector<std::string> args = {TRUNDLET_FORMAT_EXE, "-i", dir / "locked/a.trd",
                                   dir / "open/b.trd"};
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root, and no setpriv to drop it";
    args.insert(args.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  ProcessResult result = runProcess(args);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "trundlet-format: error: cannot replace '" + dir / "locked/a.trd" +
                            "': Permission denied\n");
  EXPECT_EQ(readFile(dir / "locked/a.trd"), kUnformatted);
  EXPECT_EQ(readFile(dir / "open/b.trd"), kFormatted);
  ::chmod((dir / "locked").c_str(), 0755);  // so that the folder can be removed
}

TEST(FormatProgram, CheckListsWhatWouldChangeAndChangesNothing) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "a.trd", kUnformatted));
  ASSERT_TRUE(writeFile(dir / "done.trd", kFormatted));
  struct Run {
    std::vector<std::string> args;
    std::string input, out;
    int status;
  } runs[] = {
      {{"--check", dir / "done.trd", dir / "a.trd"}, "", dir / "a.trd" + ":2: not formatted\n", 1},
      {{dir / "done.trd", "--check"}, "", "", 0},
      {{"--check"}, kUnformatted, "(standard input):2: not formatted\n", 1},
      {{"--check", "-"}, kFormatted, "", 0},
      // The first line that would change, past lines that already stand right.
      {{"--check"}, "ENTRY\nF_X\nWHILE a\n\tF_Y\nF_Z\n", "(standard input):5: not formatted\n", 1},
      {{"--check"}, "ENTRY\n\t\t\n", "(standard input):2: not formatted\n", 1},
  };
  for (const Run& run : runs) {
    ProcessResult result = format(run.args, run.input);
    EXPECT_EQ(result.status, run.status) << run.out;
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(readFile(dir / "a.trd"), kUnformatted);
}

// A file of several MiB, more than the formatter's buffer holds: formatted
// whole to standard output, and checked and replaced by what differs past
// the first MiB; a formatted file without its last line feed stays so.
TEST(FormatProgram, AFileLargerThanTheBufferIsFormattedWhole) {
  ScratchDir dir;
  std::string formatted = kFormatted;
  while (formatted.size() < (std::size_t{3} << 20)) formatted += "IF a\n\tF_X\t y\nENDIF\n";
  const std::string unformatted = formatted + "\t\tF_Y\n";
  // The first line to change: the last.
  const auto lastLine =
      static_cast<std::size_t>(std::count(formatted.begin(), formatted.end(), '\n')) + 1;
  formatted += "F_Y\n";
  ASSERT_TRUE(writeFile(dir / "big.trd", unformatted));
  ASSERT_TRUE(writeFile(dir / "done.trd", formatted));
  ASSERT_TRUE(writeFile(dir / "nofeed.trd", formatted.substr(0, formatted.size() - 1)));
  ProcessResult whole = format({dir / "big.trd"});
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_TRUE(whole.out == formatted) << whole.out.size() << " bytes";
  ProcessResult check = format({"--check", dir / "done.trd", dir / "big.trd", dir / "nofeed.trd"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, dir / "big.trd" + ":" + std::to_string(lastLine) + ": not formatted\n");
  ProcessResult inPlace = format({"-i", dir / "big.trd", dir / "done.trd"});
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_TRUE(readFile(dir / "big.trd") == formatted);
}

// --diff shows what formatting would change as a unified diff: three lines
// of context, changes close together in one hunk, a last line without a line
// feed said so, and what `patch` applies gives the formatted file.
TEST(FormatProgram, DiffIsAUnifiedDiffThatPatchApplies) {
  const std::string far =
      "ENTRY\nWHILE a\nF_1\n\tF_2\n\tF_3\n\tF_4\n\tF_5\n\tF_6\n\tF_7\n\tF_8\n\t\tF_9\nENDWHILE";
  struct Case {
    const char* what;
    std::string script, diff;
  } cases[] = {
      {"one change", kUnformatted,
       "--- s.trd\n+++ s.trd\n@@ -1,4 +1,4 @@\n ENTRY\n-\t\t\tWHILE a\n-F_X\n-\tENDWHILE\n+WHILE a\n"
       "+\tF_X\n+ENDWHILE\n"},
      {"two hunks, the last line without a line feed", far,
       "--- s.trd\n+++ s.trd\n@@ -1,6 +1,6 @@\n ENTRY\n WHILE a\n-F_1\n+\tF_1\n \tF_2\n \tF_3\n \tF_4\n"
       "@@ -8,5 +8,5 @@\n \tF_6\n \tF_7\n \tF_8\n-\t\tF_9\n+\tF_9\n ENDWHILE\n"
       "\\ No newline at end of file\n"},
      {"already formatted", kFormatted, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir / "s.trd", c.script));
    ProcessResult diff = runProcess({TRUNDLET_FORMAT_EXE, "--diff", "s.trd"}, "",
                                    testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(diff.status, c.diff.empty() ? 0 : 1);
    EXPECT_EQ(diff.out, c.diff);
    EXPECT_EQ(diff.err, "");
    EXPECT_EQ(readFile(dir / "s.trd"), c.script) << "--diff changes nothing";
    if (c.diff.empty()) continue;
    ProcessResult patched = runProcess({"/usr/bin/patch", "-s", "-p0"}, diff.out,
                                       testing_support::Input::closeAfter, dir.path());
    EXPECT_EQ(patched.status, 0) << patched.out << patched.err;
    EXPECT_EQ(readFile(dir / "s.trd"), format({dir / "s.trd"}).out);
    EXPECT_EQ(format({"--diff", dir / "s.trd"}).status, 0) << "formatted once patched";
  }
  ProcessResult input = format({"--diff"}, kUnformatted);
  EXPECT_EQ(input.out.substr(0, input.out.find("@@")),
            "--- (standard input)\n+++ (standard input)\n");
}

// Formatting indents with tabs, and the translator's reports keep pointing
// at their "@" in the formatted file: a column counts the tabs before it.
TEST(FormatProgram, ReportsOfAFormattedScriptKeepTheirColumns) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "s.trd",
                        "[void]F_A\nF_PRINT a@x\nWHILE b\nIF c\n[int]d@q -> e\nENDIF\nENDWHILE\n"
                        "ENDDEF\nENTRY\nWHILE 1\nF_PRINT @z\nENDWHILE\n"));
  ASSERT_EQ(format({"-i", dir / "s.trd"}).status, 0);
  const std::string formatted = readFile(dir / "s.trd");
  ASSERT_NE(formatted.find("\t\t\t[int]d@q"), std::string::npos) << formatted;
  ProcessResult run = runProcess({TRUNDLET_EXE, "--quiet", dir / "s.trd", "/dev/null"});
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < formatted.size(); at = formatted.find('\n', at) + 1) {
    lines.push_back(formatted.substr(at, formatted.find('\n', at) - at));
  }
  std::size_t reports = 0;
  for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1, ++reports) {
    unsigned line = 0, column = 0;
    char letter = 0;
    ASSERT_EQ(std::sscanf(run.err.c_str() + at + (dir / "s.trd").size(),
                          ":%u:%u: warning: unknown escape character: %c", &line, &column, &letter),
              3)
        << run.err;
    ASSERT_LT(line - 1, lines.size());
    EXPECT_EQ(lines[line - 1].substr(column - 1, 2), std::string("@") + letter) << lines[line - 1];
  }
  EXPECT_EQ(reports, 3u) << run.err;
}

// Each file that cannot be read is one line; the others are still done.
TEST(FormatProgram, AnUnreadableFileIsReportedAndTheOthersFormatted) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "a.trd", kUnformatted));
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  const std::string errors = "trundlet-format: error: cannot read '" + dir / "missing.trd" +
                             "': No such file or directory\n"
                             "trundlet-format: error: cannot read '" +
                             dir / "folder" + "': Is a directory\n";
  ProcessResult out = format({dir / "missing.trd", dir / "a.trd", dir / "folder"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.out, kFormatted);
  EXPECT_EQ(out.err, errors);

  ProcessResult inPlace = format({"-i", dir / "missing.trd", dir / "a.trd", dir / "folder"});
  EXPECT_EQ(inPlace.status, 1);
  EXPECT_EQ(inPlace.err, errors);
  EXPECT_EQ(readFile(dir / "a.trd"), kFormatted);
}

// A full device, or a standard output that was closed (its place held by
// /dev/null, open for reading only, so the text is not lost without a word).
TEST(FormatProgram, AFailedWriteToStandardOutputIsReported) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "a.trd", kUnformatted));
  const std::pair<const char*, const char*> cases[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
  };
  for (const auto& [redirection, reason] : cases) {
    SCOPED_TRACE(redirection);
    ProcessResult result = runProcess({"/bin/sh", "-c",
                                       std::string("exec '") + TRUNDLET_FORMAT_EXE + "' \"$1\" " +
                                           redirection,
                                       "sh", dir / "a.trd"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string("trundlet-format: error: cannot write to standard output: ") + reason +
                  "\n");
  }
}

// A file-size limit is a write that fails, as a full disk is, whether
// SIGXFSZ is at its default or ignored: a file whose text would cross it
// stays as it was and leaves no temporary file, a smaller one is still
// replaced, and standard output redirected to a file says what failed.
TEST(FormatProgram, AFileSizeLimitIsAFailedWrite) {
  ScratchDir dir;
  const std::string big = dir / "big.trd", small = dir / "small.trd";
  const std::string bigText = "ENTRY\n" + repeat("\t\tF_X\n", 400);  // formatted: 1606 bytes
  for (bool ignoreSignal : {false, true}) {
    SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    ASSERT_TRUE(writeFile(big, bigText));
    ASSERT_TRUE(writeFile(small, kUnformatted));
    ProcessResult inPlace =
        runProcess(underSizeLimit({TRUNDLET_FORMAT_EXE, "-i", big, small}, ignoreSignal));
    EXPECT_EQ(inPlace.status, 1);
    EXPECT_EQ(inPlace.err,
              "trundlet-format: error: cannot replace '" + big + "': File too large\n");
    EXPECT_EQ(readFile(big), bigText);
    EXPECT_EQ(readFile(small), kFormatted);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.trd", "small.trd"}));

    ProcessResult out =
        runProcess(underSizeLimit({TRUNDLET_FORMAT_EXE, big}, ignoreSignal, dir / "out.txt"));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, "trundlet-format: error: cannot write to standard output: File too large\n");
    ASSERT_EQ(::unlink((dir / "out.txt").c_str()), 0);
  }
}

TEST(FormatProgram, WrongUsageIsStatusTwoHelpAndVersionAreZero) {
  struct Run {
    std::vector<std::string> args;
    int status;
    std::string firstLine;  // of standard error for a usage error, else of standard output
  } runs[] = {
      {{"-i"}, 2, "trundlet-format: error: -i needs a FILE to replace"},
      {{"--in-place", "-"}, 2, "trundlet-format: error: -i cannot replace standard input"},
      {{"-i", "--check", "x.trd"}, 2, "trundlet-format: error: -i and --check cannot be used together"},
      {{"--diff", "-i", "x.trd"}, 2, "trundlet-format: error: -i and --diff cannot be used together"},
      {{"--diff", "--check"}, 2, "trundlet-format: error: --check and --diff cannot be used together"},
      {{"--bogus"}, 2, "trundlet-format: error: unrecognized option '--bogus'"},
      {{"-x", "a.trd"}, 2, "trundlet-format: error: invalid option -- 'x'"},
      {{"--help", "--bogus"}, 0, "Usage: trundlet-format [-i | --check | --diff] [FILE]..."},
      {{"--version"}, 0, "trundlet-format " TRUNDLET_VERSION},
  };
  for (const Run& run : runs) {
    ProcessResult result = format(run.args);
    EXPECT_EQ(result.status, run.status) << run.firstLine;
    const std::string& shown = run.status == 2 ? result.err : result.out;
    EXPECT_EQ(shown.substr(0, shown.find('\n')), run.firstLine);
    if (run.status == 2) {
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find("Try 'trundlet-format --help'"), std::string::npos);
    }
  }
}

// After "--" a name that looks like an option is a file.
TEST(FormatProgram, AfterTheOptionsEndADashNameIsAFile) {
  ProcessResult result = format({"--", "-i"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "trundlet-format: error: cannot read '-i': No such file or directory\n");
}

}  // namespace
