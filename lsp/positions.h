// Where things are in a document: byte offsets inside the server, line and
// character as the protocol counts them outside. The protocol's lines end at
// "\n", "\r\n" or a lone "\r"; its characters are UTF-16 code units unless
// the client agreed on UTF-8 bytes. The translator's own lines end at "\n"
// only, and a tab in them does not count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trundlet_lsp {

enum class Encoding { utf16, utf8 };

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;
};

struct Range {
  Position start;
  Position end;
};

// Byte offsets in ascending order, four bytes each in a text of less than
// 4 GiB (eight beyond): the starts of a million lines take 3.8 MiB, not 7.6.
class Offsets {
 public:
  // Room for `count` offsets, none of them past `last`.
  void reserve(std::size_t count, std::size_t last);
  void push_back(std::size_t offset) {
    if (wide_) {
      wides_.push_back(offset);
    } else {
      narrow_.push_back(static_cast<std::uint32_t>(offset));
    }
  }
  std::size_t size() const { return wide_ ? wides_.size() : narrow_.size(); }
  bool empty() const { return size() == 0; }
  std::size_t operator[](std::size_t i) const { return wide_ ? wides_[i] : narrow_[i]; }
  std::size_t back() const { return (*this)[size() - 1]; }
  // The first of [from, to) greater than `offset`, or `to`.
  std::size_t upperBound(std::size_t from, std::size_t to, std::size_t offset) const;

 private:
  bool wide_ = false;
  std::vector<std::uint32_t> narrow_;
  std::vector<std::size_t> wides_;
};

// The line starts of one text, in both countings. It holds no copy of the
// text: every call takes the text it was built from.
class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(std::string_view text);

  // The byte offset of `position`; a character past the line's end means
  // its end, a line past the text's end means the text's end.
  std::size_t offsetOf(std::string_view text, Position position, Encoding encoding) const;

  // The position of the byte at `offset` (clamped to the text's end).
  Position positionOf(std::string_view text, std::size_t offset, Encoding encoding) const;

  // The byte offset where script line `line` (counted from 1) starts, and
  // where its content ends: before its "\n" and a "\r" ahead of it. Lines
  // past the end give the text's end.
  std::size_t scriptLineStart(std::size_t line) const;
  std::size_t scriptLineEnd(std::string_view text, std::size_t line) const;

  // The script line (counted from 1) that holds the byte at `offset`.
  std::size_t scriptLineOf(std::size_t offset) const;

  // The number of lines as the protocol counts them.
  std::size_t protocolLines() const { return protocol().size(); }

  // The protocol's line (counted from 0) that holds the byte at `offset`,
  // looked for from line `from` on, a guess that is quick when the line is
  // at or a little after it (any line gives the right answer); where line
  // `line` (less than protocolLines()) starts, and where its content ends,
  // before its line end.
  std::size_t protocolLineOf(std::size_t offset, std::size_t from = 0) const;
  std::size_t protocolLineStart(std::size_t line) const { return protocol()[line]; }
  std::size_t protocolLineEnd(std::string_view text, std::size_t line) const;

  // The number of script lines (a final line without "\n" counts).
  std::size_t scriptLines() const { return scriptLines_; }

 private:
  // The protocol's line starts: those after each line feed, unless the
  // text has a lone carriage return.
  const Offsets& protocol() const { return protocolStarts_.empty() ? feeds_ : protocolStarts_; }

  // 0 and the offset after each "\n": the script's line starts, and the
  // protocol's too in a text without a lone "\r", which is held once.
  Offsets feeds_;
  // Every protocol line start, where a lone "\r" ends a line; else empty.
  Offsets protocolStarts_;
  std::size_t scriptLines_ = 0;  // of feeds_: a last "\n" opens no script line
  std::size_t size_ = 0;
};

// LineIndex::positionOf for offsets that come in order along a line, as
// the reports on one line do: each is counted on from the one before on the
// same line, so that the reports of a long line cost one walk along it, not
// one each. An offset before the last one counts its line again.
class PositionCursor {
 public:
  PositionCursor(const LineIndex& lines, std::string_view text, Encoding encoding)
      : lines_(lines), text_(text), encoding_(encoding) {}

  Position positionOf(std::size_t offset);

 private:
  const LineIndex& lines_;
  std::string_view text_;
  Encoding encoding_;
  std::size_t line_ = 0;
  std::size_t end_ = 0;     // where the line's content ends
  std::size_t next_ = 0;    // where the next line starts; 0 before the first call
  std::size_t walked_ = 0;  // how far whole characters were counted
  std::size_t units_ = 0;   // and their code units
};

}  // namespace trundlet_lsp
