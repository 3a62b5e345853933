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
  // Compiled on open and save only: the typed text's compile has a test of its own.
  client.initialize(Json::object(), {{"compiler", CXX_COMPILER},
                                     {"flags", {"-Wall"}},
                                     {"compileWhileTyping", false}});
  std::string uri = uriOf("errors.trd");
  client.open(uri, kFaultyScript);
  std::vector<std::string> marks = compilerMarks(compiled(client, uri));
  expectFaultsAtTheirLines(marks);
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
