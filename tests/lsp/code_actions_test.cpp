// Quick fixes over random scripts: each fix, applied, leaves a script in
// which the report it names is gone from its line, and changes the C++ of
// no line it does not edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "code_actions.h"
#include "diagnostics.h"
#include "documents.h"

namespace trundlet_lsp {
namespace {

// `text` with `edits` made, from the last back so that each range holds.
std::string applied(std::string text, std::vector<TextEdit> edits) {
  // The ranges are byte offsets into the text as it was. An edit changes the length of what
  // follows it, so going from the highest offset down leaves the others valid, provided that none
  // overlap.
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.range.from > b.range.from; });
  for (const TextEdit& edit : edits) {
    text.replace(edit.range.from, edit.range.to - edit.range.from, edit.text);
  }
  return text;
}

// How often each message stands on each script line of `document`.
std::map<std::pair<std::size_t, std::string>, int> reportsOf(const Document& document) {
  // Counted, not just noted as present: when a line has the same message twice and a fix mends
  // one, 2 falls to 1.
  std::map<std::pair<std::size_t, std::string>, int> counted;
  for (const Diagnostic& diagnostic : translatorDiagnostics(document)) {
    ++counted[{document.lines().scriptLineOf(diagnostic.range.from), diagnostic.message}];
  }
  return counted;
}

// Builds an optional function of 0 to 4 statements, then ENTRY and 0 to 7 more. Blocks are opened
// and closed at random, so many scripts are unbalanced on purpose: the fixes must hold in broken
// scripts as well.
std::string randomScript(std::mt19937& random) {
  // Lines with slips and the lines they are meant to be, escapes that exist and not.
  static const std::vector<std::string> statements = {
      "IF a=1",      "if a=1",        "  IF a=1",     " \tF_NL",       "ENDIF",          "endif",
      "ENDIF  ",     "ElseIf b",      "WHILE x<3",    "w\thile x<3",   "F_PRINT a@Qb",   "F_PRINT @@Q",
      "F_PRINT x@",  "x@ -> y",       "a@Q -> b",     "F_PRINT @\tx",  "hello",          "else",
      "elsewhere",   "$ note",        "  hello",      "F_PRINT @A@_",  "  x@Q -> y",     "ENDDEF ",
      "toss 1",      "  ENDWHILE",    "F_PRINT @",    "IF",            "x@_ -> y",       "ENDWHILE",
  };
  std::string script;
  // One script in four has Windows line ends.
  std::string end = random() % 4 == 0 ? "\r\n" : "\n";
  auto line = [&](const std::string& text) {
    // Up to two tabs go before the statement's own indent. In a Windows script about one line in
    // eight still ends in a bare line feed, which gives mixed line ends.
    script += std::string(random() % 3, '\t') + text + (random() % 8 == 0 ? "\n" : end);
  };
  if (random() % 2 == 0) {
    script += "[int]F_A [int]a" + end;
    for (auto i = random() % 5; i > 0; --i) line(statements[random() % statements.size()]);
    script += "ENDDEF" + end;
  }
  script += "ENTRY" + end;
  for (auto i = random() % 8; i > 0; --i) line(statements[random() % statements.size()]);
  // A third of the scripts end without a line end, so that edits at the very end of the text are
  // tried too.
  if (random() % 3 == 0) script += statements[random() % statements.size()];
  return script;
}

// Asks for the fixes at the start of each line and applies each one alone to the original script,
// then compares reports and generated C++ before and after.
TEST(QuickFixes, EachRemovesItsReportAndChangesNoOtherLine) {
  // The seed is fixed, so a failure comes back when the same build runs again.
  std::mt19937 random(25);
  std::size_t tried = 0;
  std::set<std::string> titles;
  for (int round = 0; round < 400; ++round) {
    Document document(randomScript(random), 1);
    const std::string& text = document.text();
    auto before = reportsOf(document);
    trundlet::Facts old = trundlet::lineFacts(text);
    for (std::size_t number = 1; number <= document.lines().scriptLines(); ++number) {
      std::size_t start = document.lines().scriptLineStart(number);
      for (const QuickFix& fix : quickFixes(document, start, start)) {
        SCOPED_TRACE("script:\n" + text + "\nfix: " + fix.title + " on line " + std::to_string(number));
        ++tried;
        // Cuts off what varies from case to case: "Write the @ out: @AQ" counts as "Write the @
        // out". A title without a colon is kept whole, as find then gives npos.
        titles.insert(fix.title.substr(0, fix.title.find(':')));
        Document after(applied(text, fix.edits), 2);
        // The comparisons below go by line number, so they mean something only while no fix adds
        // or removes a line.
        ASSERT_EQ(after.lines().scriptLines(), document.lines().scriptLines());
        auto now = reportsOf(after);
        std::size_t reported = document.lines().scriptLineOf(fix.fixes.range.from);
        std::pair<std::size_t, std::string> report{reported, fix.fixes.message};
        // A report that is gone reads as 0, since operator[] adds a missing entry with that count.
        // A fix that names a report the script never had fails as well, because 0 is not less than
        // 0.
        EXPECT_LT(now[report], before[report]) << "the report stays";
        std::set<std::size_t> edited;
        // Line numbers count from 1 here but the facts are indexed from 0, hence the i + 1 below.
        for (const TextEdit& edit : fix.edits) edited.insert(document.lines().scriptLineOf(edit.range.from));
        trundlet::Facts fixed = trundlet::lineFacts(after.text());
        ASSERT_EQ(fixed.lines.size(), old.lines.size());
        for (std::size_t i = 0; i < old.lines.size(); ++i) {
          if (edited.count(i + 1) == 0) {
            EXPECT_EQ(fixed.lines[i].cpp, old.lines[i].cpp) << "line " << i + 1;
          }
        }
      }
    }
  }
  // Every kind of fix was tried, many times over.
  EXPECT_GT(tried, 1000u);
  // The sets must be equal, so a new kind of fix needs its title here and, if no statement in
  // randomScript sets it off yet, one that does.
  EXPECT_EQ(titles, (std::set<std::string>{"Indent with tabs, as the formatter does", "Remove the spaces after the block end",
                                           "Save with line feeds", "Use @A (@)", "Use @_ (a space)", "Write ELSE in upper case",
                                           "Write ELSEIF in upper case", "Write ENDIF in upper case",
                                           "Write IF in upper case", "Write TOSS in upper case", "Write WHILE in upper case",
                                           "Write the @ out"}));
}

// The fixes of one line, as an editor shows them.
TEST(QuickFixes, WhatEachReportIsOffered) {
  // The line counts from 1, and the fixes are listed in the order in which they must be offered.
  struct Case {
    const char* what;
    std::string script;
    std::size_t line;
    std::vector<std::pair<std::string, std::string>> fixes;  // title, and the script's line after it
  };
  // For "F_PRINT x@", writing the @ out gives "x@A", the same line that "Use @A" would give, and
  // just one of the two is expected.
  const Case cases[] = {
      {"an unknown escape: written out, or an escape that exists", "ENTRY\nF_PRINT a@Qb\n", 2,
       {{"Write the @ out: @AQ", "F_PRINT a@AQb"}, {"Use @A (@)", "F_PRINT a@Ab"}, {"Use @_ (a space)", "F_PRINT a@_b"}}},
      {"an @ as the escape's letter is written out too", "ENTRY\nF_PRINT @@Q\n", 2,
       {{"Write the @ out: @A@A", "F_PRINT @A@AQ"}, {"Use @A (@)", "F_PRINT @AQ"}, {"Use @_ (a space)", "F_PRINT @_Q"}}},
      {"an @ that ends the line", "ENTRY\nF_PRINT x@\n", 2,
       {{"Write the @ out: @A", "F_PRINT x@A"}, {"Use @_ (a space)", "F_PRINT x@_"}}},
      {"an escape that takes the arrow's space keeps it", "ENTRY\nx@ -> y\n", 2,
       {{"Write the @ out: @A ", "x@A -> y"}}},
      {"a keyword in lower case", "ENTRY\nif a=1\nENDIF\n", 2, {{"Write IF in upper case", "IF a=1"}}},
      {"spaces before a keyword: its indent in tabs", "ENTRY\nIF a\n  WHILE b\nENDWHILE\nENDIF\n", 3,
       {{"Indent with tabs, as the formatter does", "\tWHILE b"}}},
      {"spaces after a block end", "ENTRY\nIF a\nENDIF  \n", 3, {{"Remove the spaces after the block end", "ENDIF"}}},
      {"no fix for a line that nothing mends", "ENTRY\n  hello\nIF\n", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document document(c.script, 1);
    std::size_t start = document.lines().scriptLineStart(c.line);
    std::vector<QuickFix> fixes = quickFixes(document, start, start);
    // Stops the case here when the counts differ, as the loop indexes both lists with the same i.
    ASSERT_EQ(fixes.size(), c.fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
      EXPECT_EQ(fixes[i].title, c.fixes[i].first);
      // The fixes are alternatives, so each starts again from the unchanged script.
      Document after(applied(c.script, fixes[i].edits), 2);
      ByteRange line = after.wholeLine(c.line);
      // The expected text has no line feed, so wholeLine must leave the line end out of its range.
      EXPECT_EQ(after.text().substr(line.from, line.to - line.from), c.fixes[i].second);
    }
  }
  // Windows line ends: every carriage return before a line end goes, offered on the line that reports them.
  Document windows("$ a\r\nENTRY\r\nF_NL\r\t\nF_NL\r", 1);
  std::vector<QuickFix> fixes = quickFixes(windows, 0, 0);
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(applied(windows.text(), fixes[0].edits), "$ a\nENTRY\nF_NL\t\nF_NL");
  EXPECT_TRUE(quickFixes(windows, 6, 6).empty());
}

}  // namespace
}  // namespace trundlet_lsp
