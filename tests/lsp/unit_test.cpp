// The server's own parts, in memory: positions in both encodings, the
// message reader however the bytes arrive, the reading of a compiler's
// messages, and the settings of compiling.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "compiler_messages.h"
#include "diagnostics.h"
#include "documents.h"
#include "framing.h"
#include "json_input.h"
#include "positions.h"
#include "protocol.h"
#include "rpc.h"
#include "settings.h"

namespace trundlet_lsp {
namespace {

TEST(Positions, BytesAndProtocolPositionsMapBothWays) {
  // "a\xc3\xa9" is a and \u00e9; "\xe2\x82\xac" the euro sign, three bytes and
  // one UTF-16 unit (as CJK); "\xf0\x9f\x98\x80" an emoji, two UTF-16 units.
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z\r\nx\ry\n";
  LineIndex lines(text);
  struct Case {
    std::size_t offset;
    Position utf16, utf8;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}},   {1, {0, 1}, {0, 1}},   {3, {0, 2}, {0, 3}},
      {6, {0, 3}, {0, 6}},   {10, {0, 5}, {0, 10}}, {11, {0, 6}, {0, 11}},
      {13, {1, 0}, {1, 0}},  {15, {2, 0}, {2, 0}},  {17, {3, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    for (auto [encoding, position] : {std::pair{Encoding::utf16, c.utf16}, std::pair{Encoding::utf8, c.utf8}}) {
      Position found = lines.positionOf(text, c.offset, encoding);
      EXPECT_EQ(found.line, position.line);
      EXPECT_EQ(found.character, position.character);
      EXPECT_EQ(lines.offsetOf(text, position, encoding), c.offset);
    }
  }
  // Inside the emoji's units, past a line's end, past the text's end.
  EXPECT_EQ(lines.offsetOf(text, {0, 4}, Encoding::utf16), 6u);
  EXPECT_EQ(lines.offsetOf(text, {0, 99}, Encoding::utf16), 11u);
  EXPECT_EQ(lines.offsetOf(text, {1, 99}, Encoding::utf8), 14u);
  EXPECT_EQ(lines.offsetOf(text, {99, 0}, Encoding::utf8), text.size());
  // Looked for from any line, before or after it, a line is the same.
  for (std::size_t offset = 0; offset <= text.size(); ++offset) {
    for (std::size_t from = 0; from <= lines.protocolLines() + 1; ++from) {
      EXPECT_EQ(lines.protocolLineOf(offset, from), lines.protocolLineOf(offset)) << offset << " " << from;
    }
  }
  // The translator's lines end at line feeds only.
  EXPECT_EQ(lines.scriptLines(), 2u);
  EXPECT_EQ(lines.scriptLineOf(15), 2u);
  EXPECT_EQ(lines.scriptLineEnd(text, 1), 11u);
}

// Offsets past 4 GiB, which no test can hold a text for, are kept whole: a
// text that long keeps eight bytes an offset, and its searches agree.
TEST(Positions, OffsetsPastFourGibibytesStayWhole) {
  const std::size_t far = std::size_t{1} << 33;
  for (std::size_t last : {std::size_t{100}, far + 10}) {
    SCOPED_TRACE(last);
    Offsets offsets;
    offsets.reserve(4, last);
    const std::vector<std::size_t> kept = {0, 5, 9, last - 1};
    for (std::size_t offset : kept) offsets.push_back(offset);
    ASSERT_EQ(offsets.size(), kept.size());
    EXPECT_EQ(offsets.back(), last - 1);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(offsets[i], kept[i]);
      EXPECT_EQ(offsets.upperBound(0, kept.size(), kept[i]), i + 1);
    }
    EXPECT_EQ(offsets.upperBound(1, 3, 0), 1u);
    EXPECT_EQ(offsets.upperBound(0, 4, last), 4u);
  }
}

// The cursor that the diagnostics of a long line walk with finds what the
// whole count from the line's start finds, for offsets in order, offsets
// inside a character, and offsets that go back or on to another line.
TEST(Positions, CursorsCountOnAsTheWholeCountDoes) {
  const std::vector<std::string> pieces = {"a",    "\t",       "\r",           "\n",
                                           "\r\n", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                           "\x80", "\xf0"};
  std::mt19937 random(27);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += pieces[random() % pieces.size()];
    LineIndex lines(text);
    for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
      PositionCursor cursor(lines, text, encoding);
      for (std::size_t offset = 0; offset <= text.size() + 1; offset += random() % 4) {
        // Now and then a step back.
        std::size_t asked = random() % 8 == 0 ? offset / 2 : offset;
        SCOPED_TRACE("offset " + std::to_string(asked) + " of " + std::to_string(text.size()));
        Position whole = lines.positionOf(text, asked, encoding),
                 counted = cursor.positionOf(asked);
        EXPECT_EQ(counted.line, whole.line);
        EXPECT_EQ(counted.character, whole.character);
      }
    }
  }
}

// The stream of a few messages, good and bad, and the bodies to get from it.
const std::string kStream = "Content-Length: 2\r\n\r\n{}"
                            "Content-Type: none\r\n\r\n"
                            "content-length:3\r\nX-Other: 1\r\n\r\n[1]"
                            "Content-Length: 5\r\n\r\n{\"a\":1}"  // too short: the tail is garbage
                            "Content-Length: 4\r\n\r\nnull"
                            "Content-Length: 77777777777\r\n\r\n"
                            "Content-Length: 0\r\n\r\n";
const std::vector<std::string> kBodies = {"{}", "[1]", "{\"a\":", "null", ""};

TEST(MessageReader, GivesTheSameBodiesHoweverTheBytesArrive) {
  for (std::size_t chunk : {kStream.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}}) {
    SCOPED_TRACE(chunk);
    MessageReader reader(1 << 20);
    std::vector<std::string> bodies;
    for (std::size_t at = 0; at < kStream.size(); at += chunk) {
      reader.feed(std::string_view(kStream).substr(at, chunk));
      for (std::string body; reader.next(body);) bodies.push_back(body);
    }
    EXPECT_EQ(bodies, kBodies);
    EXPECT_EQ(reader.skipped(), 2u) << "the header without a length, and the one past the limit";
    EXPECT_FALSE(reader.holdsPart());
  }
}

// A large body is handed over rather than copied: what comes after it, in
// the same read or a later one, is still read.
TEST(MessageReader, ALargeBodyHandedOverLeavesTheStreamWhole) {
  const std::string large(MessageReader::kMoveAtLeast + 3, 'x');
  const std::string stream = header(large.size()) + large + header(2) + "{}" + header(large.size()) + large;
  for (std::size_t chunk : {stream.size(), std::size_t{4096}, large.size()}) {
    SCOPED_TRACE(chunk);
    MessageReader reader;
    std::vector<std::string> bodies;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.feed(std::string_view(stream).substr(at, chunk));
      for (std::string body; reader.next(body);) bodies.push_back(body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{large, "{}", large}));
    EXPECT_FALSE(reader.holdsPart());
  }
}

TEST(MessageReader, GarbageWithoutAHeaderEndIsDroppedNotHeld) {
  MessageReader reader;
  std::string body;
  reader.feed(std::string(100000, 'x'));
  EXPECT_FALSE(reader.next(body));
  EXPECT_GE(reader.skipped(), 1u);
  reader.feed("\r\n\r\nContent-Length: 1\r\n\r\n7");
  ASSERT_TRUE(reader.next(body));
  EXPECT_EQ(body, "7");
}

// A body read by simdjson gives the value that nlohmann-json's own parser
// gives, and one that either refuses is no JSON, as nlohmann-json says.
TEST(ParseJson, GivesWhatNlohmannJsonsParserGives) {
  const std::string cases[] = {
      // values of every kind, and numbers of each of nlohmann-json's types
      R"({"a":[1,-2,3.5,1e3,18446744073709551615,-9223372036854775808,true,false,null,"s",{}],"b":{}})",
      "-0", "1E-2", R"("\u00e9\ud83d\ude00\n\"\\\/")",
      // a name given twice keeps its last value; space around everything
      " { \"k\" : 1 , \"k\" : [ 2 ] } ", "[[[[[]]]]]",
      // what simdjson refuses and nlohmann-json reads: integers past 64 bits
      "[18446744073709551616,-9223372036854775809]",
      // no JSON to either
      "", "{", R"({"a":1,})", "[1] [2]", "tru", "\"\xff\"", "\"\x01\"", R"("\ud800")", "01", "1e999",
      std::string("{\"a\":1}\0", 8),
      // long strings, the first of which takes the body's storage
      "{\"t\":\"" + std::string(MessageReader::kMoveAtLeast, 'x') + "\\t\\u00e9\",\"u\":[\"" +
          std::string(MessageReader::kMoveAtLeast + 1, 'y') + "\"]}",
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    Json expected = Json::parse(body, nullptr, false);
    Json found = parseJson(body);
    EXPECT_EQ(found.is_discarded(), expected.is_discarded());
    if (!expected.is_discarded()) {
      EXPECT_EQ(found.dump(), expected.dump());
    }
  }
}

// The notification written without a JSON value for each diagnostic is,
// byte for byte, the one that the JSON values make: texts that need
// escaping or are no UTF-8, lines that carriage returns end, a character
// of two UTF-16 units, no diagnostics at all, and two lists one after the other.
TEST(DiagnosticsNotification, IsTheMessageTheJsonValuesWrite) {
  const Document document("ENTRY\r\nx \"q\\\t\x01\nbad \xf0\x9f\x98\x80 \xff\xfe\rline\nF_A\n", 7);
  const std::vector<Diagnostic> found = translatorDiagnostics(document);
  ASSERT_FALSE(found.empty());
  const std::vector<Diagnostic> compiler = {
      {{1, 4}, Severity::error, "c++", "a \"quoted\" \xc3\xa9 and \x7f\x1f"},
      {{document.text().size(), document.text().size()}, Severity::note, "c++", ""}};
  const std::vector<Diagnostic> none;
  struct Case {
    const char* what;
    const char* uri;
    std::vector<const std::vector<Diagnostic>*> lists;
  };
  const Case cases[] = {
      {"the translator's alone", "file:///a%20b.trd", {&found, &none}},
      {"the translator's and the compiler's", "file:///\"odd\"\\uri", {&found, &compiler}},
      {"none", "file:///e.trd", {&none, &none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
      Json diagnostics = Json::array();
      for (const std::vector<Diagnostic>* list : c.lists) {
        for (Json& d : diagnosticsJson(document, *list, encoding)) diagnostics.push_back(std::move(d));
      }
      Json params = {{"uri", c.uri}, {"version", 7}, {"diagnostics", std::move(diagnostics)}};
      EXPECT_EQ(diagnosticsNotification(c.uri, document, c.lists, encoding),
                serialize(notificationMessage("textDocument/publishDiagnostics", std::move(params))));
    }
  }
}

// Each diagnostic as "line-end severity message".
std::vector<std::string> marksOf(const Json& found) {
  std::vector<std::string> marks;
  for (const Json& d : found) {
    marks.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + "-" +
                    std::to_string(d["range"]["end"]["character"].get<int>()) + " " +
                    std::to_string(d["severity"].get<int>()) + " " + d["message"].get<std::string>());
  }
  return marks;
}

// Only the script's lines count, with the compiler's severity; an error in
// the prelude lands on the script line that the compiler names as its cause.
TEST(CompilerMessages, LandOnTheScriptLinesThatCausedThem) {
  Document document("ENTRY\nF_A\nF_B\n", 1);
  struct Case {
    const char* what;
    std::string output;
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      {"the script's lines, and what is not one",
       "script.trd: In function 'int main()':\n"
       "script.trd:2:1: error: 'A' was not declared in this scope\n"
       "/tmp/x/script.cpp:30:5: error: in the prelude\n"
       "script.trd:3: warning: without a column\n"
       "script.trd:3:2: note: a note\n"
       "script.trd:99:1: fatal error: past the end\n"
       "other.trd:2:1: error: another file\n"
       "script.trd:x:1: error: no number\n",
       {"1-3 1 'A' was not declared in this scope", "2-3 2 without a column", "2-3 3 a note",
        "2-3 1 past the end"}},
      {"GCC names the cause before the prelude's error",
       "/tmp/trundlet-lsp-a:b/script.cpp: In instantiation of 'void PRINT(UNSPEC) [with UNSPEC = X]':\n"
       "script.trd:3:6:   required from here\n"
       "/tmp/trundlet-lsp-a:b/script.cpp:21:5: error: no match for 'operator<<'\n"
       "In file included from /usr/include/c++/12/iostream:39,\n"
       "/usr/include/c++/12/ostream:108:7: note: candidate: 'operator<<'\n",
       {"2-3 1 in the prelude: no match for 'operator<<'"}},
      {"Clang names it in a note after the error",
       "/tmp/x/script.cpp:21:5: error: invalid operands to binary expression\n"
       "script.trd:2:1: note: in instantiation of 'PRINT<X>' requested here\n"
       "/usr/include/c++/12/ostream:517:5: note: candidate function template not viable\n",
       {"1-3 1 in the prelude: invalid operands to binary expression",
        "1-3 3 in instantiation of 'PRINT<X>' requested here"}},
      {"a warning in the prelude that names no cause of its own is dropped",
       "script.trd:2:1: error: first\n"
       "script.trd:2:1: note: see here\n"
       "/tmp/x/script.cpp:50:8: warning: use of old-style cast\n"
       "script.trd:3:6:   required from here\n"
       "script.trd:3:1: error: second\n",
       {"1-3 1 first", "1-3 3 see here", "2-3 1 second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json found = diagnosticsJson(document, compilerDiagnostics(c.output, "script.trd", document),
                                 Encoding::utf16);
    EXPECT_EQ(marksOf(found), c.marks);
  }
}

}  // namespace
}  // namespace trundlet_lsp

namespace trundlet_lsp {
namespace {

// The reason given for an invalid line names the slip that the core finds.
TEST(WhyInvalid, NamesTheSlip) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty line"},
      {"ENDIF\r", "carriage return"},
      {"  IF a=b", "spaces before"},
      {"WHILE", "WHILE needs a space"},
      {"if a=b", "upper case: IF"},
      {"ENDIF ", "trailing space"},
      {"a -> ", "needs a target"},
      {"[int]x", "typed value needs the arrow"},
      {"ENDDEF", "ends nothing"},
      {"hello", "no kind of line"},
  };
  for (const auto& [line, reason] : cases) {
    trundlet::Facts facts = trundlet::lineFacts("ENTRY\n" + std::string(line) + "\n");
    ASSERT_EQ(facts.lines.size(), 2u);
    std::string why = whyInvalid(facts.lines[1]);
    EXPECT_NE(why.find(reason), std::string::npos) << '"' << line << "\": " << why;
  }
}

}  // namespace
}  // namespace trundlet_lsp

namespace trundlet_lsp {
namespace {

// The bounds of compiling: a value of the wrong type, or a time limit of no
// time, keeps the setting; fewer compiles at once than one are one; a limit
// past a day is a day.
TEST(Settings, CompilesAtOnceAndTheTimeLimitKeepTheirBounds) {
  struct Case {
    const char* what;
    Json given;
    std::size_t most;
    std::chrono::milliseconds limit;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"left out: as many as processors, ten seconds", Json::object(), processors(),
       milliseconds(10000)},
      {"set, under trundlet",
       {{"trundlet", {{"maxCompiles", 3}, {"compileTimeLimit", 2.5}}}},
       3,
       milliseconds(2500)},
      {"a fraction of a millisecond is one",
       {{"compileTimeLimit", 0.0001}},
       processors(),
       milliseconds(1)},
      {"none or fewer", {{"maxCompiles", 0}, {"compileTimeLimit", 0}}, 1, milliseconds(10000)},
      {"negative", {{"maxCompiles", -4}, {"compileTimeLimit", -1}}, 1, milliseconds(10000)},
      {"wrong types",
       {{"maxCompiles", 2.5}, {"compileTimeLimit", "5"}},
       processors(),
       milliseconds(10000)},
      {"a week", {{"compileTimeLimit", 604800}}, processors(), milliseconds(86400000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileSettings settings;
    EXPECT_FALSE(readSettings(c.given, settings)) << "no compiler came";
    EXPECT_EQ(settings.most, c.most);
    EXPECT_EQ(settings.timeLimit, c.limit);
  }
}

// Progress is used only when the client says it takes it, in the type the
// protocol gives; anything else in its place is no offer, never a failure.
TEST(Settings, ProgressIsOfferedOnlyAsTheProtocolSaysIt) {
  const std::pair<const char*, Json> cases[] = {
      {"offered", {{"capabilities", {{"window", {{"workDoneProgress", true}}}}}}},
      {"declined", {{"capabilities", {{"window", {{"workDoneProgress", false}}}}}}},
      {"left out", {{"capabilities", Json::object()}}},
      {"not a boolean", {{"capabilities", {{"window", {{"workDoneProgress", "yes"}}}}}}},
      {"window not an object", {{"capabilities", {{"window", 5}}}}},
      {"capabilities not an object", {{"capabilities", Json::array()}}},
      {"no parameters", nullptr},
  };
  for (const auto& [what, params] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(progressOffered(params), std::string(what) == "offered");
  }
}

// The pause before a typed text's compile: none is a compile at every
// change; a negative one or one of the wrong type keeps the setting; past a
// minute is a minute.
TEST(Settings, TheTypingPauseKeepsItsBounds) {
  struct Case {
    const char* what;
    Json given;
    bool whileTyping;
    std::chrono::milliseconds pause;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"left out: on, half a second", Json::object(), true, milliseconds(500)},
      {"set, under trundlet",
       {{"trundlet", {{"compileWhileTyping", false}, {"compileDelay", 0.25}}}},
       false,
       milliseconds(250)},
      {"no pause", {{"compileDelay", 0}}, true, milliseconds(0)},
      {"negative", {{"compileDelay", -1}}, true, milliseconds(500)},
      {"wrong types", {{"compileWhileTyping", "no"}, {"compileDelay", "1"}}, true, milliseconds(500)},
      {"an hour", {{"compileDelay", 3600}}, true, milliseconds(60000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileSettings settings;
    readSettings(c.given, settings);
    EXPECT_EQ(settings.whileTyping, c.whileTyping);
    EXPECT_EQ(settings.typingPause, c.pause);
  }
}

}  // namespace
}  // namespace trundlet_lsp
