// The indentation: cases as a table, line ranges, the examples, and the
// property that the translator cannot tell a formatted script from its
// original.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "format_property.h"
#include "process.h"

namespace {

std::string reindent(std::string_view bytes, std::size_t first = 1, std::size_t last = SIZE_MAX) {
  trundlet::Reindented reindented = trundlet::reindent(bytes, first, last);
  EXPECT_EQ(reindented.status, trundlet::Status::ok);
  return reindented.text;
}

std::vector<std::size_t> depths(std::string_view bytes) { return trundlet::outline(bytes).depths; }

struct Case {
  const char* what;
  std::string script;
  std::string formatted;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Nesting: each IF and WHILE opens a level, its block end closes it.
      {"nesting in the main section", "ENTRY\nWHILE a\nIF b\nF_X\nENDIF\nENDWHILE\nF_NL\n",
       "ENTRY\nWHILE a\n\tIF b\n\t\tF_X\n\tENDIF\nENDWHILE\nF_NL\n"},
      {"nesting in a definition body, over tabs that were wrong",
       "[void]F_A\n\t\t\tWHILE a\nIF b\nTOSS 1\n\t\t\t\tENDIF\nENDWHILE\nENDDEF\n",
       "[void]F_A\n\tWHILE a\n\t\tIF b\n\t\t\tTOSS 1\n\t\tENDIF\n\tENDWHILE\nENDDEF\n"},
      // A branch is closed before the next opens, so ELSEIF and ELSE stand
      // where their IF stands.
      {"IF, ELSEIF and ELSE",
       "ENTRY\nIF a\nF_X\nENDIF\n\t\tELSEIF b\nF_Y\nENDELSEIF\nELSE\nF_Z\nENDELSE\n",
       "ENTRY\nIF a\n\tF_X\nENDIF\nELSEIF b\n\tF_Y\nENDELSEIF\nELSE\n\tF_Z\nENDELSE\n"},
      {"an ELSE inside an IF that was not closed nests as its braces do",
       "ENTRY\nIF a\nF_X\nELSE\nF_Y\nENDELSE\nENDIF\n",
       "ENTRY\nIF a\n\tF_X\n\tELSE\n\t\tF_Y\n\tENDELSE\nENDIF\n"},
      // Headers, ENDDEF, ENTRY and comments between blocks at level 0;
      // comments inside a body at the level they stand at.
      {"headers, ENDDEF, ENTRY and comments",
       "\t$ top\n\t[int]F_A [int]x\n$ in the body\nTOSS x\n\tENDDEF\n\t$ between\n"
       "[void]F_B\nENDDEF\n\t\tENTRY\n\t$ main\nF_NL",
       "$ top\n[int]F_A [int]x\n\t$ in the body\n\tTOSS x\nENDDEF\n$ between\n"
       "[void]F_B\nENDDEF\nENTRY\n$ main\nF_NL"},
      {"a stray block end never leaves its body or goes below level 0",
       "[void]F_A\nENDIF\nF_X\nENDDEF\nENTRY\nENDWHILE\n\tF_Y\n",
       "[void]F_A\n\tENDIF\n\tF_X\nENDDEF\nENTRY\nENDWHILE\nF_Y\n"},
      // The first line of a command is a comment, not a header whose body
      // would take the definitions.
      {"a \"#!\" first line", "#!/usr/bin/env trundlet-run\n[void]F_A\nF_X\nENDDEF\nENTRY\nF_A\n",
       "#!/usr/bin/env trundlet-run\n[void]F_A\n\tF_X\nENDDEF\nENTRY\nF_A\n"},
      {"a \"#!\" line further down is a header", "$ c\n#!x\nF_Y\nENDDEF\n",
       "$ c\n#!x\n\tF_Y\nENDDEF\n"},
      {"a body without ENDDEF reaches the end, ENTRY included", "[void]F_A\nIF a\nENTRY\nF_X",
       "[void]F_A\n\tIF a\n\t\tENTRY\n\t\tF_X"},
      // Leading spaces make another line of it; they and everything after
      // the leading tabs stay, tabs inside the line too.
      {"leading spaces and inner tabs stay",
       "ENTRY\nWHILE a\n  F_X\n\t  $ spaced\n IF b\nF_PRINT\tx\n \tF_Y\nENDWHILE\n",
       "ENTRY\nWHILE a\n\t  F_X\n\t  $ spaced\n\t IF b\n\tF_PRINT\tx\n\t \tF_Y\nENDWHILE\n"},
      // A carriage return stays, and keeps ENDIF, ENDDEF and ENTRY from being
      // what they look like: the body runs on to the end.
      {"CR line ends", "[void]F_A\r\nIF x\r\nF_P\r\nENDIF\r\nENDDEF\r\nENTRY\r\n",
       "[void]F_A\r\n\tIF x\r\n\t\tF_P\r\n\t\tENDIF\r\n\t\tENDDEF\r\n\t\tENTRY\r\n"},
      {"CR line ends in a block, and a line of tabs before one",
       "ENTRY\nWHILE 1\r\nF_X\r\n\t\t\r\nENDWHILE\n", "ENTRY\nWHILE 1\r\n\tF_X\r\n\r\nENDWHILE\n"},
      // The blank-line trap: between blocks an empty line is a header, so
      // the block it opens takes the lines up to the next ENDDEF.
      {"an empty line between blocks opens one",
       "[void]F_A\nF_X\nENDDEF\n\n[void]F_B\nF_Y\nENDDEF\nENTRY\nF_A\n",
       "[void]F_A\n\tF_X\nENDDEF\n\n\t[void]F_B\n\tF_Y\nENDDEF\nENTRY\nF_A\n"},
      {"empty lines and lines of tabs stay empty, whatever their depth",
       "ENTRY\nWHILE a\n\n\t\t\nF_X\n\t\nENDWHILE\n", "ENTRY\nWHILE a\n\n\n\tF_X\n\nENDWHILE\n"},
      {"a last line of tabs alone keeps them, as it is a line", "ENTRY\nF_X\n\t\t",
       "ENTRY\nF_X\n\t\t"},
      {"nothing at all", "", ""},
  };
  return table;
}

TEST(Reindent, EachCaseGivesItsFormattedText) {
  for (const Case& c : cases()) {
    EXPECT_EQ(reindent(c.script), c.formatted) << c.what;
  }
}

// Formatted text is left alone, and neither text translates differently.
TEST(Reindent, FormattedTextStaysAndTranslatesAsTheOriginal) {
  for (const Case& c : cases()) {
    EXPECT_EQ(reindent(c.formatted), c.formatted) << c.what;
    EXPECT_EQ(trundlet_fuzz::brokenFormatProperty(c.script), "") << c.what;
  }
}

TEST(Reindent, TheExamplesAreFormatted) {
  for (const char* name : {"hello.trd", "fib.trd", "guesser.trd"}) {
    std::string script = testing_support::readFile(std::string(EXAMPLES_DIR) + "/" + name);
    ASSERT_FALSE(script.empty()) << name;
    EXPECT_EQ(reindent(script), script) << name;
  }
}

// The formatter's property on the fuzz target's seeds, which reach the
// translator's corners: NUL bytes, CR line ends, long lines.
TEST(Reindent, TheFuzzSeedsKeepTheProperty) {
  std::filesystem::path seeds = std::filesystem::path(TRUNDLET_FUZZ_DIR) / "corpus";
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    std::string script = testing_support::readFile(entry.path().string());
    EXPECT_EQ(trundlet_fuzz::brokenFormatProperty(script), "") << entry.path();
  }
}

// Blocks that are never closed: the text grows by a bounded number of tabs
// a line, not with the depth, and still translates as before.
TEST(Reindent, ADepthBeyondTheDeepestGetsTheDeepestTabs) {
  std::string script = "ENTRY\n";
  for (int i = 0; i < 5000; ++i) script += "IF a\n";
  script += "F_X\n";
  const std::string formatted = reindent(script);
  EXPECT_EQ(depths(script).back(), 5000u);
  EXPECT_EQ(formatted.substr(formatted.size() - 68), std::string(64, '\t') + "F_X\n");
  EXPECT_LE(formatted.size(), script.size() + 64 * 5001);
  EXPECT_EQ(trundlet_fuzz::brokenFormatProperty(script), "");
}

// Only the lines asked for change; the others keep their tabs.
TEST(Reindent, OnlyTheLinesOfTheRangeChange) {
  const std::string script = "ENTRY\n\t\tWHILE a\nIF b\nF_X\n\t\t\tENDIF\nENDWHILE\n";
  struct Range {
    std::size_t first, last;
    std::string formatted;
  } ranges[] = {
      {1, SIZE_MAX, "ENTRY\nWHILE a\n\tIF b\n\t\tF_X\n\tENDIF\nENDWHILE\n"},
      {3, 4, "ENTRY\n\t\tWHILE a\n\tIF b\n\t\tF_X\n\t\t\tENDIF\nENDWHILE\n"},
      {5, 5, "ENTRY\n\t\tWHILE a\nIF b\nF_X\n\tENDIF\nENDWHILE\n"},
      {4, 2, script},
      {7, 9, script},
  };
  for (const Range& range : ranges) {
    EXPECT_EQ(reindent(script, range.first, range.last), range.formatted)
        << range.first << ".." << range.last;
  }
}

// Gathers the pieces a re-indenting hands on, and stops after `stopAfter`.
class Pieces : public trundlet::ReindentReceiver {
 public:
  explicit Pieces(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  bool take(std::string_view piece) override {
    sizes.push_back(piece.size());
    text.append(piece);
    return sizes.size() < stopAfter_;
  }
  std::string text;
  std::vector<std::size_t> sizes;

 private:
  std::size_t stopAfter_;
};

// Handed on in pieces, the text is the whole text: across the buffer's end,
// for a line longer than the buffer, and for lines with tabs inside them.
TEST(Reindent, ThePiecesMakeTheWholeText) {
  std::string manyLines = "ENTRY\n";
  while (manyLines.size() < 3 * trundlet::kReindentPiece)
    manyLines += "IF a\n\tx\t+1 -> x\nENDIF\n";
  const std::string scripts[] = {
      manyLines,
      "ENTRY\nIF a\n\t\t\t" + std::string(trundlet::kReindentPiece + 5, 'x') + " -> y\nF_X",
      "[void]F_A\n\t\t\tWHILE\ta\nF_\tX\n\tENDWHILE\t\nENDDEF\n\t\t",
  };
  for (const std::string& script : scripts) {
    Pieces pieces;
    EXPECT_EQ(trundlet::reindent(script, pieces), trundlet::Status::ok);
    EXPECT_TRUE(pieces.text == reindent(script)) << script.substr(0, 40);
    EXPECT_EQ(trundlet_fuzz::brokenFormatProperty(script), "") << script.substr(0, 40);
  }
  Pieces pieces;
  ASSERT_EQ(trundlet::reindent(manyLines, pieces), trundlet::Status::ok);
  EXPECT_GE(pieces.sizes.size(), 3u);
  for (std::size_t size : pieces.sizes) EXPECT_LE(size, trundlet::kReindentPiece);
}

// A receiver that stops is handed nothing more, and the status says so.
TEST(Reindent, AReceiverThatStopsIsHandedNothingMore) {
  std::string script = "ENTRY\n";
  while (script.size() < 3 * trundlet::kReindentPiece) script += "F_PRINT x\n";
  Pieces pieces(1);
  EXPECT_EQ(trundlet::reindent(script, pieces), trundlet::Status::unwritable);
  EXPECT_EQ(pieces.sizes.size(), 1u);
}

// One depth per line as the translator counts lines: the last line needs
// no line feed, and a final line feed adds none.
TEST(Depths, OnePerLine) {
  EXPECT_EQ(depths("ENTRY\nIF a\nF_X"), (std::vector<std::size_t>{0, 0, 1}));
  EXPECT_EQ(depths("ENTRY\nIF a\nF_X\n"), (std::vector<std::size_t>{0, 0, 1}));
  EXPECT_EQ(depths("[void]F_A\n\nENDDEF\n"), (std::vector<std::size_t>{0, 1, 0}));
  EXPECT_TRUE(depths("").empty());
}

}  // namespace
