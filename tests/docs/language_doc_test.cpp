// Every example of docs/language.md, translated and compared with what the
// document shows; program examples with an output are compiled and run too.
#include <gtest/gtest.h>

#include <sstream>

#include <trundlet/file.h>
#include <trundlet/trundlet.h>

#include "doc_examples.h"
#include "process.h"
#include "scratch_dir.h"

using doc_examples::Example;
using testing_support::readFile;
using testing_support::runProcess;

namespace {

const std::string& document() {
  static const std::string text = readFile(LANGUAGE_DOC);
  return text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string where(const Example& example) {
  return std::string(LANGUAGE_DOC) + ":" + std::to_string(example.line);
}

// Lines of a body or main section: tabs go first, as when a script is read.
void checkLines(const Example& example) {
  std::ostringstream console;
  std::string cpp;
  for (const std::string& line : splitLines(example.script)) {
    cpp += trundlet::createLine(trundlet::remove_char(line, '\t'), console);
  }
  EXPECT_EQ(cpp, *example.cpp);
  EXPECT_EQ(console.str(), example.console.value_or(""));
}

// Compiles the generated file and runs it on the shown input.
void checkRun(const Example& example, const std::string& dir) {
  auto compiled =
      runProcess({TRUNDLET_CXX, "-std=c++17", "-w", "-o", dir + "/program", dir + "/program.cpp"});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  auto run = runProcess({dir + "/program"}, example.input.value_or(""));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, *example.output);
}

void checkProgram(const Example& example) {
  testing_support::ScratchDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_TRUE(testing_support::writeFile(dir + "/script", example.script));
  std::ostringstream console;
  auto status = trundlet::translateFile(dir + "/script", dir + "/program.cpp", console);
  ASSERT_EQ(status, trundlet::Status::ok) << console.str();
  std::string file = readFile(dir + "/program.cpp");
  ASSERT_EQ(file.substr(0, trundlet::prelude().size()), trundlet::prelude());
  // The file ends with "}" and no line feed; the block's last line has one.
  EXPECT_EQ(file.substr(trundlet::prelude().size()) + "\n", *example.cpp);
  if (example.console) {
    EXPECT_EQ(console.str(), *example.console);
  }
  if (example.output) checkRun(example, dir);
}

}  // namespace

// The document parses into examples, and both kinds are present.
TEST(LanguageDoc, ExamplesAreWellFormed) {
  ASSERT_FALSE(document().empty()) << "cannot read " << LANGUAGE_DOC;
  auto extracted = doc_examples::extract(document());
  for (const std::string& error : extracted.errors) ADD_FAILURE() << LANGUAGE_DOC << " " << error;
  bool lines = false, programs = false;
  for (const Example& example : extracted.examples) (example.program ? programs : lines) = true;
  EXPECT_TRUE(lines && programs);
}

TEST(LanguageDoc, LineExamplesTranslateAsShown) {
  for (const Example& example : doc_examples::extract(document()).examples) {
    if (example.program || !example.cpp) continue;
    SCOPED_TRACE(where(example));
    checkLines(example);
  }
}

TEST(LanguageDoc, ProgramExamplesTranslateAndRunAsShown) {
  for (const Example& example : doc_examples::extract(document()).examples) {
    if (!example.program || !example.cpp) continue;
    SCOPED_TRACE(where(example));
    checkProgram(example);
  }
}

// The extractor itself: grouping and the faults it must not let pass.
TEST(DocExamples, GroupsBlocksAndReportsStrayOnes) {
  auto good = doc_examples::extract(
      "text\n```script\nF_NL\n```\nmore\n```cpp\nNL();\n```\n```sh\nls\n```\n"
      "```cpp shout.h\nvoid SHOUT();\n```\n"
      "```program\nENTRY\n```\n```cpp\n```\n```output\n\n```\n");
  EXPECT_TRUE(good.errors.empty());
  ASSERT_EQ(good.examples.size(), 2u);
  EXPECT_EQ(good.examples[0].line, 2);
  EXPECT_EQ(good.examples[0].script, "F_NL\n");
  EXPECT_EQ(good.examples[0].cpp, "NL();\n");
  EXPECT_FALSE(good.examples[0].output.has_value());
  EXPECT_TRUE(good.examples[1].program);
  EXPECT_EQ(good.examples[1].cpp, "");
  EXPECT_EQ(good.examples[1].output, "\n");

  struct Case {
    const char* markdown;
    const char* error;
  } bad[] = {
      {"```cpp\nx\n```\n", "line 1: block \"cpp\" belongs to no example"},
      {"```script\nF_NL\n```\n", "line 1: no C++"},
      {"```script\nF_NL\n```\n```cpp\n```\n```cpp\n```\n", "line 6: second \"cpp\" block"},
      {"```script\nF_NL\n```\n```text\n```\n", "line 4: block \"text\" belongs to no example"},
      {"```script\nF_NL\n", "line 1: unclosed block"},
  };
  for (const Case& c : bad) {
    auto result = doc_examples::extract(c.markdown);
    ASSERT_FALSE(result.errors.empty()) << c.markdown;
    EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0];
  }
}
