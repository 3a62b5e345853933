// Hover: the C++ that a line becomes, or on an escape what it stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "documents.h"

namespace trundlet_lsp {

struct Hover {
  std::string markdown;  // the line's C++ in a cpp block, or a sentence
  ByteRange range;       // the whole line
};

// The hover for byte `offset`; none past the end of the script.
std::optional<Hover> hover(const Document& document, std::size_t offset);

}  // namespace trundlet_lsp
