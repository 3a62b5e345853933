// Where a script's functions are defined and called: go to definition,
// find references, and the outline of the document as symbols. Every answer
// comes from the facts of the lines (<trundlet/facts.h>): a call is where
// the translation writes one.
#pragma once

#include <optional>
#include <string>

#include <trundlet/trundlet.h>

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// The script line at a protocol position: its facts, and where the
// position falls in the file's line, tabs included.
struct LineAt {
  trundlet::LineFacts facts;
  std::size_t at;
};

// The line at `position`, with its C++ when `cpp`; none past the end of the script.
std::optional<LineAt> lineAt(const Document& document, Position position, Encoding encoding,
                             bool cpp);

// The location of the header line's name of the function called or
// defined at `position`, or null.
Json definition(const std::string& uri, const Document& document, Position position, Encoding encoding);

// Every call of the function called or defined at `position`, and its
// header's name when `withDeclaration`; empty when the position is on none.
Json references(const std::string& uri, const Document& document, Position position, bool withDeclaration,
                Encoding encoding);

// One symbol per definition block and one for the main section.
Json documentSymbols(const Document& document, Encoding encoding);

}  // namespace trundlet_lsp
