// createLine on single lines, and the arrow search it relies on. Every table
// row is a script line, the fragment it must give and the exact console text.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

using namespace std::string_literals;

namespace {

struct LineCase {
  std::string line;
  std::string fragment;
  std::string console;  // everything createLine writes, line ends included
};

// Shows control characters and bytes above 127 as escapes in failure messages.
std::string visible(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char byte : text) {
    auto ch = static_cast<unsigned char>(byte);
    if (ch >= 32 && ch < 127 && ch != '\\') {
      out += static_cast<char>(ch);
    } else {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

void expectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line \"" + visible(c.line) + "\"");
    std::ostringstream console;
    std::string fragment = trundlet::createLine(c.line, console);
    EXPECT_EQ(visible(fragment), visible(c.fragment));
    EXPECT_EQ(visible(console.str()), visible(c.console));
  }
}

std::string invalid(const std::string& line) {
  return "The following line is invalid: " + line + "\n";
}

std::string unknownEscape(const std::string& letter) {
  return "Unrecognized escape character: " + letter + "\n";
}

// The control lines: "|", "&" and "=" doubled ("=" not after "!"), codes 0
// and 20 dropped, spaces and "@" copied as they are.
TEST(CreateLine, ControlLines) {
  expectLines({
      {"IF ans=c", "if(ans==c){\n", ""},
      {"ELSEIF a!=b & c=d", "else if(a!=b && c==d){\n", ""},
      {"WHILE x<10 | y=0", "while(x<10 || y==0){\n", ""},
      {"IF  a = b ", "if( a == b ){\n", ""},
      {"IF a==b", "if(a====b){\n", ""},
      {"IF x||y", "if(x||||y){\n", ""},
      {"IF a<=b", "if(a<==b){\n", ""},
      {"IF a!==b", "if(a!===b){\n", ""},
      {"IF c=@A", "if(c==@A){\n", ""},
      {"WHILE @_ x@", "while(@_ x@){\n", ""},
      {"IF ", "if(){\n", ""},
      {"WHILE ", "while(){\n", ""},
      {"IF a -> ", "if(a -> ){\n", ""},
      {"IF a=b\r", "if(a==b\r){\n", ""},
      {"IF \xe9=\xff", "if(\xe9==\xff){\n", ""},
  });
}

// ELSE tests four characters but copies from position 5; ELSEIF needs its space.
TEST(CreateLine, ElseLines) {
  expectLines({
      {"ELSE", "else{\n", ""},
      {"ELSE ", "else{\n", ""},
      {"ELSEX", "else{\n", ""},
      {"ELSE x", "elsex{\n", ""},
      {"ELSEIF", "elseF{\n", ""},
      {"ELSEIF ", "else if(){\n", ""},
      // The first copied "=" looks back at position 4, which is never copied.
      {"ELSE =x", "else==x{\n", ""},
      {"ELSE!=x", "else=x{\n", ""},
  });
}

// Codes 0 and 20 vanish from conditions, and one of them between "!" and "="
// leaves the "=" to be doubled.
TEST(CreateLine, DroppedCharactersInConditions) {
  expectLines({
      {"IF a\0=b"s, "if(a==b){\n", ""},
      {"IF a\x14=b", "if(a==b){\n", ""},
      {"IF a!\0=b"s, "if(a!==b){\n", ""},
      {"IF a!\x14=b", "if(a!==b){\n", ""},
      {"WHILE \0x\x14y"s, "while(xy){\n", ""},
  });
}

// WAIT and TOSS copy their argument, dropping only codes 0 and 20.
TEST(CreateLine, WaitAndToss) {
  expectLines({
      {"WAIT 2", "sleep(2);\n", ""},
      {"WAIT ", "sleep();\n", ""},
      {"WAIT a=b|c", "sleep(a=b|c);\n", ""},
      {"WAIT 1\x14"
       "0",
       "sleep(10);\n", ""},
      {"TOSS x", "return x;\n", ""},
      {"TOSS ", "return ;\n", ""},
      {"TOSS a|b", "return a|b;\n", ""},
      {"TOSS a\0b @_"s, "return ab @_;\n", ""},
  });
}

// The order of the tests: a comment before everything, then the arrow, then
// "F_", then block ends, then the keywords.
TEST(CreateLine, DispatchOrder) {
  expectLines({
      {"$", "", ""},
      {"$x -> y", "", ""},
      {"$IF a=b", "", ""},
      {"IF a -> b", "b=IF, a;\n", ""},
      {"F_NL -> x", "x=NL();\n0;\n", ""},
      {"ENDIF -> x", "x=ENDIF;\n", ""},
      {"ENDIF", "}\n", ""},
      {"ENDELSEIF", "}\n", ""},
      {"ENDELSE", "}\n", ""},
      {"ENDWHILE", "}\n", ""},
  });
}

// Lines of no kind: reported exactly as passed in, and an empty line written.
TEST(CreateLine, InvalidLines) {
  std::vector<LineCase> cases;
  for (const std::string& line : {
           ""s,
           " -> "s,
           "a -> "s,
           " $x"s,
           "[int]x"s,
           "F"s,
           "ENDIF "s,
           "endif"s,
           "ENDIF\r"s,
           "ENDWHILE\r"s,
           "if a=b"s,
           "  IF a=b"s,
           "IF"s,
           "WHILE"s,
           "WAIT"s,
           "TOSS"s,
           "ENDDEF"s,
           "ENTRY"s,
           "\xc3\xa9t\xc3\xa9"s,
           "x\0y\x14z"s,
       }) {
    cases.push_back({line, "\n", invalid(line)});
  }
  expectLines(cases);
}

// Call statements: the name up to the first space, then one argument per
// space, with escapes, braces turned to brackets and codes 0 and 20 dropped.
TEST(CreateLine, CallStatements) {
  expectLines({
      {"F_PRINT x", "PRINT(x);\n", ""},
      {"F_NL", "NL();\n", ""},
      {"F_PAUSE", "PAUSE();\n", ""},
      {"F_", "();\n", ""},
      {"F_PRINT ", "PRINT();\n", ""},
      {"F_PRINT a b", "PRINT(a,b);\n", ""},
      {"F_PRINT a  b", "PRINT(a,,b);\n", ""},
      {"F_PRINT  a", "PRINT(,a);\n", ""},
      {"F_PRINT a{i}", "PRINT(a[i]);\n", ""},
      {"F_PRINT F_RAND", "PRINT(F_RAND);\n", ""},
      {"F_PRINT a|b==c", "PRINT(a|b==c);\n", ""},
      {"F_PR\0INT x"s, "PRINT(x);\n", ""},
      {"F_PR\x14INT", "PR\x14INT();\n", ""},
      {"F_PRINT a\0b\x14"
       "c"s,
       "PRINT(abc);\n", ""},
      {"F_PRINT x\r", "PRINT(x\r);\n", ""},
      {"F_PRINT \xc3\xa9", "PRINT(\xc3\xa9);\n", ""},
  });
}

// Escapes in call arguments: "@A" and "@_" give a character, any other
// letter a message; both characters are consumed either way.
TEST(CreateLine, EscapesInCalls) {
  expectLines({
      {"F_PRINT \"It@_took@_me@_\"", "PRINT(\"It took me \");\n", ""},
      {"F_PRINT \"Hello,@_world!\"", "PRINT(\"Hello, world!\");\n", ""},
      {"F_PRINT @_w", "PRINT( w);\n", ""},
      {"F_PRINT @A@A", "PRINT(@@);\n", ""},
      {"F_PRINT a@xb", "PRINT(ab);\n", unknownEscape("x")},
      {"F_PRINT @a", "PRINT();\n", unknownEscape("a")},
      {"F_PRINT a@ b", "PRINT(ab);\n", unknownEscape(" ")},
      {"F_PRINT @@A", "PRINT(A);\n", unknownEscape("@")},
      {"F_PRINT @{", "PRINT();\n", unknownEscape("{")},
      {"F_PRINT x@", "PRINT(x);\n", unknownEscape("\0"s)},
      {"F_PRINT @x@y", "PRINT();\n", unknownEscape("x") + unknownEscape("y")},
  });
}

// Typed assignments: the type up to the first "]", the target after the
// first arrow, "[]" for a value that starts with "{".
TEST(CreateLine, TypedAssignments) {
  expectLines({
      {"[int]1 -> low", "int low=1;\n", ""},
      {"[int]{1 2 3} -> a", "int a[]={1, 2, 3};\n", ""},
      {"[string]{\"a\" \"b\"} -> s", "string s[]={\"a\", \"b\"};\n", ""},
      {"[unsigned int]7 -> n", "unsigned int n=7;\n", ""},
      {"[int]a b -> c", "int c=a, b;\n", ""},
      {"[int] -> x", "int x=;\n", ""},
      {"[int]{1 2} -> a b", "int a b[]={1, 2};\n", ""},
      {"[string]\"a -> b\" -> s", "string b\" -> s=\"a;\n", ""},
      {"[a -> b]c", "a -> b b]c=c;\n", ""},
      {"[int a -> b", "int a -> b b=;\n", ""},
      {"[in\0t]1 -> x"s, "in\0t x=1;\n"s, ""},
      {"[string]\"\xc3\xa9\" -> s", "string s=\"\xc3\xa9\";\n", ""},
  });
}

// Plain assignments: the target, "=", the value; never "[]". Operators are
// doubled as in conditions, a "=" at position 0 too.
TEST(CreateLine, PlainAssignments) {
  expectLines({
      {"count+1 -> count", "count=count+1;\n", ""},
      {"{1 2} -> a", "a={1, 2};\n", ""},
      {"a=b -> c", "c=a==b;\n", ""},
      {"x==y -> z", "z=x====y;\n", ""},
      {"a!=b -> c", "c=a!=b;\n", ""},
      {"= x -> y", "y===, x;\n", ""},
      {"a|b&c -> d", "d=a||b&&c;\n", ""},
      {"a -> b -> c", "b -> c=a;\n", ""},
      {"WAIT 5 -> x", "x=WAIT, 5;\n", ""},
      {"1 -> x\r", "x\r=1;\n", ""},
      {"a\0b -> c"s, "c=ab;\n", ""},
      {"1 -> a\0b\x14"s, "ab\x14=1;\n", ""},
  });
}

// Escapes in values: the character after the escape letter is copied as it
// is, and a "=" there looks back at the escape letter.
TEST(CreateLine, EscapesInValues) {
  expectLines({
      {"[string]\"Hello,@_world!\" -> s", "string s=\"Hello, world!\";\n", ""},
      {"[string]\"My@_guess@_is@_\" -> msg", "string msg=\"My guess is \";\n", ""},
      {"[string]\"@_\" -> reply", "string reply=\" \";\n", ""},
      {"[string]\" \" -> r", "string r=\", \";\n", ""},
      {"[string]\"50@A\" -> s", "string s=\"50@\";\n", ""},
      {"[string]\"@A@A\" -> s", "string s=\"@@A\";\n", ""},
      {"[int]a@_@_b -> c", "int c=a @_b;\n", ""},
      {"a@_ b -> s", "s=a  b;\n", ""},
      {"@_F_X -> y", "y= F_X;\n", ""},
      {"[string]\"x@qy\" -> s", "string s=\"xy\";\n", unknownEscape("q")},
      {"x@!=b -> c", "c=x=b;\n", unknownEscape("!")},
      {"x@A=b -> c", "c=x@==b;\n", ""},
      // The character after the letter is a "!": the "=" after it is not doubled.
      {"x@A!=b -> c", "c=x@!=b;\n", ""},
      {"x@_!==b -> c", "c=x !===b;\n", ""},
  });
}

// Call expressions: the name, then the arguments copied as they are, each
// space a comma except the one that begins the arrow; the value ends there.
TEST(CreateLine, CallExpressions) {
  expectLines({
      {"[int]F_AVG a b -> m", "int m=AVG(a,b );\n0;\n", ""},
      {"F_AVG low high -> mid", "mid=AVG(low,high );\n0;\n", ""},
      {"[int]F_RAND -> r", "int r=RAND();\n0;\n", ""},
      {"F_GET_string -> ans", "ans=GET_string();\n0;\n", ""},
      {"[int]F_AVG  a -> m", "int m=AVG(,a );\n0;\n", ""},
      {"[int]F_X a@_b {1} -> y", "int y=X(a@_b,{1} );\n0;\n", ""},
      {"[int]F_X @q a=b|c -> y", "int y=X(@q,a=b|c );\n0;\n", ""},
      {"[int]F_X a\0b\x14 -> y"s, "int y=X(a\0b\x14 );\n0;\n"s, ""},
      {"[int]2*F_AVG a b -> m", "int m=2*AVG(a,b );\n0;\n", ""},
      {"xF_y -> z", "z=xy();\n0;\n", ""},
  });
}

// A value can end before the arrow: at code 20, or when an escape swallows
// the arrow's first space, after which the rest of the line is value.
TEST(CreateLine, ValuesThatMissTheArrow) {
  expectLines({
      {"[int]x\x14y -> z", "int z=x;\n", ""},
      {"[string]@_ -> s", "string s=  ->, s;\n", ""},
      {"[int]x@ -> y", "int y=x->, y;\n", unknownEscape(" ")},
  });
}

// The arrow search tries positions 0 to L-P-1 only, so an occurrence that
// ends the text is not found, and getIndex gives the first match's last
// character, or 0.
TEST(ArrowSearch, CandidatePositions) {
  struct SearchCase {
    std::string text;
    std::string pattern;
    bool found;
    std::int32_t index;
  };
  const std::vector<SearchCase> cases = {
      {"abc", " -> ", false, 0},
      {"", " -> ", false, 0},
      {" -> ", " -> ", false, 0},
      {"a -> ", " -> ", false, 0},
      {" -> x", " -> ", true, 3},
      {"x -> y", " -> ", true, 4},
      {"a -> b -> c", " -> ", true, 4},
      {"ab -> c -> d", " -> ", true, 5},
      {"x\0 -> y"s, " -> ", true, 5},
      // Near misses before the arrow: a '-' or "->" that is not the arrow,
      // and a '-' at position 0, before any candidate could hold it.
      {"a - b -> c", " -> ", true, 8},
      {"a  -> b", " -> ", true, 5},
      {"a ->b -> c", " -> ", true, 8},
      {"-> x -> y", " -> ", true, 7},
      {"x -->y", " -> ", false, 0},
      {"a b", " ", true, 1},
      {"aa", "aa", false, 0},
      {"aaa", "aa", true, 1},
      {"xab", "ab", false, 0},
      {"abab", "ab", true, 1},
      {"xxab", "ab", false, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\", pattern \"" + c.pattern + "\"");
    EXPECT_EQ(trundlet::searchText(c.text, c.pattern), c.found);
    EXPECT_EQ(trundlet::getIndex(c.text, c.pattern), c.index);
  }
}

}  // namespace
