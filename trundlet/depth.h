// The block depth of each line in turn, as a walk over the script meets
// them: what the formatter indents by, in the outline and in the facts.
#pragma once

#include <cstddef>

#include <trundlet/outline.h>

namespace trundlet {

class DepthCounter {
 public:
  // A line at level 0 between bodies: a comment of the definition region, an
  // ENDDEF or the ENTRY line, after which the main section starts at 0.
  std::size_t outside() {
    base_ = depth_ = 0;
    return 0;
  }
  // A header line, at level 0, whose body starts one level in.
  std::size_t header() {
    base_ = depth_ = 1;
    return 0;
  }
  // A line of a body or of the main section, of `kind`, which moves the
  // depth on for the lines after it. A stray block end never takes a line
  // out of the body it stands in.
  std::size_t inside(LineKind kind) {
    switch (kind) {
      case LineKind::blockEnd:
        if (depth_ > base_) --depth_;
        return depth_;
      case LineKind::ifLine:
      case LineKind::elseIfLine:
      case LineKind::elseLine:
      case LineKind::whileLine:
        return depth_++;
      default:
        return depth_;
    }
  }

 private:
  std::size_t base_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace trundlet
