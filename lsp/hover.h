// Hover: the C++ that a line becomes, or on an escape what it stands for.
#pragma once

#include "documents.h"
#include "rpc.h"
#include <trundlet/trundlet.h>

namespace trundlet_lsp {

// The hover for `position`: markdown with the line's C++ in a cpp block, or
// null past the end of the script.
Json hover(const Document& document, Position position, Encoding encoding);

// The markdown for script line `text` (tabs removed) of kind `kind`.
std::string lineHover(std::string_view text, trundlet::LineKind kind);

// What the escape "@" `letter` stands for, in a sentence.
std::string escapeHover(char letter);

}  // namespace trundlet_lsp
