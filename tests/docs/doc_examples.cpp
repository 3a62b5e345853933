// Markdown fences: "```" and an info string open a block, "```" alone closes it.
#include "doc_examples.h"

#include <sstream>

namespace doc_examples {
namespace {

// A fenced block as it stands in the document, before extract decides what it belongs to. `line`
// is that of the opening fence, and `kind` is empty for a fence without an info string.
struct Block {
  int line = 0;
  std::string kind;                // the info string's first word
  std::vector<std::string> words;  // the rest of it
  std::string text;
};

bool isFence(const std::string& line) { return line.rfind("```", 0) == 0; }

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// One space between words, however many the fence had, so that a phrase can be compared whole.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Splits the document in one pass; lines outside a fence are dropped. A block is stored when it
// opens, so while `inside` is true found.back() is the block being filled.
std::vector<Block> blocks(const std::string& markdown, std::vector<std::string>& errors) {
  std::vector<Block> found;
  std::istringstream in(markdown);
  std::string line;
  bool inside = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!isFence(line)) {
      // getline took the line end off; putting it back leaves an empty block as "" and a block of
      // one line as "x\n".
      if (inside) found.back().text += line + "\n";
    } else if (inside) {
      inside = false;
    } else {
      std::vector<std::string> words = wordsOf(line.substr(3));
      Block block{number, words.empty() ? "" : words[0], {}, ""};
      if (!words.empty()) block.words.assign(words.begin() + 1, words.end());
      found.push_back(block);
      inside = true;
    }
  }
  // The unclosed block is still returned, with the rest of the document as its text.
  if (inside) errors.push_back("line " + std::to_string(found.back().line) + ": unclosed block");
  return found;
}

// A block of a run: an input opens one, an output ends it or is a run of its own.
void attachRun(Example& example, const Block& block, std::string& error) {
  if (block.kind == "input") {
    std::string input = block.text;
    if (joined(block.words) == "without its last line end" && !input.empty()) input.pop_back();
    else if (!block.words.empty()) error = "unknown words after \"input\"";
    // The run is added even after an error, so that the output that follows still finds its input.
    // An empty `output` marks it as waiting; if none comes, check reports it.
    example.runs.push_back({input, std::nullopt});
  } else if (example.runs.empty() || example.runs.back().output) {
    // No run is waiting, so this output gets one with no input: input A, output B, output C give
    // the runs (A, B) and ("", C).
    example.runs.push_back({"", block.text});
  } else {
    example.runs.back().output = block.text;
  }
}

// Gives a block to the last example begun. `part` points at the field a "cpp" or "console" block
// fills, and stays null for an unknown kind or when no example has begun; both are reported.
void attach(std::vector<Example>& examples, const Block& block, std::vector<std::string>& errors) {
  std::string where = "line " + std::to_string(block.line) + ": ";
  bool run = block.kind == "input" || block.kind == "output";
  std::optional<std::string>* part = nullptr;
  if (!examples.empty() && block.kind == "cpp") part = &examples.back().cpp;
  if (!examples.empty() && block.kind == "console") part = &examples.back().console;
  std::string error;
  if (run && !examples.empty() && examples.back().program) {
    attachRun(examples.back(), block, error);
  } else if (run) {
    error = "block \"" + block.kind + "\" belongs to no program";
  } else if (part == nullptr) {
    error = "block \"" + block.kind + "\" belongs to no example";
  } else if (part->has_value()) {
    error = "second \"" + block.kind + "\" block for one example";
  } else {
    *part = block.text;
  }
  if (!error.empty()) errors.push_back(where + error);
}

// A program's fence: what its words say of how it is compiled.
void readProgramWords(Example& example, const Block& block, std::vector<std::string>& errors) {
  std::string words = joined(block.words);
  if (words == "fails to compile") {
    example.compiles = false;
  } else if (!block.words.empty() && block.words[0] == "with") {
    // "with shout.h shout.cpp" gives the files shout.h and shout.cpp, in that order.
    example.files.assign(block.words.begin() + 1, block.words.end());
  } else if (!words.empty()) {
    errors.push_back("line " + std::to_string(block.line) + ": unknown words after \"program\"");
  }
}

// What a whole example must hold, once every block is read.
void check(const Example& example, const Extracted& result, std::vector<std::string>& errors) {
  // Errors name the line where the example starts, since what is absent has no line of its own.
  std::string where = "line " + std::to_string(example.line) + ": ";
  if (!example.cpp) errors.push_back(where + "no C++");
  if (example.program && example.compiles && example.runs.empty())
    errors.push_back(where + "a program that compiles and is never run");
  if (!example.compiles && !example.runs.empty())
    errors.push_back(where + "a program that does not compile has a run");
  for (const Run& run : example.runs) {
    if (!run.output) errors.push_back(where + "an input without its output");
  }
  for (const std::string& file : example.files) {
    if (result.files.count(file) == 0) errors.push_back(where + "no file " + file);
  }
}

}  // namespace

Extracted extract(const std::string& markdown) {
  Extracted result;
  for (const Block& block : blocks(markdown, result.errors)) {
    if (block.kind == "script" || block.kind == "program") {
      Example example;
      example.line = block.line;
      example.program = block.kind == "program";
      example.script = block.text;
      if (example.program) readProgramWords(example, block, result.errors);
      // Added before the next block is read, because attach works on the last example in the list.
      result.examples.push_back(example);
    } else if (block.kind == "cpp" && !block.words.empty()) {
      result.files[block.words[0]] = block.text;  // a hand-written file, shown
    } else if (block.kind != "sh" && block.kind != "cmake") {
      // Any other kind comes here, so a misspelled fence is reported rather than passed over.
      attach(result.examples, block, result.errors);
    }
  }
  // Runs after the loop because a file may be shown further down than the example that names it,
  // and an output comes after its input.
  for (const Example& example : result.examples) check(example, result, result.errors);
  return result;
}

}  // namespace doc_examples
