#include "hover.h"

#include <sstream>

#include "diagnostics.h"

namespace trundlet_lsp {
namespace {

using trundlet::LineKind;

std::string cppBlock(std::string_view cpp) {
  std::string block = "```cpp\n";
  block.append(cpp);
  if (block.back() != '\n') block += '\n';
  return block + "```";
}

// The escape whose "@" or letter is at `at` in `text`, a line of kind
// `kind`: escapes count only in a call's arguments and an assignment's value.
std::optional<std::size_t> escapeAt(std::string_view text, LineKind kind, std::size_t at) {
  if (kind != LineKind::call && kind != LineKind::assignment) return std::nullopt;
  std::size_t end = text.size();
  if (kind == LineKind::assignment) {
    std::size_t arrow = static_cast<std::size_t>(trundlet::getIndex(std::string(text), trundlet::kArrow));
    end = arrow >= 3 ? arrow - 3 : 0;
  }
  for (std::size_t i = 0; i + 1 < end + 1 && i < text.size(); ++i) {
    if (text[i] != '@') continue;
    if (at == i || at == i + 1) return i;
    ++i;  // the letter is never an "@" of its own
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

Json hover(const Document& document, const trundlet::Outline& outline, Position position,
           Encoding encoding) {
  if (position.line >= document.lines().protocolLines()) return nullptr;
  std::size_t offset = document.lines().offsetOf(document.text(), position, encoding);
  std::size_t line = document.lines().scriptLineOf(offset);
  if (line == 0 || line > outline.kinds.size()) return nullptr;
  std::string_view raw = document.scriptLine(line);
  std::string text = trundlet::remove_char(std::string(raw), '\t');
  LineKind kind = outline.kinds[line - 1];
  std::size_t at = positionWithoutTabs(raw, offset - document.lines().scriptLineStart(line));
  std::optional<std::size_t> escape = escapeAt(text, kind, at);
  std::string value = escape && *escape + 1 < text.size() ? escapeHover(text[*escape + 1]) : lineHover(text, kind);
  Range range = wholeLine(document, line, encoding);
  return {{"contents", {{"kind", "markdown"}, {"value", value}}},
          {"range", diagnostic(range, 0, "", "")["range"]}};
}

}  // namespace trundlet_lsp
