// The prelude split into declarations for the precompiled header; the
// functions themselves compile once into an object.
#include <gtest/gtest.h>

#include <string>

#include "prelude_split.h"
#include <trundlet/trundlet.h>

namespace {

using trundlet::declarationsOf;

struct Split {
  const char* name;
  std::string prelude;
  bool splits;
  std::string declarations;
};

// clang-format off
const Split kSplits[] = {
    // Kept as they are: preprocessor lines, using directives, blank lines, templates.
    {"functions and a template",
     "#include <string>\nusing namespace std;\n\nint ONE()\n{\nreturn 1;\n}\n"
     "template <typename T>\nvoid SHOW(T t)\n{\ncout<<t;\n}\nstring NAME(int n)\n{\nreturn \"x\";\n}\n",
     true,
     "#include <string>\nusing namespace std;\n\nint ONE();\n"
     "template <typename T>\nvoid SHOW(T t)\n{\ncout<<t;\n}\nstring NAME(int n);\n"},
    // Anything that would be defined twice, or is not laid out plainly, is never split.
    {"a variable", "#include <string>\nint counter = 0;\nint ONE()\n{\nreturn 1;\n}\n", false, ""},
    {"a head without its brace line", "int ONE() {\nreturn 1;\n}\n", false, ""},
    {"a nested block on its own line", "int ONE()\n{\n{\nreturn 1;\n}\n}\n", false, ""},
    {"a body that never closes", "int ONE()\n{\nreturn 1;\n", false, ""},
    {"nothing but includes", "#include <string>\n", false, ""},
};
// clang-format on

TEST(PreludeSplit, DeclaresPlainFunctionsAndRefusesAnythingElse) {
  for (const Split& split : kSplits) {
    SCOPED_TRACE(split.name);
    std::string declarations;
    EXPECT_EQ(declarationsOf(split.prelude, declarations), split.splits);
    if (split.splits) {
      EXPECT_EQ(declarations, split.declarations);
    }
  }
}

// The translator's own prelude splits, with every function of it declared;
// otherwise each first run would compile the prelude's functions again.
TEST(PreludeSplit, TheTranslatorsPreludeSplits) {
  std::string declarations;
  ASSERT_TRUE(declarationsOf(trundlet::prelude(), declarations));
  for (const char* head : {"int RAND();\n", "string GET_string();\n", "void PAUSE();\n",
                           "int CHAR_TO_INT(char fromChar);\n"}) {
    EXPECT_NE(declarations.find(head), std::string::npos) << head;
  }
  EXPECT_NE(declarations.find("void PRINT(UNSPEC output)\n{\n"), std::string::npos);
}

}  // namespace
