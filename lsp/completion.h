// Completion: the keywords, the runtime functions of the prelude and the
// script's own functions, each with its parameters.
#pragma once

#include <trundlet/trundlet.h>

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// The runtime functions as "F_NAME" and their C++ heads, read from the prelude.
struct RuntimeFunction {
  std::string label;
  std::string head;
};
const std::vector<RuntimeFunction>& runtimeFunctions();

// Every completion item for `document`.
Json completionItems(const Document& document);

}  // namespace trundlet_lsp
