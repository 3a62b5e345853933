// Completion: the keywords, the runtime functions of the prelude and the
// script's own functions, each with its parameters.
#pragma once

#include <string>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

struct CompletionItem {
  enum class Kind { function, keyword };
  std::string label;
  Kind kind;
  std::string detail;  // "keyword", or the function's head
  std::string insert;  // what goes in its place
};

// The runtime functions of the prelude, "F_NAME" with its C++ head as the detail.
const std::vector<CompletionItem>& runtimeCompletions();

// Every completion item for `document`: the keywords, the runtime
// functions, then the script's own.
std::vector<CompletionItem> completionItems(const Document& document);

}  // namespace trundlet_lsp
