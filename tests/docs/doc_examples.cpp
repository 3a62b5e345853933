// Markdown fences: "```" and an info string open a block, "```" alone closes it.
#include "doc_examples.h"

#include <sstream>

namespace doc_examples {
namespace {

struct Block {
  int line = 0;
  std::string info;
  std::string text;
};

bool isFence(const std::string& line) { return line.rfind("```", 0) == 0; }

// Commands and hand-written files, which the examples leave alone.
bool isShownOnly(const std::string& info) {
  return info == "sh" || info == "cmake" || info.rfind("cpp ", 0) == 0;
}

std::vector<Block> blocks(const std::string& markdown, std::vector<std::string>& errors) {
  std::vector<Block> found;
  std::istringstream in(markdown);
  std::string line;
  bool inside = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!isFence(line)) {
      if (inside) found.back().text += line + "\n";
    } else if (inside) {
      inside = false;
    } else {
      found.push_back({number, line.substr(3), ""});
      inside = true;
    }
  }
  if (inside) errors.push_back("line " + std::to_string(found.back().line) + ": unclosed block");
  return found;
}

// The part of `example` that a block of kind `info` fills, or null for none.
std::optional<std::string>* slot(Example& example, const std::string& info) {
  if (info == "cpp") return &example.cpp;
  if (info == "console") return &example.console;
  if (info == "input") return &example.input;
  if (info == "output") return &example.output;
  return nullptr;
}

void attach(std::vector<Example>& examples, const Block& block, std::vector<std::string>& errors) {
  std::string where = "line " + std::to_string(block.line) + ": ";
  std::optional<std::string>* part = examples.empty() ? nullptr : slot(examples.back(), block.info);
  if (part == nullptr) {
    errors.push_back(where + "block \"" + block.info + "\" belongs to no example");
  } else if (part->has_value()) {
    errors.push_back(where + "second \"" + block.info + "\" block for one example");
  } else {
    *part = block.text;
  }
}

}  // namespace

Extracted extract(const std::string& markdown) {
  Extracted result;
  for (const Block& block : blocks(markdown, result.errors)) {
    if (block.info == "script" || block.info == "program") {
      Example example;
      example.line = block.line;
      example.program = block.info == "program";
      example.script = block.text;
      result.examples.push_back(example);
    } else if (!isShownOnly(block.info)) {
      attach(result.examples, block, result.errors);
    }
  }
  for (const Example& example : result.examples) {
    if (!example.cpp) result.errors.push_back("line " + std::to_string(example.line) + ": no C++");
  }
  return result;
}

}  // namespace doc_examples
