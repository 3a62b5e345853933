// A compile's folder, file and child, through support/.
#include "compile.h"

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sched.h>

#include <trundlet/trundlet.h>

#include "whole_io.h"

namespace trundlet_lsp {
namespace {

// A compiler gone wild is cut short rather than held in memory.
constexpr std::size_t kMostOutput = std::size_t{16} << 20;

// A compiler that writes without end is read a part at a time, so that the
// server's loop comes round to its input in between.
constexpr int kReadsAtATime = 64;

// The number at which the compiler finds its folder.
constexpr int kFolderDescriptor = 3;

constexpr const char kSource[] = "script.cpp";

// Its own group, so that stopping reaches the compiler proper and every
// child too; standard input from nowhere, its output and errors together;
// the signals this server ignores back to their defaults; the folder at its
// descriptor, and as TMPDIR, so that the compiler's own temporary files go
// with the compile.
support::SpawnSetup spawnSetup(int folder) {
  support::SpawnSetup setup;
  setup.output = support::Output::merged;
  setup.ownGroup = true;
  setup.defaultSignals = {SIGPIPE};
  setup.descriptors = {{folder, kFolderDescriptor}};
  setup.environment = {"TMPDIR=" + support::descriptorPath(kFolderDescriptor)};
  return setup;
}

// The whole command line that compiles `cppPath` for syntax only.
std::vector<std::string> compileCommand(const CompileSettings& settings,
                                        const std::string& cppPath) {
  std::vector<std::string> argv = {compilerOf(settings)};
  const std::vector<std::string>& generated = trundlet::generatedCxxFlags();
  argv.insert(argv.end(), generated.begin(), generated.end());
  argv.insert(argv.end(), settings.flags.begin(), settings.flags.end());
  argv.insert(argv.end(), {"-fsyntax-only", "-fdiagnostics-color=never", cppPath});
  return argv;
}

}  // namespace

std::size_t processors() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
  }
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

std::string compilerOf(const CompileSettings& settings) {
  if (!settings.compiler.empty()) return settings.compiler;
  const char* cxx = std::getenv("CXX");
  return cxx && *cxx ? cxx : "c++";
}

Compile::Compile(const CompileSettings& settings, const std::string& cpp) {
  support::Problem problem = support::makeTemporaryFolder("trundlet-lsp", folder_);
  if (!problem) problem = support::writeNewFileAt(folder_.folder.fd.get(), kSource, cpp);
  if (problem) {
    start_ = {problem, false};
    finish();
    return;
  }
  std::vector<std::string> command =
      compileCommand(settings, support::inDescriptor(kFolderDescriptor, kSource));
  problem = support::Child::start(command, spawnSetup(folder_.folder.fd.get()), child_);
  if (problem) {
    start_ = {problem, true};
    finish();
  }
}

Compile::~Compile() {
  stop();
  finish();
}

void Compile::addPollFds(std::vector<pollfd>& fds) const {
  if (child_.output().valid()) fds.push_back({child_.output().get(), POLLIN, 0});
  if (child_.process() >= 0) fds.push_back({child_.process(), POLLIN, 0});
}

bool Compile::ended() {
  if (!child_.running()) return true;
  readOutput();
  if (!child_.ended()) return false;
  // What the compiler left running goes with it; what it wrote is read
  // while its children are dying, and whatever they hold is not waited for.
  stop();
  readOutput();
  finish();
  return true;
}

void Compile::stop() { child_.signal(SIGKILL); }

void Compile::readOutput() {
  support::readReady(child_.output(), output_, kMostOutput, kReadsAtATime);
}

// Reaps the process, lets its output go and removes the folder.
void Compile::finish() {
  child_.wait();
  child_.output().reset();
  support::removeTemporaryFolder(folder_);
}

}  // namespace trundlet_lsp
