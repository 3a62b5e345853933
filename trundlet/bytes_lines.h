// The lines of bytes held in memory, walked as they are. Where the split
// (script.h) removes a script's tabs within its own buffer, these lines
// give each line's text without its tabs from the bytes themselves, or, for
// a line with tabs past its indentation, from a copy of it that lasts until
// the next line: for a reader that leaves the bytes as they were, such as
// re-indenting, which writes every line back with its own bytes, or the
// facts of a caller's lines, read where the caller holds them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text.h"

namespace trundlet {
namespace bytes_lines_detail {

// The first `ch` in [from, end), or `end`.
inline const char* find(const char* from, const char* end, char ch) {
  const void* hit = std::memchr(from, ch, static_cast<std::size_t>(end - from));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
}

// The first line feed or tab in [from, end), or `end`. Most lines are
// shorter than sixteen bytes, where one compare of sixteen finds either.
inline const char* findFeedOrTab(const char* from, const char* end) {
#if defined(__SSE2__)
  for (; end - from >= 16; from += 16) {
    unsigned mask = feedOrTabBits(from);
    if (mask != 0) return from + __builtin_ctz(mask);
  }
#endif
  while (from < end && *from != '\n' && *from != '\t') ++from;
  return from;
}

}  // namespace bytes_lines_detail

// Walks the lines of `bytes`, from the first to the last, keeping the line
// last given as it stands in the bytes, line feed included, in `raw`, and
// the count of its leading tabs in `indent`.
class BytesCursor {
 public:
  BytesCursor(std::string_view bytes, std::string& scratch, std::string_view& raw,
              std::size_t& indent)
      : at_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        scratch_(scratch),
        raw_(raw),
        indent_(indent) {}
  // Moves to the next line; false after the last. Inline, as the split
  // script's cursor is: every walk calls it for every line.
  bool next(Line& line) {
    using namespace bytes_lines_detail;
    if (at_ == end_) return false;
    const char* start = at_;
    while (start < end_ && *start == '\t') ++start;  // the usual indentation
    // The first tab past the indentation, or the line feed when there is
    // none; a last line without a line feed is a line like the others.
    const char* tab = findFeedOrTab(start, end_);
    const char* feed = tab != end_ && *tab == '\t' ? find(tab, end_, '\n') : tab;
    line.text = tab == feed ? std::string_view(start, static_cast<std::size_t>(feed - start))
                            : closeUp(start, tab, feed);
    line.number = ++number_;
    line.tabs = static_cast<std::size_t>(feed - at_) - line.text.size();
    const char* next = feed == end_ ? end_ : feed + 1;
    raw_ = std::string_view(at_, static_cast<std::size_t>(next - at_));
    indent_ = static_cast<std::size_t>(start - at_);
    at_ = next;
    return true;
  }

 private:
  // The text of [start, feed) without the tabs from `tab` on, in the scratch.
  std::string_view closeUp(const char* start, const char* tab, const char* feed);

  const char* at_;
  const char* end_;
  std::string& scratch_;
  std::string_view& raw_;
  std::size_t& indent_;
  std::size_t number_ = 0;
};

// The lines of `bytes`, which must outlive them: as many walks as wanted,
// one at a time.
class BytesLines {
 public:
  explicit BytesLines(std::string_view bytes) : bytes_(bytes) {}
  BytesCursor cursor() const { return BytesCursor(bytes_, scratch_, raw_, indent_); }
  // True when the bytes begin with "#!", as ScriptLines tells it.
  bool shebang() const { return bytes_.size() >= 2 && bytes_[0] == '#' && bytes_[1] == '!'; }
  // The count of lines, and the first line that ends with a carriage
  // return or 0, as ScriptLines tells them: each a search of the bytes.
  std::size_t count() const;
  std::size_t carriageReturn() const { return firstCarriageReturn(bytes_); }
  // The column in the file, from 1, of the byte at `position` of line
  // `number`, `tabs` tabs removed: the line that the cursor gave last, which
  // is the one being read when a report asks.
  std::size_t column(std::size_t number, std::size_t tabs, std::size_t position) const;
  // The line that the walk's cursor gave last, as it stands in the bytes.
  std::string_view raw() const { return raw_; }
  // The count of that line's leading tabs.
  std::size_t indent() const { return indent_; }

 private:
  std::string_view bytes_;
  mutable std::string scratch_;  // one line's text, grown to the longest line with inner tabs
  mutable std::string_view raw_;
  mutable std::size_t indent_ = 0;
};

}  // namespace trundlet
