// The outline of a document as symbols: one per definition block, named by
// its function, and one for the main section.
#pragma once

#include <string>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

struct Symbol {
  std::string name;     // the function's, "(no name)" for a header without one, or "main"
  std::string detail;   // its header line, or "the main section"
  ByteRange range;      // from its first line to its last
  ByteRange selection;  // its name in the header, or the ENTRY line
};

// The definition blocks in order, then the main section if there is one.
std::vector<Symbol> documentSymbols(const Document& document);

}  // namespace trundlet_lsp
