// What the tests of compiling share: the compiler's diagnostics in a
// publication, saving a document, and a scratch folder with a stand-in
// compiler (a shell script) that logs its runs into $RUNS.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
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

// A script that a real compiler with -Wall finds faults in at known lines.
inline const char* const kFaultyScript =
    "[int]F_TWICE [int]a\n"       // 0
    "TOSS a*2\n"                  // 1
    "ENDDEF\n"                    // 2
    "ENTRY\n"                     // 3
    "F_PRINT missing\n"           // 4
    "[int]F_TWICE 1 2 -> x\n"     // 5
    "[int]7 -> unused\n"          // 6
    "F_PRINT pair<int,int>()\n";  // 7: no << for it in the prelude

// The compiler's marks of kFaultyScript are at its faults' lines.
inline void expectFaultsAtTheirLines(const std::vector<std::string>& marks) {
  EXPECT_TRUE(contains(marks, "4 1 ")) << "an error on line 4";
  EXPECT_TRUE(contains(marks, "5 1 ")) << "too many arguments, on line 5";
  EXPECT_TRUE(contains(marks, "6 2 ")) << "-Wall's unused variable, a warning on line 6";
  EXPECT_TRUE(contains(marks, "7 1 in the prelude: ")) << "the prelude's error, on the line that caused it";
  for (const std::string& mark : marks) EXPECT_GE(mark[0], '0') << mark;
  EXPECT_FALSE(contains(marks, "0 1 ")) << "nothing is wrong with the function";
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
  // Waits for the stand-in's run `n` to have started, as its file $RUNS/runN
  // tells; its pid, or 0 when it did not start.
  int started(int n) {
    for (int tries = 0; tries < 2000; ++tries) {
      std::ifstream pid(runs + "/run" + std::to_string(n));
      int value = 0;
      if (pid >> value) return value;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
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
