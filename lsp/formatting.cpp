// The core's re-indenting, compared line by line with the document.
#include "formatting.h"

#include <algorithm>

#include <trundlet/trundlet.h>

namespace trundlet_lsp {
namespace {

// The next line of `text` from `at`, without its "\n"; `at` moves past it.
std::string_view nextLine(std::string_view text, std::size_t& at) {
  std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  return line;
}

// An edit for each line where `reindented` differs from the document: the
// bytes between what the two lines share at their start and at their end.
// A text that could not be re-indented is left as it is.
std::vector<TextEdit> editsTo(const Document& document, const trundlet::Reindented& reindented) {
  std::string_view text = document.text();
  std::string_view formatted = reindented.text;
  std::vector<TextEdit> edits;
  if (reindented.status != trundlet::Status::ok) return edits;
  std::size_t old = 0, now = 0;
  while (old <= text.size() && now <= formatted.size()) {
    std::size_t start = old;
    std::string_view before = nextLine(text, old), after = nextLine(formatted, now);
    if (before == after) continue;
    std::size_t head = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin());
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
      ++tail;
    }
    edits.push_back({{start + head, start + before.size() - tail},
                     std::string(after.substr(head, after.size() - head - tail))});
  }
  return edits;
}

}  // namespace

std::vector<TextEdit> formatDocument(const Document& document) {
  return editsTo(document, trundlet::reindent(document.text()));
}

std::vector<TextEdit> formatLines(const Document& document, std::size_t from, std::size_t to) {
  const LineIndex& lines = document.lines();
  // A line after a lone carriage return, or the empty one after the last
  // line feed, starts no script line.
  std::size_t first = lines.scriptLineOf(from);
  if (lines.scriptLineStart(first) < from) ++first;
  std::size_t last = lines.scriptLineOf(to);
  if (first > last) return {};
  return editsTo(document, trundlet::reindent(document.text(), first, last));
}

}  // namespace trundlet_lsp
