#include "hover.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "diagnostics.h"
#include "navigation.h"
#include "protocol.h"

namespace trundlet_lsp {
namespace {

using trundlet::LineKind;

std::string cppBlock(std::string_view cpp) {
  std::string block = "```cpp\n";
  block.append(cpp);
  if (block.back() != '\n') block += '\n';
  return block + "```";
}

// The "@" of each escape in a call statement's arguments: from the first
// space on, each "@" takes the letter after it.
std::vector<std::size_t> callEscapes(std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t i = text.find(' '); i < text.size(); ++i) {
    if (text[i] == '@') found.push_back(i++);
  }
  return found;
}

// The "@" of each escape in an assignment's value, scanned as the translator
// scans it: it ends at the arrow, a call expression or the byte of code 20,
// and the byte after an escape's letter is never looked at for any of these.
std::vector<std::size_t> valueEscapes(std::string_view text) {
  std::vector<std::size_t> found;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '[') i = std::min(text.find(']'), text.size() - 1) + 1;
  while (i < text.size() && text.compare(i, 4, " -> ") != 0 && text.compare(i, 2, "F_") != 0 &&
         text[i] != '\x14') {
    if (text[i] == '@') {
      found.push_back(i);
      i += 2;
    }
    ++i;
  }
  return found;
}

// The escape whose "@" or letter is at `at` in `text`, a line of kind `kind`.
std::optional<std::size_t> escapeAt(std::string_view text, LineKind kind, std::size_t at) {
  std::vector<std::size_t> escapes;
  if (kind == LineKind::call) escapes = callEscapes(text);
  if (kind == LineKind::assignment) escapes = valueEscapes(text);
  for (std::size_t escape : escapes) {
    if (at == escape || at == escape + 1) return escape;
  }
  return std::nullopt;
}

}  // namespace

std::string escapeHover(char letter) {
  if (letter == 'A') return "`@A` stands for an `@`.";
  if (letter == '_') return "`@_` stands for a space.";
  return "`@" + std::string(1, letter) +
         "` is no escape: the translator reports it and writes nothing for it. "
         "`@A` stands for an `@`, `@_` for a space.";
}

std::string lineHover(std::string_view text, LineKind kind) {
  switch (kind) {
    case LineKind::comment: return "A comment: it gives no C++.";
    case LineKind::header: return cppBlock(trundlet::functionHead(std::string(text)));
    case LineKind::enddef: return cppBlock("}");
    case LineKind::entry: return "The main section starts here:\n\n" + cppBlock("int main()\n{\nsrand(time(NULL));");
    case LineKind::invalid:
      return "An invalid line: " + whyInvalid(text) + ".\n\nIt becomes an empty line in the C++.";
    default: break;
  }
  std::ostringstream silent;
  std::string cpp = trundlet::createLine(std::string(text), silent);
  return cppBlock(cpp);
}

Json hover(const Document& document, Position position, Encoding encoding) {
  std::optional<LineAt> spot = lineAt(document, trundlet::outline(document.text()), position, encoding);
  if (!spot) return nullptr;
  std::optional<std::size_t> escape = escapeAt(spot->text, spot->kind, spot->at);
  bool onEscape = escape && *escape + 1 < spot->text.size();
  std::string value = onEscape ? escapeHover(spot->text[*escape + 1]) : lineHover(spot->text, spot->kind);
  return {{"contents", {{"kind", "markdown"}, {"value", value}}},
          {"range", rangeJson(wholeLine(document, spot->line, encoding))}};
}

}  // namespace trundlet_lsp
