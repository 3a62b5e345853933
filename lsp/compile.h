// Compile on save: the C++ of a document, with line directives, goes to a
// private temporary folder and through the compiler with -fsyntax-only,
// one child process per document. A newer compile of a document cancels
// the older one. The server's loop polls the children's output together
// with its own input, so nothing here blocks and no thread is needed.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <poll.h>

namespace trundlet_lsp {

struct CompileSettings {
  std::string compiler;              // empty: $CXX, or else c++
  std::vector<std::string> flags;    // added after the flags of generated C++
  bool onSave = true;
};

// The compiler that `settings` name, as a program to look up on PATH.
std::string compilerOf(const CompileSettings& settings);

// The whole command line that compiles `cppPath` for syntax only.
std::vector<std::string> compileCommand(const CompileSettings& settings, const std::string& cppPath);

// How a compile's start went: `error` is 0 when it started, else the
// errno of what failed; `spawning` tells whether that was starting the
// compiler (ENOENT or EACCES then: there is no such compiler) rather than
// making its folder or its file.
struct CompileStart {
  int error = 0;
  bool spawning = false;
  bool noCompiler() const { return spawning && (error == ENOENT || error == EACCES); }
};

struct CompileResult {
  std::string uri;
  std::int64_t version = 0;
  std::string output;  // the compiler's standard output and error together
};

class Compiles {
 public:
  Compiles() = default;
  Compiles(const Compiles&) = delete;
  Compiles& operator=(const Compiles&) = delete;
  ~Compiles() { cancelAll(); }

  // Starts compiling `cpp` for version `version` of `uri`, cancelling any
  // compile of it still running.
  CompileStart start(const std::string& uri, std::int64_t version, const std::string& cpp,
            const CompileSettings& settings);

  // Cancels the compile of `uri`, if one runs.
  void cancel(const std::string& uri);
  void cancelAll();

  // The descriptors to wait on for the children's output.
  void addPollFds(std::vector<pollfd>& fds) const;

  // Reads what the children wrote; the compiles that ended go to `done`.
  void service(std::vector<CompileResult>& done);

  std::size_t running() const { return jobs_.size(); }

 private:
  struct Job {
    std::string uri;
    std::int64_t version;
    int pid;
    int fd;
    std::string folder;
    std::string output;
  };

  // Reads what `job` wrote; true when its output has ended.
  static bool drain(Job& job);
  static void end(Job& job, bool kill);

  std::vector<Job> jobs_;
};

// The name the line directives give the script: the compiler's messages
// about script lines begin with it.
inline constexpr const char* kScriptName = "script.trd";

}  // namespace trundlet_lsp
