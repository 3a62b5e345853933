// The outline of a script, as the library's front door is to offer it. This
// stands in for it until the front door has it, and goes then.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trundlet {

enum class LineKind {
  comment, header, enddef, entry, assignment, call, blockEnd,
  ifLine, elseIfLine, elseLine, whileLine, wait, toss, invalid,
};

struct Block {
  std::size_t header = 0;
  std::size_t enddef = 0;
  std::string name;
  std::size_t namePosition = 0;
};

struct Outline {
  std::vector<Block> blocks;
  std::size_t entry = 0;
  std::vector<LineKind> kinds;
};

Outline outline(std::string_view bytes);

}  // namespace trundlet
