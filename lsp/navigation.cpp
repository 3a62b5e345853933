#include "navigation.h"

#include "diagnostics.h"
#include "protocol.h"

namespace trundlet_lsp {
namespace {

constexpr int kFunctionSymbol = 12;

// The name after "F_" at `at`: up to the next space or the line's end.
CallSite callAt(std::string_view line, std::size_t at) {
  std::size_t end = line.find(' ', at + 2);
  if (end == std::string_view::npos) end = line.size();
  return {at, line.substr(at + 2, end - at - 2)};
}

// The call expression in an assignment's value: the first "F_" before the
// arrow that is no escape's letter.
std::optional<CallSite> callInValue(std::string_view line) {
  std::size_t arrowEnd = static_cast<std::size_t>(trundlet::getIndex(std::string(line), trundlet::kArrow));
  std::size_t arrow = arrowEnd >= 3 ? arrowEnd - 3 : 0;
  std::size_t i = 0;
  if (!line.empty() && line[0] == '[') {
    std::size_t close = line.find(']');
    i = close == std::string_view::npos ? line.size() : close + 1;
  }
  for (; i + 1 < arrow; ++i) {
    if (line[i] == '@') ++i;
    else if (line[i] == 'F' && line[i + 1] == '_') return callAt(line, i);
  }
  return std::nullopt;
}

// The bytes of script line `line` from its position `from` to `to` (both
// counted without tabs), as a range.
Range lineSpan(const Document& document, std::size_t line, std::size_t from, std::size_t to,
               Encoding encoding) {
  std::string_view text = document.scriptLine(line);
  std::size_t start = document.lines().scriptLineStart(line);
  std::size_t end = to > from ? offsetWithTabs(text, to - 1) + 1 : offsetWithTabs(text, from);
  return document.rangeOf(start + offsetWithTabs(text, from), start + std::min(end, text.size()),
                          encoding);
}

// The range of NAME in the header line of `block`.
Range nameRange(const Document& document, const trundlet::Block& block, Encoding encoding) {
  return lineSpan(document, block.header, block.namePosition, block.namePosition + block.name.size(),
                  encoding);
}

Json symbol(std::string name, std::string detail, const Range& range, const Range& selection) {
  return {{"name", name.empty() ? "(no name)" : std::move(name)},
          {"detail", std::move(detail)},
          {"kind", kFunctionSymbol},
          {"range", rangeJson(range)},
          {"selectionRange", rangeJson(selection)}};
}

// The name of the function called or defined at `position`; none when the
// position is on no call or header.
std::optional<std::string> functionAt(const Document& document, const trundlet::Outline& outline,
                                      Position position, Encoding encoding) {
  std::optional<LineAt> spot = lineAt(document, outline, position, encoding);
  if (!spot) return std::nullopt;
  for (const trundlet::Block& block : outline.blocks) {
    bool onName = spot->at >= block.namePosition && spot->at <= block.namePosition + block.name.size();
    if (block.header == spot->line) return onName ? std::optional<std::string>(block.name) : std::nullopt;
  }
  std::optional<CallSite> call = callIn(spot->text, spot->kind);
  if (!call || spot->at < call->position || spot->at > call->position + 2 + call->name.size()) return std::nullopt;
  return std::string(call->name);
}

}  // namespace

std::optional<CallSite> callIn(std::string_view line, trundlet::LineKind kind) {
  if (kind == trundlet::LineKind::call) return callAt(line, 0);
  if (kind == trundlet::LineKind::assignment) return callInValue(line);
  return std::nullopt;
}

std::optional<LineAt> lineAt(const Document& document, const trundlet::Outline& outline, Position position,
                             Encoding encoding) {
  if (position.line >= document.lines().protocolLines()) return std::nullopt;
  std::size_t offset = document.lines().offsetOf(document.text(), position, encoding);
  std::size_t line = document.lines().scriptLineOf(offset);
  if (line == 0 || line > outline.kinds.size()) return std::nullopt;
  std::size_t at = positionWithoutTabs(document.scriptLine(line), offset - document.lines().scriptLineStart(line));
  return LineAt{line, document.scriptLineWithoutTabs(line), at, outline.kinds[line - 1]};
}

Json definition(const std::string& uri, const Document& document, Position position, Encoding encoding) {
  trundlet::Outline outline = trundlet::outline(document.text());
  std::optional<std::string> name = functionAt(document, outline, position, encoding);
  for (const trundlet::Block& block : outline.blocks) {
    if (name && block.name == *name) return location(uri, nameRange(document, block, encoding));
  }
  return nullptr;
}

Json references(const std::string& uri, const Document& document, Position position, bool withDeclaration,
                Encoding encoding) {
  trundlet::Outline outline = trundlet::outline(document.text());
  std::optional<std::string> name = functionAt(document, outline, position, encoding);
  Json found = Json::array();
  if (!name) return found;
  for (const trundlet::Block& block : outline.blocks) {
    if (withDeclaration && block.name == *name) found.push_back(location(uri, nameRange(document, block, encoding)));
  }
  for (std::size_t line = 1; line <= outline.kinds.size(); ++line) {
    trundlet::LineKind kind = outline.kinds[line - 1];
    if (kind != trundlet::LineKind::call && kind != trundlet::LineKind::assignment) continue;
    std::string text = document.scriptLineWithoutTabs(line);  // the call's name is a view into it
    std::optional<CallSite> call = callIn(text, kind);
    if (!call || call->name != *name) continue;
    Range span = lineSpan(document, line, call->position, call->position + 2 + name->size(), encoding);
    found.push_back(location(uri, span));
  }
  return found;
}

Json documentSymbols(const Document& document, Encoding encoding) {
  trundlet::Outline outline = trundlet::outline(document.text());
  Json symbols = Json::array();
  std::size_t last = outline.kinds.size();
  for (const trundlet::Block& block : outline.blocks) {
    std::size_t end = block.enddef ? block.enddef : last;
    Range range = {wholeLine(document, block.header, encoding).start, wholeLine(document, end, encoding).end};
    symbols.push_back(symbol(block.name, document.scriptLineWithoutTabs(block.header), range,
                             nameRange(document, block, encoding)));
  }
  if (outline.entry != 0) {
    Range entry = wholeLine(document, outline.entry, encoding);
    symbols.push_back(symbol("main", "the main section", {entry.start, wholeLine(document, last, encoding).end}, entry));
  }
  return symbols;
}

}  // namespace trundlet_lsp
