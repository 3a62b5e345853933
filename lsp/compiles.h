// The compiles of the open documents, and of the prelude's header: at most
// `most` run at once, the rest wait and start as others end, and of each
// document (and of the header) only the latest request is compiled (a newer
// one takes the place of a waiting one, and stops a running one). Every
// compile has a time limit, past which its whole process group is stopped.
// Nothing here waits: the server's loop polls the descriptors and calls
// `service` whenever it wakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

#include "compile.h"

namespace trundlet_lsp {

// What became of a compile: its output, or why there is none.
struct CompileResult {
  enum class End {
    compiled,    // the compiler ended: its output is there
    notStarted,  // `start` says why
    timedOut,    // stopped at the time limit
  };
  std::string uri;
  std::int64_t version = 0;
  End end = End::compiled;
  std::string output;  // the compiler's standard output and error together
  CompileStart start;
  int status = -1;      // compiled: the compiler's exit status
  bool header = false;  // the prelude's header compiled, for the typed compiles
};

class Compiles {
 public:
  // Compiles with `settings` as they are when each compile starts.
  explicit Compiles(const CompileSettings& settings) : settings_(settings) {}
  Compiles(const Compiles&) = delete;
  Compiles& operator=(const Compiles&) = delete;

  // Compiles `job`, of version `version` of `uri`, as soon as a compile may
  // start: at once when fewer than the most run. A compile of `uri` that
  // waits is replaced, one that runs is stopped; the header's compiles
  // (`job.precompile`) are apart from the documents', whatever their uri.
  void request(const std::string& uri, std::int64_t version, CompileJob job);

  // Forgets the compile of the document `uri`: a waiting one is dropped, a
  // running one stopped.
  void cancel(const std::string& uri);
  // Stops every compile and waits for each to end.
  void cancelAll();

  // The descriptors to wait on, and the milliseconds to wait at most (-1
  // for no limit): until the nearest time limit.
  void addPollFds(std::vector<pollfd>& fds) const;
  int pollTimeout() const;

  // Without waiting: reads what the compilers wrote, stops those past their
  // time limit, and starts waiting compiles as running ones end. Each
  // compile that ended, or could not start, goes to `done`.
  void service(std::vector<CompileResult>& done);

 private:
  struct Waiting {
    std::string uri;
    std::int64_t version;
    CompileJob job;
  };
  struct Running {
    std::string uri;
    std::int64_t version;
    std::unique_ptr<Compile> compile;
    std::chrono::steady_clock::time_point deadline;
    bool cancelled = false;  // stopped, its result not wanted
    bool timedOut = false;   // stopped at the time limit
    bool header = false;
  };

  void startWaiting();
  // Stops the compile of `uri` (or of the header) that runs; it holds its
  // place until it ends.
  void stopRunning(const std::string& uri, bool header);
  void stopOverdue();

  const CompileSettings& settings_;
  std::deque<Waiting> waiting_;
  std::vector<Running> running_;  // stopped ones too, until their process ends
  std::vector<CompileResult> notStarted_;
};

}  // namespace trundlet_lsp
