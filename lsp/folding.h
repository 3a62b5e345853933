// Folding ranges: each definition block, and the bodies of IF, ELSEIF,
// ELSE and WHILE, as the core's kinds of the lines open and close them.
#pragma once

#include <cstddef>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

// Script lines (counted from 1): the one that opens the block, and the
// last one before the line that closes it (the last line of the script
// for a definition block left open).
struct Fold {
  std::size_t first;
  std::size_t last;
};

// The folds of `document` in the order their first lines come; a block of
// no line between its opening and its closing folds nothing.
std::vector<Fold> foldingRanges(const Document& document);

}  // namespace trundlet_lsp
