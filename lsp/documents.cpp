#include "documents.h"

#include <algorithm>
#include <iterator>

namespace trundlet_lsp {

void Document::apply(const Change& change, Encoding encoding) {
  if (!change.range) {
    text_ = change.text;
  } else {
    std::size_t from = lines_.offsetOf(text_, change.range->start, encoding);
    std::size_t to = lines_.offsetOf(text_, change.range->end, encoding);
    if (to < from) std::swap(from, to);
    text_.replace(from, to - from, change.text);
  }
  // A keystroke in a long script: scanning it again costs less than the
  // translation that follows.
  lines_ = LineIndex(text_);
}

std::string_view Document::scriptLine(std::size_t line) const {
  std::size_t start = std::min(lines_.scriptLineStart(line), text_.size());
  std::size_t end = lines_.scriptLineEnd(text_, line);
  // The translator keeps the "\r" of a "\r\n" in the line.
  if (end < text_.size() && text_[end] == '\r') ++end;
  return std::string_view(text_).substr(start, end - start);
}

std::string Document::scriptLineWithoutTabs(std::size_t line) const {
  std::string_view raw = scriptLine(line);
  std::string text;
  text.reserve(raw.size());
  std::remove_copy(raw.begin(), raw.end(), std::back_inserter(text), '\t');
  return text;
}

Range Document::rangeOf(std::size_t from, std::size_t to, Encoding encoding) const {
  return {lines_.positionOf(text_, from, encoding), lines_.positionOf(text_, to, encoding)};
}

Document& Documents::open(const std::string& uri, std::string text, std::int64_t version) {
  documents_.erase(uri);
  return documents_.emplace(uri, Document(std::move(text), version)).first->second;
}

Document* Documents::find(const std::string& uri) {
  auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second;
}

}  // namespace trundlet_lsp
