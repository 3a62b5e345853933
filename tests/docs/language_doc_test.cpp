// Every example of docs/language.md, translated and compared with what the
// document shows; every program is compiled too, and run on each input shown.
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

// The static is filled on the first call, so the file is read once per test process and the
// returned reference stays valid in every test.
const std::string& document() {
  static const std::string text = readFile(LANGUAGE_DOC);
  return text;
}

// Extraction also happens once. The tests loop over the same examples, and compile() looks up the
// hand-written files in this result by name.
const doc_examples::Extracted& extracted() {
  static const doc_examples::Extracted found = doc_examples::extract(document());
  return found;
}

// getline drops the line feeds: "a\n\nb\n" gives "a", "" and "b". A final line feed adds no empty
// entry, and a last line without one is still kept.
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
  // One stream serves all the lines, so the console text is compared as a whole, in script order.
  std::ostringstream console;
  std::string cpp;
  for (const std::string& line : splitLines(example.script)) {
    cpp += trundlet::createLine(trundlet::remove_char(line, '\t'), console);
  }
  // The dereference needs an example that has a C++ block; the calling test skips the others.
  EXPECT_EQ(cpp, *example.cpp);
  // Without a console block nothing may be printed. checkProgram() differs: there a missing block
  // means the console text is not compared.
  EXPECT_EQ(console.str(), example.console.value_or(""));
}

// Compiles the generated file, with the hand-written files the example
// names (a header read first, as the CMake rule's INCLUDES), as every build
// of generated C++ does; the compiler's status.
int compile(const Example& example, const std::string& dir) {
  std::vector<std::string> argv = {TRUNDLET_CXX};
  const std::vector<std::string>& flags = trundlet::generatedCxxFlags();
  argv.insert(argv.end(), flags.begin(), flags.end());
  argv.insert(argv.end(), {"-w", "-o", dir + "/program"});
  std::vector<std::string> sources;
  for (const std::string& name : example.files) {
    // EXPECT, because a fatal ASSERT can only be used in a function returning void. A name without
    // a block makes at() throw.
    EXPECT_TRUE(testing_support::writeFile(dir + "/" + name, extracted().files.at(name)));
    // The size test comes first, since size() - 2 would wrap around for a one-character name.
    // "shout.h" is a header, a bare ".h" is not.
    bool header = name.size() > 2 && name.substr(name.size() - 2) == ".h";
    if (header) argv.insert(argv.end(), {"-include", dir + "/" + name});
    if (!header) sources.push_back(dir + "/" + name);
  }
  argv.push_back(dir + "/program.cpp");
  argv.insert(argv.end(), sources.begin(), sources.end());
  auto compiled = runProcess(argv);
  // Only an unexpected failure is reported here. For an example shown not to compile,
  // checkProgram() judges the returned status.
  if (example.compiles) {
    EXPECT_EQ(compiled.status, 0) << compiled.err;
  }
  return compiled.status;
}

// Runs the compiled program on each input the document shows.
void checkRuns(const Example& example, const std::string& dir) {
  for (const doc_examples::Run& shown : example.runs) {
    SCOPED_TRACE("on the input " + testing::PrintToString(shown.input));
    auto run = runProcess({dir + "/program"}, shown.input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, *shown.output);
  }
}

void checkProgram(const Example& example) {
  testing_support::ScratchDir scratch;
  const std::string& dir = scratch.path();
  // A failed ASSERT leaves only this function, so the calling loop goes on with the next example.
  ASSERT_TRUE(testing_support::writeFile(dir + "/script", example.script));
  std::ostringstream console;
  auto status = trundlet::translateFile(dir + "/script", dir + "/program.cpp", console);
  ASSERT_EQ(status, trundlet::Status::ok) << console.str();
  std::string file = readFile(dir + "/program.cpp");
  // The document's block shows only what follows the prelude. If the file is shorter, this
  // comparison fails and returns, so the substr() below cannot start past the end and throw.
  ASSERT_EQ(file.substr(0, trundlet::prelude().size()), trundlet::prelude());
  // The file ends with "}" and no line feed; the block's last line has one.
  EXPECT_EQ(file.substr(trundlet::prelude().size()) + "\n", *example.cpp);
  if (example.console) {
    EXPECT_EQ(console.str(), *example.console);
  }
  int compiled = compile(example, dir);
  // When the example should compile but did not, compile() has already reported it, and there is
  // no program to run.
  if (!example.compiles) {
    EXPECT_NE(compiled, 0) << "shown not to compile, and it does";
  } else if (compiled == 0) {
    checkRuns(example, dir);
  }
}

}  // namespace

// The document parses into examples, and both kinds are present.
TEST(LanguageDoc, ExamplesAreWellFormed) {
  ASSERT_FALSE(document().empty()) << "cannot read " << LANGUAGE_DOC;
  // Each error begins with its own "line N:", so only the path is put before it. ADD_FAILURE does
  // not stop the test, so one run lists them all.
  for (const std::string& error : extracted().errors) ADD_FAILURE() << LANGUAGE_DOC << " " << error;
  bool lines = false, programs = false;
  // The conditional picks one of the two flags itself, and the assignment sets that one.
  for (const Example& example : extracted().examples) (example.program ? programs : lines) = true;
  EXPECT_TRUE(lines && programs);
}

TEST(LanguageDoc, LineExamplesTranslateAsShown) {
  for (const Example& example : extracted().examples) {
    // A line example without C++ is skipped here; the extractor reports it as "no C++", which
    // fails ExamplesAreWellFormed.
    if (example.program || !example.cpp) continue;
    SCOPED_TRACE(where(example));
    checkLines(example);
  }
}

TEST(LanguageDoc, ProgramExamplesTranslateAndRunAsShown) {
  for (const Example& example : extracted().examples) {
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
      "```program with shout.h\nENTRY\n```\n```cpp\n```\n```output\n\n```\n"
      "```input without its last line end\n1 2\n```\n```output\n3\n```\n"
      "```program fails to compile\n\nENTRY\n```\n```cpp\n (){\n```\n");
  // The message is evaluated only when the check fails, so errors[0] is not touched while the list
  // is empty.
  EXPECT_TRUE(good.errors.empty()) << good.errors[0];
  ASSERT_EQ(good.examples.size(), 3u);
  EXPECT_EQ(good.examples[0].line, 2);
  EXPECT_EQ(good.examples[0].script, "F_NL\n");
  EXPECT_EQ(good.examples[0].cpp, "NL();\n");
  EXPECT_TRUE(good.examples[0].runs.empty());
  EXPECT_EQ(good.files.at("shout.h"), "void SHOUT();\n");
  const Example& twice = good.examples[1];
  EXPECT_TRUE(twice.program && twice.compiles);
  EXPECT_EQ(twice.files, std::vector<std::string>{"shout.h"});
  // An empty C++ block is a present but empty value, unlike a missing one, which is an error.
  EXPECT_EQ(twice.cpp, "");
  ASSERT_EQ(twice.runs.size(), 2u);
  // An output block with no input block before it is a run on empty input.
  EXPECT_EQ(twice.runs[0].input, "");
  EXPECT_EQ(twice.runs[0].output, "\n");
  // The fence's words "without its last line end" remove the line feed, so the input is "1 2" and
  // not "1 2\n".
  EXPECT_EQ(twice.runs[1].input, "1 2");
  EXPECT_EQ(twice.runs[1].output, "3\n");
  EXPECT_FALSE(good.examples[2].compiles);

  struct Case {
    const char* markdown;
    const char* error;
  } bad[] = {
      {"```cpp\nx\n```\n", "line 1: block \"cpp\" belongs to no example"},
      {"```script\nF_NL\n```\n", "line 1: no C++"},
      {"```script\nF_NL\n```\n```cpp\n```\n```cpp\n```\n", "line 6: second \"cpp\" block"},
      {"```script\nF_NL\n```\n```text\n```\n", "line 4: block \"text\" belongs to no example"},
      {"```script\nF_NL\n", "line 1: unclosed block"},
      {"```program\nENTRY\n```\n```cpp\n```\n", "line 1: a program that compiles and is never run"},
      {"```program\nENTRY\n```\n```cpp\n```\n```input\nx\n```\n", "line 1: an input without its output"},
      {"```program fails to compile\nENTRY\n```\n```cpp\n```\n```output\n```\n",
       "line 1: a program that does not compile has a run"},
      {"```program with x.h\nENTRY\n```\n```cpp\n```\n```output\n```\n", "line 1: no file x.h"},
      {"```script\nF_NL\n```\n```cpp\n```\n```output\n```\n",
       "line 6: block \"output\" belongs to no program"},
  };
  for (const Case& c : bad) {
    auto result = doc_examples::extract(c.markdown);
    ASSERT_FALSE(result.errors.empty()) << c.markdown;
    // rfind() from position 0 can only match at the start, so this is a prefix test: the message
    // may go on after the expected text. Only the first error is compared.
    EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0];
  }
}
