// The facts of each line, through the front door: where each line is and
// what it is, the C++ it gives, its call, its escapes and the parts of an
// assignment, all in positions of the file's own line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

namespace {

using trundlet::LineKind;
using trundlet::Span;

std::vector<trundlet::LineFacts> factsOf(const std::string& script,
                                         const trundlet::FactsOptions& options = {}) {
  trundlet::Facts facts = trundlet::lineFacts(script, options);
  EXPECT_EQ(facts.status, trundlet::Status::ok);
  return facts.lines;
}

// The facts of the main-section line `line`, the script's second.
trundlet::LineFacts factsOfLine(const std::string& line) {
  std::vector<trundlet::LineFacts> lines = factsOf("ENTRY\n" + line + "\n");
  EXPECT_EQ(lines.size(), 2u);
  return lines.size() == 2 ? lines[1] : trundlet::LineFacts{};
}

// The walk decides each line's kind, block and depth, and finds it in the
// file's bytes whatever tabs and carriage returns it holds.
TEST(Facts, EveryLineInItsPlace) {
  const std::string script =
      "#!/usr/bin/env trundlet-run\n"  // 1: a comment, as the first line of a command
      "$ c\n"                          // 2
      "[int]F_A [int]a\n"              // 3
      "\tIF a=1\n"                     // 4
      "\t\tTOSS 1\n"                   // 5
      "\tENDIF\n"                      // 6
      "ENDDEF\n"                       // 7
      "#! no longer first\n"           // 8: a header line like any other
      "ENDDEF\n"                       // 9
      "ENTRY\r\n"                      // 10: not ENTRY, with its carriage return
      "ENTRY\n"                        // 11
      "WHILE 1\n"                      // 12
      "ENDWHILE\n"                     // 13
      "oops";                          // 14: no line feed
  struct Expected {
    LineKind kind;
    std::size_t start, size, block, depth;
  };
  const std::vector<Expected> expected = {
      {LineKind::comment, 0, 27, 0, 0},   {LineKind::comment, 28, 3, 0, 0},
      {LineKind::header, 32, 15, 1, 0},   {LineKind::ifLine, 48, 7, 1, 1},
      {LineKind::toss, 56, 8, 1, 2},      {LineKind::blockEnd, 65, 6, 1, 1},
      {LineKind::enddef, 72, 6, 1, 0},    {LineKind::header, 79, 18, 2, 0},
      {LineKind::enddef, 98, 6, 2, 0},    {LineKind::header, 105, 6, 3, 0},
      {LineKind::invalid, 112, 5, 3, 1},  {LineKind::whileLine, 118, 7, 3, 1},
      {LineKind::blockEnd, 126, 8, 3, 1}, {LineKind::invalid, 135, 4, 3, 1},
  };
  std::vector<trundlet::LineFacts> lines = factsOf(script);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(lines[i].number, i + 1);
    EXPECT_EQ(lines[i].kind, expected[i].kind);
    EXPECT_EQ(lines[i].start, expected[i].start);
    EXPECT_EQ(lines[i].size, expected[i].size);
    EXPECT_EQ(lines[i].block, expected[i].block);
    EXPECT_EQ(lines[i].depth, expected[i].depth);
  }
  // The outline and the facts are one walk's.
  trundlet::Outline outline = trundlet::outline(script);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(outline.kinds[i], lines[i].kind) << i;
    EXPECT_EQ(outline.depths[i], lines[i].depth) << i;
  }
}

// The prelude, each line's C++ and the ending are the generated file.
TEST(Facts, TheLinesCppInOrderIsTheFile) {
  const std::vector<std::string> scripts = {
      "",
      "$ c\n[int]F_AVG [int]a [int]b\n\t[int]a+b -> s\nTOSS s/2\nENDDEF\nENTRY\n"
      "[int]F_AVG 4 9 -> m\nF_PRINT m @x\nbad\r\nF_NL",
      "#!/bin/sh\n[void]F_A\nF_NL\nENTRY\nF_NL\n",  // no ENDDEF: the block takes the rest
      "[void]F_A\nENDDEF\n$ no ENTRY\n",
      "ENTRY\n$ only comments\n",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    trundlet::Facts facts = trundlet::lineFacts(script);
    std::string file = trundlet::prelude();
    for (const trundlet::LineFacts& line : facts.lines) file += line.cpp;
    EXPECT_EQ(file + facts.ending, trundlet::translateBytes(script).cpp);
  }
  std::vector<trundlet::LineFacts> lines = factsOf("[int]F_ONE\nENDDEF\nENTRY\n$ c\nx -> y\n");
  EXPECT_EQ(lines[0].cpp, "int ONE(){\n");
  EXPECT_EQ(lines[1].cpp, "}\n");
  EXPECT_EQ(lines[2].cpp, "int main()\n{\nsrand(time(NULL));\n");
  EXPECT_EQ(lines[3].cpp, "");
  EXPECT_EQ(lines[4].cpp, "y=x;\n");
}

// The call is where the translation writes one: after an escape's letter a
// character is copied as it stands, so "F_" there starts no call.
TEST(Facts, TheCallIsTheOneTheTranslationWrites) {
  struct Case {
    std::string line;
    std::optional<std::string> name;
    Span span;          // "F_" and the name, in the file's line
    std::size_t cppAt;  // the name in the line's C++
  };
  const std::vector<Case> cases = {
      {"F_PRINT x", "PRINT", {0, 7}, 0},
      {"F_NL", "NL", {0, 4}, 0},
      {"[int]F_AVG 4 9 -> m", "AVG", {5, 10}, 6},
      {"xF_y -> z", "y", {1, 4}, 3},
      {"[int]2*F_AVG a b -> m", "AVG", {7, 12}, 8},
      {"[int]@AF_X 1 -> y", std::nullopt, {}, 0},
      {"@_F_X -> y", std::nullopt, {}, 0},
      {"[int]@@F_X -> y", std::nullopt, {}, 0},
      {"[int]@@@AF_X -> y", "X", {9, 12}, 8},  // "@@" is one; the "@" after it is copied
      {"[int]a@_ F_X -> y", "X", {9, 12}, 9},  // the space after "@_" is copied, then the call
      {"a -> F_X", std::nullopt, {}, 0},       // a target is no value
      {"IF F_X", std::nullopt, {}, 0},         // a condition has no call
      {"F_PRINT F_RAND", "PRINT", {0, 7}, 0},  // nor an argument
      {"\tF_PR\tINT a", "PRINT", {1, 9}, 0},   // the name over a tab
      {std::string("F_A\0B x", 7), "AB", {0, 5}, 0},  // a statement drops code 0 from its name
      {"F_A(B x", "A(B", {0, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    ASSERT_EQ(line.call.has_value(), c.name.has_value());
    if (!c.name) continue;
    EXPECT_EQ(line.call->name, *c.name);
    EXPECT_EQ(line.call->span, c.span);
    EXPECT_EQ(line.call->cppAt, c.cppAt);
    EXPECT_EQ(line.cpp.substr(line.call->cppAt, c.name->size()), *c.name);
  }
}

// A header line defines its name; the position counts in the file's line.
TEST(Facts, AHeaderDefinesItsName) {
  std::vector<trundlet::LineFacts> lines = factsOf("\t[int]F_AV\tG [int]a\nENDDEF\n");
  ASSERT_TRUE(lines[0].definition.has_value());
  EXPECT_EQ(lines[0].definition->name, "AVG");
  EXPECT_EQ(lines[0].definition->span, (Span{8, 12}));
  EXPECT_EQ(lines[0].definition->cppAt, 4u);
  EXPECT_FALSE(lines[0].call.has_value());
  EXPECT_FALSE(lines[1].definition.has_value());
}

// Each escape where the translation reads one, at its "@" and letter in the
// file's line: in arguments and values, not in conditions or targets.
TEST(Facts, EscapesAsTheTranslationReadsThem) {
  struct Case {
    std::string line;
    std::vector<trundlet::Escape> escapes;
  };
  const std::vector<Case> cases = {
      {"F_PRINT a@_b@Ac", {{9, 10, '_', true}, {12, 13, 'A', true}}},
      {"F_PRINT @x", {{8, 9, 'x', false}}},
      {"F_PRINT @\tx", {{8, 10, 'x', false}}},  // a tab between "@" and its letter
      {"\tF_PRINT \t@x", {{10, 11, 'x', false}}},
      {"F_PRINT x@", {{9, 10, '\0', false}}},  // the end of the line as its letter
      {"F_PRINT x@\t", {{9, 11, '\0', false}}},
      {"F_PRINT @@A", {{8, 9, '@', false}}},            // "A" is copied: it follows the letter
      {"[string]\"@A@A\" -> s", {{9, 10, 'A', true}}},  // the second "@" is copied in a value
      {"[int]x@ -> y", {{6, 7, ' ', false}}},           // the letter is the arrow's first space
      {"IF c=@A", {}},
      {"x -> @q", {}},
      {"F_X -> @q", {}},  // a call expression's arguments are copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    ASSERT_EQ(line.escapes.size(), c.escapes.size());
    for (std::size_t i = 0; i < c.escapes.size(); ++i) {
      EXPECT_EQ(line.escapes[i].at, c.escapes[i].at) << i;
      EXPECT_EQ(line.escapes[i].letterAt, c.escapes[i].letterAt) << i;
      EXPECT_EQ(line.escapes[i].letter, c.escapes[i].letter) << i;
      EXPECT_EQ(line.escapes[i].known, c.escapes[i].known) << i;
    }
  }
}

// The value as far as the translation reads it, the first arrow and the target.
TEST(Facts, TheLineOfAnAssignment) {
  struct Case {
    std::string line;
    Span value, arrow, target;
  };
  const std::vector<Case> cases = {
      {"[int]1 -> low", {5, 6}, {6, 10}, {10, 13}},
      {"count+1 -> count", {0, 7}, {7, 11}, {11, 16}},
      {"a -> b -> c", {0, 1}, {1, 5}, {5, 11}},
      {"[int]F_AVG a b -> m", {5, 14}, {14, 18}, {18, 19}},
      {"[int]x@ -> y", {5, 12}, {7, 11}, {11, 12}},     // the escape takes the arrow's space
      {"[int]x\x14y -> z", {5, 6}, {8, 12}, {12, 13}},  // code 20 ends the value
      {"\t[int]\t1 -> x", {7, 8}, {8, 12}, {12, 13}},
      {"[int]1 -\t>\t x\t", {5, 6}, {6, 12}, {12, 14}},  // tabs in the arrow, and at the end
      {"[int] -> x", {5, 5}, {5, 9}, {9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    EXPECT_EQ(line.kind, LineKind::assignment);
    EXPECT_EQ(line.value, c.value);
    EXPECT_EQ(line.arrow, c.arrow);
    EXPECT_EQ(line.target, c.target);
  }
  trundlet::LineFacts call = factsOfLine("F_NL");
  EXPECT_EQ(call.value, Span{});
  EXPECT_EQ(call.target, Span{});
}

// Lines outside the range asked for cost no translation: place and kind
// only. Without C++, the facts are the same but for it.
TEST(Facts, OptionsLeaveOutWhatIsNotWanted) {
  const std::string script = "ENTRY\nF_PRINT @x\n[int]F_A -> b\nbad\n";
  trundlet::FactsOptions one;
  one.first = one.last = 3;
  std::vector<trundlet::LineFacts> ranged = factsOf(script, one);
  ASSERT_EQ(ranged.size(), 4u);
  EXPECT_TRUE(ranged[1].escapes.empty());
  EXPECT_TRUE(ranged[1].cpp.empty());
  EXPECT_EQ(ranged[1].kind, LineKind::call);
  EXPECT_EQ(ranged[2].cpp, "int b=A();\n0;\n");
  EXPECT_EQ(ranged[3].kind, LineKind::invalid);

  trundlet::FactsOptions noCpp;
  noCpp.cpp = false;
  std::vector<trundlet::LineFacts> all = factsOf(script), without = factsOf(script, noCpp);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(without[i].cpp.empty());
    EXPECT_EQ(without[i].escapes.size(), all[i].escapes.size());
    EXPECT_EQ(without[i].call.has_value(), all[i].call.has_value());
  }
  EXPECT_EQ(without[2].call->name, "A");

  std::size_t visited = 0;
  EXPECT_EQ(
      trundlet::eachLineFacts(
          script, [&](const trundlet::LineFacts& line) { EXPECT_EQ(line.number, ++visited); }),
      trundlet::Status::ok);
  EXPECT_EQ(visited, 4u);
}

}  // namespace

namespace {

// The list after a call's name, and its arguments as the translation
// separates them: a space between two is the C++'s comma; the space that
// ends the name, an escape's letter and the arrow separate nothing.
TEST(Facts, ACallsArgumentsAsTheTranslationSeparatesThem) {
  struct Case {
    std::string line;
    Span list;
    std::vector<Span> arguments;
  };
  const std::vector<Case> cases = {
      {"F_PRINT a b", {8, 11}, {{8, 9}, {10, 11}}},
      {"F_PRINT  a", {8, 10}, {{8, 8}, {9, 10}}},  // PRINT(,a)
      {"F_PRINT a ", {8, 10}, {{8, 9}, {10, 10}}},  // PRINT(a,)
      {"F_PRINT ", {8, 8}, {}},                     // PRINT()
      {"F_NL", {4, 4}, {}},
      {"F_PRINT a@_b c", {8, 14}, {{8, 12}, {13, 14}}},
      {"F_PRINT a@ b", {8, 12}, {{8, 12}}},  // the space is the escape's letter
      {"\tF_PRINT a\tb c", {9, 14}, {{9, 12}, {13, 14}}},
      {"[int]F_AVG a b -> m", {11, 14}, {{11, 12}, {13, 14}}},
      {"[int]F_AVG  a -> m", {11, 13}, {{11, 11}, {12, 13}}},
      {"[int]F_RAND -> r", {11, 11}, {}},  // the name's space is the arrow's
      {"[int]F_X a@_b {1} -> y", {9, 17}, {{9, 13}, {14, 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    ASSERT_TRUE(line.call.has_value());
    EXPECT_EQ(line.call->list, c.list);
    EXPECT_EQ(line.call->arguments, c.arguments);
    EXPECT_TRUE(line.call->parameters.empty());
  }
}

// A header's parameters as its function head writes them: the C++ of each
// between the head's commas, and its name after the last "]".
TEST(Facts, AHeadersParametersAsItsHeadWritesThem) {
  struct Expected {
    Span span, nameSpan;
    std::string cpp, name;
  };
  struct Case {
    std::string header;
    Span list;
    std::vector<Expected> parameters;
  };
  const std::vector<Case> cases = {
      {"[int]F_AVG [int]a [int]b",
       {11, 24},
       {{{11, 17}, {16, 17}, "int a", "a"}, {{18, 24}, {23, 24}, "int b", "b"}}},
      {"[void]F_HELLO", {13, 13}, {}},
      {"[int]F_X a", {9, 10}, {{{9, 10}, {9, 10}, "a", "a"}}},
      {"[int]F_X [int]a ", {9, 16}, {{{9, 15}, {14, 15}, "int a", "a"}, {{16, 16}, {16, 16}, "", ""}}},
      {"[int]F_X [a]b]c", {9, 15}, {{{9, 15}, {14, 15}, "a b c", "c"}}},
      {"[int]F_X\t [in\tt]n", {10, 17}, {{{10, 17}, {16, 17}, "int n", "n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::vector<trundlet::LineFacts> lines = factsOf(c.header + "\nENDDEF\n");
    ASSERT_TRUE(lines[0].definition.has_value());
    const trundlet::FunctionName& head = *lines[0].definition;
    EXPECT_EQ(head.list, c.list);
    ASSERT_EQ(head.parameters.size(), c.parameters.size());
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
      EXPECT_EQ(head.parameters[i].span, c.parameters[i].span) << i;
      EXPECT_EQ(head.parameters[i].nameSpan, c.parameters[i].nameSpan) << i;
      EXPECT_EQ(head.parameters[i].cpp, c.parameters[i].cpp) << i;
      EXPECT_EQ(head.parameters[i].name, c.parameters[i].name) << i;
    }
    EXPECT_TRUE(head.arguments.empty());
  }
}

// A keyword line's keyword and what it copies; block ends, ENDDEF and ENTRY
// are their keyword whole; the table of keywords is the dispatch's.
TEST(Facts, KeywordsAsTheDispatchTestsThem) {
  struct Case {
    std::string line;
    Span keyword, copied;
  };
  const std::vector<Case> cases = {
      {"IF a=b", {0, 2}, {3, 6}},      {"ELSEIF x", {0, 6}, {7, 8}},
      {"ELSE", {0, 4}, {4, 4}},        {"ELSEx y", {0, 4}, {5, 7}},  // position 4 is never copied
      {"\tWHILE\t 1", {1, 6}, {8, 9}}, {"WAIT 2", {0, 4}, {5, 6}},
      {"TOSS s", {0, 4}, {5, 6}},      {"ENDIF", {0, 5}, {5, 5}},
      {"\tENDWHILE", {1, 9}, {9, 9}},  {"F_NL", {}, {}},
      {"IF a -> b", {}, {}},  // an assignment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    EXPECT_EQ(line.keyword, c.keyword);
    EXPECT_EQ(line.copied, c.copied);
  }
  std::vector<trundlet::LineFacts> lines = factsOf("[void]F_A\n\tENDDEF\nENTRY\n");
  EXPECT_EQ(lines[1].keyword, (Span{1, 7}));
  EXPECT_EQ(lines[2].keyword, (Span{0, 5}));

  for (const trundlet::Keyword& keyword : trundlet::keywords()) {
    SCOPED_TRACE(std::string(keyword.text));
    std::string line(keyword.text);
    if (!keyword.wholeLine) line += "x";
    if (keyword.kind == LineKind::enddef) {
      EXPECT_EQ(factsOf("[void]F_A\n" + line + "\n")[1].kind, keyword.kind);
    } else if (keyword.kind == LineKind::entry) {
      EXPECT_EQ(factsOf(line + "\n")[0].kind, keyword.kind);
    } else {
      EXPECT_EQ(trundlet::statementKindOf(line), keyword.kind);
      EXPECT_EQ(trundlet::statementKindOf(line.substr(0, line.size() - 1) + "\r"),
                keyword.wholeLine ? LineKind::invalid : keyword.kind);
    }
  }
  const std::vector<trundlet::KnownEscape>& known = trundlet::knownEscapes();
  ASSERT_EQ(known.size(), 2u);
  EXPECT_EQ(std::string({known[0].letter, known[0].stands, known[1].letter, known[1].stands}), "A@_ ");
  EXPECT_EQ(factsOfLine("F_PRINT @A@_@x").escapes[1].stands, ' ');
  EXPECT_EQ(factsOfLine("F_PRINT @x").escapes[0].stands, '\0');
}

// Literals only where the line copies C++: strings to their closing quote
// (or the end of the part), characters, numbers that start no name.
TEST(Facts, LiteralsInWhatTheLineCopies) {
  using Kind = trundlet::Literal::Kind;
  struct Case {
    std::string line;
    std::vector<std::pair<Span, Kind>> literals;
  };
  const std::vector<Case> cases = {
      {"F_PRINT \"It@_took\" 12 x1", {{{8, 18}, Kind::string}, {{19, 21}, Kind::number}}},
      {"IF c='x' | n<1.5e3", {{{5, 8}, Kind::character}, {{13, 18}, Kind::number}}},
      {"[int]2*F_AVG 3 b -> m1", {{{5, 6}, Kind::number}, {{13, 14}, Kind::number}}},
      {"x -> \"t\"", {}},                                     // a target copies no C++ of its own
      {"[string]\"a\\\"b -> s", {{{8, 13}, Kind::string}}},  // unterminated: to the value's end
      {"WAIT 2\t0", {{{5, 8}, Kind::number}}},
      {"$ \"no\" 1", {}},
  };
  trundlet::FactsOptions options;
  options.literals = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<trundlet::LineFacts> lines = factsOf("ENTRY\n" + c.line + "\n", options);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].literals.size(), c.literals.size());
    for (std::size_t i = 0; i < c.literals.size(); ++i) {
      EXPECT_EQ(lines[1].literals[i].span, c.literals[i].first) << i;
      EXPECT_EQ(lines[1].literals[i].kind, c.literals[i].second) << i;
    }
  }
  EXPECT_TRUE(factsOfLine("F_PRINT 1").literals.empty()) << "literals are found only when asked";
}

}  // namespace

namespace {

// Why an invalid line has no kind, read off the dispatch's own tests and
// keyword table, and the mend where one gives the line the kind it was
// meant to have; positions in the file's line, tabs included.
TEST(Facts, AnInvalidLinesSlipAndItsMend) {
  using trundlet::Slip;
  struct Case {
    const char* line;
    Slip slip;
    const char* meant;
    std::optional<Span> mend;
    const char* text;
  };
  const Case cases[] = {
      {"", Slip::empty, "", std::nullopt, ""},
      {"ENDIF\r", Slip::carriageReturn, "", std::nullopt, ""},
      {"  IF a=b", Slip::leadingSpace, "", Span{0, 2}, ""},
      {" \t F_NL", Slip::leadingSpace, "", Span{0, 3}, ""},
      // Spaces before something that is no statement either: no mend.
      {"  hello", Slip::leadingSpace, "", std::nullopt, ""},
      {"   ", Slip::leadingSpace, "", std::nullopt, ""},
      {"ENDDEF", Slip::enddefOutside, "", std::nullopt, ""},
      {"ENTRY", Slip::entryAgain, "", std::nullopt, ""},
      {"WHILE", Slip::keywordAlone, "WHILE", std::nullopt, ""},
      {"IF", Slip::keywordAlone, "IF", std::nullopt, ""},
      {"if a=b", Slip::lowerCase, "IF", Span{0, 2}, "IF"},
      {"ElseIf a", Slip::lowerCase, "ELSEIF", Span{0, 6}, "ELSEIF"},
      {"w\thile 1", Slip::lowerCase, "WHILE", Span{0, 6}, "WHILE"},
      {"endwhile", Slip::lowerCase, "ENDWHILE", Span{0, 8}, "ENDWHILE"},
      {"else", Slip::lowerCase, "ELSE", Span{0, 4}, "ELSE"},
      // ELSE takes no value, so only the whole line is it.
      {"elsewhere", Slip::unknown, "", std::nullopt, ""},
      // ENDDEF and ENTRY are the walk's, no statement: named, not mended.
      {"enddef", Slip::lowerCase, "ENDDEF", std::nullopt, ""},
      {"a -> ", Slip::noTarget, "", std::nullopt, ""},
      {"[int]x", Slip::typedValue, "", std::nullopt, ""},
      {"ENDIF  ", Slip::trailingSpace, "", Span{5, 7}, ""},
      {"ENDDEF ", Slip::trailingSpace, "", std::nullopt, ""},
      {"hello", Slip::unknown, "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    trundlet::LineFacts line = factsOfLine(c.line);
    EXPECT_EQ(line.kind, LineKind::invalid);
    EXPECT_EQ(line.slip, c.slip);
    EXPECT_EQ(line.meant, c.meant);
    ASSERT_EQ(line.mend.has_value(), c.mend.has_value());
    if (!c.mend) continue;
    EXPECT_EQ(line.mend->span, *c.mend);
    EXPECT_EQ(line.mend->text, c.text);
  }
  // A line of a kind has no slip; the carriage return is found on every line.
  std::vector<trundlet::LineFacts> lines = factsOf("ENTRY\r\nF_NL\r\t\nF_NL\n");
  EXPECT_EQ(lines[1].slip, Slip::none);
  EXPECT_EQ(lines[0].carriageReturn, std::optional<std::size_t>(5));
  EXPECT_EQ(lines[1].carriageReturn, std::optional<std::size_t>(4));
  EXPECT_EQ(lines[2].carriageReturn, std::nullopt);
}

}  // namespace
