// One compile of a document's C++, or of the prelude's precompiled header
// that the compiles as you type read first. The C++, with line directives,
// goes to a private temporary folder (support::makeTemporaryFolder: made 0700, it and
// the folders above checked as the runner checks its cache) and through the
// compiler with -fsyntax-only, in a process group of its own, its output on
// a pipe. The compiler finds the folder at a descriptor of its own, and as
// its TMPDIR: the server's own environment is never changed. The compile is
// over when the compiler's process ends, however long a child of it holds
// the pipe: the process is watched through a descriptor of its own (a
// pidfd), which the server's loop polls beside its input, so nothing here
// blocks.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

#include "child_process.h"
#include "private_folder.h"
#include "problem.h"

namespace trundlet_lsp {

// The number of processors this process may run on, at least 1.
std::size_t processors();

struct CompileSettings {
  std::string compiler;            // empty: $CXX, or else c++
  std::vector<std::string> flags;  // added after the flags of generated C++
  bool onSave = true;
  bool whileTyping = true;                     // the unsaved text compiled when typing pauses
  std::chrono::milliseconds typingPause{500};  // the pause
  std::size_t most = processors();             // compiles at once, at least 1
  std::chrono::milliseconds timeLimit{10000};  // past it a compile is stopped
};

// A private folder (support::makeTemporaryFolder) that holds the prelude's
// header and its precompiled form, removed with the last compile that uses it.
struct HeaderFolder {
  support::TemporaryFolder made;
  ~HeaderFolder() { support::removeTemporaryFolder(made); }
};

// What a compile compiles: `cpp` for syntax only, after the header in
// `header` when there is one; or, with `precompile`, the prelude's header,
// written into `header` and precompiled there. The header's compile and
// those that read it take the same settings.
struct CompileJob {
  std::string cpp;
  std::shared_ptr<HeaderFolder> header;
  bool precompile = false;
};

// The path by which a compile finds its header: the same where the header
// is made as where it is read, as clang's precompiled headers want.
std::string headerPath();

// The compiler that `settings` name, as a program to look up on PATH.
std::string compilerOf(const CompileSettings& settings);

// How a compile's start went: no problem when it started; `spawning` tells
// whether the problem was starting the compiler (ENOENT or EACCES then:
// there is no such compiler) rather than making its folder or its file.
struct CompileStart {
  support::Problem problem;
  bool spawning = false;
  bool noCompiler() const {
    return spawning && (problem.error == ENOENT || problem.error == EACCES);
  }
};

class Compile {
 public:
  // Starts `job` with `settings`; `started()` tells how it went.
  Compile(const CompileSettings& settings, CompileJob job);
  // A compile still running is stopped and waited for; its folder goes.
  ~Compile();
  Compile(const Compile&) = delete;
  Compile& operator=(const Compile&) = delete;

  const CompileStart& started() const { return start_; }
  // False where the system gives no descriptor of a process: whoever waits
  // on the descriptors must then call `ended` now and then.
  bool watched() const { return child_.process() >= 0; }

  // The descriptors to wait on: the output until it ends, and the process.
  void addPollFds(std::vector<pollfd>& fds) const;

  // Reads what the compiler wrote, without waiting; true once its process
  // has ended. Then the rest of its group is killed, what it wrote before
  // is all in `output()`, and the compile holds nothing any more.
  bool ended();

  // Kills the compiler's whole process group; the process still ends
  // through `ended`, a moment later.
  void stop();

  // The compiler's standard output and error together, so far.
  std::string& output() { return output_; }
  // Once it has ended: its exit status, or 128 + the signal that ended it.
  int status() const { return status_; }

 private:
  void readOutput();
  void finish();

  CompileStart start_;
  support::TemporaryFolder folder_;
  support::Child child_;  // its output until it ends, and its process until it is reaped
  std::shared_ptr<HeaderFolder> header_;  // held while the compile runs
  std::string output_;
  int status_ = -1;
};

// The name the line directives give the script: the compiler's messages
// about script lines begin with it.
inline constexpr const char* kScriptName = "script.trd";

}  // namespace trundlet_lsp
