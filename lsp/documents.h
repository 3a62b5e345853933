// The open documents, held as the client sends them: whole on open, then
// changed by ranges or replaced whole; and what the features ask of their
// lines. Everything here counts in bytes: the protocol's positions are
// turned into offsets, and back, at the edge (protocol.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <trundlet/trundlet.h>

#include "positions.h"

namespace trundlet_lsp {

// The bytes [from, to) of a document.
struct ByteRange {
  std::size_t from = 0;
  std::size_t to = 0;
};

// The script line that holds an offset: its facts, and where the offset
// falls in the file's line, tabs included.
struct LineAt {
  trundlet::LineFacts facts;
  std::size_t at;
};

class Document {
 public:
  Document(std::string text, std::int64_t version)
      : text_(std::move(text)), lines_(text_), version_(version) {}

  const std::string& text() const { return text_; }
  const LineIndex& lines() const { return lines_; }
  std::int64_t version() const { return version_; }
  void setVersion(std::int64_t version) { version_ = version; }

  // Replaces the bytes between `from` and `to` (in either order, clamped to
  // the text) with `text`.
  void replace(std::size_t from, std::size_t to, std::string_view text);
  // Replaces the whole text.
  void replaceAll(std::string text);

  // Script line `line` (counted from 1) as the translator reads and
  // classifies it: without its "\n", with a "\r" before it, its tabs removed.
  std::string scriptLineWithoutTabs(std::size_t line) const;

  // Script line `line` from its first byte to the end of its content,
  // before its "\r\n" or "\n".
  ByteRange wholeLine(std::size_t line) const;

  // The facts of the script line that holds the byte at `offset`, with its
  // C++ when `cpp`; none past the end of the script.
  std::optional<LineAt> lineAt(std::size_t offset, bool cpp) const;

  // Calls `visit` with the facts of every script line in order, without
  // their C++, which no whole-document feature reads.
  void eachLine(const std::function<void(const trundlet::LineFacts&)>& visit) const;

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
  // Every open document, by uri.
  const std::map<std::string, Document>& all() const { return documents_; }

 private:
  std::map<std::string, Document> documents_;
};

}  // namespace trundlet_lsp
