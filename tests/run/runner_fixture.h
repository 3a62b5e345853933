// trundlet-run in a scratch folder of its own: the cache, TMPDIR and a
// compiler that logs each command line it is given before it compiles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace runner_test {

class RunnerTest : public testing::Test {
 protected:
  RunnerTest();

  // Runs trundlet-run with `args`, its cache under the scratch folder,
  // CXX the logging compiler and `env` ("NAME=value") on top.
  testing_support::ProcessResult run(const std::vector<std::string>& args,
                                     const std::string& input = "",
                                     const std::vector<std::string>& env = {});

  // The same, through the command `prefix` (such as setpriv and its options).
  testing_support::ProcessResult runAs(const std::vector<std::string>& prefix,
                                       const std::vector<std::string>& args);

  // Writes `text` as the script `name` in the scripts folder; returns its path.
  std::string script(const std::string& name, const std::string& text);

  // How many command lines the compiler was given that contain `part`:
  // " -x none " for compiling a program, "c++-header" for the prelude.
  int compiles(const std::string& part = " -x none ") const;

  // The names in the cache's folder `area` ("programs", "work", ...).
  std::vector<std::string> inCache(const std::string& area) const;

  // A compiler that answers --version and, for any compile, copies the
  // stand-in program (which writes "stand-in program") to what -o names.
  std::string standInCompiler();

  testing_support::ScratchDir scratch_;
  std::string cache_;    // XDG_CACHE_HOME
  std::string scripts_;  // where the scripts are, and nothing else
  std::string temp_;     // TMPDIR
  std::string cxx_;      // the logging compiler
  std::string log_;
  std::string cwd_;  // run()'s working folder; the test's own when empty
};

// The names in `folder`, sorted; none when it is missing.
std::vector<std::string> namesIn(const std::string& folder);

// The path of examples/hello.trd, which writes "Hello, world!" and a line feed.
std::string helloPath();

}  // namespace runner_test
