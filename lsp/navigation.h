// Where a script's functions are defined and called: go to definition,
// find references, and the outline of the document as symbols.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "documents.h"
#include "rpc.h"
#include "trundlet.h"

namespace trundlet_lsp {

// A call in a line, counted in the line without its tabs: where its "F_"
// starts and the function's name after it.
struct CallSite {
  std::size_t position = 0;
  std::string_view name;
};

// The call of a call statement or the call expression of an assignment in
// `line` (tabs removed) of kind `kind`; none for other kinds.
std::optional<CallSite> callIn(std::string_view line, trundlet::LineKind kind);

// The bytes of script line `line` from its position `from` to `to` (both
// counted without tabs), as a range.
Range lineSpan(const Document& document, std::size_t line, std::size_t from, std::size_t to,
               Encoding encoding);

// The name of the function called or defined at `position`, and the line
// it is on; none when the position is on no call or header.
std::optional<std::string> functionAt(const Document& document, const trundlet::Outline& outline,
                                      Position position, Encoding encoding);

// The location of the header line of NAME's definition block, or null.
Json definition(const std::string& uri, const Document& document,
                const trundlet::Outline& outline, const std::string& name, Encoding encoding);

// Every call of NAME, and its header's name when `withDeclaration`.
Json references(const std::string& uri, const Document& document,
                const trundlet::Outline& outline, const std::string& name, bool withDeclaration,
                Encoding encoding);

// One symbol per definition block and one for the main section.
Json documentSymbols(const Document& document, const trundlet::Outline& outline, Encoding encoding);

}  // namespace trundlet_lsp
