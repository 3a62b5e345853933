// A compile's folder, file and child, through support/.
#include "compile.h"

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sched.h>

#include <trundlet/trundlet.h>

#include "precompiled_prelude.h"
#include "whole_io.h"

namespace trundlet_lsp {
namespace {

// A compiler gone wild is cut short rather than held in memory.
constexpr std::size_t kMostOutput = std::size_t{16} << 20;

// A compiler that writes without end is read a part at a time, so that the
// server's loop comes round to its input in between.
constexpr int kReadsAtATime = 64;

// The numbers at which the compiler finds its folder and its header's.
constexpr int kFolderDescriptor = 3;
constexpr int kHeaderDescriptor = 4;

constexpr const char kSource[] = "script.cpp";

// Its own group, so that stopping reaches the compiler proper and every
// child too; standard input from nowhere, its output and errors together;
// the signals this server ignores back to their defaults; the folder at its
// descriptor, and as TMPDIR, so that the compiler's own temporary files go
// with the compile; the header's folder at its own.
support::SpawnSetup spawnSetup(int folder, const HeaderFolder* header) {
  support::SpawnSetup setup;
  setup.output = support::Output::merged;
  setup.ownGroup = true;
  setup.defaultSignals = {SIGPIPE};
  setup.descriptors = {{folder, kFolderDescriptor}};
  if (header) setup.descriptors.push_back({header->made.folder.fd.get(), kHeaderDescriptor});
  setup.environment = {"TMPDIR=" + support::descriptorPath(kFolderDescriptor)};
  return setup;
}

// The flags of every compile: those of generated C++, then the settings'.
std::vector<std::string> flagsOf(const CompileSettings& settings) {
  std::vector<std::string> flags = trundlet::generatedCxxFlags();
  flags.insert(flags.end(), settings.flags.begin(), settings.flags.end());
  return flags;
}

// The whole command line of `job`, whose C++ is at `cppPath`. The header is
// precompiled under the name GCC looks for, which clang finds too: the
// server does not ask which compiler it has.
std::vector<std::string> compileCommand(const CompileSettings& settings, const CompileJob& job,
                                        const std::string& cppPath) {
  std::vector<std::string> flags = flagsOf(settings);
  if (job.precompile) {
    return support::precompileCommand({compilerOf(settings)}, flags, headerPath(),
                                      support::precompiledName(false, headerPath()));
  }
  std::vector<std::string> argv = {compilerOf(settings)};
  argv.insert(argv.end(), flags.begin(), flags.end());
  if (job.header) {
    std::vector<std::string> include = support::includeFirst(headerPath());
    argv.insert(argv.end(), include.begin(), include.end());
  }
  argv.insert(argv.end(), {"-fsyntax-only", "-fdiagnostics-color=never", cppPath});
  return argv;
}

// Writes what `job` compiles: its C++ into the compile's folder, or the
// header into its own.
support::Problem writeSource(const CompileJob& job, int folder) {
  if (!job.precompile) return support::writeNewFileAt(folder, kSource, job.cpp);
  return support::writeNewFileAt(job.header->made.folder.fd.get(), support::kPreludeHeader,
                                 support::preludeHeaderText());
}

}  // namespace

std::string headerPath() {
  return support::inDescriptor(kHeaderDescriptor, support::kPreludeHeader);
}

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

Compile::Compile(const CompileSettings& settings, CompileJob job) : header_(std::move(job.header)) {
  job.header = header_;
  support::Problem problem = support::makeTemporaryFolder("trundlet-lsp", folder_);
  if (!problem) problem = writeSource(job, folder_.folder.fd.get());
  if (problem) {
    start_ = {problem, false};
    finish();
    return;
  }
  std::vector<std::string> command =
      compileCommand(settings, job, support::inDescriptor(kFolderDescriptor, kSource));
  problem =
      support::Child::start(command, spawnSetup(folder_.folder.fd.get(), header_.get()), child_);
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
  if (child_.running()) status_ = child_.wait();
  child_.output().reset();
  support::removeTemporaryFolder(folder_);
  header_.reset();
}

}  // namespace trundlet_lsp
