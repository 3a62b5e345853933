// Finds the examples of a Markdown document: fenced blocks that show a script
// and what it becomes.
//
// An example starts with a block fenced as `script` (lines of a function body
// or main section) or `program` (a whole script). The blocks after it, up to
// the next example, belong to it: `cpp` (the C++ it becomes; for a program the
// generated file after the prelude), `console` (what the translator reports;
// for a program the whole report), `input` and `output` (what the compiled
// program reads and writes). Blocks fenced `sh` or `cmake` are commands, and
// blocks fenced `cpp` and a file name (`cpp shout.h`) are hand-written files
// of a project: neither is part of an example.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace doc_examples {

struct Example {
  int line = 0;          // line of the document where the example starts
  bool program = false;  // a whole script rather than single lines
  std::string script;    // every block holds its lines, each ended by "\n"
  std::optional<std::string> cpp, console, input, output;
};

struct Extracted {
  std::vector<Example> examples;
  std::vector<std::string> errors;  // "line N: what is wrong"
};

// Collects the examples of `markdown`; a block that fits no example, an
// example without its C++ and an unclosed fence are errors.
Extracted extract(const std::string& markdown);

}  // namespace doc_examples
