// Names of functions as the facts of the lines tell them.
#include "navigation.h"

#include <string>

namespace trundlet_lsp {
namespace {

}  // namespace

// Answers where a function is defined and used by matching names as text across a document's
// lines. A request first resolves the name under the cursor from that one line, then scans the
// whole document through namesOf. Nothing is kept between requests, so each answer reflects the
// text as it stands.
std::vector<NameAt> namesOf(const Document& document) {
  std::vector<NameAt> names;
  document.eachLine([&names](const trundlet::LineFacts& line) {
    if (line.definition) names.push_back({line.start, *line.definition, true});
    if (line.call) names.push_back({line.start, *line.call, false});
  });
  return names;
}

ByteRange bytesOf(const NameAt& found) {
  // Spans count from the start of their line: a name at 4 to 9 in a line starting at byte 40 gives
  // 44 to 49, the end excluded.
  return {found.lineStart + found.name.span.begin, found.lineStart + found.name.span.end};
}

std::optional<NameAt> nameAt(const Document& document, std::size_t offset) {
  std::optional<LineAt> spot = document.lineAt(offset, false);
  if (!spot) return std::nullopt;
  const trundlet::LineFacts& line = spot->facts;
  // A definition takes precedence over a call, should a line's facts hold both.
  const std::optional<trundlet::FunctionName>& name = line.definition ? line.definition : line.call;
  // The offset may stand just after the name, where a cursor ends a word.
  if (!name || spot->at < name->span.begin || spot->at > name->span.end) return std::nullopt;
  return NameAt{line.start, *name, line.definition.has_value()};
}

namespace {

std::optional<std::string> functionAt(const Document& document, std::size_t offset) {
  std::optional<NameAt> found = nameAt(document, offset);
  if (!found) return std::nullopt;
  return found->name.name;
}

}  // namespace

std::optional<ByteRange> definition(const Document& document, std::size_t offset) {
  std::optional<std::string> name = functionAt(document, offset);
  if (!name) return std::nullopt;
  // With several definitions of one name, the first in line order is the answer; a called name
  // that the document never defines gives none.
  for (const NameAt& found : namesOf(document)) {
    if (found.defines && found.name.name == *name) return bytesOf(found);
  }
  return std::nullopt;
}

std::vector<ByteRange> references(const Document& document, std::size_t offset,
                                  bool withDeclaration) {
  std::optional<std::string> name = functionAt(document, offset);
  std::vector<ByteRange> found;
  if (!name) return found;
  std::vector<NameAt> names = namesOf(document);
  // The declarations first, then the calls, each in line order.
  for (bool declarations : {true, false}) {
    for (const NameAt& at : names) {
      if (at.defines != declarations || at.name.name != *name) continue;
      // Without declarations the first pass adds nothing, and the calls alone are returned.
      if (at.defines && !withDeclaration) continue;
      found.push_back(bytesOf(at));
    }
  }
  return found;
}

}  // namespace trundlet_lsp
