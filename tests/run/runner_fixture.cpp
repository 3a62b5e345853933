// The scratch folder that every runner test works in.
#include "runner_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace runner_test {

using testing_support::readFile;
using testing_support::writeFile;

RunnerTest::RunnerTest()
    : cache_(scratch_ / "cache"),
      scripts_(scratch_ / "scripts"),
      temp_(scratch_ / "tmp"),
      cxx_(scratch_ / "cxx"),
      log_(scratch_ / "cxx.log") {
  ::mkdir(scripts_.c_str(), 0755);
  ::mkdir(temp_.c_str(), 0755);
  writeFile(cxx_,
            "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log_ + "'\nexec '" CXX_COMPILER "' \"$@\"\n");
  ::chmod(cxx_.c_str(), 0755);
}

namespace {

std::vector<std::string> runnerCommand(const std::vector<std::string>& prefix,
                                       const std::vector<std::string>& settings,
                                       const std::vector<std::string>& args) {
  std::vector<std::string> argv = prefix;
  argv.push_back("/usr/bin/env");
  argv.insert(argv.end(), settings.begin(), settings.end());
  argv.push_back(RUNNER_EXE);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

testing_support::ProcessResult RunnerTest::run(const std::vector<std::string>& args,
                                               const std::string& input,
                                               const std::vector<std::string>& env) {
  std::vector<std::string> settings = {"XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_,
                                       "TMPDIR=" + temp_};
  settings.insert(settings.end(), env.begin(), env.end());
  return testing_support::runProcess(runnerCommand({}, settings, args), input,
                                     testing_support::Input::closeAfter, cwd_);
}

testing_support::ProcessResult RunnerTest::runAs(const std::vector<std::string>& prefix,
                                                 const std::vector<std::string>& args) {
  return testing_support::runProcess(
      runnerCommand(prefix, {"XDG_CACHE_HOME=" + cache_, "CXX=" + cxx_, "TMPDIR=" + temp_}, args));
}

std::string RunnerTest::script(const std::string& name, const std::string& text) {
  std::string path = scripts_ + "/" + name;
  writeFile(path, text);
  return path;
}

int RunnerTest::compiles(const std::string& part) const {
  std::istringstream lines(readFile(log_));
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if ((" " + line + " ").find(part) != std::string::npos) ++count;
  }
  return count;
}

std::vector<std::string> RunnerTest::inCache(const std::string& area) const {
  return namesIn(cache_ + "/trundlet/" + area);
}

std::string RunnerTest::standInCompiler() {
  std::string path = scratch_ / "stand-in-cxx";
  writeFile(path,
            "#!/bin/sh\n"
            "if [ \"$1\" = --version ]; then echo 'stand-in 1'; exit 0; fi\n"
            "while [ $# -gt 1 ]; do\n"
            "  if [ \"$1\" = -o ]; then exec cp '" STAND_IN_PROGRAM
            "' \"$2\"; fi\n"
            "  shift\n"
            "done\n"
            "exit 1\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string helloPath() { return EXAMPLES_DIR "/hello.trd"; }

}  // namespace runner_test
