// Splitting the prelude into declarations, line by line.
#include "prelude_split.h"

#include <vector>

namespace trundlet {
namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return lines;
}

bool startsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The index of the line "}" that closes the body opened at `open`, or 0.
std::size_t closing(const std::vector<std::string_view>& lines, std::size_t open) {
  for (std::size_t at = open + 1; at < lines.size(); ++at) {
    if (lines[at] == "}") return at;
    if (lines[at] == "{") return 0;  // a nested block on a line of its own: not plain
  }
  return 0;
}

void appendLines(std::string& out, const std::vector<std::string_view>& lines, std::size_t from,
                 std::size_t to) {
  for (std::size_t at = from; at <= to; ++at) (out += lines[at]) += '\n';
}

}  // namespace

bool declarationsOf(std::string_view prelude, std::string& declarations) {
  std::vector<std::string_view> lines = linesOf(prelude);
  std::string out;
  bool anyFunction = false;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    if (line.empty() || startsWith(line, "#") || startsWith(line, "using namespace ")) {
      (out += line) += '\n';
      continue;
    }
    bool isTemplate = startsWith(line, "template ");
    std::size_t head = isTemplate ? at + 1 : at;
    std::size_t end = head + 1 < lines.size() && lines[head + 1] == "{" ? closing(lines, head + 1) : 0;
    if (end == 0 || line.find(';') != std::string_view::npos) return false;
    if (isTemplate) {
      appendLines(out, lines, at, end);  // a template is defined where it is used
    } else {
      (out += line) += ";\n";
      anyFunction = true;
    }
    at = end;
  }
  declarations = out;
  return anyFunction;
}

}  // namespace trundlet
