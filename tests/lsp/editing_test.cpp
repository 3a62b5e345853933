// The server's editing and view features through the scripted client:
// quick fixes, rename, highlight, signature help, inlay hints, folding,
// semantic tokens, workspace symbols and pulled diagnostics.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <trundlet/trundlet.h>

#include "client.h"
#include "scratch_dir.h"

namespace lsp_test {
namespace {

// Runs a server for each test and checks its answers to editing requests against places written
// out as numbers. The Editing fixture does the handshake, opens one script and waits for its first
// diagnostics, so each of its tests starts from a script the server has already reported on. Edits
// from quick fixes and renames are applied to the text here and judged by their effect: by new
// diagnostics after a didChange, or by the C++ the translator gives. Workspace symbols need files
// on disk, so that test builds a folder and does its own handshake.
const std::string kServer = TRUNDLET_LSP_EXE;

const std::string kScript =
    "[int]F_AVG [int]a [int]b\n"  // 0
    "\tIF a=b\n"                  // 1
    "\t\tTOSS a\n"                // 2
    "\tENDIF\n"                   // 3
    "\tTOSS (a+b)/2\n"            // 4
    "ENDDEF\n"                    // 5
    "ENTRY\n"                     // 6
    "[int]F_AVG 4 9 -> m\n"       // 7
    "F_PRINT \"m@Q\"\n"           // 8
    "F_AVG 1 2\n"                 // 9
    "if m=6\n"                    // 10
    "ENDIF\n";                    // 11

Json range(Json start, Json end) { return {{"start", std::move(start)}, {"end", std::move(end)}}; }

class Editing : public testing::Test {
 protected:
  void SetUp() override {
    capabilities = client.initialize()["capabilities"];
    client.open(uri, kScript);
    ASSERT_FALSE(client.diagnostics(uri).is_null());
  }
  // A response without a result is recorded as a failure here, so an is_null check in a test
  // cannot quietly pass when the server answered with an error.
  Json result(const std::string& method, Json params) {
    Json response = client.request(method, std::move(params));
    EXPECT_TRUE(response.contains("result")) << response.dump();
    return response["result"];
  }
  Json document() const { return {{"uri", uri}}; }
  Client client{kServer};
  std::string uri = uriOf("editing.trd");
  Json capabilities;
};

// A quick fix read back through the client: applied, its report is gone.
TEST_F(Editing, AQuickFixMendsItsReport) {
  // Both the range and the client's list of diagnostics are empty, so the server has to find the
  // report around column 2 from its own state.
  Json actions = result("textDocument/codeAction",
                        {{"textDocument", document()}, {"range", range(at(10, 2), at(10, 2))}, {"context", {{"diagnostics", Json::array()}}}});
  ASSERT_EQ(actions.size(), 1u) << actions.dump();
  EXPECT_EQ(actions[0]["title"], "Write IF in upper case");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["diagnostics"][0]["message"], "invalid line: keywords are upper case: IF");
  const Json& edits = actions[0]["edit"]["changes"][uri];
  EXPECT_EQ(edits, Json::array({{{"range", range(at(10, 0), at(10, 2))}, {"newText", "IF"}}}));
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                           {"contentChanges", {{{"text", appliedEdits(kScript, edits)}}}}});
  Json after = client.diagnostics(uri);
  ASSERT_EQ(after["diagnostics"].size(), 1u) << after.dump();
  EXPECT_EQ(after["diagnostics"][0]["message"].get<std::string>().rfind("unknown escape", 0), 0u);
  // The escape's fixes, on a range that ends on its line.
  actions = result("textDocument/codeAction",
                   {{"textDocument", document()}, {"range", range(at(7, 0), at(8, 3))}, {"context", {{"diagnostics", Json::array()}}}});
  // The first of the three turns @Q into @AQ: @A gives a literal @, and the Q stays as a plain
  // letter.
  ASSERT_EQ(actions.size(), 3u) << actions.dump();
  EXPECT_EQ(actions[0]["title"], "Write the @ out: @AQ");
  EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], Json::array({"quickfix"}));
  // Asked for other kinds only: none.
  actions = result("textDocument/codeAction", {{"textDocument", document()}, {"range", range(at(10, 2), at(10, 2))},
                                               {"context", {{"diagnostics", Json::array()}, {"only", {"refactor"}}}}});
  EXPECT_EQ(actions, Json::array());
}

// Rename: refused off a function of the script's own; the renamed script
// translates to the original's C++ with the new name.
TEST_F(Editing, RenameTakesTheHeaderAndEveryCall) {
  // At a call the range takes in the F_ prefix, columns 5 to 10; in the header it is the bare
  // name, columns 7 to 10.
  EXPECT_EQ(result("textDocument/prepareRename", textPosition(uri, 7, 7)), range(at(7, 5), at(7, 10)));
  EXPECT_EQ(result("textDocument/prepareRename", textPosition(uri, 0, 8)), range(at(0, 7), at(0, 10)));
  // A runtime function, ENTRY, a keyword, an argument, a target.
  for (Json where : {at(8, 2), at(6, 1), at(1, 2), at(9, 6), at(7, 18)}) {
    EXPECT_TRUE(result("textDocument/prepareRename", {{"textDocument", document()}, {"position", where}}).is_null()) << where;
  }
  Json params = textPosition(uri, 9, 1);
  params["newName"] = "MEAN";
  Json edits = result("textDocument/rename", params)["changes"][uri];
  EXPECT_EQ(edits.size(), 3u) << edits.dump();
  std::string renamed = appliedEdits(kScript, edits);
  std::string expected = trundlet::translateBytes(kScript).cpp;
  // The search can go on from the same place after a replacement, because MEAN( does not contain
  // AVG( and so is not found again.
  for (std::size_t at = expected.find("AVG("); at != std::string::npos; at = expected.find("AVG(", at)) {
    expected.replace(at, 3, "MEAN");
  }
  EXPECT_EQ(trundlet::translateBytes(renamed).cpp, expected);
  // A name that is taken, or no name, is refused with a reason.
  for (const char* name : {"PRINT", "F_PRINT", "2x", "a b", "", "main", "int", "m"}) {
    // The names cover a runtime function with and without its prefix, words that C++ already uses
    // (main, int), a variable of this script (m) and strings that are no identifier.
    params["newName"] = name;
    Json response = client.request("textDocument/rename", params);
    EXPECT_EQ(response["error"]["code"], -32803) << name << response.dump();
  }
  params["newName"] = "F_MEAN";
  EXPECT_EQ(result("textDocument/rename", params)["changes"][uri], edits);
}

// Highlight, signature help and inlay hints from the header's parameters
// and the arguments as the translation separates them.
TEST_F(Editing, ACallsParametersAndArguments) {
  Json highlights = result("textDocument/documentHighlight", textPosition(uri, 0, 8));
  // In the protocol kind 3 is a write and kind 2 a read, so the header counts as the write and the
  // calls as reads.
  EXPECT_EQ(highlights, Json::array({{{"range", range(at(0, 7), at(0, 10))}, {"kind", 3}},
                                     {{"range", range(at(7, 5), at(7, 10))}, {"kind", 2}},
                                     {{"range", range(at(9, 0), at(9, 5))}, {"kind", 2}}}));
  EXPECT_EQ(result("textDocument/documentHighlight", textPosition(uri, 4, 3)), Json::array());
  struct Case {
    std::size_t line, character;
    const char* label;
    int active;  // -1 for no help
  };
  const Case cases[] = {
      {7, 11, "[int]F_AVG [int]a [int]b", 0}, {7, 12, "[int]F_AVG [int]a [int]b", 0},
      {7, 13, "[int]F_AVG [int]a [int]b", 1}, {9, 8, "[int]F_AVG [int]a [int]b", 1},
      {8, 10, "void PRINT(UNSPEC output)", 0}, {7, 3, "", -1}, {7, 18, "", -1}, {9, 5, "", -1}, {4, 6, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.character));
    Json help = result("textDocument/signatureHelp", textPosition(uri, c.line, c.character));
    if (c.active < 0) {
      EXPECT_TRUE(help.is_null()) << help.dump();
      continue;
    }
    EXPECT_EQ(help["signatures"][0]["label"], c.label);
    EXPECT_EQ(help["activeParameter"], c.active);
  }
  Json help = result("textDocument/signatureHelp", textPosition(uri, 9, 6));
  EXPECT_EQ(help["signatures"][0]["parameters"], Json::array({{{"label", "[int]a"}}, {{"label", "[int]b"}}}));
  Json hints = result("textDocument/inlayHint", {{"textDocument", document()}, {"range", range(at(0, 0), at(12, 0))}});
  std::vector<std::tuple<std::size_t, std::size_t, std::string>> found;
  for (const Json& hint : hints) found.emplace_back(hint["position"]["line"], hint["position"]["character"], hint["label"]);
  EXPECT_EQ(found, (std::vector<std::tuple<std::size_t, std::size_t, std::string>>{
                       {7, 11, "a:"}, {7, 13, "b:"}, {9, 6, "a:"}, {9, 8, "b:"}}));
  hints = result("textDocument/inlayHint", {{"textDocument", document()}, {"range", range(at(9, 0), at(9, 3))}});
  EXPECT_EQ(hints.size(), 2u);
}

// Folding: the definition block and the IF inside it; the ENDIF of an
// invalid "if" closes nothing.
TEST_F(Editing, FoldingRangesAreTheBlocks) {
  Json folds = result("textDocument/foldingRange", {{"textDocument", document()}});
  EXPECT_EQ(folds, Json::array({{{"startLine", 0}, {"endLine", 4}}, {{"startLine", 1}, {"endLine", 2}}}));
}

// The tokens, decoded from the protocol's packing, and the legend.
TEST_F(Editing, SemanticTokensFromTheFacts) {
  const Json& legend = capabilities["semanticTokensProvider"]["legend"];
  std::vector<std::string> types = legend["tokenTypes"];
  // Each token is five numbers: lines down from the token before, columns, length, index into the
  // legend's types, and modifiers, which are not looked at. Columns count from the previous
  // token's start only on the same line: after a token at 7:5, the numbers 0 and 6 mean 7:11. An
  // index outside the legend makes at() throw.
  auto decode = [&](const Json& answer) {
    std::set<std::tuple<std::size_t, std::size_t, std::size_t, std::string>> tokens;
    std::vector<std::size_t> data = answer["data"];
    std::size_t line = 0, character = 0;
    for (std::size_t i = 0; i + 4 < data.size() + 0; i += 5) {
      character = data[i] == 0 ? character + data[i + 1] : data[i + 1];
      line += data[i];
      tokens.insert({line, character, data[i + 2], types.at(data[i + 3])});
    }
    return tokens;
  };
  auto tokens = decode(result("textDocument/semanticTokens/full", {{"textDocument", document()}}));
  using T = std::tuple<std::size_t, std::size_t, std::size_t, std::string>;
  // These tokens must be among those found; others may be there too. The string is cut around its
  // escape into three tokens, and the invalid line is one token over its whole length.
  for (const T& expected : {T{0, 7, 3, "function"}, T{0, 16, 1, "parameter"}, T{0, 23, 1, "parameter"},
                            T{1, 1, 2, "keyword"}, T{4, 12, 1, "number"}, T{5, 0, 6, "keyword"}, T{6, 0, 5, "keyword"},
                            T{7, 5, 5, "function"}, T{7, 11, 1, "number"}, T{7, 18, 1, "variable"},
                            T{8, 8, 2, "string"}, T{8, 10, 2, "escape"}, T{8, 12, 1, "string"}, T{10, 0, 6, "invalid"}}) {
    EXPECT_EQ(tokens.count(expected), 1u) << std::get<0>(expected) << ":" << std::get<1>(expected) << " "
                                          << std::get<3>(expected);
  }
  auto ranged = decode(result("textDocument/semanticTokens/range",
                              {{"textDocument", document()}, {"range", range(at(7, 4), at(8, 1))}}));
  ASSERT_FALSE(ranged.empty());
  for (const T& token : ranged) {
    EXPECT_TRUE(std::get<0>(token) == 7 || std::get<0>(token) == 8);
    EXPECT_EQ(tokens.count(token), 1u);
  }
  EXPECT_TRUE(capabilities["semanticTokensProvider"]["full"]);
  EXPECT_EQ(legend["tokenModifiers"], Json::array({"declaration"}));
}

// Pulled diagnostics are those pushed.
TEST_F(Editing, PulledDiagnosticsArePushedOnes) {
  Json pulled = result("textDocument/diagnostic", {{"textDocument", document()}});
  EXPECT_EQ(pulled["kind"], "full");
  ASSERT_EQ(pulled["items"].size(), 2u) << pulled.dump();
  EXPECT_EQ(pulled["items"][0]["range"], range(at(8, 10), at(8, 12)));
  EXPECT_EQ(pulled["items"][1]["range"], range(at(10, 0), at(10, 6)));
  Json response = client.request("textDocument/diagnostic", {{"textDocument", {{"uri", uriOf("none.trd")}}}});
  EXPECT_TRUE(response.contains("error"));
}

// Workspace symbols: the open documents' functions, then the folder's
// "*.trd" files that are not open; hidden folders are passed over.
TEST(WorkspaceSymbols, OpenDocumentsAndTheFoldersScripts) {
  testing_support::ScratchDir folder;
  std::filesystem::create_directories(folder / "sub");
  std::filesystem::create_directories(folder / ".hidden");
  // The stream is a temporary that closes at the end of the statement, so each file is complete
  // before the server starts.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
  // The text on disk differs from the one opened below: ON_DISK in an answer would show that the
  // server read the file of an open document.
  write("open.trd", "[void]F_ON_DISK\nENDDEF\nENTRY\n");
  write("sub/two words.trd", "[int]F_AVG_TWO [int]a\n\tTOSS a\nENDDEF\n[void]F_SUM\nENDDEF\nENTRY\n");
  write(".hidden/c.trd", "[void]F_HIDDEN\nENDDEF\nENTRY\n");
  write("notes.txt", "[void]F_TEXT\nENDDEF\n");
  Client client(kServer);
  Json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", Json::object()},
                 {"workspaceFolders", {{{"uri", "file://" + folder.path()}, {"name", "w"}}}}};
  EXPECT_TRUE(client.request("initialize", params)["result"]["capabilities"]["workspaceSymbolProvider"]);
  client.notify("initialized", Json::object());
  // The / binds tighter than the +, so the path is joined before the scheme is put in front.
  std::string open = "file://" + folder / "open.trd";
  client.open(open, "[int]F_AVG [int]a\nENDDEF\nENTRY\n");
  auto names = [&](const std::string& query) {
    std::vector<std::pair<std::string, std::string>> found;
    Json response = client.request("workspace/symbol", {{"query", query}});
    EXPECT_TRUE(response.contains("result")) << response.dump();
    for (const Json& symbol : response["result"]) {
      EXPECT_EQ(symbol["kind"], 12);
      found.emplace_back(symbol["name"], symbol["location"]["uri"]);
    }
    return found;
  };
  std::string two = "file://" + folder.path() + "/sub/two%20words.trd";
  using Found = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(names("avg"), (Found{{"AVG", open}, {"AVG_TWO", two}}));
  // An empty query matches every function, so this list also shows that ON_DISK, HIDDEN and TEXT
  // are left out.
  EXPECT_EQ(names(""), (Found{{"AVG", open}, {"AVG_TWO", two}, {"SUM", two}}));
  EXPECT_EQ(names("hidden"), Found{});
}

}  // namespace
}  // namespace lsp_test
