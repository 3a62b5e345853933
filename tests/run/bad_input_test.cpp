// Bad input, usage errors and cache folders that cannot be used: one clear
// line and a status, or one warning and a run in a temporary folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <system_error>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::writeFile;

const std::string kTryHelp = "Try 'trundlet-run --help' for more information.\n";

struct BadRun {
  const char* name;
  std::vector<std::string> args;  // "@hello" stands for examples/hello.trd
  std::vector<std::string> env;
  std::string err;
  int status;
};

TEST_F(RunnerTest, BadInputIsOneLineAndAStatus) {
  const BadRun cases[] = {
      // The script.
      {"missing script", {"x.trd"}, {},
       "trundlet-run: error: cannot read 'x.trd': No such file or directory\n", 1},
      {"a folder", {"/"}, {}, "trundlet-run: error: cannot read '/': Is a directory\n", 1},
      // The compiler.
      {"CXX names nothing", {"@hello"}, {"CXX=/no/such/c++"},
       "trundlet-run: error: no C++ compiler at CXX='/no/such/c++': No such file or directory\n",
       1},
      {"CXX is a folder", {"@hello"}, {"CXX=/"},
       "trundlet-run: error: no C++ compiler at CXX='/': Is a directory\n", 1},
      {"no c++ on PATH", {"@hello"}, {"CXX=", "PATH=/nonexistent"},
       "trundlet-run: error: no C++ compiler: set CXX or install c++\n", 1},
      {"a compiler that fails", {"@hello"}, {"CXX=/bin/false"},
       "trundlet-run: error: the C++ compiler '/bin/false' failed to tell its version\n", 1},
      // The compiler's launcher, given on its own or as the first words of CXX.
      {"launcher names nothing", {"@hello"}, {"TRUNDLET_CXX_LAUNCHER=/no/such/cache --quiet"},
       "trundlet-run: error: no compiler launcher at TRUNDLET_CXX_LAUNCHER='/no/such/cache "
       "--quiet': No such file or directory\n",
       1},
      {"CXX's launcher names nothing", {"@hello"}, {"CXX=no-such-cache c++"},
       "trundlet-run: error: no compiler launcher at CXX='no-such-cache c++': No such file or "
       "directory\n",
       1},
      {"CXX's compiler names nothing", {"@hello"}, {"CXX=env /no/such/c++"},
       "trundlet-run: error: no C++ compiler at CXX='env /no/such/c++': No such file or "
       "directory\n",
       1},
      // The settings.
      {"a cap that is no size", {"@hello"}, {"TRUNDLET_CACHE_SIZE=lots"},
       "trundlet-run: error: TRUNDLET_CACHE_SIZE is not a size (bytes, or a number with K, M "
       "or G)\n",
       1},
      // Usage.
      {"no script", {}, {}, "trundlet-run: error: missing SCRIPT\n" + kTryHelp, 2},
      {"unknown option", {"--fast", "@hello"}, {},
       "trundlet-run: error: unrecognized option '--fast'\n" + kTryHelp, 2},
      {"flag missing", {"--cxx-flag"}, {},
       "trundlet-run: error: option '--cxx-flag' requires an argument\n" + kTryHelp, 2},
      {"clearing with a script", {"--clear-cache", "@hello"}, {},
       "trundlet-run: error: '--clear-cache' takes no script\n" + kTryHelp, 2},
      // A build-only run writes a file and runs nothing; a watch reads a file again.
      {"-o with arguments", {"-o", "prog", "@hello", "one"}, {},
       "trundlet-run: error: -o runs nothing, so it takes no ARGUMENT ('one')\n" + kTryHelp, 2},
      {"-o to standard output", {"-o", "-", "@hello"}, {},
       "trundlet-run: error: -o needs a file to write the program to (a file named - is ./-)\n" +
           kTryHelp,
       2},
      {"-o and --watch", {"--watch", "-oprog", "@hello"}, {},
       "trundlet-run: error: -o and --watch cannot be used together\n" + kTryHelp, 2},
      {"watching standard input", {"--watch", "-"}, {},
       "trundlet-run: error: --watch cannot watch standard input\n" + kTryHelp, 2},
  };
  for (const BadRun& bad : cases) {
    SCOPED_TRACE(bad.name);
    std::vector<std::string> args = bad.args;
    for (std::string& arg : args) {
      if (arg == "@hello") arg = helloPath();
    }
    ProcessResult result = run(args, "", bad.env);
    EXPECT_EQ(result.err, bad.err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, bad.status);
  }
}

TEST_F(RunnerTest, HelpAndVersion) {
  ProcessResult help = run({"--help"});
  EXPECT_EQ(help.out.rfind("Usage: trundlet-run [OPTION]... SCRIPT [ARGUMENT]...\n", 0), 0u);
  EXPECT_NE(help.out.find("TRUNDLET_CACHE_SIZE"), std::string::npos);
  EXPECT_EQ(help.status, 0);
  ProcessResult version = run({"--version", "x.trd"});
  EXPECT_EQ(version.out, "trundlet-run " TRUNDLET_VERSION "\n");
  EXPECT_EQ(version.status, 0);
}

struct Unusable {
  const char* name;
  std::string reason;                            // what the warning says of the folder
  std::function<bool(const std::string&)> make;  // makes the cache folder so; false: skip
  bool asNobody = false;                         // run as an unprivileged user
};

bool asRoot() { return ::geteuid() == 0; }

// Every file of the scratch folder to the unprivileged user, who runs the test.
bool giveToNobody(const std::string& path) {
  return testing_support::runProcess({"/bin/chown", "-R", "65534:65534", path}).status == 0;
}

// A cache folder that is not fit for programs gives one warning; the run
// compiles in a private temporary folder, which is gone afterwards.
TEST_F(RunnerTest, UnusableCacheFolderFallsBackToATemporaryOne) {
  const Unusable cases[] = {
      {"a file in its place", ": Not a directory",
       [](const std::string& folder) { return writeFile(folder, "x"); }},
      {"writable by others", ": it is writable by other users",
       [](const std::string& folder) {
         return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0777) == 0;
       }},
      // Its group is other users too.
      {"writable by its group", ": it is writable by other users",
       [](const std::string& folder) {
         return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0770) == 0;
       }},
      {"a symbolic link", ": it is a symbolic link",
       [](const std::string& folder) { return ::symlink("/tmp", folder.c_str()) == 0; }},
      {"another user's", ": it belongs to another user",
       [](const std::string& folder) {
         return asRoot() && ::mkdir(folder.c_str(), 0700) == 0 && ::chown(folder.c_str(), 65534, 65534) == 0;
       }},
      // A clean-up of the work area through the link would empty what it leads to.
      {"an area a symbolic link", ": 'work': it is a symbolic link",
       [this](const std::string& folder) {
         std::string kept = scratch_ / "kept";
         return ::mkdir(folder.c_str(), 0700) == 0 && ::mkdir(kept.c_str(), 0700) == 0 &&
                writeFile(kept + "/file", "kept") &&
                ::symlink(kept.c_str(), (folder + "/work").c_str()) == 0;
       }},
      // Others could move a private folder away and put one of theirs in its place.
      {"in a folder that others may write", ": other users may rename or replace '" + cache_ + "'",
       [this](const std::string& folder) {
         return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(cache_.c_str(), 0777) == 0;
       }},
      {"in a folder that its group may write", ": other users may rename or replace '" + cache_ + "'",
       [this](const std::string& folder) {
         return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(cache_.c_str(), 0770) == 0;
       }},
      // Last: the scratch folder is then nobody's.
      {"not writable", ": Permission denied",
       [](const std::string& folder) { return ::mkdir(folder.c_str(), 0500) == 0; }, true},
  };
  for (const Unusable& unusable : cases) {
    SCOPED_TRACE(unusable.name);
    std::error_code ignored;
    std::filesystem::remove_all(cache_, ignored);
    ::mkdir(cache_.c_str(), 0755);
    std::string folder = cache_ + "/trundlet";
    if (!unusable.make(folder)) {
      std::cout << "skipped: " << unusable.name << " (needs root)\n";
      continue;
    }
    std::vector<std::string> prefix;
    if (unusable.asNobody && asRoot()) {
      // Root may write anywhere: the folder is nobody's, and so is the run.
      ASSERT_TRUE(giveToNobody(scratch_.path()));
      prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    ProcessResult result = runAs(prefix, {helloPath()});
    EXPECT_EQ(result.out, "Hello, world!\n");
    EXPECT_EQ(result.err, "trundlet-run: warning: compiling in a temporary folder: cannot use "
                          "the cache folder '" + folder + "'" + unusable.reason + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(namesIn(temp_), std::vector<std::string>{});
  }
  EXPECT_EQ(testing_support::readFile(scratch_ / "kept/file"), "kept");
}

// A cache folder made by hand with bits for others is made 0700; the
// temporary folder is made only where no one else can move it away.
TEST_F(RunnerTest, CacheFoldersArePrivate) {
  std::string folder = cache_ + "/trundlet";
  ASSERT_EQ(::mkdir(cache_.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ProcessResult result = run({helloPath()});
  EXPECT_EQ(result.err, "");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(temp_.c_str(), 0777), 0);
  result = run({helloPath()});
  EXPECT_EQ(result.err, "trundlet-run: warning: compiling in a temporary folder: cannot use the "
                        "cache folder '" + folder + "': it is writable by other users\n"
                        "trundlet-run: error: cannot make a temporary folder in '" + temp_ +
                        "': other users may rename or replace '" + temp_ + "'\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(namesIn(temp_), std::vector<std::string>{});
}

}  // namespace
}  // namespace runner_test
