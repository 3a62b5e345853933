// Compile on save: a real compiler's messages on the script's lines, the
// settings, a missing compiler, and a newer save that cancels a compile
// still running (with a stand-in compiler that takes its time).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "client.h"
#include "compile_support.h"
#include "process.h"
#include "scratch_dir.h"

namespace lsp_test {
namespace {

using testing_support::ScratchDir;

const std::string kServer = TRUNDLET_LSP_EXE;

TEST(CompileOnSave, TheCompilersMessagesLandOnTheScriptLines) {
  ScratchDir temporary;
  Client client(kServer, {{"TMPDIR", temporary.path()}});
  client.initialize(Json::object(), {{"compiler", CXX_COMPILER}, {"flags", {"-Wall"}}});
  std::string uri = uriOf("errors.trd");
  client.open(uri,
              "[int]F_TWICE [int]a\n"     // 0
              "TOSS a*2\n"                // 1
              "ENDDEF\n"                  // 2
              "ENTRY\n"                   // 3
              "F_PRINT missing\n"         // 4
              "[int]F_TWICE 1 2 -> x\n"   // 5
              "[int]7 -> unused\n"        // 6
              "F_PRINT pair<int,int>()\n");  // 7: no << for it in the prelude
  std::vector<std::string> marks = compilerMarks(compiled(client, uri));
  EXPECT_TRUE(contains(marks, "4 1 ")) << "an error on line 4";
  EXPECT_TRUE(contains(marks, "5 1 ")) << "too many arguments, on line 5";
  EXPECT_TRUE(contains(marks, "6 2 ")) << "-Wall's unused variable, a warning on line 6";
  EXPECT_TRUE(contains(marks, "7 1 in the prelude: ")) << "the prelude's error, on the line that caused it";
  for (const std::string& mark : marks) EXPECT_GE(mark[0], '0') << mark;
  EXPECT_FALSE(contains(marks, "0 1 ")) << "nothing is wrong with the function";
  // A change makes the compiler's messages stale: only the translator's stay.
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                           {"contentChanges", {{{"text", "ENTRY\nbad\n"}}}}});
  Json params = client.waitFor("textDocument/publishDiagnostics",
                               [](const Json& p) { return p["version"] == 2; });
  EXPECT_TRUE(compilerMarks(params).empty());
  EXPECT_EQ(params["diagnostics"].size(), 1u);
  EXPECT_TRUE(temporary.names().empty()) << "the compile's folder stays behind";
}

TEST(CompileOnSave, NoCompilerIsToldOnceAndTheTranslatorStillWorks) {
  struct Case {
    const char* what;
    std::string compiler, temporary;
    int told;  // window/showMessage notifications
  };
  const Case cases[] = {
      {"no such compiler: told once for two documents", "/no/such/compiler", "", 1},
      {"no temporary folder: no compile, but the compiler is there", CXX_COMPILER, "/no/such/folder", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> environment;
    if (!c.temporary.empty()) environment["TMPDIR"] = c.temporary;
    Client client(kServer, environment);
    client.initialize(Json::object(), {{"compiler", c.compiler}});
    for (const char* name : {"one.trd", "two.trd"}) {
      client.open(uriOf(name), "ENTRY\nbad\n");
      EXPECT_EQ(client.diagnostics(uriOf(name))["diagnostics"].size(), 1u);
      save(client, uriOf(name));
    }
    EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
    int told = 0;
    for (const Json& message : client.pending()) told += message.value("method", "") == "window/showMessage";
    EXPECT_EQ(told, c.told);
  }
}

// A compiler that logs each run into $RUNS: its pid, its folder's mode
// (through the link it is named by) and whether that folder is its TMPDIR.
// Its first run sleeps long; every run reports its number on line 2.
const char* kSlowCompiler = R"sh(#!/bin/sh
for last; do :; done
n=$(ls "$RUNS" | grep -c run)
stat -L -c %a "$(dirname "$last")" >> "$RUNS/modes"
[ "$TMPDIR" = "$(dirname "$last")" ] && echo own >> "$RUNS/tmpdir"
echo $$ > "$RUNS/run$n.tmp" && mv "$RUNS/run$n.tmp" "$RUNS/run$n"
if [ "$n" = 0 ]; then sleep 30; fi
echo "script.trd:2:1: error: run $n"
)sh";

class StandInCompiler : public StandIn {
 protected:
  void SetUp() override { writeCompiler(kSlowCompiler); }
  // Waits for the stand-in's run `n` to have started; its pid.
  int started(int n) {
    for (int tries = 0; tries < 2000; ++tries) {
      std::ifstream pid(runs + "/run" + std::to_string(n));
      int value = 0;
      if (pid >> value) return value;
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }
};

TEST_F(StandInCompiler, ANewerSaveCancelsTheOlderCompile) {
  Client client(kServer, {{"RUNS", runs}, {"TMPDIR", temporary}});
  client.initialize(Json::object(), {{"trundlet", {{"compiler", compiler}}}});
  std::string uri = uriOf("slow.trd");
  client.open(uri, "ENTRY\nF_NL\n");
  int first = started(0);
  ASSERT_NE(first, 0) << "the compile on open did not start";
  save(client, uri);
  std::vector<std::string> marks = compilerMarks(compiled(client, uri, 20s));
  ASSERT_EQ(marks, std::vector<std::string>{"1 1 run 1"});
  EXPECT_TRUE(kill(first, 0) != 0 && errno == ESRCH) << "the first compile still runs";
  EXPECT_EQ(testing_support::readFile(runs + "/modes"), "700\n700\n") << "the compile's folder is not private";
  EXPECT_EQ(testing_support::readFile(runs + "/tmpdir"), "own\nown\n")
      << "the compiler's TMPDIR is not its compile's folder";
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a compile's folder stays behind";
}

TEST_F(StandInCompiler, SettingsTurnCompileOnSaveOffAndOn) {
  Client client(kServer, {{"RUNS", runs}, {"TMPDIR", temporary}});
  client.initialize(Json::object(), {{"compiler", compiler}, {"compileOnSave", false}});
  std::string uri = uriOf("quiet.trd");
  client.open(uri, "ENTRY\nF_NL\n");
  save(client, uri);
  EXPECT_TRUE(client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}).contains("result"));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(std::filesystem::exists(runs + "/run0")) << "compiled although compile on save is off";
  client.notify("workspace/didChangeConfiguration", {{"settings", {{"trundlet", {{"compileOnSave", true}}}}}});
  save(client, uri);
  EXPECT_NE(started(0), 0) << "turned on again, a save compiles";
}

}  // namespace
}  // namespace lsp_test
