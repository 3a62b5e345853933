// Line starts found once per text; columns counted by walking one line.
#include "positions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace trundlet_lsp {
namespace {

// The length of the UTF-8 sequence that starts with `lead`; a stray byte
// counts as a sequence of one.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

// The code units of the sequence of `length` bytes in `encoding`: only a
// character beyond the basic plane takes two UTF-16 units.
std::size_t unitsOfSequence(std::size_t length, Encoding encoding) {
  if (encoding == Encoding::utf8) return length;
  return length == 4 ? 2 : 1;
}

// How many code units of `encoding` the bytes `text` are.
std::size_t unitsOf(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::utf8) return text.size();
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    units += unitsOfSequence(length, encoding);
    i += length;
  }
  return units;
}

// The offset after each `byte` in `text`, found by memchr.
template <typename Each>
void eachAfter(std::string_view text, char byte, Each each) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (const char* at = begin; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, byte, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return;
    each(static_cast<std::size_t>(at - begin) + 1);
  }
}

// The first of `all`'s offsets [from, to) greater than `offset`, or `to`.
template <typename All>
std::size_t upperBoundIn(const All& all, std::size_t from, std::size_t to, std::size_t offset) {
  auto begin = all.begin();
  auto after = std::upper_bound(begin + static_cast<std::ptrdiff_t>(from),
                                begin + static_cast<std::ptrdiff_t>(to), offset);
  return static_cast<std::size_t>(after - begin);
}

}  // namespace

void Offsets::reserve(std::size_t count, std::size_t last) {
  wide_ = last > UINT32_MAX;
  if (wide_) {
    wides_.reserve(count);
  } else {
    narrow_.reserve(count);
  }
}

std::size_t Offsets::upperBound(std::size_t from, std::size_t to, std::size_t offset) const {
  return wide_ ? upperBoundIn(wides_, from, to, offset) : upperBoundIn(narrow_, from, to, offset);
}

LineIndex::LineIndex(std::string_view text) : size_(text.size()) {
  // Counted first: the starts of a million lines are written once, not moved at each growth.
  feeds_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                 text.size());
  feeds_.push_back(0);
  eachAfter(text, '\n', [this](std::size_t start) { feeds_.push_back(start); });
  // A last "\n" ends the last script line; it opens no new one.
  scriptLines_ = feeds_.size() > 1 && feeds_.back() == text.size() ? feeds_.size() - 1
                                                                    : feeds_.size();
  // Lone carriage returns are rare: only a text that has one holds a list of its own.
  std::vector<std::size_t> lone;
  eachAfter(text, '\r', [&](std::size_t after) {
    if (after == text.size() || text[after] != '\n') lone.push_back(after);
  });
  if (lone.empty()) return;
  protocolStarts_.reserve(feeds_.size() + lone.size(), text.size());
  std::size_t feed = 0;
  for (std::size_t after : lone) {
    // In order, the line feeds' before a carriage return's at the same place.
    for (; feed < feeds_.size() && feeds_[feed] <= after; ++feed) {
      protocolStarts_.push_back(feeds_[feed]);
    }
    protocolStarts_.push_back(after);
  }
  for (; feed < feeds_.size(); ++feed) protocolStarts_.push_back(feeds_[feed]);
}

std::size_t LineIndex::protocolLineEnd(std::string_view text, std::size_t line) const {
  const Offsets& starts = protocol();
  std::size_t end = line + 1 < starts.size() ? starts[line + 1] : size_;
  end = std::min(end, text.size());
  if (end > starts[line] && text[end - 1] == '\n') --end;
  if (end > starts[line] && text[end - 1] == '\r') --end;
  return end;
}

std::size_t LineIndex::offsetOf(std::string_view text, Position position, Encoding encoding) const {
  if (position.line >= protocolLines()) return std::min(size_, text.size());
  std::size_t offset = protocolLineStart(position.line);
  std::size_t end = protocolLineEnd(text, position.line);
  for (std::size_t units = 0; offset < end;) {
    std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(text[offset])), end - offset);
    units += unitsOfSequence(length, encoding);
    if (units > position.character) break;
    offset += length;
  }
  return offset;
}

Position LineIndex::positionOf(std::string_view text, std::size_t offset, Encoding encoding) const {
  offset = std::min({offset, size_, text.size()});
  std::size_t line = protocolLineOf(offset);
  std::size_t start = protocolLineStart(line);
  std::size_t end = std::max(start, std::min(offset, protocolLineEnd(text, line)));
  return {line, unitsOf(text.substr(start, end - start), encoding)};
}

std::size_t LineIndex::protocolLineOf(std::size_t offset, std::size_t from) const {
  const Offsets& starts = protocol();
  if (from == 0) return starts.upperBound(0, starts.size(), offset) - 1;
  // From `from` on in steps that double, then a binary search within the
  // last step: a line a few lines on costs a few reads, not a search of all.
  std::size_t low = std::min(from, starts.size() - 1);
  if (starts[low] > offset) low = 0;
  std::size_t step = 1, high = low + 1;
  while (high < starts.size() && starts[high] <= offset) {
    low = high;
    step *= 2;
    high = low + step;
  }
  return starts.upperBound(low, std::min(high, starts.size()), offset) - 1;
}

std::size_t LineIndex::scriptLineStart(std::size_t line) const {
  if (line == 0 || line > scriptLines_) return size_;
  return feeds_[line - 1];
}

std::size_t LineIndex::scriptLineOf(std::size_t offset) const {
  return feeds_.upperBound(0, scriptLines_, offset);
}

std::size_t LineIndex::scriptLineEnd(std::string_view text, std::size_t line) const {
  std::size_t start = std::min(scriptLineStart(line), text.size());
  const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
  std::size_t end =
      feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return end;
}

Position PositionCursor::positionOf(std::size_t offset) {
  offset = std::min(offset, text_.size());
  if (offset < walked_ || offset >= next_) {
    // Diagnostics come in line order: the next one is seldom far on.
    line_ = lines_.protocolLineOf(offset, offset >= next_ ? line_ + 1 : 0);
    walked_ = lines_.protocolLineStart(line_);
    end_ = lines_.protocolLineEnd(text_, line_);
    next_ = line_ + 1 < lines_.protocolLines() ? lines_.protocolLineStart(line_ + 1) : SIZE_MAX;
    units_ = 0;
  }
  // Whole characters as far as the offset goes; the one it cuts, as
  // LineIndex::positionOf counts it, without moving past it.
  std::size_t target = std::min(offset, end_);
  while (walked_ < target) {
    std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(text_[walked_])), end_ - walked_);
    if (walked_ + length > target) break;
    units_ += unitsOfSequence(length, encoding_);
    walked_ += length;
  }
  std::size_t cut = walked_ < target ? unitsOfSequence(target - walked_, encoding_) : 0;
  return {line_, units_ + cut};
}

}  // namespace trundlet_lsp
