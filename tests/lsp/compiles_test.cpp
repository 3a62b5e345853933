// Compiles under load and from hostile compilers, with stand-in compilers
// (shell scripts) that log what they did: many documents at once start no
// more compilers than the setting allows and each ends with the diagnostics
// of its latest text; a compiler that closes its output and runs on never
// holds up an answer; one that leaves children behind is over when it ends;
// and one past the time limit is stopped with its whole group, said once.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "client.h"
#include "compile_support.h"
#include "process.h"

namespace lsp_test {
namespace {

using testing_support::alive;

const std::string kServer = TRUNDLET_LSP_EXE;

// Waits for `done` to hold, looking every few milliseconds; false when it
// does not within `wait`, which is only a bound for a fault, never a measure.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds wait = 30s) {
  for (auto deadline = std::chrono::steady_clock::now() + wait; !done();) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The numbers in the file `path`, one or more a line.
std::vector<int> numbersIn(const std::string& path) {
  std::istringstream in(testing_support::readFile(path));
  std::vector<int> numbers;
  for (int number; in >> number;) numbers.push_back(number);
  return numbers;
}

// A compiler that counts the compilers running beside it (a stopped one
// leaves its entry, but not its process), then names the mark of the
// script it compiles in an error on line 2.
const char* kCountingCompiler = R"sh(#!/bin/sh
for last; do :; done
mark=$(grep -o 'mark_[0-9]*_[0-9]*' "$last" | head -n 1)
mkdir "$RUNS/running/$$"
n=0
for pid in $(ls "$RUNS/running"); do
  if kill -0 "$pid" 2>/dev/null; then n=$((n + 1)); fi
done
echo $n >> "$RUNS/counts"
sleep 0.05
rmdir "$RUNS/running/$$"
echo "script.trd:2:1: error: $mark"
)sh";

using CompileLoad = StandIn;

TEST_F(CompileLoad, ManyDocumentsRunAtMostTheSettingsCompilersAndEndWithTheirLatestText) {
  writeCompiler(kCountingCompiler);
  std::filesystem::create_directory(runs + "/running");
  constexpr std::size_t kMost = 4, kDocuments = 300;
  Client client(kServer, environment());
  client.initialize(Json::object(), {{"compiler", compiler}, {"maxCompiles", kMost}});
  std::map<std::string, std::string> latest;  // the mark of each document's latest text
  auto text = [](std::size_t document, int version) {
    return "ENTRY\nF_PRINT mark_" + std::to_string(document) + "_" + std::to_string(version) + "\n";
  };
  for (std::size_t document = 0; document < kDocuments; ++document) {
    client.open(uriOf("load" + std::to_string(document) + ".trd"), text(document, 1));
  }
  // A newer text of every tenth, saved while most of them still wait.
  for (std::size_t document = 0; document < kDocuments; document += 10) {
    std::string uri = uriOf("load" + std::to_string(document) + ".trd");
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                             {"contentChanges", {{{"text", text(document, 2)}}}}});
    save(client, uri);
  }
  for (std::size_t document = 0; document < kDocuments; ++document) {
    latest[uriOf("load" + std::to_string(document) + ".trd")] =
        "1 1 mark_" + std::to_string(document) + (document % 10 == 0 ? "_2" : "_1");
  }
  // The last compiler diagnostics that each document got.
  std::map<std::string, std::string> last;
  auto note = [&](const Json& params) {
    std::vector<std::string> marks = compilerMarks(params);
    if (!marks.empty()) last[params["uri"]] = marks.front();
  };
  std::size_t arrived = 0;
  while (arrived < kDocuments) {
    Json params = client.waitFor("textDocument/publishDiagnostics", {}, 60s);
    ASSERT_FALSE(params.is_null()) << arrived << " documents got their latest diagnostics";
    note(params);
    std::string uri = params["uri"];
    if (last.count(uri) && last[uri] == latest[uri]) ++arrived;
  }
  EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
  for (const Json& message : client.pending()) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") note(message["params"]);
  }
  EXPECT_EQ(last, latest) << "a document did not end with the diagnostics of its latest text";
  std::vector<int> counts = numbersIn(runs + "/counts");
  ASSERT_GE(counts.size(), kDocuments);
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), static_cast<int>(kMost));
  EXPECT_GE(*std::max_element(counts.begin(), counts.end()), 2)
      << "the compiles never ran side by side";
}

// A compiler that closes its output, says who it is, and runs on.
const char* kSilentCompiler = R"sh(#!/bin/sh
exec >&- 2>&-
echo $$ > "$RUNS/pid.tmp" && mv "$RUNS/pid.tmp" "$RUNS/pid"
exec sleep 60
)sh";

// A compiler that leaves two children holding its output, one in its
// process group and one that has left it (before the compiler ends), and
// ends with an error.
const char* kParentCompiler = R"sh(#!/bin/sh
sleep 60 &
echo $! > "$RUNS/child"
setsid sh -c 'echo $$ > "$RUNS/escaped.tmp" && mv "$RUNS/escaped.tmp" "$RUNS/escaped"; exec sleep 60' &
while [ ! -e "$RUNS/escaped" ]; do sleep 0.01; done
echo "script.trd:2:1: error: left children"
)sh";

using HostileCompiler = StandIn;

TEST_F(HostileCompiler, OneThatClosesItsOutputAndRunsOnHoldsUpNoAnswer) {
  writeCompiler(kSilentCompiler);
  Client client(kServer, environment());
  client.initialize(Json::object(), {{"compiler", compiler}});
  std::string uri = uriOf("silent.trd");
  client.open(uri, "ENTRY\nF_NL\n");
  int pid = 0;
  ASSERT_TRUE(eventually([&] { return !numbersIn(runs + "/pid").empty(); }));
  pid = numbersIn(runs + "/pid").front();
  // The server has seen the output end by the second answer at the latest.
  for (int request = 0; request < 3; ++request) {
    Json hover = client.request("textDocument/hover", textPosition(uri, 1, 0));
    EXPECT_TRUE(hover.contains("result")) << "no answer while the compiler runs on";
    EXPECT_TRUE(alive(pid)) << "the compiler had already ended: the case is not tried";
  }
  // A server that ends stops the compile it still runs.
  client.closeInput();
  EXPECT_EQ(client.wait(), 1);
  EXPECT_FALSE(alive(pid));
}

TEST_F(HostileCompiler, OneThatLeavesChildrenIsOverWhenItEnds) {
  writeCompiler(kParentCompiler);
  Client client(kServer, environment());
  client.initialize(Json::object(), {{"compiler", compiler}});
  std::string uri = uriOf("parent.trd");
  client.open(uri, "ENTRY\nF_NL\n");
  std::vector<std::string> marks = compilerMarks(compiled(client, uri, 20s));
  int escaped = numbersIn(runs + "/escaped").at(0), child = numbersIn(runs + "/child").at(0);
  EXPECT_EQ(marks, std::vector<std::string>{"1 1 left children"});
  EXPECT_TRUE(alive(escaped)) << "the diagnostics waited for the child that holds the output";
  EXPECT_TRUE(eventually([&] { return !alive(child); }))
      << "the child in the compiler's group runs on";
  kill(escaped, SIGKILL);
}

// A compiler that never ends, with a child of its own.
const char* kEndlessCompiler = R"sh(#!/bin/sh
sleep 60 &
echo "$$ $!" > "$RUNS/run.$$"
wait
)sh";

TEST_F(HostileCompiler, OnePastTheTimeLimitIsStoppedWithItsGroupAndSaidOnce) {
  writeCompiler(kEndlessCompiler);
  const std::string log = scratch / "log";
  {
    Client client(kServer, environment(), log);
    client.initialize(Json::object(), {{"compiler", compiler}, {"compileTimeLimit", 1}});
    for (const char* name : {"one.trd", "two.trd"}) client.open(uriOf(name), "ENTRY\nF_NL\n");
    std::vector<int> pids;
    ASSERT_TRUE(eventually([&] {
      pids.clear();
      for (const auto& run : std::filesystem::directory_iterator(runs)) {
        for (int pid : numbersIn(run.path())) pids.push_back(pid);
      }
      return pids.size() == 4;
    })) << "the two compiles did not both start";
    for (int pid : pids)
      EXPECT_TRUE(eventually([&] { return !alive(pid); })) << "process " << pid << " runs on";
    // A compile's folder goes as the server takes in its end: once both are
    // gone, what the server says of them comes before a later answer.
    EXPECT_TRUE(eventually([&] { return std::filesystem::is_empty(temporary); }));
    EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
    int told = 0;
    for (const Json& message : client.pending()) {
      if (message.value("method", "") != "window/showMessage") continue;
      ++told;
      EXPECT_EQ(message["params"]["type"], 2);
      EXPECT_NE(message["params"]["message"].get<std::string>().find("time limit of 1 s"),
                std::string::npos);
    }
    EXPECT_EQ(told, 1);
    for (const Json& message : client.pending()) {
      if (message.value("method", "") == "textDocument/publishDiagnostics") {
        EXPECT_TRUE(compilerMarks(message["params"]).empty())
            << "a stopped compile's output was published";
      }
    }
  }
  std::string logged = testing_support::readFile(log);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("ran past the time limit of 1 s"), std::string::npos) << logged;
}

}  // namespace
}  // namespace lsp_test
