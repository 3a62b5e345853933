// What the tests of compiling share: the compiler's diagnostics in a
// publication, saving a document, and a scratch folder with a stand-in
// compiler (a shell script) that logs its runs into $RUNS.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "client.h"
#include "process.h"
#include "scratch_dir.h"

namespace lsp_test {

// The diagnostics from the compiler in `params`, as "line severity message".
inline std::vector<std::string> compilerMarks(const Json& params) {
  std::vector<std::string> marks;
  if (params.is_null()) return marks;
  for (const Json& d : params["diagnostics"]) {
    if (d["source"] != "c++") continue;
    marks.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + " " +
                    std::to_string(d["severity"].get<int>()) + " " +
                    d["message"].get<std::string>());
  }
  return marks;
}

// Waits for diagnostics of `uri` that hold a compiler's message.
inline Json compiled(Client& client, const std::string& uri, std::chrono::milliseconds wait = 60s) {
  return client.waitFor(
      "textDocument/publishDiagnostics",
      [&](const Json& params) { return params["uri"] == uri && !compilerMarks(params).empty(); },
      wait);
}

inline void save(Client& client, const std::string& uri) {
  client.notify("textDocument/didSave", {{"textDocument", {{"uri", uri}}}});
}

inline bool contains(const std::vector<std::string>& marks, const std::string& text) {
  for (const std::string& mark : marks) {
    if (mark.find(text) != std::string::npos) return true;
  }
  return false;
}

// A scratch folder holding the stand-in compiler, the folder $RUNS its runs
// log into and the server's private $TMPDIR.
class StandIn : public testing::Test {
 protected:
  StandIn() {
    runs = scratch / "runs";
    mkdir(runs.c_str(), 0700);
    temporary = scratch / "tmp";
    mkdir(temporary.c_str(), 0700);
  }
  // Makes `script` the stand-in compiler.
  void writeCompiler(const std::string& script) {
    ASSERT_TRUE(testing_support::writeFile(compiler, script));
    chmod(compiler.c_str(), 0755);
  }
  // The server's environment: RUNS and TMPDIR.
  std::map<std::string, std::string> environment() const {
    return {{"RUNS", runs}, {"TMPDIR", temporary}};
  }

  testing_support::ScratchDir scratch;
  std::string compiler = scratch / "compiler";
  std::string runs, temporary;
};

}  // namespace lsp_test
