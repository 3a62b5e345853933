// Compile as you type: the typed text's compiler errors at their script
// lines, the same as the save's compile gives; a pause that gathers quick
// edits into one compile, and a newer edit that stops an older compile; the
// precompiled header that typed compiles read, in a private folder, and the
// whole text where the compiler cannot make it; the time limit said once;
// progress begun and ended for every compile, on tokens the client made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "client.h"
#include "compile_support.h"
#include "process.h"
#include "scratch_dir.h"

namespace lsp_test {
namespace {

const std::string kServer = TRUNDLET_LSP_EXE;

Json change(const std::string& uri, int version, const std::string& text) {
  return {{"textDocument", {{"uri", uri}, {"version", version}}},
          {"contentChanges", {{{"text", text}}}}};
}

// Waits for compiler diagnostics of version `version` of `uri`.
Json compiledVersion(Client& client, const std::string& uri, int version,
                     std::chrono::milliseconds wait = 60s) {
  return client.waitFor(
      "textDocument/publishDiagnostics",
      [&](const Json& p) {
        return p["uri"] == uri && p["version"] == version && !compilerMarks(p).empty();
      },
      wait);
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t entries(const std::string& folder) {
  std::size_t count = 0;
  for (auto it = std::filesystem::directory_iterator(folder);
       it != std::filesystem::directory_iterator(); ++it) {
    ++count;
  }
  return count;
}

TEST(CompileWhileTyping, TheTypedTextsErrorsLandOnItsLinesAsTheSavesCompileHasThem) {
  testing_support::ScratchDir temporary;
  Client client(kServer, {{"TMPDIR", temporary.path()}});
  client.initialize(Json::object(), {{"compiler", CXX_COMPILER},
                                     {"flags", {"-Wall"}},
                                     {"compileOnSave", true},
                                     {"compileDelay", 0.1}});
  std::string uri = uriOf("typed.trd");
  client.open(uri, "ENTRY\nF_NL\n");
  client.notify("textDocument/didChange", change(uri, 2, kFaultyScript));
  std::vector<std::string> whileTyping = compilerMarks(compiledVersion(client, uri, 2));
  expectFaultsAtTheirLines(whileTyping);
  // The header stays for the next typed compile, in a private folder.
  std::vector<std::string> kept = temporary.names();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].rfind("trundlet-lsp-header-", 0), 0u) << kept[0];
  EXPECT_EQ(std::filesystem::status(temporary / kept[0]).permissions(),
            std::filesystem::perms::owner_all);
  // The save's compile reads the prelude whole: its messages are the same.
  save(client, uri);
  Json saved = client.waitFor("textDocument/publishDiagnostics", [&](const Json& p) {
    return p["uri"] == uri && !compilerMarks(p).empty();
  });
  EXPECT_EQ(compilerMarks(saved), whileTyping);
  EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
  client.notify("exit", nullptr);
  EXPECT_EQ(client.wait(), 0);
  EXPECT_TRUE(temporary.names().empty()) << "the header's folder stays behind";
}

// A compiler that makes the header when asked to precompile it, and logs
// each compile of a script: whether it read the header first, whether its
// C++ holds the prelude, its folder's and its header folder's modes; its
// first compile sleeps long (unless $RUNS/quick is there), and each names
// its run and the script's mark on line 2.
const char* kTypingCompiler = R"sh(#!/bin/sh
for last; do :; done
case " $* " in
*" c++-header "*)
  echo header >> "$RUNS/headers"
  if [ -e "$RUNS/no-header" ]; then exit 1; fi
  echo precompiled > "$last"; exit 0;;
esac
n=$(ls "$RUNS" | grep -c '^run')
case " $* " in *" -include "*) echo "header $(stat -L -c %a /proc/self/fd/4)" >> "$RUNS/includes";; *) echo whole >> "$RUNS/includes";; esac
grep -q '^#include <iostream>' "$last" && echo prelude >> "$RUNS/preludes"
stat -L -c %a "$(dirname "$last")" >> "$RUNS/modes"
[ "$TMPDIR" = "$(dirname "$last")" ] && echo own >> "$RUNS/tmpdir"
mark=$(grep -o 'mark_[0-9]*' "$last" | head -n 1)
echo $$ > "$RUNS/run$n.tmp" && mv "$RUNS/run$n.tmp" "$RUNS/run$n"
if [ "$n" = 0 ] && [ ! -e "$RUNS/quick" ]; then sleep 30; fi
echo "script.trd:2:1: error: run $n $mark"
)sh";

class TypingStandIn : public StandIn {
 protected:
  void SetUp() override { writeCompiler(kTypingCompiler); }
  Json options(double pause) const {
    return {{"compiler", compiler}, {"compileOnSave", false}, {"compileDelay", pause}};
  }
  static std::string text(int mark) { return "ENTRY\nF_PRINT mark_" + std::to_string(mark) + "\n"; }
};

TEST_F(TypingStandIn, APauseGathersEditsAndANewerEditStopsTheOlderCompile) {
  Client client(kServer, environment());
  client.initialize({{"window", {{"workDoneProgress", true}}}}, options(0.3));
  std::string uri = uriOf("typing.trd");
  client.open(uri, text(1));
  // Three edits within the pause: one compile, of the last.
  for (int version = 2; version <= 4; ++version) {
    client.notify("textDocument/didChange", change(uri, version, text(version)));
  }
  int first = started(0);
  ASSERT_NE(first, 0) << "no compile when typing paused";
  // The client makes the compile's token as it reads the server's request;
  // the compile still runs, so its progress begins.
  Json running = client.waitFor(
      "$/progress", [](const Json& p) { return p["value"]["kind"] == "begin"; }, 20s);
  ASSERT_FALSE(running.is_null()) << "no progress while a compile runs";
  client.notify("textDocument/didChange", change(uri, 5, text(5)));
  std::vector<std::string> marks = compilerMarks(compiledVersion(client, uri, 5, 20s));
  EXPECT_EQ(marks, std::vector<std::string>{"1 1 run 1 mark_5"});
  EXPECT_TRUE(kill(first, 0) != 0 && errno == ESRCH) << "the older compile still runs";
  EXPECT_FALSE(std::filesystem::exists(runs + "/run2"))
      << "the edits within a pause compiled apart";
  EXPECT_EQ(linesOf(runs + "/headers").size(), 1u) << "the header is made once";
  EXPECT_EQ(linesOf(runs + "/includes"), (std::vector<std::string>{"header 700", "header 700"}));
  EXPECT_FALSE(std::filesystem::exists(runs + "/preludes"))
      << "a typed compile read the prelude again";
  EXPECT_EQ(linesOf(runs + "/modes"), (std::vector<std::string>{"700", "700"}));
  EXPECT_EQ(linesOf(runs + "/tmpdir"), (std::vector<std::string>{"own", "own"}));
  EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
  // Each compile's progress: its token asked for first, begun at most once
  // (not when the compile ended before the client made the token), and
  // ended when begun.
  std::set<std::string> asked, begun = {running["token"]}, ended;
  for (const Json& message : client.pending()) {
    std::string method = message.value("method", "");
    if (method == "window/workDoneProgress/create") asked.insert(message["params"]["token"]);
    if (method != "$/progress") continue;
    std::string token = message["params"]["token"], kind = message["params"]["value"]["kind"];
    EXPECT_TRUE(asked.count(token)) << token << " used before it was asked for";
    EXPECT_TRUE((kind == "begin" ? begun : ended).insert(token).second) << token << " " << kind;
  }
  EXPECT_EQ(asked.size(), 3u) << "the header's compile and the two typed ones";
  EXPECT_TRUE(asked.count(running["token"]));
  EXPECT_EQ(begun, ended);
}

TEST_F(TypingStandIn, AClientThatRefusesAProgressTokenGetsNoProgressOnIt) {
  ASSERT_TRUE(testing_support::writeFile(runs + "/quick", ""));
  Client client(kServer, environment());
  client.initialize({{"window", {{"workDoneProgress", true}}}}, options(0));
  client.refuseRequests(true);
  std::string uri = uriOf("refused.trd");
  client.open(uri, text(1));
  client.notify("textDocument/didChange", change(uri, 2, text(2)));
  EXPECT_EQ(compilerMarks(compiledVersion(client, uri, 2, 20s)),
            std::vector<std::string>{"1 1 run 0 mark_2"});
  EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
  int asked = 0;
  for (const Json& message : client.pending()) {
    std::string method = message.value("method", "");
    asked += method == "window/workDoneProgress/create";
    EXPECT_NE(method, "$/progress") << "progress on a token the client refused";
  }
  EXPECT_EQ(asked, 2) << "the header's compile and the typed one";
}

TEST_F(TypingStandIn, WithoutAHeaderTypedTextCompilesWholeAndNothingIsToldWithoutProgress) {
  ASSERT_TRUE(testing_support::writeFile(runs + "/no-header", ""));
  const std::string log = scratch / "log";
  Client client(kServer, environment(), log);
  client.initialize(Json::object(), options(0));
  std::string uri = uriOf("whole.trd");
  client.open(uri, text(1));
  client.notify("textDocument/didChange", change(uri, 2, text(2)));
  ASSERT_NE(started(0), 0);
  client.notify("textDocument/didChange", change(uri, 3, text(3)));
  EXPECT_EQ(compilerMarks(compiledVersion(client, uri, 3, 20s)),
            std::vector<std::string>{"1 1 run 1 mark_3"});
  EXPECT_EQ(linesOf(runs + "/includes"), (std::vector<std::string>{"whole", "whole"}));
  EXPECT_EQ(linesOf(runs + "/preludes"), (std::vector<std::string>{"prelude", "prelude"}));
  EXPECT_EQ(linesOf(runs + "/headers").size(), 1u) << "a header that failed is tried again";
  EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
  for (const Json& message : client.pending()) {
    std::string method = message.value("method", "");
    EXPECT_TRUE(method != "$/progress" && method != "window/workDoneProgress/create")
        << "progress for a client that does not take it";
  }
  client.notify("exit", nullptr);
  EXPECT_EQ(client.wait(), 0);
  std::string logged = testing_support::readFile(log);
  EXPECT_NE(logged.find("did not precompile the runtime header"), std::string::npos) << logged;
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a folder stays behind";
}

// The header's compiles are apart from the documents' whatever their uri:
// a document named by an empty uri neither stops the header's compile nor
// takes its end for its own.
TEST_F(TypingStandIn, ADocumentOfAnEmptyUriIsNoHeader) {
  ASSERT_TRUE(testing_support::writeFile(runs + "/quick", ""));
  Client client(kServer, environment());
  client.initialize(Json::object(), options(0));
  client.open("", text(1));
  client.notify("textDocument/didChange", change("", 2, text(2)));
  EXPECT_EQ(compilerMarks(compiledVersion(client, "", 2, 20s)),
            std::vector<std::string>{"1 1 run 0 mark_2"});
  EXPECT_EQ(linesOf(runs + "/includes"), std::vector<std::string>{"header 700"});
}

// Compilers that never end a script's compile: one makes the header, the
// other never ends that either.
const char* kEndlessTypedCompiler = R"sh(#!/bin/sh
for last; do :; done
case " $* " in *" c++-header "*) echo precompiled > "$last"; exit 0;; esac
echo $$ > "$RUNS/run.$$"
exec sleep 60
)sh";
const char* kEndlessCompiler = R"sh(#!/bin/sh
echo $$ > "$RUNS/run.$$"
exec sleep 60
)sh";

TEST_F(StandIn, CompilesPastTheTimeLimitAreStoppedAndSaidOnceWhileTheServerAnswers) {
  struct Case {
    const char* what;
    const char* compiler;
    std::size_t runs;     // the compiles that started
    std::size_t folders;  // left in TMPDIR once they have all ended
  };
  const Case cases[] = {
      {"the typed compiles", kEndlessTypedCompiler, 2, 1},
      {"the header's, then the typed ones without it", kEndlessCompiler, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(runs);
    std::filesystem::create_directory(runs);
    writeCompiler(c.compiler);
    Client client(kServer, environment());
    client.initialize(Json::object(), {{"compiler", compiler},
                                       {"compileOnSave", false},
                                       {"compileDelay", 0},
                                       {"compileTimeLimit", 0.5}});
    for (const char* name : {"one.trd", "two.trd"}) {
      client.open(uriOf(name), "ENTRY\nF_NL\n");
      client.notify("textDocument/didChange", change(uriOf(name), 2, "ENTRY\nF_NL\nF_NL\n"));
    }
    EXPECT_TRUE(client.request("textDocument/hover", textPosition(uriOf("one.trd"), 1, 0))
                    .contains("result"))
        << "no answer while a compile runs";
    Json told = client.waitFor("window/showMessage", {}, 20s);
    ASSERT_FALSE(told.is_null()) << "the time limit was not said";
    EXPECT_NE(told["message"].get<std::string>().find("time limit of 0.5 s"), std::string::npos);
    // Every compile ends at the limit, and its folder goes as the server
    // takes in its end: then all they cause comes before a later answer.
    for (int tries = 0;
         tries < 2000 && (entries(runs) != c.runs || entries(temporary) != c.folders); ++tries) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(entries(runs), c.runs);
    EXPECT_EQ(entries(temporary), c.folders);
    EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
    int again = 0;
    for (const Json& message : client.pending())
      again += message.value("method", "") == "window/showMessage";
    EXPECT_EQ(again, 0) << "the time limit was said more than once";
  }
}

}  // namespace
}  // namespace lsp_test
