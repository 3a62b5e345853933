// The front door as a program built on the library uses it: a script held in
// memory translated in one call, its reports as data, and its outline.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <trundlet/file.h>
#include <trundlet/trundlet.h>

#include "console_display.h"
#include "scratch_dir.h"
#include "sink.h"
#include "translate.h"

namespace {

using trundlet::LineKind;

// Bytes in memory give what a file of the same bytes gives, console included.
TEST(TranslateBytes, SameAsTheFile) {
  const std::string script =
      "$ c\n[int]F_AVG [int]a [int]b\n[int]a+b -> s\nTOSS s/2\nENDDEF\nENTRY\n"
      "\t[int]F_AVG 4 9 -> m\nF_PRINT m @x\nbad\r\nF_NL";
  testing_support::ScratchDir dir;
  { std::ofstream(dir / "s.trd", std::ios::binary) << script; }
  for (bool directives : {false, true}) {
    trundlet::Options options;
    options.lineDirectives = directives;
    std::ostringstream fileConsole, memoryConsole;
    ASSERT_EQ(trundlet::translateFile(dir / "s.trd", dir / "s.cpp",
                                      fileConsole, options),
              trundlet::Status::ok);
    std::ifstream written(dir / "s.cpp", std::ios::binary);
    std::string fromFile((std::istreambuf_iterator<char>(written)), {});

    trundlet::StreamConsole stream(memoryConsole);
    trundlet::ConsoleDisplay display(stream, stream);
    trundlet::StringSink out;
    EXPECT_EQ(trundlet::translateBytes(script, out, display, options, dir / "s.trd"),
              trundlet::Status::ok);
    EXPECT_EQ(out.take(), fromFile);
    EXPECT_EQ(memoryConsole.str(), fileConsole.str());
  }
}

// One call gives the C++ and the reports, with texts that outlive the script.
TEST(TranslateBytes, ReportsAsData) {
  trundlet::Translation translation =
      trundlet::translateBytes("ENTRY\nF_PRINT @x @_ @\n\tF_PRINT @q\nnonsense\r\n");
  EXPECT_EQ(translation.status, trundlet::Status::ok);
  EXPECT_NE(translation.cpp.find("PRINT(, ,);\n"), std::string::npos);
  struct Expected {
    trundlet::ReportKind kind;
    std::size_t line, column, position;
    std::string text;
  };
  const std::vector<Expected> expected = {
      {trundlet::ReportKind::unknownEscape, 2, 9, 8, "x"},
      {trundlet::ReportKind::unknownEscape, 2, 15, 14, std::string(1, '\0')},
      // The position is in the line without its tabs, the column in the file's.
      {trundlet::ReportKind::unknownEscape, 3, 10, 8, "q"},
      {trundlet::ReportKind::carriageReturn, 4, 0, 0, ""},
      {trundlet::ReportKind::invalidLine, 4, 0, 0, "nonsense\r"},
  };
  ASSERT_EQ(translation.reports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("report " + std::to_string(i));
    const trundlet::KeptReport& report = translation.reports[i];
    EXPECT_EQ(report.kind, expected[i].kind);
    EXPECT_EQ(report.line, expected[i].line);
    EXPECT_EQ(report.column, expected[i].column);
    EXPECT_EQ(report.position, expected[i].position);
    EXPECT_EQ(report.text, expected[i].text);
  }
}

// --strict rejects a single report; a clean script passes.
TEST(TranslateBytes, Strict) {
  trundlet::Options strict;
  strict.strict = true;
  EXPECT_EQ(trundlet::translateBytes("ENTRY\nF_NL\n", strict).status, trundlet::Status::ok);
  trundlet::Translation rejected = trundlet::translateBytes("ENTRY\nbad\n", strict);
  EXPECT_EQ(rejected.status, trundlet::Status::rejected);
  EXPECT_EQ(rejected.reports.size(), 1u);
}

// The facts without their C++, as a language server asks them, hold the
// whole translation's reports, for lines past each size the translation
// works in: half a piece (where a piece's room is more than 64 KiB), a
// piece, two, and the output file's 1 MiB window. Every line kind that scans
// its line in pieces.
TEST(LineFacts, HoldTheTranslationsReportsOnLinesOfAnySize) {
  auto repeat = [](std::string_view part, std::size_t size) {
    std::string text;
    while (text.size() < size) text += part;
    return text;
  };
  struct Shape {
    const char* what;
    std::string before, part, after;
  };
  const Shape shapes[] = {
      {"a typed assignment's value", "[int]", "a a+@x", " -> y"},
      {"a plain assignment's target", "1 -> ", "t", ""},
      {"a condition", "IF ", "a=b|", ""},
      {"WAIT", "WAIT ", "9", ""},
      {"F_PRINT", "F_PRINT ", "a @x ", ""},
      {"a call expression's arguments", "[int]F_X ", "a ", "-> y"},
  };
  trundlet::FactsOptions withoutCpp;
  withoutCpp.cpp = false;
  for (const Shape& shape : shapes) {
    for (std::size_t size : {40000u, 70000u, 140000u, 1100000u}) {
      SCOPED_TRACE(std::string(shape.what) + ", " + std::to_string(size) + " bytes");
      const std::string script =
          "ENTRY\n" + shape.before + repeat(shape.part, size) + shape.after + "\nENDIF\nbad @q\n";
      std::vector<trundlet::KeptReport> told;  // the facts' reports, as the translation words them
      ASSERT_EQ(trundlet::eachLineFacts(
                    script,
                    [&](const trundlet::LineFacts& line) {
                      if (line.kind == trundlet::LineKind::invalid) {
                        told.push_back({trundlet::ReportKind::invalidLine, line.number, 0, 0, ""});
                      }
                      for (const trundlet::Escape& escape : line.escapes) {
                        if (escape.known) continue;
                        told.push_back({trundlet::ReportKind::unknownEscape, line.number, 0,
                                        escape.at, std::string(1, escape.letter)});
                      }
                    },
                    withoutCpp),
                trundlet::Status::ok);
      trundlet::Translation translation = trundlet::translateBytes(script);
      ASSERT_EQ(told.size(), translation.reports.size());
      for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].kind, translation.reports[i].kind);
        EXPECT_EQ(told[i].line, translation.reports[i].line);
        if (told[i].kind == trundlet::ReportKind::invalidLine) continue;
        EXPECT_EQ(told[i].position, translation.reports[i].position);
        EXPECT_EQ(told[i].text, translation.reports[i].text);
      }
      EXPECT_EQ(told.back().line, 4u) << "the line after the long one is not reached";
    }
  }
}

// The outline walks the script as the translator does.
TEST(Outline, Structure) {
  struct Case {
    std::string name;
    std::string script;
    std::vector<trundlet::Block> blocks;
    std::size_t entry;
    std::vector<LineKind> kinds;
  };
  const std::vector<Case> cases = {
      {"blocks, then main",
       "$ c\n[int]F_AVG [int]a\n\tTOSS a\nENDDEF\nENTRY\nIF a=1\nx -> y\nENDIF\nF_NL\nbad",
       {{2, 4, "AVG", 7}},
       5,
       {LineKind::comment, LineKind::header, LineKind::toss, LineKind::enddef, LineKind::entry,
        LineKind::ifLine, LineKind::assignment, LineKind::blockEnd, LineKind::call,
        LineKind::invalid}},
      // An empty line outside a block is the header of a block that swallows ENTRY.
      {"the blank-line trap", "$ c\n\nENTRY\nF_NL\n", {{2, 0, "", 0}}, 0,
       {LineKind::comment, LineKind::header, LineKind::invalid, LineKind::call}},
      {"keywords in order", "ENTRY\nELSEIF a\nELSE\nELSEWHERE\nWHILE b\nWAIT 1\n$ x\n",
       {}, 1,
       {LineKind::entry, LineKind::elseIfLine, LineKind::elseLine, LineKind::elseLine,
        LineKind::whileLine, LineKind::wait, LineKind::comment}},
      {"no ENTRY", "[void]F_A\nF_NL\nENDDEF\n[void]F_B", {{1, 3, "A", 8}, {4, 0, "B", 8}}, 0,
       {LineKind::header, LineKind::call, LineKind::enddef, LineKind::header}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trundlet::Outline outline = trundlet::outline(c.script);
    EXPECT_EQ(outline.entry, c.entry);
    EXPECT_EQ(outline.kinds, c.kinds);
    ASSERT_EQ(outline.blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(outline.blocks[i].header, c.blocks[i].header);
      EXPECT_EQ(outline.blocks[i].enddef, c.blocks[i].enddef);
      EXPECT_EQ(outline.blocks[i].name, c.blocks[i].name);
      EXPECT_EQ(outline.blocks[i].namePosition, c.blocks[i].namePosition);
    }
  }
}

}  // namespace
