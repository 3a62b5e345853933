// The open documents, held as the client sends them: whole on open, then
// changed by ranges or replaced whole.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "positions.h"

namespace trundlet_lsp {

struct Range {
  Position start;
  Position end;
};

// One change of a didChange notification: a range and its new text, or
// the whole new text when there is no range.
struct Change {
  std::optional<Range> range;
  std::string text;
};

class Document {
 public:
  Document(std::string text, std::int64_t version) : text_(std::move(text)), lines_(text_), version_(version) {}

  const std::string& text() const { return text_; }
  const LineIndex& lines() const { return lines_; }
  std::int64_t version() const { return version_; }

  // Applies `change`; its positions count in `encoding`, are clamped to the text.
  void apply(const Change& change, Encoding encoding);
  void setVersion(std::int64_t version) { version_ = version; }

  // Script line `line` (counted from 1) as the translator reads it: without
  // its "\n", with a "\r" before it.
  std::string_view scriptLine(std::size_t line) const;
  // The same line with its tabs removed, as the translator classifies it.
  std::string scriptLineWithoutTabs(std::size_t line) const;

  // The protocol's range of bytes [from, to).
  Range rangeOf(std::size_t from, std::size_t to, Encoding encoding) const;

 private:
  std::string text_;
  LineIndex lines_;
  std::int64_t version_;
};

class Documents {
 public:
  Document& open(const std::string& uri, std::string text, std::int64_t version);
  void close(const std::string& uri) { documents_.erase(uri); }
  // The open document at `uri`, or nullptr.
  Document* find(const std::string& uri);

 private:
  std::map<std::string, Document> documents_;
};

}  // namespace trundlet_lsp
