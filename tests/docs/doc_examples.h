// Finds the examples of a Markdown document: fenced blocks that show a script
// and what it becomes.
//
// An example starts with a block fenced as `script` (lines of a function body
// or main section) or `program` (a whole script). The blocks after it, up to
// the next example, belong to it: `cpp` (the C++ it becomes; for a program the
// generated file after the prelude), `console` (what the translator reports;
// for a program the whole report), and for a program its runs: each `input`
// (what the compiled program reads) with the `output` after it (what it
// writes), or an `output` alone for a run on no input. Blocks fenced `sh` or
// `cmake` are commands, and blocks fenced `cpp` and a file name (`cpp
// shout.h`) are hand-written files of a project: neither is part of an
// example, but the files are kept by name.
//
// The words after a fence's first one are not shown by a Markdown renderer;
// they tell the test more: `program fails to compile` (a trap whose C++ the
// compiler rejects: it has no run), `program with shout.h shout.cpp` (the
// hand-written files it is compiled with, a header read first), and `input
// without its last line end`.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace doc_examples {

// One run of a compiled program: what it reads and what it must write.
struct Run {
  std::string input;
  std::optional<std::string> output;
};

struct Example {
  int line = 0;          // line of the document where the example starts
  bool program = false;  // a whole script rather than single lines
  bool compiles = true;  // false for a program shown not to compile
  std::vector<std::string> files;  // the hand-written files it is compiled with
  std::string script;    // every block holds its lines, each ended by "\n"
  std::optional<std::string> cpp, console;
  std::vector<Run> runs;
};

struct Extracted {
  std::vector<Example> examples;
  std::map<std::string, std::string> files;  // the hand-written files, by name
  std::vector<std::string> errors;           // "line N: what is wrong"
};

// Collects the examples of `markdown`; a block that fits no example, an
// example without its C++, a program that compiles without a run, an input
// without its output, a file an example names but the document lacks, and an
// unclosed fence are errors.
Extracted extract(const std::string& markdown);

}  // namespace doc_examples
