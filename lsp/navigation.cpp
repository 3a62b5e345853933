#include "navigation.h"

#include <vector>

#include "diagnostics.h"
#include "protocol.h"

namespace trundlet_lsp {
namespace {

constexpr int kFunctionSymbol = 12;

// A function's name in a line, as the facts tell it: a header's or a call's.
struct NameAt {
  std::size_t lineStart;
  trundlet::FunctionName name;
  bool defines;
};

// Every definition and call of `document`, in line order.
std::vector<NameAt> namesOf(const Document& document) {
  std::vector<NameAt> names;
  trundlet::FactsOptions options;
  options.cpp = false;
  trundlet::eachLineFacts(
      document.text(),
      [&names](const trundlet::LineFacts& line) {
        if (line.definition) names.push_back({line.start, *line.definition, true});
        if (line.call) names.push_back({line.start, *line.call, false});
      },
      options);
  return names;
}

Range rangeOf(const Document& document, std::size_t lineStart, const trundlet::Span& span,
              Encoding encoding) {
  return document.rangeOf(lineStart + span.begin, lineStart + span.end, encoding);
}

Json symbol(std::string name, std::string detail, const Range& range, const Range& selection) {
  return {{"name", name.empty() ? "(no name)" : std::move(name)},
          {"detail", std::move(detail)},
          {"kind", kFunctionSymbol},
          {"range", rangeJson(range)},
          {"selectionRange", rangeJson(selection)}};
}

// The name of the function called or defined at `position`; none when the
// position is on no call or header's name.
std::optional<std::string> functionAt(const Document& document, Position position,
                                      Encoding encoding) {
  std::optional<LineAt> spot = lineAt(document, position, encoding, false);
  if (!spot) return std::nullopt;
  const trundlet::LineFacts& line = spot->facts;
  const std::optional<trundlet::FunctionName>& name = line.definition ? line.definition : line.call;
  // The position may stand just after the name, where a cursor ends a word.
  if (!name || spot->at < name->span.begin || spot->at > name->span.end) return std::nullopt;
  return name->name;
}

}  // namespace

std::optional<LineAt> lineAt(const Document& document, Position position, Encoding encoding,
                             bool cpp) {
  if (position.line >= document.lines().protocolLines()) return std::nullopt;
  std::size_t offset = document.lines().offsetOf(document.text(), position, encoding);
  std::size_t number = document.lines().scriptLineOf(offset);
  trundlet::FactsOptions options;
  options.first = options.last = number;
  options.cpp = cpp;
  std::optional<LineAt> found;
  trundlet::eachLineFacts(
      document.text(),
      [&](const trundlet::LineFacts& line) {
        if (line.number == number) found = LineAt{line, offset - line.start};
      },
      options);
  return found;
}

Json definition(const std::string& uri, const Document& document, Position position, Encoding encoding) {
  std::optional<std::string> name = functionAt(document, position, encoding);
  if (!name) return nullptr;
  for (const NameAt& found : namesOf(document)) {
    if (found.defines && found.name.name == *name) {
      return location(uri, rangeOf(document, found.lineStart, found.name.span, encoding));
    }
  }
  return nullptr;
}

Json references(const std::string& uri, const Document& document, Position position, bool withDeclaration,
                Encoding encoding) {
  std::optional<std::string> name = functionAt(document, position, encoding);
  Json found = Json::array();
  if (!name) return found;
  std::vector<NameAt> names = namesOf(document);
  // The declarations first, then the calls, each in line order.
  for (bool declarations : {true, false}) {
    for (const NameAt& at : names) {
      if (at.defines != declarations || at.name.name != *name) continue;
      if (at.defines && !withDeclaration) continue;
      found.push_back(location(uri, rangeOf(document, at.lineStart, at.name.span, encoding)));
    }
  }
  return found;
}

Json documentSymbols(const Document& document, Encoding encoding) {
  struct Function {
    std::size_t header, end;
    std::size_t lineStart;
    trundlet::FunctionName name;
  };
  std::vector<Function> functions;
  std::size_t entry = 0, last = 0;
  trundlet::FactsOptions options;
  options.cpp = false;
  trundlet::eachLineFacts(
      document.text(),
      [&](const trundlet::LineFacts& line) {
        if (line.definition) functions.push_back({line.number, 0, line.start, *line.definition});
        if (line.kind == trundlet::LineKind::enddef) functions.back().end = line.number;
        if (line.kind == trundlet::LineKind::entry) entry = line.number;
        last = line.number;
      },
      options);
  Json symbols = Json::array();
  for (const Function& function : functions) {
    std::size_t end = function.end != 0 ? function.end : last;
    Range range = {wholeLine(document, function.header, encoding).start,
                   wholeLine(document, end, encoding).end};
    symbols.push_back(symbol(function.name.name, document.scriptLineWithoutTabs(function.header),
                             range,
                             rangeOf(document, function.lineStart, function.name.span, encoding)));
  }
  if (entry != 0) {
    Range start = wholeLine(document, entry, encoding);
    symbols.push_back(symbol("main", "the main section",
                             {start.start, wholeLine(document, last, encoding).end}, start));
  }
  return symbols;
}

}  // namespace trundlet_lsp
