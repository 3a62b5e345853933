// The facts of the hovered line, with its C++, put in words.
#include "hover.h"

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

// The escape whose "@" or letter is at `at` in `line`, if any; a tab
// between the two belongs to it.
const trundlet::Escape* escapeAt(const trundlet::LineFacts& line, std::size_t at) {
  for (const trundlet::Escape& escape : line.escapes) {
    if (at >= escape.at && at <= escape.letterAt) return &escape;
  }
  return nullptr;
}

// What the escape "@" `letter` stands for, in a sentence.
std::string escapeHover(char letter) {
  if (letter == 'A') return "`@A` stands for an `@`.";
  if (letter == '_') return "`@_` stands for a space.";
  return "`@" + std::string(1, letter) +
         "` is no escape: the translator reports it and writes nothing for it. "
         "`@A` stands for an `@`, `@_` for a space.";
}

// The markdown for the line of `facts`.
std::string lineHover(const trundlet::LineFacts& facts) {
  switch (facts.kind) {
    case LineKind::comment:
      return "A comment: it gives no C++.";
    case LineKind::entry:
      return "The main section starts here:\n\n" + cppBlock(facts.cpp);
    case LineKind::invalid:
      return "An invalid line: " + whyInvalid(facts) + ".\n\nIt becomes an empty line in the C++.";
    default:
      return cppBlock(facts.cpp);
  }
}

}  // namespace

std::optional<Hover> hover(const Document& document, std::size_t offset) {
  std::optional<LineAt> spot = document.lineAt(offset, true);
  if (!spot) return std::nullopt;
  const trundlet::LineFacts& line = spot->facts;
  const trundlet::Escape* escape = escapeAt(line, spot->at);
  // An "@" that ends the line has no letter to tell of.
  std::string markdown = escape && escape->letterAt < line.size
                             ? escapeHover(escape->letter)
                             : lineHover(line);
  return Hover{std::move(markdown), document.wholeLine(line.number)};
}

}  // namespace trundlet_lsp
