#include "completion.h"

#include <array>
#include <sstream>

namespace trundlet_lsp {
namespace {

constexpr int kFunctionItem = 3;
constexpr int kKeywordItem = 14;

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

Json item(std::string label, int kind, std::string detail, std::string insert) {
  return {{"label", std::move(label)}, {"kind", kind}, {"detail", std::move(detail)},
          {"insertText", std::move(insert)}};
}

}  // namespace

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

Json completionItems(const Document& document) {
  // A keyword that takes a value comes with the space that must follow it.
  static const std::array<std::pair<const char*, const char*>, 10> keywords = {{
      {"IF", "IF "}, {"ELSEIF", "ELSEIF "}, {"ELSE", "ELSE"}, {"ENDIF", "ENDIF"},
      {"WHILE", "WHILE "}, {"ENDWHILE", "ENDWHILE"}, {"WAIT", "WAIT "}, {"TOSS", "TOSS "},
      {"ENDDEF", "ENDDEF"}, {"ENTRY", "ENTRY"}}};
  Json items = Json::array();
  for (const auto& [label, insert] : keywords) items.push_back(item(label, kKeywordItem, "keyword", insert));
  for (const RuntimeFunction& function : runtimeFunctions()) {
    items.push_back(item(function.label, kFunctionItem, function.head, function.label));
  }
  for (const trundlet::Block& block : trundlet::outline(document.text()).blocks) {
    if (block.name.empty()) continue;
    items.push_back(item("F_" + block.name, kFunctionItem, document.scriptLineWithoutTabs(block.header), "F_" + block.name));
  }
  return items;
}

}  // namespace trundlet_lsp
