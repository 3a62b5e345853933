// The compiler's launcher (TRUNDLET_CXX_LAUNCHER, or words of CXX before the
// compiler): the compile goes through it, apart from the link and under names
// that do not depend on the cache, and the program's cache key stays as it is
// without one.
#include <sys/stat.h>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::readFile;
using testing_support::writeFile;

class LauncherTest : public RunnerTest {
 protected:
  LauncherTest() : launcher_(scratch_ / "launcher"), launched_(scratch_ / "launcher.log") {
    writeFile(launcher_, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + launched_ + "'\nexec \"$@\"\n");
    ::chmod(launcher_.c_str(), 0755);
  }

  // The command lines that went through the launcher.
  std::vector<std::string> launched() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(launched_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string launcher_, launched_;
};

// However the launcher is named, the program is compiled through it in one
// step with names of its own folder and no precompiled prelude, and linked
// without it; a later run without the launcher finds that program cached.
TEST_F(LauncherTest, CompilesThroughItAndKeepsTheKey) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::string directory;  // the runner's working folder, or the test's
  };
  const Case cases[] = {
      {"TRUNDLET_CXX_LAUNCHER", {"TRUNDLET_CXX_LAUNCHER=" + launcher_}, ""},
      {"words of CXX", {"CXX=" + launcher_ + " " + cxx_}, ""},
      // Named from the runner's working folder, while the compile works in
      // the run's own folder.
      {"a relative path", {"TRUNDLET_CXX_LAUNCHER=./launcher"}, scratch_.path()},
  };
  int script = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cwd_ = c.directory;
    const std::string name = "s" + std::to_string(script++) + ".trd";
    const std::string path = this->script(name, "ENTRY\n[int]6*7 -> a\nF_PRINT a\nF_NL\n");
    int before = compiles("-o program");
    std::size_t launchedBefore = launched().size();
    testing_support::ProcessResult first = run({path}, "", c.env);
    ASSERT_EQ(first.out, "42\n") << first.err;
    ASSERT_EQ(launched().size(), launchedBefore + 1);
    EXPECT_EQ(launched().back(), cxx_ + " -std=c++17 -fwrapv -Wno-unused-value -O2 -c -x c++ " +
                                     name + ".cpp -o program.o");
    EXPECT_EQ(compiles("-o program"), before + 2);  // the compile and the link
    EXPECT_EQ(compiles("c++-header"), 0);

    testing_support::ProcessResult again = run({path});
    EXPECT_EQ(again.out, "42\n") << again.err;
    EXPECT_EQ(compiles("-o program"), before + 2);
  }
}

// A run with the user's flags or for the debugger compiles and links in one
// call, as without a launcher; the call still goes through it.
TEST_F(LauncherTest, OneCallWithFlagsOrForTheDebugger) {
  const std::string path = script("s.trd", "ENTRY\n[int]6*7 -> a\nF_PRINT a\nF_NL\n");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--cxx-flag", "-DUNUSED"}, std::vector<std::string>{"--debug"}}) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> args = options;
    args.push_back(path);
    testing_support::ProcessResult result = run(args, "", {"TRUNDLET_CXX_LAUNCHER=" + launcher_});
    ASSERT_EQ(result.out, "42\n") << result.err;
    ASSERT_FALSE(launched().empty());
    EXPECT_NE(launched().back().find(" -x none "), std::string::npos) << launched().back();
  }
}

}  // namespace
}  // namespace runner_test
