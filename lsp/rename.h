// Rename of a script's own function, and the highlight of a function's
// names: its headers' and every call the translation writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "documents.h"
#include "formatting.h"

namespace trundlet_lsp {

// The name that a rename at byte `offset` would change: a header's name,
// or a call's "F_" and name, of a function that has a header and a C++
// name; none anywhere else (a runtime function, a keyword, an argument).
std::optional<ByteRange> renameTarget(const Document& document, std::size_t offset);

// The result of a rename: the edits, or why there are none.
struct Renamed {
  std::vector<TextEdit> edits;
  std::string refused;  // empty when the edits are there
};

// The edits that rename the function at byte `offset` to `name` ("NEW" or
// "F_NEW"): in its headers and every call. Refused where renameTarget
// finds nothing, for a name that is no C++ name, for one that a function
// of the script or of the runtime already has, and for one that the C++
// uses already (a keyword, a type, main, a variable).
Renamed renameFunction(const Document& document, std::size_t offset, std::string name);

// The names of the function at byte `offset`: its headers' and calls', in
// line order, each with whether it defines; none off a function's name.
std::vector<std::pair<ByteRange, bool>> highlights(const Document& document, std::size_t offset);

}  // namespace trundlet_lsp
