// Compiling as you type: the pause after a document's last change that
// starts its compile, and the prelude's precompiled header that such a
// compile reads first, made once per compiler and flags in a private
// folder of the server's. A compile of typed text then compiles the
// script's own code alone, as the runner's compiles do.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compile.h"
#include "compiles.h"

namespace trundlet_lsp {

class Pauses {
 public:
  // `uri` changed now: its compile is due after `pause`, unless it changes again.
  void changed(const std::string& uri, std::chrono::milliseconds pause);
  void forget(const std::string& uri) { due_.erase(uri); }
  // The milliseconds until the nearest compile is due, rounded up; -1 for none.
  int pollTimeout() const;
  // The documents whose pause is over, no longer waited for.
  std::vector<std::string> takeDue();

 private:
  std::map<std::string, std::chrono::steady_clock::time_point> due_;
};

class PreludeHeader {
 public:
  enum class State { none, building, ready, failed };

  // The header's state for `settings`: none when it was never asked for
  // them (or was for another compiler or other flags).
  State stateFor(const CompileSettings& settings) const;

  // Sets `job` to make the header for `settings`, in a new private folder
  // whose compiles are versions of `version()`; the header is then being
  // built. A problem when the folder cannot be made: the header has then
  // failed for `settings`.
  support::Problem build(const CompileSettings& settings, CompileJob& job);
  std::int64_t version() const { return version_; }

  // Takes in the end of a header's compile: ready when its compile made the
  // precompiled header, else failed. The end of an earlier one is ignored.
  void built(const CompileResult& result);

  // The folder of a header that is ready.
  const std::shared_ptr<HeaderFolder>& folder() const { return folder_; }

 private:
  std::string key_;  // the compiler and flags that it is for
  State state_ = State::none;
  std::int64_t version_ = 0;
  std::shared_ptr<HeaderFolder> folder_;
};

}  // namespace trundlet_lsp
