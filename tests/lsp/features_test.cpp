// Each feature of the server through the scripted client: diagnostics as
// the text changes, hover, definition and references, symbols, completion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "client.h"

namespace lsp_test {
namespace {

// Checks the server's answers against places and texts written out by hand. Published diagnostics
// are cut down to Mark values by marksOf and compared by expectMarks, so a test states only line,
// columns and the start of each message. The Diagnostics, Symbols and Formatting tests start
// servers of their own for their own texts, while the Features tests use a fixture that opens one
// script and waits for its first diagnostics. When a whole document is formatted, the edits are
// applied and the result is compared with a written text and with the library's reindent.
const std::string kServer = TRUNDLET_LSP_EXE;

// A script with one function, called as a statement and in an expression.
const std::string kScript =
    "$ the average\n"                 // 0
    "[int]F_AVG [int]a [int]b\n"      // 1
    "\t[int]a+b -> s\n"               // 2
    "\tTOSS s/2\n"                    // 3
    "ENDDEF\n"                        // 4
    "ENTRY\n"                         // 5
    "[int]F_AVG 4 9 -> m\n"           // 6
    "F_PRINT m@_@A\n"                 // 7
    "F_AVG 1 2\n"                     // 8
    "  IF m=6\n";                     // 9

// One line serves for both ends, as marksOf checks that no diagnostic runs over a line end.
// Columns are in the units agreed on in the handshake, and the end is exclusive.
struct Mark {
  std::size_t line, start, end;
  std::string message;  // the start of the diagnostic's message
};

std::vector<Mark> marksOf(const Json& params) {
  std::vector<Mark> marks;
  for (const Json& d : params["diagnostics"]) {
    marks.push_back({d["range"]["start"]["line"], d["range"]["start"]["character"],
                     d["range"]["end"]["character"], d["message"]});
    EXPECT_EQ(d["range"]["start"]["line"], d["range"]["end"]["line"]);
    EXPECT_EQ(d["source"], "trundlet");
    EXPECT_EQ(d["severity"], 2);
  }
  return marks;
}

// A null params means that no diagnostics came, which differs from an empty list, the answer for a
// text without reports. The ASSERTs leave only this function, and the calling test goes on. The
// sizes must agree before the loop, which indexes both lists by the same i.
void expectMarks(const Json& params, const std::vector<Mark>& expected) {
  ASSERT_FALSE(params.is_null()) << "no diagnostics published";
  std::vector<Mark> marks = marksOf(params);
  ASSERT_EQ(marks.size(), expected.size()) << params.dump();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].line, expected[i].line) << i;
    EXPECT_EQ(marks[i].start, expected[i].start) << i;
    EXPECT_EQ(marks[i].end, expected[i].end) << i;
    EXPECT_EQ(marks[i].message.rfind(expected[i].message, 0), 0u) << marks[i].message;
  }
}

class Features : public testing::Test {
 protected:
  void SetUp() override {
    client.initialize();
    client.open(uri, kScript);
    ASSERT_FALSE(client.diagnostics(uri).is_null());
  }
  Json result(const std::string& method, Json params) {
    Json response = client.request(method, std::move(params));
    EXPECT_TRUE(response.contains("result")) << response.dump();
    return response["result"];
  }
  Client client{kServer};
  std::string uri = uriOf("average.trd");
};

TEST(Diagnostics, MarkTheReportedLinesInEitherEncoding) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
    std::vector<Mark> marks;
  };
  const Case cases[] = {
      {"an invalid line, whole", "ENTRY\nF_NL\nbad line\n", false, {{2, 0, 8, "invalid line"}}},
      {"the @ and letter of an escape", "ENTRY\nF_PRINT a@x\n", false, {{1, 9, 11, "unknown escape"}}},
      {"an escape after tabs", "ENTRY\n\tF_PRINT \t@x\n", false, {{1, 10, 12, "unknown escape"}}},
      {"the tab inside an escape", "ENTRY\nF_PRINT @\tx\n", false, {{1, 8, 11, "unknown escape"}}},
      {"UTF-16 units: a two-byte and a four-byte character", "ENTRY\nF_PRINT \xc3\xa9\xf0\x9f\x98\x80@x\n",
       false, {{1, 11, 13, "unknown escape"}}},
      {"UTF-16 units: a three-byte character (the euro sign, CJK) is one", "ENTRY\nF_PRINT \xe2\x82\xac\xe4\xb8\xad@x\n",
       false, {{1, 10, 12, "unknown escape"}}},
      {"UTF-8 bytes when the client offers them", "ENTRY\nF_PRINT \xc3\xa9\xf0\x9f\x98\x80@x\n", true,
       {{1, 14, 16, "unknown escape"}}},
      {"a line ending in CR LF: the CR makes it invalid", "ENTRY\nENDIF\r\n", false,
       {{1, 0, 5, "the line ends with a carriage return (Windows line ends?)"},
        {1, 0, 5, "invalid line: it ends in a carriage return"}}},
      {"Windows line ends, said once where first seen", "$ game\r\nENTRY\r\nF_NL\r\n", false,
       {{0, 0, 6, "the line ends with a carriage return (Windows line ends?)"}}},
      {"a lone CR ends a line for the client, not for the translator", "ENTRY\nF_PRINT a\rb@x\n", false,
       {{2, 1, 3, "unknown escape"}}},
      {"spaces before a keyword", "ENTRY\n  IF a\nENDIF\n", false, {{1, 0, 6, "invalid line: spaces"}}},
      {"a clean script", "ENTRY\nF_PRINT @A@_\n", false, {}},
      {"a command's first line is a comment", "#!/usr/bin/env trundlet-run\n[void]F_A\nF_NL\nENDDEF\n"
       "ENTRY\nF_A\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The encoding is settled in the handshake, so each case needs a server of its own.
    Client client(kServer);
    Json offer = {{"general", {{"positionEncodings", c.utf8 ? Json{"utf-8", "utf-16"} : Json{"utf-16"}}}}};
    EXPECT_EQ(client.initialize(offer)["capabilities"]["positionEncoding"], c.utf8 ? "utf-8" : "utf-16");
    client.open(uriOf("d.trd"), c.text);
    expectMarks(client.diagnostics(uriOf("d.trd")), c.marks);
  }
}

TEST(Diagnostics, FollowEachChangeOfTheText) {
  Client client(kServer);
  client.initialize();
  std::string uri = uriOf("typing.trd");
  client.open(uri, "ENTRY\n\xf0\x9f\x98\x80 -> x\nF_NL\n");
  expectMarks(client.diagnostics(uri), {});
  // Waits for the diagnostics of this version before the next change is sent. A text without
  // reports has to be published too, as an empty list, since expectMarks fails on null.
  auto change = [&](int version, Json changes) {
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}});
    Json params = client.diagnostics(uri);
    EXPECT_EQ(params["version"], version);
    return params;
  };
  auto edit = [](Json start, Json end, std::string text) {
    return Json{{"range", {{"start", start}, {"end", end}}}, {"text", text}};
  };
  // Typing a letter into F_NL makes the line invalid; taking it out mends it.
  expectMarks(change(2, {edit(at(2, 0), at(2, 0), "x")}), {{2, 0, 5, "invalid line"}});
  expectMarks(change(3, {edit(at(2, 0), at(2, 1), "")}), {});
  // Positions after an emoji count two units for it: " -> x" becomes " -> @x".
  expectMarks(change(4, {edit(at(1, 6), at(1, 6), "@")}), {});
  // After an escape the scan goes on past the arrow: "@x" is in the value now.
  expectMarks(change(5, {edit(at(1, 2), at(1, 2), "@q")}),
              {{1, 2, 4, "unknown escape"}, {1, 8, 10, "unknown escape"}});
  // Two changes in one notification apply in order; a change without a range replaces all.
  expectMarks(change(6, {edit(at(0, 0), at(3, 0), "ENTRY\n"), edit(at(1, 0), at(1, 0), "oops\n")}),
              {{1, 0, 4, "invalid line"}});
  expectMarks(change(7, {Json{{"text", "ENTRY\nWAIT\n"}}}), {{1, 0, 4, "invalid line: WAIT needs a space"}});
}

// Lines past each size the translation works in (half a piece, whose room is
// more than 64 KiB; a piece; two; the output file's 1 MiB window), of every
// line kind that scans its line in pieces: the diagnostics come, the escape
// at the end of the line in its place, and the line after is reached.
TEST(Diagnostics, LongLinesGiveTheirDiagnostics) {
  struct Case {
    const char* what;
    std::string before, part, after;  // the line is `before`, `part` repeated, `after`
    bool escape;                      // whether an "@x" in `after` is reported
  };
  const Case cases[] = {
      {"a typed assignment", "[int]", "a+b ", "@x -> y", true},
      {"a plain assignment's target", "1 -> ", "t", "", false},
      {"a condition", "IF ", "a=b|", "1", false},
      {"WAIT", "WAIT ", "9", "", false},
      {"F_PRINT", "F_PRINT ", "a ", "@x", true},
      {"a call expression", "[int]F_X ", "a ", "-> y", false},
  };
  Client client(kServer);
  client.initialize(Json::object(), {{"compileOnSave", false}});
  int document = 0;
  for (const Case& c : cases) {
    for (std::size_t size : {40000u, 70000u, 140000u, 1100000u}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
      std::string line = c.before;
      while (line.size() < c.before.size() + size) line += c.part;
      // The column of the escape has to be taken before `after` is appended. For F_PRINT with
      // 40000 bytes the line is 8 + 40000 long and the @ comes first in `after`, so the mark runs
      // from 40008 to 40010. Where `after` has no @ the value means nothing, and the escape flag
      // keeps it from being used.
      std::size_t escape = line.size() + c.after.find('@');
      line += c.after;
      std::string uri = uriOf("long" + std::to_string(++document) + ".trd");
      client.open(uri, "ENTRY\n" + line + "\nbad\n");
      std::vector<Mark> marks;
      if (c.escape) marks.push_back({1, escape, escape + 2, "unknown escape"});
      marks.push_back({2, 0, 3, "invalid line"});
      expectMarks(client.diagnostics(uri), marks);
      Json hover = client.request("textDocument/hover", textPosition(uri, 1, 0));
      EXPECT_TRUE(hover.contains("result")) << "no hover on the long line";
    }
  }
}

TEST_F(Features, HoverShowsTheCxxOfTheLineOrWhatAnEscapeIs) {
  struct Case {
    std::size_t line, character;
    std::string shows;
  };
  const Case cases[] = {
      {0, 3, "A comment: it gives no C++."},
      {1, 0, "```cpp\nint AVG(int a,int b){\n```"},
      {2, 5, "```cpp\nint s=a+b;\n```"},
      {3, 2, "```cpp\nreturn s/2;\n```"},
      {4, 0, "```cpp\n}\n```"},
      {5, 0, "int main()\n{\nsrand(time(NULL));"},
      {6, 8, "```cpp\nint m=AVG(4,9 );\n0;\n```"},
      {7, 2, "```cpp\nPRINT(m @);\n```"},
      {7, 9, "`@_` stands for a space."},
      {7, 12, "`@A` stands for an `@`."},
      {9, 4, "An invalid line: spaces before a statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Json hover = result("textDocument/hover", textPosition(uri, c.line, c.character));
    EXPECT_EQ(hover["contents"]["kind"], "markdown");
    EXPECT_NE(hover["contents"].value("value", "").find(c.shows), std::string::npos) << hover.dump();
  }
  EXPECT_TRUE(result("textDocument/hover", textPosition(uri, 40, 0)).is_null());
  // The scan of a value does not stop at the arrow right after an escape.
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                           {"contentChanges", {{{"text", "ENTRY\n@A -> @_\nx -> @_\n"}}}}});
  EXPECT_NE(result("textDocument/hover", textPosition(uri, 1, 7)).dump().find("stands for a space"), std::string::npos);
  EXPECT_EQ(result("textDocument/hover", textPosition(uri, 2, 6)).dump().find("stands for"), std::string::npos);
}

TEST_F(Features, DefinitionAndReferencesFollowTheCalls) {
  // The answer is the bare name in the header, columns 7 to 10 without the F_; the calls listed
  // below include the prefix, columns 5 to 10 and 0 to 5.
  const Json header = {{"uri", uri}, {"range", {{"start", at(1, 7)}, {"end", at(1, 10)}}}};
  // From a call expression, a call statement, the header itself.
  for (Json from : {at(6, 7), at(8, 0), at(8, 4), at(1, 8)}) {
    SCOPED_TRACE(from.dump());
    Json params = {{"textDocument", {{"uri", uri}}}, {"position", from}};
    EXPECT_EQ(result("textDocument/definition", params), header);
  }
  // Not a call: an argument, a keyword, a runtime function without a block.
  for (Json from : {at(6, 12), at(3, 2), at(7, 3)}) {
    EXPECT_TRUE(result("textDocument/definition", {{"textDocument", {{"uri", uri}}}, {"position", from}}).is_null());
  }
  Json params = textPosition(uri, 8, 2);
  params["context"] = {{"includeDeclaration", false}};
  const Json calls = {{{"uri", uri}, {"range", {{"start", at(6, 5)}, {"end", at(6, 10)}}}},
                      {{"uri", uri}, {"range", {{"start", at(8, 0)}, {"end", at(8, 5)}}}}};
  EXPECT_EQ(result("textDocument/references", params), calls);
  params["context"]["includeDeclaration"] = true;
  EXPECT_EQ(result("textDocument/references", params).size(), 3u);
}

TEST_F(Features, SymbolsAreTheBlocksAndTheMainSection) {
  Json symbols = result("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}});
  ASSERT_EQ(symbols.size(), 2u) << symbols.dump();
  EXPECT_EQ(symbols[0]["name"], "AVG");
  EXPECT_EQ(symbols[0]["kind"], 12);
  EXPECT_EQ(symbols[0]["range"], Json({{"start", at(1, 0)}, {"end", at(4, 6)}}));
  EXPECT_EQ(symbols[0]["selectionRange"], Json({{"start", at(1, 7)}, {"end", at(1, 10)}}));
  EXPECT_EQ(symbols[1]["name"], "main");
  EXPECT_EQ(symbols[1]["range"], Json({{"start", at(5, 0)}, {"end", at(9, 8)}}));
}

// A command's first line is a comment: no symbol of its own, and the
// function after it one symbol.
TEST(Symbols, ACommandsFirstLineIsNoFunction) {
  Client client(kServer);
  client.initialize();
  std::string uri = uriOf("command.trd");
  client.open(uri, "#!/usr/bin/env trundlet-run\n[void]F_A\n\tF_NL\nENDDEF\nENTRY\nF_A\n");
  Json symbols = client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["result"];
  ASSERT_EQ(symbols.size(), 2u) << symbols.dump();
  EXPECT_EQ(symbols[0]["name"], "A");
  EXPECT_EQ(symbols[0]["range"], Json({{"start", at(1, 0)}, {"end", at(3, 6)}}));
  EXPECT_EQ(symbols[1]["name"], "main");
}

TEST_F(Features, CompletionOffersKeywordsRuntimeAndOwnFunctions) {
  Json items = result("textDocument/completion", textPosition(uri, 9, 0));
  // For a label that is not offered this records a failure and gives a null item, so the
  // comparison that follows fails too and the test goes on to the next label.
  auto find = [&](const std::string& label) {
    for (const Json& item : items) {
      if (item["label"] == label) return item;
    }
    ADD_FAILURE() << "no item " << label;
    return Json();
  };
  for (const char* keyword : {"IF", "ELSEIF", "ELSE", "ENDIF", "ENDELSEIF", "ENDELSE", "WHILE", "ENDWHILE", "WAIT",
                              "TOSS", "ENDDEF", "ENTRY"}) {
    EXPECT_EQ(find(keyword)["kind"], 14) << keyword;
  }
  // A keyword that takes a value comes with its space; the others alone.
  for (const auto& [keyword, insert] : {std::pair{"IF", "IF "}, std::pair{"ELSEIF", "ELSEIF "}, std::pair{"WHILE", "WHILE "},
                                        std::pair{"WAIT", "WAIT "}, std::pair{"TOSS", "TOSS "}, std::pair{"ELSE", "ELSE"},
                                        std::pair{"ENDWHILE", "ENDWHILE"}}) {
    EXPECT_EQ(find(keyword)["insertText"], insert) << keyword;
  }
  EXPECT_EQ(find("F_PRINT")["detail"], "void PRINT(UNSPEC output)");
  EXPECT_EQ(find("F_CHAR_TO_INT")["detail"], "int CHAR_TO_INT(char fromChar)");
  EXPECT_EQ(find("F_RAND_char")["kind"], 3);
  EXPECT_EQ(find("F_AVG")["detail"], "[int]F_AVG [int]a [int]b");
  // Twelve keywords, ten runtime functions and the script's own AVG: the sum also catches an item
  // offered twice or one that does not belong.
  EXPECT_EQ(items.size(), 12u + 10u + 1u);
}

}  // namespace
}  // namespace lsp_test

namespace lsp_test {
namespace {

TEST(Formatting, IsTrundletFormatWhateverTheClientsOptions) {
  struct Case {
    const char* what;
    std::string text;
    std::string formatted;  // empty: the text is already formatted
  };
  // With carriage returns, IF x still opens a level but ENDIF followed by a CR does not close it,
  // so that line stays one tab in. Only leading tabs are redone: two tabs and a space become one
  // tab and the same space. An ELSEIF comes after the ENDIF of its IF, so it is back at that
  // level.
  const Case cases[] = {
      {"nesting, ELSEIF and ELSE at their IF's level, ENDDEF",
       "[int]F_A [int]a\nIF a=1\nWHILE a<3\na+1 -> a\nENDWHILE\nENDIF\nELSEIF a=2\nTOSS 2\nENDELSEIF\n"
       "ELSE\nTOSS 3\nENDELSE\nTOSS a\nENDDEF\nENTRY\nIF 1=1\n\t\t\tF_NL\nENDIF\n",
       "[int]F_A [int]a\n\tIF a=1\n\t\tWHILE a<3\n\t\t\ta+1 -> a\n\t\tENDWHILE\n\tENDIF\n\tELSEIF a=2\n"
       "\t\tTOSS 2\n\tENDELSEIF\n\tELSE\n\t\tTOSS 3\n\tENDELSE\n\tTOSS a\nENDDEF\nENTRY\nIF 1=1\n\tF_NL\nENDIF\n"},
      {"the spaces of a line stay, after its tabs", "ENTRY\nIF x\n  F_NL\n\t\t F_NL\nENDIF\n",
       "ENTRY\nIF x\n\t  F_NL\n\t F_NL\nENDIF\n"},
      {"carriage returns stay", "ENTRY\nIF x\r\nF_NL\r\nENDIF\r\n", "ENTRY\nIF x\r\n\tF_NL\r\n\tENDIF\r\n"},
      {"already formatted", "ENTRY\nWHILE 1\n\tF_NL\nENDWHILE\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(kServer);
    client.initialize();
    std::string uri = uriOf("format.trd");
    client.open(uri, c.text);
    Json response = client.request("textDocument/formatting",
                                   {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
    ASSERT_TRUE(response["result"].is_array()) << response.dump();
    std::string expected = c.formatted.empty() ? c.text : c.formatted;
    EXPECT_EQ(appliedEdits(c.text, response["result"]), expected);
    // The library is checked apart from the written text, so a change in its layout that the
    // server follows still shows up in the comparison above.
    EXPECT_EQ(appliedEdits(c.text, response["result"]), trundlet::reindent(c.text).text) << "not trundlet-format's";
    if (c.formatted.empty()) {
      // The edit list itself must be empty; edits that put the same text back would pass the
      // comparisons above but not this one.
      EXPECT_TRUE(response["result"].empty());
    }
  }
}

TEST(Formatting, ARangeReindentsOnlyTheLinesItTouches) {
  Client client(kServer);
  client.initialize();
  std::string uri = uriOf("range.trd");
  const std::string text = "ENTRY\nIF a\nF_NL\nIF b\nF_NL\nENDIF\nENDIF\n";
  client.open(uri, text);
  Json response = client.request("textDocument/rangeFormatting",
                                 {{"textDocument", {{"uri", uri}}},
                                  {"range", {{"start", at(3, 2)}, {"end", at(5, 0)}}},
                                  {"options", {{"tabSize", 8}, {"insertSpaces", false}}}});
  EXPECT_EQ(appliedEdits(text, response["result"]), "ENTRY\nIF a\nF_NL\n\tIF b\n\t\tF_NL\nENDIF\nENDIF\n");
}

}  // namespace
}  // namespace lsp_test
