// Where a script's functions are defined and called: go to definition and
// find references. Every answer comes from the facts of the lines
// (<trundlet/facts.h>): a call is where the translation writes one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

// A function's name in a line, as the facts tell it: a header's or a call's.
struct NameAt {
  std::size_t lineStart;
  trundlet::FunctionName name;
  bool defines;
};

// Every definition and call of `document`, in line order.
std::vector<NameAt> namesOf(const Document& document);

// The bytes of the name in the document.
ByteRange bytesOf(const NameAt& found);

// The header's or call's name at byte `offset` (or just after it, where a
// cursor ends a word); none elsewhere.
std::optional<NameAt> nameAt(const Document& document, std::size_t offset);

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
