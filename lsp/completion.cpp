// Keywords, the prelude's function heads and the outline's blocks.
#include "completion.h"

#include <sstream>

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

const std::vector<CompletionItem>& runtimeCompletions() {
  static const std::vector<CompletionItem> items = [] {
    std::vector<CompletionItem> found;
    for (const RuntimeFunction& function : runtimeFunctions()) {
      found.push_back({function.label, Kind::function, function.head, function.label});
    }
    return found;
  }();
  return items;
}

std::vector<CompletionItem> completionItems(const Document& document) {
  // The core's keywords; one that takes a value comes with the space that must follow it.
  std::vector<CompletionItem> items;
  for (const trundlet::Keyword& keyword : trundlet::keywords()) {
    std::string_view text = keyword.text;
    std::string_view label = text.back() == ' ' ? text.substr(0, text.size() - 1) : text;
    items.push_back({std::string(label), Kind::keyword, "keyword", std::string(text)});
  }
  const std::vector<CompletionItem>& runtime = runtimeCompletions();
  items.insert(items.end(), runtime.begin(), runtime.end());
  for (const trundlet::Block& block : trundlet::outline(document.text()).blocks) {
    if (block.name.empty()) continue;
    items.push_back({"F_" + block.name, Kind::function,
                     document.scriptLineWithoutTabs(block.header), "F_" + block.name});
  }
  return items;
}

}  // namespace trundlet_lsp
