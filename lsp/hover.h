// Hover: the C++ that a line becomes, or on an escape what it stands for.
#pragma once

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// The hover for `position`: markdown with the line's C++ in a cpp block, or
// null past the end of the script.
Json hover(const Document& document, Position position, Encoding encoding);

}  // namespace trundlet_lsp
