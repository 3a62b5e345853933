// Outlining a script: the translation's walk, recording instead of writing.
#include <new>

#include <trundlet/outline.h>

#include "depth.h"
#include "line_kinds.h"
#include "program.h"
#include "script.h"
#include "walk.h"

namespace trundlet {
namespace {

// The walk's visitor that records each line's kind and depth, and the blocks.
class Outliner {
 public:
  explicit Outliner(Outline& outline) : outline_(outline) {}

  // Recording has no stopping condition of its own; running out of memory leaves the walk as an
  // exception that outline() catches.
  bool stopped() const { return false; }
  void comment(const Line&) { add(LineKind::comment, depth_.outside()); }
  void header(const Line& line, std::size_t /*block*/) {
    std::string_view name = functionName(line.text);
    // The 0 stands for the enddef line until enddef() fills it in. The name is a view into
    // line.text, so the pointer difference is its offset there: 7 for "[int]F_add".
    outline_.blocks.push_back({line.number, 0, std::string(name),
                               static_cast<std::size_t>(name.data() - line.text.data())});
    add(LineKind::header, depth_.header());
  }
  void body(const Line& line, std::size_t /*block*/) { statement(line); }
  void enddef(const Line& line, std::size_t block) {
    // Blocks are numbered from 1 and header() appends one entry for each, so block N is at index N
    // - 1.
    outline_.blocks[block - 1].enddef = line.number;
    add(LineKind::enddef, depth_.outside());
  }
  // The block's enddef line stays 0, as header() set it.
  void unclosed(std::size_t /*block*/) {}
  void entry(const Line& line) {
    outline_.entry = line.number;
    add(LineKind::entry, depth_.outside());
  }
  void noEntry() {}
  void main(const Line& line) { statement(line); }
  void end() {}

 private:
  void statement(const Line& line) {
    LineKind kind = statementKind(line.text);
    add(kind, depth_.inside(kind));
  }
  // Both vectors grow together, so one index gives a line's kind and its depth.
  void add(LineKind kind, std::size_t depth) {
    outline_.kinds.push_back(kind);
    outline_.depths.push_back(depth);
  }

  Outline& outline_;
  DepthCounter depth_;
};

}  // namespace

Outline outline(std::string_view bytes) {
  Outline outline;
  try {
    Script script;
    script.assign(bytes);
    Display quiet;
    ScriptLines lines = script.split(quiet);
    outline.kinds.reserve(lines.count());
    outline.depths.reserve(lines.count());
    Outliner outliner(outline);
    walk(lines, outliner);
  } catch (const std::bad_alloc&) {
    // Drops whatever was recorded before memory ran out; the status is set afterwards because this
    // assignment would overwrite it.
    outline = Outline{};
    outline.status = Status::outOfMemory;
  }
  return outline;
}

}  // namespace trundlet
