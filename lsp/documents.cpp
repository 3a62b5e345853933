// A document's text and line index, kept in step; its lines and their facts.
#include "documents.h"

#include <algorithm>
#include <iterator>

namespace trundlet_lsp {

void Document::replace(std::size_t from, std::size_t to, std::string_view text) {
  from = std::min(from, text_.size());
  to = std::min(to, text_.size());
  if (to < from) std::swap(from, to);
  text_.replace(from, to - from, text);
  // A keystroke in a long script: scanning it again costs less than the
  // translation that follows.
  lines_ = LineIndex(text_);
}

void Document::replaceAll(std::string text) {
  text_ = std::move(text);
  lines_ = LineIndex(text_);
}

std::string Document::scriptLineWithoutTabs(std::size_t line) const {
  std::size_t start = std::min(lines_.scriptLineStart(line), text_.size());
  std::size_t end = lines_.scriptLineEnd(text_, line);
  // The translator keeps the "\r" of a "\r\n" in the line.
  if (end < text_.size() && text_[end] == '\r') ++end;
  std::string_view raw = std::string_view(text_).substr(start, end - start);
  std::string text;
  text.reserve(raw.size());
  std::remove_copy(raw.begin(), raw.end(), std::back_inserter(text), '\t');
  return text;
}

ByteRange Document::wholeLine(std::size_t line) const {
  return {lines_.scriptLineStart(line), lines_.scriptLineEnd(text_, line)};
}

void Document::eachLine(const std::function<void(const trundlet::LineFacts&)>& visit) const {
  trundlet::FactsOptions options;
  options.cpp = false;
  trundlet::eachLineFacts(text_, visit, options);
}

std::optional<LineAt> Document::lineAt(std::size_t offset, bool cpp) const {
  std::size_t number = lines_.scriptLineOf(offset);
  trundlet::FactsOptions options;
  options.first = options.last = number;
  options.cpp = cpp;
  std::optional<LineAt> found;
  trundlet::eachLineFacts(
      text_,
      [&](const trundlet::LineFacts& line) {
        if (line.number == number) found = LineAt{line, offset - line.start};
      },
      options);
  return found;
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
