// Where a script's functions are defined and called: go to definition and
// find references. Every answer comes from the facts of the lines
// (<trundlet/facts.h>): a call is where the translation writes one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

// The name in the header line of the function called or defined at byte
// `offset`; none when the offset is on no call or header's name, or the
// function has no header.
std::optional<ByteRange> definition(const Document& document, std::size_t offset);

// The name in every call of the function called or defined at byte
// `offset`, after the names in its headers when `withDeclaration`, each in
// line order; none when the offset is on no call or header's name.
std::vector<ByteRange> references(const Document& document, std::size_t offset,
                                  bool withDeclaration);

}  // namespace trundlet_lsp
