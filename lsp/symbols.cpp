// The blocks of a document, read from the facts of its lines.
#include "symbols.h"

namespace trundlet_lsp {

// One pass gathers each definition's lines and the entry line, and the symbols are made
// afterwards, because a block's end is unknown when its header is met. A number of 0 means that no
// such line was seen.
std::vector<Symbol> documentSymbols(const Document& document) {
  struct Function {
    std::size_t header, end;
    std::size_t lineStart;
    trundlet::FunctionName name;
  };
  std::vector<Function> functions;
  std::size_t entry = 0, last = 0;
  document.eachLine([&](const trundlet::LineFacts& line) {
    if (line.definition) functions.push_back({line.number, 0, line.start, *line.definition});
    if (line.kind == trundlet::LineKind::enddef) functions.back().end = line.number;
    if (line.kind == trundlet::LineKind::entry) entry = line.number;
    last = line.number;
  });
  std::vector<Symbol> symbols;
  for (const Function& function : functions) {
    std::size_t end = function.end != 0 ? function.end : last;
    // The span counts from the start of its line, so a line starting at 40 with a name at 4 to 7
    // selects 44 to 47.
    const trundlet::Span& name = function.name.span;
    symbols.push_back({function.name.name.empty() ? "(no name)" : function.name.name,
                       document.scriptLineWithoutTabs(function.header),
                       {document.wholeLine(function.header).from, document.wholeLine(end).to},
                       {function.lineStart + name.begin, function.lineStart + name.end}});
  }
  if (entry != 0) {
    ByteRange start = document.wholeLine(entry);
    symbols.push_back(
        {"main", "the main section", {start.from, document.wholeLine(last).to}, start});
  }
  return symbols;
}

}  // namespace trundlet_lsp
