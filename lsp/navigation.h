// Where a script's functions are defined and called: go to definition,
// find references, and the outline of the document as symbols.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "documents.h"
#include "rpc.h"
#include <trundlet/trundlet.h>

namespace trundlet_lsp {

// The script line at a protocol position, as the translator reads it.
struct LineAt {
  std::size_t line;         // counted from 1
  std::string text;         // the line without its tabs
  std::size_t at;           // where the position falls in `text`
  trundlet::LineKind kind;
};

// The line at `position`; none past the end of the script.
std::optional<LineAt> lineAt(const Document& document, const trundlet::Outline& outline, Position position,
                             Encoding encoding);

// A call in a line, counted in the line without its tabs: where its "F_"
// starts and the function's name after it.
struct CallSite {
  std::size_t position = 0;
  std::string_view name;
};

// The call of a call statement or the call expression of an assignment in
// `line` (tabs removed) of kind `kind`; none for other kinds.
std::optional<CallSite> callIn(std::string_view line, trundlet::LineKind kind);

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
