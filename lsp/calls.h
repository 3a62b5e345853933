// What a call's arguments stand for: signature help inside a call, and the
// parameters' names as inlay hints at its arguments. The arguments are
// where the translation separates them, the parameters as the function's
// head writes them (the core's facts of both lines).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

struct Signature {
  std::string label;                    // the header line, or the runtime function's C++ head
  std::vector<std::string> parameters;  // each a piece of the label
  std::size_t active = 0;               // the argument at the offset, from 0
};

// The signature of the function whose call's arguments hold byte `offset`
// (from just past the space after its name to the list's end); none
// elsewhere, or for a function the script and the runtime do not have.
std::optional<Signature> signatureAt(const Document& document, std::size_t offset);

struct InlayHint {
  std::size_t at;     // the argument's first byte
  std::string label;  // the parameter's name and ":"
};

// A hint at each argument of each call on the script lines that the bytes
// from `from` to `to` touch, to a function of the script's own that has
// a parameter for it.
std::vector<InlayHint> inlayHints(const Document& document, std::size_t from, std::size_t to);

}  // namespace trundlet_lsp
