#include "formatting.h"

#include <algorithm>

#include <trundlet/trundlet.h>

#include "protocol.h"

namespace trundlet_lsp {
namespace {

// The next line of `text` from `at`, without its "\n"; `at` moves past it.
std::string_view nextLine(std::string_view text, std::size_t& at) {
  std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  return line;
}

Json edit(const Range& range, std::string_view text) {
  Json json = Json::object();
  json["range"] = rangeJson(range);
  json["newText"] = std::string(text);
  return json;
}

// An edit for each line where `formatted` differs from the document: the
// bytes between what the two lines share at their start and at their end.
// A text that could not be re-indented is left as it is.
Json editsTo(const Document& document, const trundlet::Reindented& reindented, Encoding encoding) {
  std::string_view text = document.text();
  std::string_view formatted = reindented.text;
  Json edits = Json::array();
  if (reindented.status != trundlet::Status::ok) return edits;
  std::size_t old = 0, now = 0;
  while (old <= text.size() && now <= formatted.size()) {
    std::size_t start = old;
    std::string_view before = nextLine(text, old), after = nextLine(formatted, now);
    if (before == after) continue;
    std::size_t head = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
      ++tail;
    }
    Range range = document.rangeOf(start + head, start + before.size() - tail, encoding);
    edits.push_back(edit(range, after.substr(head, after.size() - head - tail)));
  }
  return edits;
}

}  // namespace

Json formatDocument(const Document& document, Encoding encoding) {
  return editsTo(document, trundlet::reindent(document.text()), encoding);
}

Json formatRange(const Document& document, const Range& range, Encoding encoding) {
  const LineIndex& lines = document.lines();
  // The protocol's lines that the range touches; one that it ends at the
  // start of is left out, and a range past the text's end ends at its last line.
  std::size_t first = range.start.line;
  std::size_t last = std::min(range.end.line, lines.protocolLines() - 1);
  if (last == range.end.line && last > first && range.end.character == 0) --last;
  if (first > last) return Json::array();
  // The script lines that start on those lines, where their tabs are: a
  // line after a lone carriage return, or the empty one after the last line
  // feed, starts none.
  std::size_t from = lines.protocolLineStart(first), to = lines.protocolLineStart(last);
  std::size_t firstScript = lines.scriptLineOf(from);
  if (lines.scriptLineStart(firstScript) < from) ++firstScript;
  std::size_t lastScript = lines.scriptLineOf(to);
  if (firstScript > lastScript) return Json::array();
  return editsTo(document, trundlet::reindent(document.text(), firstScript, lastScript),
                 encoding);
}

}  // namespace trundlet_lsp
