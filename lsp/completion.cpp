// Keywords, the prelude's function heads and the outline's blocks.
#include "completion.h"

#include <array>
#include <sstream>
#include <utility>

#include <trundlet/trundlet.h>

namespace trundlet_lsp {
namespace {

using Kind = CompletionItem::Kind;

// A function head of the prelude, "TYPE NAME(PARAMETERS)" on a line of its
// own; its name, or empty for any other line.
std::string_view headName(std::string_view line) {
  std::size_t space = line.find(' ');
  std::size_t open = line.find('(');
  if (space == std::string_view::npos || open == std::string_view::npos || open < space ||
      line.back() != ')' || line.find(';') != std::string_view::npos) {
    return {};
  }
  return line.substr(space + 1, open - space - 1);
}

// The runtime functions as "F_NAME" and their C++ heads, read from the prelude.
struct RuntimeFunction {
  std::string label;
  std::string head;
};

const std::vector<RuntimeFunction>& runtimeFunctions() {
  static const std::vector<RuntimeFunction> functions = [] {
    std::vector<RuntimeFunction> found;
    std::istringstream prelude(trundlet::prelude());
    for (std::string line; std::getline(prelude, line);) {
      std::string_view name = headName(line);
      if (!name.empty()) found.push_back({"F_" + std::string(name), line});
    }
    return found;
  }();
  return functions;
}

}  // namespace

std::vector<CompletionItem> completionItems(const Document& document) {
  // A keyword that takes a value comes with the space that must follow it.
  static const std::array<std::pair<const char*, const char*>, 10> keywords = {
      {{"IF", "IF "},
       {"ELSEIF", "ELSEIF "},
       {"ELSE", "ELSE"},
       {"ENDIF", "ENDIF"},
       {"WHILE", "WHILE "},
       {"ENDWHILE", "ENDWHILE"},
       {"WAIT", "WAIT "},
       {"TOSS", "TOSS "},
       {"ENDDEF", "ENDDEF"},
       {"ENTRY", "ENTRY"}}};
  std::vector<CompletionItem> items;
  for (const auto& [label, insert] : keywords) {
    items.push_back({label, Kind::keyword, "keyword", insert});
  }
  for (const RuntimeFunction& function : runtimeFunctions()) {
    items.push_back({function.label, Kind::function, function.head, function.label});
  }
  for (const trundlet::Block& block : trundlet::outline(document.text()).blocks) {
    if (block.name.empty()) continue;
    items.push_back({"F_" + block.name, Kind::function,
                     document.scriptLineWithoutTabs(block.header), "F_" + block.name});
  }
  return items;
}

}  // namespace trundlet_lsp
