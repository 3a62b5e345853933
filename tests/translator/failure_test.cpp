// The built translator when it cannot do its work: scripts that cannot be
// read, outputs that cannot be opened or written, the script given as its own
// output and a short command line. Each run's status, console and files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"
#include "unprivileged.h"

using testing_support::ScratchDir;

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::writeFile;

namespace {

const std::string kUsage = "Usage: trundlet [OPTION]... SCRIPT OUTPUT\n";
const std::string kTryHelp = "Try 'trundlet --help' for more information.\n";
const std::string kUnreadable = "reading file...\nUnable to read file\n";
const std::string kSameFile = "The output file is the script itself: nothing written\n";
const std::string kUnwritable = "Unable to write file\n";

bool exists(const std::string& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// `argv` run as `user`, or as the test's own user when that is null.
std::vector<std::string> as(const testing_support::Unprivileged* user,
                            std::vector<std::string> argv) {
  return user ? user->command(std::move(argv)) : argv;
}

// A script path that cannot be opened for reading: the run stops after the
// first console line, and the output path is neither created nor changed.
void expectUnreadable(const std::string& script, const ScratchDir& dir,
                      const testing_support::Unprivileged* user = nullptr) {
  ASSERT_TRUE(writeFile(dir / "kept.cpp", "old"));
  if (user) user->own(dir / "kept.cpp");
  for (const std::string& out : {dir / "new.cpp", dir / "kept.cpp"}) {
    SCOPED_TRACE("output " + out);
    auto run = runProcess(as(user, {TRUNDLET_EXE, script, out}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kUnreadable);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_FALSE(exists(dir / "new.cpp"));
  EXPECT_EQ(readFile(dir / "kept.cpp"), "old");
}

TEST(UnreadableScript, MissingOrDirectory) {
  ScratchDir dir;
  fs::create_directory(dir / "folder");
  for (const std::string& script : {dir / "missing.trd", dir / "folder"}) {
    SCOPED_TRACE("script " + script);
    expectUnreadable(script, dir);
  }
}

// Run as a user without privileges, so that the permission bits count.
TEST(UnreadableScript, NoReadPermission) {
  testing_support::Unprivileged user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  ScratchDir dir;
  user.own(dir.path());
  ASSERT_TRUE(writeFile(dir / "locked.trd", "ENTRY\n"));
  user.own(dir / "locked.trd");
  fs::permissions(dir / "locked.trd", fs::perms::none);
  expectUnreadable(dir / "locked.trd", dir, &user);
}

// An output that cannot be opened: the report stops after "creating
// header..." and nothing is created.
void expectUnopenable(const std::string& out, const ScratchDir& dir,
                      const testing_support::Unprivileged* user = nullptr) {
  ASSERT_TRUE(writeFile(dir / "script.trd", "ENTRY\n"));
  auto run = runProcess(as(user, {TRUNDLET_EXE, dir / "script.trd", out}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "reading file...\nENTRY\nread 1 quirls.\ncreating header...\n" + kUnwritable);
  EXPECT_EQ(run.err, "");
}

TEST(UnopenableOutput, MissingFolderOrDirectory) {
  ScratchDir dir;
  fs::create_directory(dir / "folder");
  expectUnopenable(dir / "nowhere/out.cpp", dir);
  EXPECT_FALSE(exists(dir / "nowhere"));
  expectUnopenable(dir / "folder", dir);
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

// Run as a user without privileges: a folder and a file it may not write.
TEST(UnopenableOutput, NoWritePermission) {
  testing_support::Unprivileged user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  ScratchDir dir;
  user.own(dir.path());
  fs::create_directory(dir / "locked");
  user.own(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  expectUnopenable(dir / "locked/out.cpp", dir, &user);
  EXPECT_FALSE(exists(dir / "locked/out.cpp"));
  ASSERT_TRUE(writeFile(dir / "readonly.cpp", "old"));
  user.own(dir / "readonly.cpp");
  fs::permissions(dir / "readonly.cpp", fs::perms::owner_read);
  expectUnopenable(dir / "readonly.cpp", dir, &user);
  EXPECT_EQ(readFile(dir / "readonly.cpp"), "old");
}

// A write that fails ends the run with the message last and no "done!".
void expectWriteFailure(const testing_support::ProcessResult& run) {
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(endsWith(run.out, "writting main code...\n" + kUnwritable)) << run.out;
  EXPECT_EQ(run.out.find("done!"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST(FailedWrite, FullDevice) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "script.trd", "ENTRY\nF_NL\n"));
  expectWriteFailure(runProcess({TRUNDLET_EXE, dir / "script.trd", "/dev/full"}));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Runs the translator with a file size limit of one block, so that writes
// past the limit fail part way through: with SIGXFSZ ignored, or at its
// default, where the signal that the write raises must not end the run.
testing_support::ProcessResult runWithSizeLimit(std::vector<std::string> args,
                                                bool ignoreSignal = true) {
  args.insert(args.begin(), TRUNDLET_EXE);
  return runProcess(testing_support::underSizeLimit(args, ignoreSignal));
}

// Several kilobytes of output, well past one block.
std::string bigScript() {
  std::string script = "ENTRY\n";
  for (int i = 0; i < 400; ++i) script += "F_PRINT 1\n";
  return script;
}

TEST(FailedWrite, PartialFileIsRemoved) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "script.trd", bigScript()));
  for (bool ignoreSignal : {true, false}) {
    SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    expectWriteFailure(runWithSizeLimit({dir / "script.trd", dir / "out.cpp"}, ignoreSignal));
    EXPECT_FALSE(exists(dir / "out.cpp"));
    auto quiet = runWithSizeLimit({"--quiet", dir / "script.trd", dir / "out.cpp"}, ignoreSignal);
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, "trundlet: error: cannot write '" + dir / "out.cpp" + "': File too large\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"script.trd"});
  }
}

TEST(FailedWrite, ThroughSymlinkTheLinkAndItsTargetStay) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "script.trd", bigScript()));
  ASSERT_TRUE(writeFile(dir / "target.cpp", "old"));
  fs::create_symlink(dir / "target.cpp", dir / "link.cpp");
  expectWriteFailure(runWithSizeLimit({dir / "script.trd", dir / "link.cpp"}));
  EXPECT_TRUE(fs::is_symlink(dir / "link.cpp"));
  EXPECT_EQ(fs::read_symlink(dir / "link.cpp"), dir / "target.cpp");
  EXPECT_EQ(readFile(dir / "target.cpp"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.cpp", "script.trd", "target.cpp"}));
}

// The output names the script, by any spelling or link: the run refuses
// before reading, and the script keeps every byte.
TEST(SameFile, ScriptIsNeverOverwritten) {
  ScratchDir dir;
  const std::string script = dir / "script.trd";
  const std::string bytes = "ENTRY\nF_NL\n";
  ASSERT_TRUE(writeFile(script, bytes));
  fs::create_directory(dir / "sub");
  fs::create_hard_link(script, dir / "hard.trd");
  fs::create_symlink(script, dir / "soft.trd");
  const std::vector<std::vector<std::string>> pairs = {
      {script, script},
      {script, dir / "sub/../script.trd"},
      {dir / "sub/../script.trd", script},
      {script, dir / "hard.trd"},
      {script, dir / "soft.trd"},
      {dir / "soft.trd", script},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE("script " + pair[0] + ", output " + pair[1]);
    auto run = runProcess({TRUNDLET_EXE, pair[0], pair[1]});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kSameFile);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(script), bytes);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "soft.trd"));
}

// SCRIPT and OUTPUT given the wrong way round: an OUTPUT named like a
// script that does not begin as a generated file does is never replaced.
// One that does, or one of another name, is replaced as usual.
TEST(SwappedPaths, AScriptIsNeverReplaced) {
  ScratchDir dir;
  const std::string script = "ENTRY\nF_NL\n";
  ASSERT_TRUE(writeFile(dir / "game.trd", script));
  ASSERT_EQ(runProcess({TRUNDLET_EXE, "--quiet", dir / "game.trd", dir / "game.cpp"}).status, 0);
  const std::string generated = readFile(dir / "game.cpp");
  const std::string refusal = "trundlet: error: '" + dir / "game.trd" +
                              "' looks like a script, not a generated file; refusing to replace "
                              "it (are SCRIPT and OUTPUT swapped?)\n";
  struct Case {
    const char* name;
    std::string earlier;  // OUTPUT's bytes before the run, "" for none
    const char* output;
    bool replaced;
  };
  const Case cases[] = {
      {"a script", script, "game.trd", false},
      {"an empty file", "\n", "game.trd", false},
      {"a generated file", generated, "game.trd", true},
      {"no file", "", "game.trd", true},
      {"a script of another name", script, "game.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeFile(dir / "s.trd", script));
    fs::remove(dir / c.output);
    if (!c.earlier.empty()) {
      ASSERT_TRUE(writeFile(dir / c.output, c.earlier));
    }
    for (bool quiet : {true, false}) {
      std::vector<std::string> argv = {TRUNDLET_EXE, dir / "s.trd", dir / c.output};
      if (quiet) argv.insert(argv.begin() + 1, "--quiet");
      auto run = runProcess(argv);
      EXPECT_EQ(run.status, c.replaced ? 0 : 1);
      EXPECT_EQ(readFile(dir / c.output), c.replaced ? generated : c.earlier);
      if (c.replaced) {
        EXPECT_EQ(run.err, "");
        continue;
      }
      EXPECT_EQ(run.err, std::string(c.output) == "game.trd" ? refusal : "");
      EXPECT_EQ(run.out, "");
    }
  }
}

// Fewer than two paths: what is missing on standard error, status 2, and no file read or written; "--help" lists the options on
// standard output.
TEST(CommandLine, Usage) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "script.trd", "ENTRY\n"));
  const std::vector<std::pair<std::vector<std::string>, std::string>> shortLines = {
      {{TRUNDLET_EXE}, "trundlet: error: missing SCRIPT and OUTPUT\n"},
      {{TRUNDLET_EXE, dir / "script.trd"}, "trundlet: error: missing OUTPUT\n"},
      {{TRUNDLET_EXE, dir / "new.cpp"}, "trundlet: error: missing OUTPUT\n"},
  };
  for (const auto& [argv, missing] : shortLines) {
    SCOPED_TRACE("arguments " + std::to_string(argv.size() - 1));
    auto run = runProcess(argv);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, missing + kTryHelp);
  }
  EXPECT_EQ(readFile(dir / "script.trd"), "ENTRY\n");
  EXPECT_FALSE(exists(dir / "new.cpp"));

  auto help = runProcess({TRUNDLET_EXE, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  for (const char* option : {"--quiet", "--strict", "--line-directives", "--version", "--"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
}

// Options count wherever they stand, as GNU tools permute them; "--" ends
// them, so that a script may be named like one; an unknown option anywhere
// is a usage error that names it.
TEST(CommandLine, Options) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "--help", "ENTRY\n"));
  auto dashed = runProcess({TRUNDLET_EXE, "--quiet", "--", "--help", "out.cpp"}, "",
                           testing_support::Input::closeAfter, dir.path());
  EXPECT_EQ(dashed.status, 0);
  EXPECT_EQ(dashed.out, "");
  EXPECT_TRUE(exists(dir / "out.cpp"));

  const std::string script = dir / "--help", output = dir / "new.cpp";
  const std::pair<const char*, std::string> unknowns[] = {
      {"--louder", "unrecognized option '--louder'"},
      {"-q", "invalid option -- 'q'"},
      {"--quiet=yes", "option '--quiet' doesn't allow an argument"},
  };
  for (const auto& [unknown, wrong] : unknowns) {
    const std::vector<std::vector<std::string>> placements = {
        {TRUNDLET_EXE, unknown, script, output},
        {TRUNDLET_EXE, script, unknown, output},
        {TRUNDLET_EXE, script, output, unknown},
    };
    for (const auto& argv : placements) {
      SCOPED_TRACE(argv[1] + " " + argv[2] + " " + argv[3]);
      auto run = runProcess(argv);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "trundlet: error: " + wrong + "\n" + kTryHelp);
    }
  }
  EXPECT_FALSE(exists(output));

  // After "--" an option's name is an operand: here a third one, ignored.
  auto ended = runProcess({TRUNDLET_EXE, "--quiet", "--", script, output, "--strict"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "trundlet: warning: ignoring extra argument '--strict'\n");
  EXPECT_TRUE(exists(output));

  auto version = runProcess({TRUNDLET_EXE, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "trundlet " TRUNDLET_VERSION "\n");
}

// An option after the paths is honoured as if it came first: a rule that
// puts --strict last keeps its strictness, and --quiet last is quiet.
TEST(CommandLine, OptionsAfterThePaths) {
  ScratchDir dir;
  ASSERT_TRUE(writeFile(dir / "game.trd", "ENTRY\nif a=b\nF_NL\n"));
  ASSERT_TRUE(writeFile(dir / "o.cpp", "earlier\n"));
  const std::string reported = dir / "game.trd:2: error: invalid line: if a=b\n";
  const std::vector<std::vector<std::string>> orders = {
      {TRUNDLET_EXE, "--quiet", "--strict", dir / "game.trd", dir / "o.cpp"},
      {TRUNDLET_EXE, "--quiet", dir / "game.trd", dir / "o.cpp", "--strict"},
      {TRUNDLET_EXE, dir / "game.trd", "--strict", dir / "o.cpp", "--quiet"},
  };
  for (const auto& argv : orders) {
    auto run = runProcess(argv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, reported);
  }
  EXPECT_EQ(readFile(dir / "o.cpp"), "earlier\n");

  auto help = runProcess({TRUNDLET_EXE, dir / "game.trd", dir / "o.cpp", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  EXPECT_EQ(readFile(dir / "o.cpp"), "earlier\n");
}

}  // namespace
